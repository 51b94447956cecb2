#include "PresetPageTestSupport.h"

#include "support/JucePrinters.h"
#include "ui/pages/preset/PresetStemList.h"

namespace brenlow::ui::test
{
namespace
{
// The middle of a stem row's play cell (the row's first 22 px).
constexpr int playCellCentre = 11;

// Clicks the play zone of a mix heading (the column's first 18 px, after
// the 22 px play cell and the 230 px name area).
void clickMixPlay (juce::Component& header, int column, int columnWidth)
{
    const juce::Point<int> at (22 + 230 + column * columnWidth + 9, header.getHeight() / 2);
    header.mouseDown (mouseAt (header, at));
    header.mouseUp (mouseAt (header, at));
    pump (20);
}

} // namespace

class PresetPageStemAudition : public PresetPageFixture
{
protected:
    explicit PresetPageStemAudition (bool nullAudio = false) : PresetPageFixture (nullAudio) {}

    // The example preset with one mix, a cue of three tracks and that cue chosen.
    void setUpCue()
    {
        loadExample();
        importCue ("Cue A", { "Violins.wav", "Brass.wav", "Taiko.wav" });
        auto edited = session().getPreset();
        edited.schema.addSubmix ("Instrumental");
        session().updatePresetInPlace (edited);
        child<juce::ComboBox> ("cueBox").setSelectedId (2, juce::sendNotificationSync);
        pump (20);
    }

    juce::Component& header() { return child<juce::Component> ("submixHeader"); }
    int columnWidth() { return PresetPage::SubmixColumns::widthFor (session().getPreset().schema.submixes); }
};

TEST_F (PresetPageStemAudition, WithoutAnOutputEveryRequestSaysSo)
{
    auto& preview = state().preview;
    if (preview.hasDevice())
        GTEST_SKIP() << "an output device opened";

    setUpCue();
    const auto expected = "Corvane could not open an audio device, so auditioning is unavailable.\n\n"
                          + preview.getDeviceError();
    const auto stringsRow = session().getPreset().schema.indexOfId (stemIdNamed ("Strings"));

    for (auto* way : { "stem", "mix", "space" })
    {
        if (juce::String (way) == "stem")
            clickStemRowAt (stringsRow, playCellCentre);
        else if (juce::String (way) == "mix")
            clickMixPlay (header(), 0, columnWidth());
        else
        {
            clickStemRow (stringsRow);
            main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
        }

        auto* box = dialogs.waitForBox();
        ASSERT_NE (box, nullptr) << way;
        EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (box->title, "No audio output");
        EXPECT_EQ (box->message, expected);
        dialogs.answerBox (true);
    }
    EXPECT_EQ (preview.getCurrentKey(), "");
}

class PresetPageStemAuditionNullOutput : public PresetPageStemAudition
{
protected:
    PresetPageStemAuditionNullOutput() : PresetPageStemAudition (true) {}
};

TEST_F (PresetPageStemAuditionNullOutput, StemsAndMixesOfTheChosenCuePlay)
{
    auto& preview = state().preview;
    if (! preview.hasDevice())
        GTEST_SKIP() << "no output device: " << preview.getDeviceError();

    // All cues: no play cells, and Space starts nothing.
    loadExample();
    importCue ("Cue A", { "Violins.wav", "Brass.wav", "Taiko.wav" }, 20.0);
    main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    pump (40);
    EXPECT_EQ (preview.getCurrentKey(), "");

    auto edited = session().getPreset();
    edited.schema.addSubmix ("Instrumental");
    session().updatePresetInPlace (edited);
    child<juce::ComboBox> ("cueBox").setSelectedId (2, juce::sendNotificationSync);
    pump (20);

    const auto cueId = session().getGroups()[0].id;
    const auto strings = stemIdNamed ("Strings"), brass = stemIdNamed ("Brass");
    const auto stringsRow = session().getPreset().schema.indexOfId (strings);
    auto& waveform = child<juce::Component> ("auditionWaveform");

    // The null output is not paced like a sound card, so what plays may end
    // at once: each check follows its click directly.
    const auto busy = [&preview] { return preview.isPlaying() || preview.isLoading(); };
    const auto stemKey = "presetstem:" + cueId + ":" + strings;

    clickStemRowAt (stringsRow, playCellCentre);
    EXPECT_EQ (preview.getCurrentKey(), stemKey);
    EXPECT_TRUE (busy());
    EXPECT_TRUE (pumpUntil ([&] { return waveform.isVisible() || ! busy(); }));

    // The same cell stops it; the view goes on the next tick.
    if (busy())
    {
        clickStemRowAt (stringsRow, playCellCentre);
        EXPECT_EQ (preview.getCurrentKey(), "");
    }
    EXPECT_TRUE (pumpUntil ([&] { return ! waveform.isVisible(); }));

    // The mix plays the cue's exception: without Brass here.
    const auto mix = session().getPreset().schema.submixes[0];
    session().setSubmixStemForGroup (cueId, mix, brass, false);
    const auto mixFiles = page().filesForSubmix (session().getPreset().schema.submixes[0]);
    EXPECT_EQ (mixFiles.size(), 2);
    for (auto& file : mixFiles)
        EXPECT_NE (file.getFileName(), "Brass.wav");

    clickMixPlay (header(), 0, columnWidth());
    EXPECT_EQ (preview.getCurrentKey(), "presetmix:" + cueId + ":" + mix.id);
    EXPECT_TRUE (busy());

    // Space stops this page's audition, and starts the edited stem otherwise.
    preview.stop();
    clickStemRow (stringsRow);
    main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (preview.getCurrentKey(), stemKey);
    if (busy())
    {
        main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
        EXPECT_EQ (preview.getCurrentKey(), "");
    }

    // Choosing another cue stops what plays.
    main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (preview.getCurrentKey(), stemKey);
    child<juce::ComboBox> ("cueBox").setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (preview.getCurrentKey(), "");
    EXPECT_TRUE (pumpUntil ([&] { return ! waveform.isVisible(); }));
}

} // namespace brenlow::ui::test
