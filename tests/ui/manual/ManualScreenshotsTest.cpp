#include "ManualTestSupport.h"

#include "DialogRecorder.h"
#include "ui/widgets/WaveformView.h"

#include <algorithm>
#include <iostream>
#include <iterator>

namespace brenlow::ui::test
{
namespace
{
// The tracks of two cues, each named as a composer's session exports it
// and each a name the default preset files under a stem.
struct FixtureTrack
{
    const char* cue;
    const char* name;
    double frequency;
    int shape;
};

const FixtureTrack fixtureTracks[] {
    { "1M01 Harbour", "Violins.wav", 440.0, 0 },      { "1M01 Harbour", "Celli Pizz.wav", 130.8, 1 },
    { "1M01 Harbour", "French Horns.wav", 261.6, 2 }, { "1M01 Harbour", "Taiko.wav", 65.4, 1 },
    { "1M01 Harbour", "Felt Piano.wav", 523.3, 3 },   { "1M01 Harbour", "Choir Aahs.wav", 349.2, 0 },
    { "1M02 Storm", "Trumpets.wav", 392.0, 2 },       { "1M02 Storm", "Kick.wav", 55.0, 1 },
    { "1M02 Storm", "Synth Bass.wav", 73.4, 3 },      { "1M02 Storm", "Drone Pad.wav", 110.0, 0 },
    { "1M02 Storm", "Arp Pulse.wav", 659.3, 3 },      { "1M02 Storm", "Riser FX.wav", 880.0, 2 },
};

const char* const pageFiles[] { "step-1-import.png", "step-2-preset.png", "step-3-review.png", "step-4-export.png",
                                "step-5-report.png" };

class ManualScreenshots : public MainWindowFixture
{
protected:
    void shoot (Page page)
    {
        // The pointer away from the window, so no tooltip or hover shows.
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 1900.0f, 1190.0f });
        pump (200);
        ASSERT_EQ (main().getCurrentPageIndex(), page);

        const auto image = snapshot (main());
        EXPECT_EQ (image.getWidth(), 1360);
        EXPECT_EQ (image.getHeight(), 860);

        const auto target = manualScreenshotFolder().getChildFile (pageFiles[(int) page]);
        juce::String error;
        ASSERT_TRUE (writeManualScreenshot (image, target, error)) << error;
        EXPECT_LT (target.getSize(), 300 * 1024) << target.getFullPathName();
    }

    // A step chosen as a user does, with its number key.
    void goTo (Page page)
    {
        main().keyPressed (juce::KeyPress ('1' + (int) page));
        ASSERT_TRUE (pumpUntil ([&] { return main().getCurrentPageIndex() == page; }));
    }
};

// Imports two cues of a dozen tracks through the Import page, walks the
// five steps and writes one screenshot of each page for the manual. Run
// with CORVANE_MANUAL_SCREENSHOTS=docs/manual from the repository to
// refresh the manual's images.
TEST_F (ManualScreenshots, EveryStepOfADeliveryOfTwoCues)
{
    openWindow();
    if (HasFatalFailure())
        return;

    auto& state = main().getAppState();
    const auto sources = homeFolder ("Music/Harbour Lights");
    for (const auto& track : fixtureTracks)
        writeManualTrack (sources.getChildFile (track.cue).getChildFile (track.name), track.frequency, 12.0, track.shape);
    state.setOutputFolder (homeFolder ("Deliveries"));

    // The worked example preset chosen from the library on step 2, as a
    // composer starting out does.
    goTo (Page::presetAndStems);
    auto* presetPage = main().getPresetPage();
    auto* library = findComponent<juce::ListBox> (*presetPage, [presetPage] (juce::ListBox& list)
                                                  { return list.getModel() == static_cast<juce::ListBoxModel*> (presetPage); });
    ASSERT_NE (library, nullptr);
    const auto entries = state.presetStore->getEntries();
    const auto example = std::find_if (entries.begin(), entries.end(),
                                       [] (const auto& entry) { return entry.name == "Hybrid Orchestra Example"; });
    ASSERT_NE (example, entries.end());
    library->selectRow ((int) std::distance (entries.begin(), example));
    ASSERT_TRUE (pumpUntil ([&] { return state.session.getPreset().name == "Hybrid Orchestra Example"; }));

    // The publisher's code for the project typed into its field, as the
    // file names start with it.
    auto* pubCode = dynamic_cast<juce::TextEditor*> (presetPage->findChildWithID ("pubCodeField"));
    ASSERT_NE (pubCode, nullptr);
    pubCode->grabKeyboardFocus();
    pubCode->insertTextAtCaret ("HLX104");
    pubCode->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return state.session.getPreset().metadata.project == "HLX104"; }));

    // Step 1: the folder dropped in, the first track chosen and drawn.
    goTo (Page::importFiles);
    auto& importPage = *main().getImportPage();
    importPage.importFiles ({ sources });
    ASSERT_TRUE (pumpUntil ([&] { return ! importPage.isImporting() && state.session.getTracks().size() == 12; }, 20000))
        << state.session.getTracks().size() << " tracks imported";

    for (const auto& track : state.session.getTracks())
        EXPECT_TRUE (track.stemId.isNotEmpty()) << track.file.getFileName() << " was filed under no stem";

    importPage.getTable().selectRow (0);
    ASSERT_TRUE (pumpUntil ([&] { return importPage.getWaveformView().hasEnvelope(); }, 15000));
    pump (600);   // the spectrogram follows the waveform
    shoot (Page::importFiles);

    // Step 2: the preset the tracks were filed by.
    goTo (Page::presetAndStems);
    shoot (Page::presetAndStems);

    // Step 3: the tree of cues and stems, the first track chosen.
    goTo (Page::review);
    auto& tree = main().getReviewPage()->getTree();
    for (int row = 0; row < tree.getNumRowsInTree(); ++row)
    {
        auto* item = tree.getItemOnRow (row);
        if (item != nullptr && item->getUniqueName().startsWith ("track:"))
        {
            item->setSelected (true, true);
            break;
        }
    }
    if (auto* waveform = dynamic_cast<WaveformView*> (main().getReviewPage()->findChildWithID ("waveform")))
        pumpUntil ([&] { return waveform->hasEnvelope(); }, 10000);
    shoot (Page::review);

    // Step 4: the export settings.
    goTo (Page::levelsAndExport);
    shoot (Page::levelsAndExport);

    // Step 5: what the export delivered. The export is started as a user
    // does, saying yes to warnings; the page it finishes on is shot. A
    // build whose render bar does not run exports yet shows the step as it
    // is before a first export.
    DialogRecorder dialogs;
    auto* render = findComponent<juce::Button> (main(), [] (juce::Button& b) { return b.getButtonText() == "Render and export"; });
    ASSERT_NE (render, nullptr);
    render->triggerClick();
    pump (50);
    if (auto* box = dialogs.waitForBox (1000); box != nullptr && box->isQuestion())
        dialogs.answerBox (true);

    auto& exportPage = *main().getExportPage();
    const auto started = pumpUntil ([&] { return exportPage.isRendering() || main().getCurrentPageIndex() == Page::report; });
    if (started)
    {
        EXPECT_TRUE (pumpUntil ([&] { return main().getCurrentPageIndex() == Page::report; }, 120000))
            << "The export did not finish on the report step.";
        pump (500);
    }
    else
    {
        std::cout << "[ NOTE     ] \"Render and export\" started no export in this build; step 5 is shot before any export."
                  << std::endl;
        goTo (Page::report);
    }
    shoot (Page::report);
}

} // namespace
} // namespace brenlow::ui::test
