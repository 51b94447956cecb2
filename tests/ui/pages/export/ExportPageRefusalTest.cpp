// The export step refuses what would start a wrong delivery or lose an
// edit, and says why: a plan with errors never starts a render, and a preset
// that cannot be written is reported.
#include "DialogRecorder.h"
#include "ExportPageLayoutTestSupport.h"
#include "GuiTestSupport.h"
#include "support/ToneFiles.h"

#include "core/model/Preset.h"
#include "core/render/RenderPlan.h"
#include "ui/pages/export/RenderBar.h"

namespace brenlow::ui
{
namespace
{
struct ExportPageRefusalTest : test::ExportLayoutFixture
{
    test::DialogRecorder dialogs;
};

// The planner's errors as the page lists them, without their marks.
juce::StringArray listedErrors (ExportPage& page)
{
    juce::StringArray errors;
    for (const auto& line : juce::StringArray::fromLines (page.getContent().issuesLabel.getText()))
        if (line.startsWith ("ERROR    "))
            errors.add (line.fromFirstOccurrenceOf ("ERROR    ", false, false));
    return errors;
}

TEST_F (ExportPageRefusalTest, APlanWithErrorsIsRefusedWithItsReasonsAndNothingIsWritten)
{
    open();
    state->session.setPreset (Preset::makeHybridOrchestraExample());
    importCues (2, 2, { "Room Tone", "Field Recording" });   // words no stem's rules know
    const auto deliveries = home.home().getChildFile ("Deliveries");
    state->setOutputFolder (deliveries);
    auto& render = page->getRenderBar().renderButton;
    ASSERT_TRUE (test::pumpUntil ([&] { return render.isEnabled() && ! listedErrors (*page).isEmpty(); }));

    const auto errors = listedErrors (*page);
    EXPECT_TRUE (errors.contains ("1M01 Harbour Lights: No stem has any track assigned to it.")) << errors.joinIntoString ("\n");
    EXPECT_TRUE (errors.contains ("1M02 Cue: No stem has any track assigned to it.")) << errors.joinIntoString ("\n");

    render.triggerClick();
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (box->isQuestion());
    EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (box->title, "The export cannot start");
    // Every error of the export's plan, in the planner's order; the page's
    // list shows those of an analysis, which has fewer.
    const auto& session = state->session;
    const auto plan = RenderPlanner::buildBatch (session.getPreset(), session.getTracks(), session.getGroups(),
                                                 deliveries, false);
    EXPECT_EQ (box->message, plan.validation.errors.joinIntoString ("\n"));
    for (const auto& error : errors)
        EXPECT_TRUE (box->message.contains (error)) << error;
    dialogs.answerBox (true);

    test::pump (300);
    EXPECT_TRUE (dialogs.boxes.empty());
    EXPECT_FALSE (page->isRendering());
    EXPECT_TRUE (render.isEnabled());
    EXPECT_FALSE (page->getRenderBar().cancelButton.isEnabled());
    // Checking the plan makes no folder.
    EXPECT_FALSE (deliveries.exists());
}

// Everything below a folder, files and folders (ending in a slash), as
// paths relative to it, one a line.
juce::String listedBelow (const juce::File& folder)
{
    juce::StringArray entries;
    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
        entries.add (entry.getRelativePathFrom (folder) + (entry.isDirectory() ? "/" : ""));
    entries.sort (false);
    return entries.joinIntoString ("\n");
}

// An export that does not start leaves the export folder as it was, whether
// the plan refused it or the user declined its warnings; one that starts
// makes its folders and writes into them.
TEST_F (ExportPageRefusalTest, OnlyAnExportThatStartsMakesFoldersInTheExportFolder)
{
    open();
    auto& session = state->session;
    session.setPreset (Preset::makeHybridOrchestraExample());
    // A stereo and a mono track placed by hand (mixing them is a warning) and
    // one left unassigned.
    const auto cue = home.home().getChildFile ("Sources/1M01 Harbour Lights");
    test::exportWriteTone (cue.getChildFile ("Brass.wav"), 220.0);
    ASSERT_TRUE (brenlow::test::writeAudioFile (cue.getChildFile ("Strings.wav"), brenlow::test::AudioFileKind::wav,
                                                48000.0, 1, 4800, brenlow::test::tone (48000.0, 330.0, 0.2), 24));
    test::exportWriteTone (cue.getChildFile ("Room Tone.wav"), 440.0);
    session.importPaths ({ cue }, true);
    ASSERT_EQ (session.getTracks().size(), 3u);
    const auto& stems = session.getPreset().schema.stems;
    for (const auto& track : session.getTracks())
        if (const auto name = track.file.getFileNameWithoutExtension(); name != "Room Tone")
            session.assignTracks ({ track.id }, stems[name == "Brass" ? 0 : 1].id, true);

    // An export folder holding an earlier delivery.
    const auto deliveries = home.home().getChildFile ("Deliveries");
    ASSERT_TRUE (deliveries.getChildFile ("Earlier").createDirectory());
    ASSERT_TRUE (deliveries.getChildFile ("Earlier/1M00 Prologue_Full Mix.wav").replaceWithText ("audio"));
    ASSERT_TRUE (deliveries.getChildFile ("notes.txt").replaceWithText ("for the publisher"));
    state->setOutputFolder (deliveries);
    const auto before = listedBelow (deliveries);

    auto& render = page->getRenderBar().renderButton;
    const auto refuseUnassigned = [&] (bool refuse)
    {
        auto preset = session.getPreset();
        preset.exportSettings.requireDecisionOnUnassigned = refuse;
        session.updatePresetInPlace (preset);
        // The page's refresh plans once more before the click.
        test::pumpTimerTicks (100, 2);
    };
    const auto clickRender = [&]
    {
        ASSERT_TRUE (test::pumpUntil ([&] { return render.isEnabled(); }));
        test::exportClickAt (render, render.getLocalBounds().getCentre());
    };

    // Refused: an unassigned track while the preset refuses that.
    refuseUnassigned (true);
    clickRender();
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "The export cannot start");
    EXPECT_TRUE (box->message.contains ("1 track(s) are still unassigned")) << box->message;
    dialogs.answerBox (true);
    test::pump (300);
    EXPECT_FALSE (page->isRendering());
    EXPECT_EQ (listedBelow (deliveries), before);

