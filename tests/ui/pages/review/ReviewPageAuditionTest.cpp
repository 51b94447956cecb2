#include "ReviewPageTestSupport.h"

#include "ui/widgets/TransportButton.h"
#include "ui/widgets/WaveformView.h"
#include "support/ToneFiles.h"

#include <cmath>

namespace brenlow::ui::test
{
namespace
{
using ReviewPageAudition = ReviewPageFixture;

const auto commandClick = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);

TEST_F (ReviewPageAudition, WithoutAnOutputDeviceAnExplicitRequestIsAnsweredWithABox)
{
    openPage (false);
    if (state->preview.hasDevice())
        GTEST_SKIP() << "this machine has an audio output";

    // Space with nothing selected: nothing at all.
    page->auditionSelection (std::nullopt);
    pump (60);
    EXPECT_TRUE (dialogs.boxes.empty());

    click (*row ("Violins.wav"));
    EXPECT_FALSE (button ("Track").isEnabled());
    EXPECT_FALSE (button ("Mix").isEnabled());

    page->auditionSelection (std::nullopt);
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (box->title, "No audio output");
    EXPECT_TRUE (box->message.startsWith ("Corvane could not open an audio device, so auditioning is unavailable.\n\n"));
    dialogs.answerBox (true);

    // A double-click on a row asks too.
    row ("Trumpet.wav")->itemDoubleClicked (mouseAt (page->getTree(), {}));
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    EXPECT_EQ (dialogs.answerBox (true)->title, "No audio output");
}

TEST_F (ReviewPageAudition, TheMixPlaysTheChosenCueAndAlternativeMixWithTheCuesOwnExceptions)
{
    openPage (false);
    auto fileNames = [this]
    {
        juce::StringArray names;
        for (const auto& file : page->filesForMixTarget())
            names.add (file.getFileName());
        names.sort (false);
        return names.joinIntoString (", ");
    };

    // The first cue is chosen: its assigned, usable tracks.
    EXPECT_EQ (fileNames(), "Shaker.wav, Trumpet.wav, Violin Drum.wav, Violins.wav");

    comboBox ("mixTargetBox").setSelectedId (2, juce::sendNotificationSync);   // "No Brass"
    EXPECT_EQ (comboBox ("mixTargetBox").getText(), "No Brass");
    EXPECT_EQ (fileNames(), "Shaker.wav, Violin Drum.wav, Violins.wav");

    // This cue keeps Brass in its "No Brass" mix after all.
    const auto cue = state->session.getGroups().front();
    const auto mix = state->session.getPreset().schema.submixes.front();
    state->session.setSubmixStemForGroup (cue.id, mix, stemIdOf ("Brass"), true);
    EXPECT_EQ (fileNames(), "Shaker.wav, Trumpet.wav, Violin Drum.wav, Violins.wav");

    // Cues are never summed together.
    comboBox ("cueBox").setSelectedId (1, juce::sendNotificationSync);
    tick();
    EXPECT_EQ (fileNames(), "");
    EXPECT_FALSE (button ("Mix").isEnabled());
}

// ALSA's null device takes audio as fast as it is given, so a short track
// has finished almost at once; the engine still holds the request it
// played, which is what these tests look at.
class ReviewPageAuditionWithOutput : public ReviewPageFixture
{
protected:
    void SetUp() override
    {
        openPage (true);
        if (! state->preview.hasDevice())
            GTEST_SKIP() << "no null audio output: " << state->preview.getDeviceError();
    }

