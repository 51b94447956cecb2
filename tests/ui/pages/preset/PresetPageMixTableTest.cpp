/*
 * Drives the preset page's alternative-mix table through the fixture. Mixes are added, renamed and
 * removed from the column headings. Ticks in a mix column edit either the preset's own stem list
 * or, with one cue chosen in the cue box, that cue's exception. The helpers reach headings and
 * tick cells by x positions computed from the schema's mix list, so each helper reads the current
 * schema when it is called. Checks go to the session's preset and groups, the recorded dialogs and
 * the unsaved label, and the exception test ends by building a render plan from the session.
 */
#include "PresetPageTestSupport.h"

#include "core/render/RenderPlan.h"
#include "support/JucePrinters.h"
#include "ui/pages/preset/PresetStemList.h"

namespace brenlow::ui::test
{
namespace
{
using Icon = juce::MessageBoxIconType;
const juce::String unsaved = "Unsaved changes in this session";
} // namespace

// Adds mouse helpers that turn a mix column number into header and row x positions; every position
// depends on the column width.
class PresetPageMixTable : public PresetPageFixture
{
protected:
    PresetPage::SubmixHeader& header() { return child<PresetPage::SubmixHeader> ("submixHeader"); }
    const StemSchema& schema() { return session().getPreset().schema; }

    // The x of the middle of a mix column, in header and row coordinates
    // alike (both start at the list's left edge).
    int columnCentre (int column)
    {
        // Column 0 starts at x 230. With a column width of 60, column 1 spans 290 to 349 and its
        // centre is 230 + 60 + 30 = 320.
        return 230 + column * columnWidth() + columnWidth() / 2;
    }

    // The width is asked of the page's layout for the current mix list, so a position computed
    // before an add or a removal may not land in the same column afterwards.
    int columnWidth() { return PresetPage::SubmixColumns::widthFor (schema().submixes); }

    void clickHeader (int x, juce::ModifierKeys modifiers = {}, bool twice = false)
    {
        // Down and up go first and the optional double-click after them; the pump then lets any
        // prompt or menu the click opens appear before the caller looks for it.
        const juce::Point<int> at (x, header().getHeight() / 2);
        header().mouseDown (mouseAt (header(), at, false, modifiers));
        header().mouseUp (mouseAt (header(), at, false, modifiers));
        if (twice)
            header().mouseDoubleClick (mouseAt (header(), at, false, modifiers));
        pump (20);
    }

    // Clicks a row's tick cell of the mix column.
    void clickTick (int row, int column)
    {
        clickStemRowAt (row, columnCentre (column));
    }

    void addMix (const juce::String& name)
    {
        clickId ("addMixButton");
        answerNamePrompt ("New alternative mix", "Instrumental", name);
    }

    void chooseCue (int itemId)
    {
        // Selects by item id with a synchronous notification, so the page has switched cue before
        // this returns. Id 1 is All cues and id 2 the first cue, as the item texts checked in the
        // second test show.
        child<juce::ComboBox> ("cueBox").setSelectedId (itemId, juce::sendNotificationSync);
        pump (20);
    }
};

TEST_F (PresetPageMixTable, MixesAreAddedRenamedAndRemoved)
{
    loadExample();
    // The freshly loaded example has no mixes, so the sideways scroll bar starts hidden.
    EXPECT_FALSE (child<juce::Component> ("submixScrollBar").isVisible());

    addMix ("Instrumental");
    ASSERT_EQ (schema().submixes.size(), 1u);
    EXPECT_EQ (schema().submixes[0].stems.size(), schema().stems.size());  // every stem ticked
    EXPECT_EQ (unsavedText(), unsaved);
    // This name differs from the first only in case, so it counts as taken and the mix gets a
    // suffix.
    addMix ("instrumental");
    ASSERT_EQ (schema().submixes.size(), 2u);
    EXPECT_EQ (schema().submixes[1].name, "instrumental 2");

    // A double-click on a heading renames it; Cancel or an empty name changes nothing.
    for (auto confirm : { false, true })
    {
        // The first pass answers with Escape and the second with Return. The double-click lands 20
        // px left of the middle of column 1's heading.
        clickHeader (columnCentre (1) - 20, {}, true);
        auto* alert = waitForAlert ("Rename the alternative mix");
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getTextEditorContents ("name"), "instrumental 2");
        // Typed with spaces around it; the confirmed pass expects them trimmed away.
        alert->getTextEditor ("name")->setText (" Underscore ");
        alert->getTextEditor ("code")->setText ("UND");
        static_cast<juce::Component*> (alert)->keyPressed (
            juce::KeyPress (confirm ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        // Waits until the rename box is gone before the schema is read.
        pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
        pump (20);
        EXPECT_EQ (schema().submixes[1].name, confirm ? "Underscore" : "instrumental 2");
    }
    // Both passes type the code, and it is checked only after the loop, as it stands after the
    // confirmed pass.
    EXPECT_EQ (schema().submixes[1].shortCode, "UND");

    // The context menu of a heading.
    clickHeader (columnCentre (0), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu), juce::StringArray ({ "Rename...", "Remove this alternative mix" }));
    dialogs.dismissMenu();

    // The cross asks first; a double-click on it never renames.
    const auto crossX = 230 + 2 * columnWidth() - 8;
    clickHeader (crossX, {}, true);
    auto* question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->icon, Icon::QuestionIcon);
    EXPECT_EQ (question->title, "Remove this alternative mix?");
    EXPECT_EQ (question->buttons.act, "Remove the mix");
    EXPECT_EQ (question->buttons.keep, "Cancel");
    EXPECT_EQ (question->message, "\"Underscore\" will no longer be written. The stems themselves are not affected.");
    // Gives a rename prompt time to appear, had the double-click opened one, before the check
    // below.
    pump (300);
    auto* prompt = topModal<juce::AlertWindow>();
    EXPECT_TRUE (prompt == nullptr || prompt->getName() != "Rename the alternative mix") << "the double-click renamed";
    dialogs.answerBox (true);
    pump (20);
    ASSERT_EQ (schema().submixes.size(), 1u);
    // Empties the recorded boxes before the limit notice is waited for.
    dialogs.boxes.clear();

