// The export step refuses what would start a wrong delivery or lose an
// edit, and says why: a plan with errors never starts a render, and a preset
// that cannot be written is reported.
#include "DialogRecorder.h"
#include "ExportPageLayoutTestSupport.h"
#include "GuiTestSupport.h"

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
    // Checking the plan makes the cues' folders; nothing is written into them.
    EXPECT_TRUE (deliveries.findChildFiles (juce::File::findFiles, true).isEmpty());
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