    // Declined: only warnings, and the user says No.
    refuseUnassigned (false);
    clickRender();
    box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "Continue with these warnings?");
    EXPECT_TRUE (box->isQuestion());
    dialogs.answerBox (false);
    test::pump (300);
    EXPECT_FALSE (page->isRendering());
    EXPECT_EQ (listedBelow (deliveries), before);

    // Accepted: the run makes the cue's folders and writes its files beside
    // the earlier delivery.
    clickRender();
    box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "Continue with these warnings?");
    dialogs.answerBox (true);
    ASSERT_TRUE (test::pumpUntil ([&] { return state->hasLastReport && ! page->isRendering(); }, 60000));
    ASSERT_EQ (state->lastReport.reports.size(), 1u);
    EXPECT_TRUE (state->lastReport.reports[0].succeeded) << state->lastReport.reports[0].toText();
    const auto after = juce::StringArray::fromLines (listedBelow (deliveries));
    for (const auto& entry : juce::StringArray::fromLines (before))
        EXPECT_TRUE (after.contains (entry)) << entry;
    EXPECT_TRUE (after.contains ("1M01 Harbour Lights/")) << after.joinIntoString ("\n");
    const auto written = deliveries.getChildFile ("1M01 Harbour Lights").findChildFiles (juce::File::findFiles, true, "*.wav");
    EXPECT_EQ (written.size(), (int) state->lastReport.reports[0].writtenFiles.size());
    EXPECT_GE (written.size(), 3);
    EXPECT_TRUE (dialogs.boxes.empty());
}

// A file where the library's folder was stops every write, even one made
// with the rights to write anywhere.
TEST_F (ExportPageRefusalTest, APresetThatCannotBeWrittenIsReportedAndTheSessionKeepsItsPreset)
{
    open();
    state->session.setPreset (Preset::makeHybridOrchestraExample());
    auto& save = page->getRenderBar().savePresetButton;
    ASSERT_TRUE (test::pumpUntil ([&] { return save.isEnabled(); }));

    const auto folder = PresetStore::defaultRootFolder().getChildFile ("Publisher Presets");
    ASSERT_TRUE (folder.isDirectory());
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    const auto entriesBefore = state->presetStore->getEntries().size();
    const auto presetBefore = state->session.getPreset();

    save.triggerClick();
    auto* alert = test::waitForAlert ("Save as a new preset");
    ASSERT_NE (alert, nullptr);
    alert->getTextEditor ("name")->setText ("Harbour delivery");
    alert->exitModalState (1);

    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (box->title, "The preset was not saved");
    EXPECT_TRUE (box->message.contains (folder.getFullPathName())) << box->message;
    dialogs.answerBox (true);

    EXPECT_TRUE (state->session.getPreset() == presetBefore);
    EXPECT_EQ (state->presetStore->getEntries().size(), entriesBefore);
    EXPECT_TRUE (save.isEnabled());
}

} // namespace
} // namespace brenlow::ui