    // Ten at most; enough of them scroll sideways.
    while (schema().submixes.size() < 10)
        addMix ("Mix " + juce::String ((int) schema().submixes.size()));
    EXPECT_TRUE (child<juce::Component> ("submixScrollBar").isVisible());
    // The eleventh add is refused with an information box instead of a name prompt.
    clickId ("addMixButton");
    auto* notice = dialogs.waitForBox();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->icon, Icon::InfoIcon);
    EXPECT_EQ (notice->title, "That is as many as you can have");
    EXPECT_EQ (notice->message, "A schema can define up to 10 alternative mixes. Each one is a whole extra render of the project.");
}

TEST_F (PresetPageMixTable, TicksForAllCuesEditThePresetAndOneCuesTicksAreItsException)
{
    loadExample();
    // Cue A holds three tracks and Cue B two, which is where the counts in the cue box item texts
    // come from.
    importCue ("Cue A", { "Violins.wav", "Brass.wav", "Taiko.wav" });
    importCue ("Cue B", { "Violins.wav", "Brass.wav" });
    // Ids are read by name. Rows are looked up once, as the stems keep their order across the save
    // below.
    auto brass = stemIdNamed ("Brass"), strings = stemIdNamed ("Strings");
    const auto brassRow = schema().indexOfId (brass), stringsRow = schema().indexOfId (strings);

    auto& cueBox = child<juce::ComboBox> ("cueBox");
    ASSERT_TRUE (cueBox.isEnabled());
    ASSERT_EQ (cueBox.getNumItems(), 3);
    EXPECT_EQ (cueBox.getItemText (0), "All cues");
    EXPECT_EQ (cueBox.getItemText (1), "Cue A  (3)");
    EXPECT_EQ (cueBox.getItemText (2), "Cue B  (2)");

    addMix ("Instrumental");
    auto mixId = schema().submixes[0].id;

    // All cues: a tick is a preset edit.
    clickTick (stringsRow, 0);
    EXPECT_FALSE (schema().submixes[0].stems.contains (strings));
    clickTick (stringsRow, 0);
    EXPECT_TRUE (schema().submixes[0].stems.contains (strings));

    // Saving clears the label, so that the exception shows it does not touch the preset.
    click ("Save as");
    answerNamePrompt ("Save preset as", exampleName + " copy", "With mixes");
    ASSERT_EQ (unsavedText(), "");
    // The saved copy's stems and mixes carry ids of their own.
    brass = stemIdNamed ("Brass");
    strings = stemIdNamed ("Strings");
    mixId = schema().submixes[0].id;
    // A copy of the whole preset, compared below to show that the exception leaves it untouched.
    const auto presetBefore = session().getPreset();

    chooseCue (2);
    // With Cue A chosen, unticking Brass writes only to Cue A's override for this mix. That
    // override still holds Strings, so it starts from the preset's list.
    clickTick (brassRow, 0);
    EXPECT_TRUE (session().getPreset() == presetBefore);
    EXPECT_EQ (unsavedText(), "");
    const auto cueA = session().getGroups()[0];
    ASSERT_EQ (cueA.name, "Cue A");
    ASSERT_EQ (cueA.submixOverrides.count (mixId), 1u);
    EXPECT_FALSE (cueA.submixOverrides.at (mixId).contains (brass));
    EXPECT_TRUE (cueA.submixOverrides.at (mixId).contains (strings));

    // All cues again shows the preset's ticks; ticking there leaves the exception alone.
    chooseCue (1);
    // Unticking Strings in the preset here leaves Cue A's override still holding it.
    clickTick (stringsRow, 0);
    EXPECT_FALSE (schema().submixes[0].stems.contains (strings));
    EXPECT_TRUE (session().getGroups()[0].submixOverrides.at (mixId).contains (strings));

    // The render plan of Cue A sums its exception, Cue B the preset's list.
    const auto batch = RenderPlanner::buildBatch (session().getPreset(), session().getTracks(), session().getGroups(),
                                                  home.home().getChildFile ("Out"), true);
    ASSERT_EQ (batch.results.size(), 2u);
    const auto& planA = batch.results[0].request;
    const auto& planB = batch.results[1].request;
    ASSERT_EQ (planA.cueName, "Cue A");
    ASSERT_EQ (planA.preset.schema.submixes.size(), 1u);
    EXPECT_FALSE (planA.preset.schema.submixes[0].stems.contains (brass));
    EXPECT_TRUE (planA.preset.schema.submixes[0].stems.contains (strings));
    EXPECT_TRUE (planB.preset.schema.submixes[0].stems.contains (brass));
    EXPECT_FALSE (planB.preset.schema.submixes[0].stems.contains (strings));

    // A screenshot of the table with Cue A's exception.
    chooseCue (2);
    pump (100);
    juce::File written;
    juce::String error;
    ASSERT_TRUE (writeScreenshot (snapshot (*main), "preset-page-mix-exceptions.png", written, error)) << error;
}

} // namespace brenlow::ui::test