    bool active (const juce::String& key)
    {
        return pumpUntil ([&] { return state->preview.isActive (key); }, 10000);
    }
};

TEST_F (ReviewPageAuditionWithOutput, TheSelectionPlaysAndAnotherSelectionStopsIt)
{
    click (*row ("Violins.wav"));
    const auto key = "track:" + track ("Violins.wav")->id;
    EXPECT_EQ (page->currentTrackKey(), key);

    button ("Track").triggerClick();
    ASSERT_TRUE (active (key));
    EXPECT_EQ (state->preview.getLabel(), "Violins.wav");

    // The same selection again stops it.
    page->auditionSelection (std::nullopt);
    EXPECT_FALSE (state->preview.isActive (key));

    // Two rows: one key of both ids, labelled with the first and a count.
    click (*row ("Violins.wav"));
    click (*row ("Trumpet.wav"), commandClick);
    page->auditionSelection (std::nullopt);
    const auto both = "track:" + track ("Violins.wav")->id + "+" + track ("Trumpet.wav")->id;
    ASSERT_TRUE (active (both));
    EXPECT_EQ (state->preview.getLabel(), "Violins.wav + 1 more");

    // A rebuild of the tree keeps it; another selection stops it.
    state->session.assignTracks ({ track ("Shaker.wav")->id }, stemIdOf ("Synth"), false);
    tick();
    EXPECT_TRUE (state->preview.isActive (both));
    click (*row ("Shaker.wav"));
    EXPECT_FALSE (state->preview.isActive (both));

    // A stem heading's double-click plays what is shown under it.
    stemHeading ("Strings")->itemDoubleClicked (mouseAt (page->getTree(), {}));
    EXPECT_EQ (page->getSelectedTrackIds().size(), 2);
    EXPECT_TRUE (active (page->currentTrackKey()));
}

TEST_F (ReviewPageAuditionWithOutput, TheMixPlaysTheChosenCueAndChangingTheCueStopsIt)
{
    comboBox ("mixTargetBox").setSelectedId (2, juce::sendNotificationSync);   // "No Brass"
    tick();
    ASSERT_TRUE (button ("Mix").isEnabled());
    button ("Mix").triggerClick();

    const auto key = "mix:" + state->session.getGroups().front().id + ":" + state->session.getPreset().schema.submixes.front().id;
    ASSERT_TRUE (active (key));
    EXPECT_EQ (state->preview.getLabel(), "1m01 Opening - No Brass (3 tracks)");

    comboBox ("cueBox").setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FALSE (state->preview.isActive (key));
}

TEST_F (ReviewPageAuditionWithOutput, AClickOnTheWaveformPlaysFromThatPointOfTheTrack)
{
    // A ten-minute track, written small: 8 kHz mono 16-bit.
    const auto file = media.child ("Long/Violin Long.wav");
    ASSERT_TRUE (brenlow::test::writeAudioFile (file, brenlow::test::AudioFileKind::wav, 8000.0, 1, 8000 * 600,
                                                [] (int, juce::int64 frame) { return 0.25f * (float) std::sin (0.3 * (double) frame); },
                                                16));
    state->session.importPaths ({ file.getParentDirectory() }, false);
    comboBox ("cueBox").setSelectedId (1, juce::sendNotificationSync);
    tick();

    click (*row ("Violin Long.wav"));
    auto* waveform = dynamic_cast<WaveformView*> (page->findChildWithID ("waveform"));
    ASSERT_NE (waveform, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return waveform->hasEnvelope(); }, 10000));
    const auto key = page->currentTrackKey();

    struct Case { double proportion; double windowStart; };
    for (const auto& c : { Case { 0.8, 480.0 }, Case { 0.3, 0.0 } })
    {
        state->preview.stop();
        waveform->onSeek (c.proportion);
        ASSERT_TRUE (pumpUntil ([&] { return state->preview.getLoadedKey() == key; }, 20000)) << c.proportion;
        EXPECT_NEAR (state->preview.getWindow().startSeconds, c.windowStart, 0.01) << c.proportion;
        EXPECT_GE (state->preview.getPositionSeconds(), c.proportion * 600.0 - 0.01) << c.proportion;
    }
}

TEST_F (ReviewPageAudition, MeterTargetsAreTheLoudestPlayedTrackOfEachStem)
{
    openPage (false);
    for (const auto& t : state->session.getTracks())
        state->waveforms.get (t.file);
    ASSERT_TRUE (pumpUntil ([&]
    {
        for (const auto& t : state->session.getTracks())
            if (state->waveforms.get (t.file) == nullptr)
                return false;
        return true;
    }, 10000));

    // A tone peaking at -6 dBFS gives 36 / 42.
    const auto single = page->meterTargetsFor ("track:" + track ("Violins.wav")->id, 0.5);
    ASSERT_EQ (single.size(), 1u);
    EXPECT_NEAR (single.at (stemIdOf ("Strings")), 36.0f / 42.0f, 0.01f);

    // Unassigned tracks meter under the empty id; unknown ids are skipped.
    const auto mixed = page->meterTargetsFor ("track:" + track ("Celeste.wav")->id + "+none+" + track ("Shaker.wav")->id, 0.5);
    EXPECT_EQ (mixed.size(), 2u);
    EXPECT_EQ (mixed.count (juce::String()), 1u);
    EXPECT_EQ (mixed.count (stemIdOf ("Percussion")), 1u);

    // Past the end of the files: silence.
    EXPECT_EQ (page->meterTargetsFor ("track:" + track ("Violins.wav")->id, 5.0).at (stemIdOf ("Strings")), 0.0f);

    // The mix: the stems of the chosen alternative mix only.
    comboBox ("mixTargetBox").setSelectedId (2, juce::sendNotificationSync);
    const auto mix = page->meterTargetsFor ("mix:x:y", 0.5);
    EXPECT_EQ (mix.count (stemIdOf ("Strings")), 1u);
    EXPECT_EQ (mix.count (stemIdOf ("Percussion")), 1u);
    EXPECT_EQ (mix.count (stemIdOf ("Brass")), 0u);
}

} // namespace
} // namespace brenlow::ui::test
