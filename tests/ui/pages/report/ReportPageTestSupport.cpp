#include "ReportPageTestSupport.h"

#include "core/render/RenderJob.h"
#include "core/render/RenderPlan.h"
#include "core/model/Preset.h"
#include "core/model/TrackItem.h"
#include "support/RenderFixtures.h"
#include "support/ToneFiles.h"
#include "ui/DesktopActions.h"

#include <cmath>

namespace brenlow::ui::test
{
namespace
{
using brenlow::test::AudioFileKind;
using brenlow::test::addAlternativeMix;
using brenlow::test::presetWithStems;
using brenlow::test::trackFor;
using brenlow::test::writeAudioFile;

// A phrase of a few notes that swells and fades, so waveforms look like music.
void writeInstrument (const juce::File& file, double seconds, double frequency, double level, int seed)
{
    constexpr double rate = 48000.0;
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const auto phrase = [=] (int channel, juce::int64 frame)
    {
        const auto t = (double) frame / rate;
        const auto swell = std::sin (juce::MathConstants<double>::pi * t / seconds);
        const auto pulse = 0.55 + 0.45 * std::sin (twoPi * (0.8 + 0.3 * seed) * t);
        const auto note = frequency * (1.0 + 0.25 * std::floor (std::fmod (t * (1.5 + seed), 4.0)) / 4.0);
        return (float) (level * swell * pulse
                        * (std::sin (twoPi * note * t + channel * 0.3) + 0.3 * std::sin (twoPi * 2.01 * note * t)));
    };

    writeAudioFile (file, AudioFileKind::wav, rate, 2, (juce::int64) (seconds * rate), phrase, 24);
}

Preset deliveryPreset()
{
    auto preset = presetWithStems ({ "Strings", "Brass", "Percussion" });
    preset.id = "report-test";
    preset.name = "Report test";
    preset.metadata = {};
    preset.metadata.project = "Northern Lights";
    addAlternativeMix (preset, "Underscore", { "s1", "s2" });
    preset.exportSettings.headroom.targetDb = -1.0;
    return preset;
}
} // namespace

BatchReport renderTwoCues (const juce::File& sourcesFolder, const juce::File& outputFolder, double seconds)
{
    struct Source { const char* cue; const char* file; const char* stem; double frequency; double level; };
    const Source sources[] {
        { "1M01 Opening Titles", "vln.wav", "s1", 220.0, 0.20 },
        { "1M01 Opening Titles", "hn.wav", "s2", 110.0, 0.18 },
        { "1M01 Opening Titles", "timp.wav", "s3", 55.0, 0.25 },
        { "1M02 Chase", "celli.wav", "s1", 165.0, 0.22 },
        { "1M02 Chase", "perc.wav", "s3", 80.0, 0.30 },
    };

    std::vector<TrackGroup> cues;
    for (const auto* name : { "1M01 Opening Titles", "1M02 Chase" })
    {
        TrackGroup cue;
        cue.folder = sourcesFolder.getChildFile (name);
        cue.id = TrackGroup::makeIdFor (cue.folder);
        cue.name = name;
        cue.relativePath = name;
        cues.push_back (cue);
    }

    std::vector<TrackItem> tracks;
    int seed = 0;
    for (const auto& source : sources)
    {
        const auto file = sourcesFolder.getChildFile (source.cue).getChildFile (source.file);
        writeInstrument (file, seconds, source.frequency, source.level, seed++);
        const auto& cue = cues[juce::String (source.cue) == "1M02 Chase" ? 1 : 0];
        tracks.push_back (trackFor (file, source.stem, cue.id));
    }

    const auto batch = RenderPlanner::buildBatch (deliveryPreset(), tracks, cues, outputFolder, false);
    EXPECT_TRUE (batch.allOk) << batch.validation.toString();

    std::vector<RenderRequest> requests;
    for (const auto& result : batch.results)
        requests.push_back (result.request);

    return RenderJob::runBatchSynchronously (std::move (requests), nullptr, nullptr);
}

ReportPageFixture::ReportPageFixture (bool nullAudio) : MainComponentFixture (Page::report, nullAudio)
{
    setDesktopOpener ([this] (const juce::File& file) {
        opened.add (file);
        return openerAnswers;
    });

    // The window takes the input focus now, so that no late focus event
    // moves the keyboard focus while a test edits a name.
    if (auto* peer = main->getPeer())
    {
        peer->grabFocus();
        pumpUntil ([peer] { return peer->isFocused(); }, 2000);
        pump (200);
    }
}

ReportPageFixture::~ReportPageFixture()
{
    // The opener records into this fixture, which goes before the window.
    setDesktopOpener ({});
}

void ReportPageFixture::exportTwoCues()
{
    outputFolder = home.home().getChildFile ("Delivery");
    outputFolder.createDirectory();
    auto report = renderTwoCues (home.home().getChildFile ("Score"), outputFolder);
    ASSERT_EQ (report.reports.size(), 2u);
    ASSERT_TRUE (report.allSucceeded);
    state().setOutputFolder (outputFolder);
    state().setLastReport (std::move (report));
    pump (60);

    // The render held the message loop; the window's focus events that
    // queued meanwhile settle before a test types anything.
    pumpUntil ([] { return juce::Component::getCurrentlyFocusedComponent() != nullptr; }, 2000);
    pump (150);
}

juce::Button& ReportPageFixture::button (const juce::String& text)
{
    return buttonIn (page(), text);
}

juce::Label& ReportPageFixture::label (const juce::String& componentId)
{
    auto* found = dynamic_cast<juce::Label*> (page().findChildWithID (componentId));
    if (found == nullptr)
        throw std::runtime_error ("no label " + componentId.toStdString());
    return *found;
}

juce::ListBox& ReportPageFixture::cueList()
{
    return *dynamic_cast<juce::ListBox*> (page().findChildWithID ("cueList"));
}

void ReportPageFixture::click (const juce::String& buttonText)
{
    auto& target = button (buttonText);
    EXPECT_TRUE (target.isEnabled()) << buttonText;
    EXPECT_TRUE (target.isShowing()) << buttonText;
    clickMiddle (target);
}

void ReportPageFixture::clickCell (int row, int columnId, bool twice)
{
    auto& list = tableList();
    list.scrollToEnsureRowIsOnscreen (row);
    pump (10);
    auto* rowComponent = list.getComponentForRowNumber (row);
    ASSERT_NE (rowComponent, nullptr) << "row " << row;
    const auto point = list.getCellPosition (columnId, row, true).getCentre();
    rowComponent->mouseDown (mouseAt (*rowComponent, point));
    rowComponent->mouseUp (mouseAt (*rowComponent, point));
    if (twice)
        rowComponent->mouseDoubleClick (mouseAt (*rowComponent, point));
    pump (20);
    if (twice && columnId == ReportPage::DeliveryTable::fileColumn && table().getEditingRow() == row)
        settleEditor (row);
}

void ReportPageFixture::clickCue (int row)
{
    clickRow (cueList(), row, "cue");
}

void ReportPageFixture::settleEditor (int row)
{
    // Under a bare X server the window's input focus can leave and come back
    // once the editor takes the keyboard focus; the editor closes on that
    // (with its text unchanged, so nothing is renamed) and is opened again
    // the way the double click opened it.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        pump (120);
        if (table().getEditor().isVisible() && table().getEditingRow() == row)
            return;
        table().beginEdit (row);
    }
}

void ReportPageFixture::typeInEditor (const juce::String& text, const juce::KeyPress& key)
{
    auto& editor = table().getEditor();
    settleEditor (table().getEditingRow());
    ASSERT_TRUE (editor.isVisible());
    editor.selectAll();
    editor.insertTextAtCaret (text);

    // The path a key from the keyboard takes through the window: the
    // editor's key listeners, then the editor, then the default Tab move.
    auto& listener = static_cast<juce::KeyListener&> (table());
    if (! listener.keyPressed (key, &editor) && ! editor.keyPressed (key) && key.isKeyCode (juce::KeyPress::tabKey))
        editor.moveKeyboardFocusToSibling (! key.getModifiers().isShiftDown());
    pump (40);
}

juce::StringArray ReportPageFixture::rowNames()
{
    juce::StringArray names;
    for (const auto& row : table().getRows())
        names.add (row.name);
    return names;
}

} // namespace brenlow::ui::test
