/*
 * Exercises the preset page's stem list: renaming a row in place, reordering by drag and by the
 * arrow buttons, duplicating, deleting one, several or all stems, and the row context menu. Each
 * test loads the example preset of 16 stems and acts through the page's own components or through
 * the list's drag-and-drop target interface. It then checks the session's preset, the selection,
 * the tracks' stem ids, the recorded boxes and menus, and the unsaved label. The local helpers
 * build the drag details the list expects, map a row's rectangle into page coordinates and make a
 * stem with only a name.
 */
#include "PresetPageTestSupport.h"

#include "support/JucePrinters.h"
#include "ui/pages/preset/PresetStemList.h"

namespace brenlow::ui::test
{
namespace
{
using Icon = juce::MessageBoxIconType;

const juce::String unsaved = "Unsaved changes in this session";
// A right-button click, which opens the row context menu in the tests below.
const auto popupClick = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
// Adds the clicked row to the selection instead of replacing it, as the multi-select tests show.
const auto ctrlClick = juce::ModifierKeys (juce::ModifierKeys::commandModifier);

// Drops a stem row's drag on the list at the line before `insertion`, as
// the drag-and-drop machinery does: enter, move, drop.
void dropStemRow (juce::ListBox& list, int sourceRow, int insertion)
{
    // The list must be a DragAndDropTarget; the drag is fed to it directly instead of through a
    // real mouse drag.
    auto* target = dynamic_cast<juce::DragAndDropTarget*> (&list);
    ASSERT_NE (target, nullptr);
    // Scrolls to the top so that the computed y means the same in the list and in its content.
    list.getViewport()->setViewPosition (0, 0);
    // One pixel above the top edge of row `insertion`, in the last pixel of the row before it.
    // With 28 px rows, insertion 6 gives y = 167 and insertion 0 gives y = -1, above the first
    // row.
    const auto y = insertion * list.getRowHeight() - 1;
    // The description names the source row after the "brenlow.stemrow:" prefix, which is how the
    // list recognises a drag of its own rows.
    const juce::DragAndDropTarget::SourceDetails details (juce::String ("brenlow.stemrow:") + juce::String (sourceRow),
                                                          &list, { 40, y });
    ASSERT_TRUE (target->isInterestedInDragSource (details));
    target->itemDragEnter (details);
    target->itemDragMove (details);
    // The move must set the insertion line to the requested row, and the drop must clear it back
    // to -1.
    EXPECT_EQ (dynamic_cast<PresetPage::StemListBox&> (list).insertionRow, insertion);
    target->itemDropped (details);
    EXPECT_EQ (dynamic_cast<PresetPage::StemListBox&> (list).insertionRow, -1);
    pump (20);
}

juce::Rectangle<int> getLocalAreaOfRow (juce::ListBox& list, juce::Component& page, int row)
{
    // With true, getRowPosition gives the row relative to the list itself, and the rectangle is
    // then mapped into the page's coordinates so it can be compared with the editor's bounds.
    return page.getLocalArea (&list, list.getRowPosition (row, true));
}

StemDefinition plainStem (const juce::String& name)
{
    // Only the name is set; every other field keeps its default.
    StemDefinition stem;
    stem.displayName = name;
    return stem;
}

} // namespace

using PresetPageStemList = PresetPageFixture;

TEST_F (PresetPageStemList, RenamingInPlaceFollowsTheTokenAndAsksAboutClashes)
{
    loadExample();
    auto& editor = child<juce::TextEditor> ("inlineRenameEditor");
    EXPECT_FALSE (editor.isVisible());

    // A stem whose token spelled its name: both follow.
    auto edited = session().getPreset();
    // Stem 9's token now equals its name, while stem 8's token differs from its name.
    edited.schema.stems[9].fileNameToken = "Bass";
    edited.schema.stems[8].fileNameToken = "Synth";
    session().updatePresetInPlace (edited);

    doubleClickStemRow (9);
    ASSERT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "Bass");
    EXPECT_TRUE (editor.hasKeyboardFocus (false));
    // It covers the name only: the swatch and the code stay visible.
    const auto row = getLocalAreaOfRow (stemList(), page(), 9);
    // The editor starts 12 px in from the row's left and ends 74 px short of its right, leaving
    // the swatch and the code visible.
    EXPECT_EQ (editor.getX(), row.getX() + 12);
    EXPECT_EQ (editor.getRight(), row.getRight() - 74);
    editor.selectAll();
    // Typed with spaces around it; the name and the following token both come out trimmed.
    editor.insertTextAtCaret ("  Low End ");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (20);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (session().getPreset().schema.stems[9].displayName, "Low End");
    EXPECT_EQ (session().getPreset().schema.stems[9].fileNameToken, "Low End");
    EXPECT_EQ (unsavedText(), unsaved);

    // A token of its own stays.
    doubleClickStemRow (8);
    editor.selectAll();
    editor.insertTextAtCaret ("Synths");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (20);
    EXPECT_EQ (session().getPreset().schema.stems[8].displayName, "Synths");
    // The token was not its name, so it stays as it was.
    EXPECT_EQ (session().getPreset().schema.stems[8].fileNameToken, "Synth");

    // Escape, spaces only and the same name change nothing.
    const auto before = session().getPreset();
    // Three inputs that change nothing: Escape discards "Other", spaces alone trim to nothing, and
    // "Drums" is row 2's current name.
    for (const auto& [text, key] : { std::pair<juce::String, int> { "Other", juce::KeyPress::escapeKey },
                                     { "   ", juce::KeyPress::returnKey },
                                     { "Drums", juce::KeyPress::returnKey } })
    {
        doubleClickStemRow (2);
        editor.selectAll();
        editor.insertTextAtCaret (text);
        editor.keyPressed (juce::KeyPress (key));
        pump (20);
        EXPECT_FALSE (editor.isVisible());
    }
    EXPECT_TRUE (session().getPreset() == before);
    EXPECT_TRUE (dialogs.boxes.empty());

    // Another stem's name in other case: the warning question first; No keeps the name.
    doubleClickStemRow (2);
    editor.selectAll();
    // Trimmed and compared without case, this matches stem 04, 'Brass' (row 3, numbered from 1),
    // so a warning question comes before any rename.
    editor.insertTextAtCaret ("brass ");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    auto* question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->icon, Icon::WarningIcon);
    EXPECT_EQ (question->title, "That name is already taken");
    EXPECT_EQ (question->message,
               "Stem 04 is already called 'Brass'.\n\nBoth would be written as 'Brass', so they would produce the "
               "same file name and the second would overwrite the first.\n\nUse the name anyway?");
    // No keeps the old name.
    dialogs.answerBox (false);
    EXPECT_EQ (session().getPreset().schema.stems[2].displayName, "Drums");

    // A name that differs in spacing only asks the milder question; Yes renames.
    doubleClickStemRow (2);
    editor.selectAll();
    // Differs from 'Sound Design' only by the space, so the milder question with a question icon
    // is asked instead.
    editor.insertTextAtCaret ("sounddesign");
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->icon, Icon::QuestionIcon);
    EXPECT_EQ (question->title, "Another stem is nearly called that");
    EXPECT_EQ (question->message,
               "Stem 13 is called 'Sound Design', which is the same name apart from spacing.\n\nThese are two "
               "different stems and both will be written, as 'Sound Design' and 'sounddesign'.\n\nIs that what you "
               "want?");
    dialogs.answerBox (true);
    EXPECT_EQ (session().getPreset().schema.stems[2].displayName, "sounddesign");
}

TEST_F (PresetPageStemList, TabInTheRenameEditorMovesToTheNextRowButNotPastTheEnds)
{
    loadExample();
    auto& editor = child<juce::TextEditor> ("inlineRenameEditor");
    // Index of the final row, used to show that Tab stops there.
    const auto last = (int) session().getPreset().schema.stems.size() - 1;

    // The bare test display takes the window's focus away and back at odd
    // moments, which would commit and close the editor; leaving the editor
    // is tested on its own below.
    editor.onFocusLost = nullptr;

    doubleClickStemRow (0);
    editor.selectAll();
    editor.insertTextAtCaret ("Shakers");
    // The page handles Tab with the editor as origin: it returns true, writes Shakers to row 0 and
    // reopens the editor on row 1.
    EXPECT_TRUE (page().keyPressed (juce::KeyPress (juce::KeyPress::tabKey), &editor));
    pump (40);
    EXPECT_EQ (session().getPreset().schema.stems[0].displayName, "Shakers");
    ASSERT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "Percussion Low");
    EXPECT_EQ (selectedStemNames(), juce::StringArray ("Percussion Low"));

    // Shift+Tab goes back; on row 0 it is left to the focus traversal.
    EXPECT_TRUE (page().keyPressed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
                                    &editor));
    pump (40);
    EXPECT_EQ (editor.getText(), "Shakers");
    // On row 0 Shift+Tab is not consumed, so keyPressed returns false.
    EXPECT_FALSE (page().keyPressed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
                                     &editor));
    // Closes the editor without writing anything.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    doubleClickStemRow (last);
    // On the last row Tab is not consumed either.
    EXPECT_FALSE (page().keyPressed (juce::KeyPress (juce::KeyPress::tabKey), &editor));
}

TEST_F (PresetPageStemList, LeavingTheRenameEditorCommitsTheName)
{
    loadExample();
    auto& editor = child<juce::TextEditor> ("inlineRenameEditor");

    doubleClickStemRow (1);
    ASSERT_TRUE (editor.isVisible());
    editor.selectAll();
    editor.insertTextAtCaret ("Shakers");
    // Moving the focus to the list closes the editor and writes the typed name to row 1.
    stemList().grabKeyboardFocus();
    pump (40);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (session().getPreset().schema.stems[1].displayName, "Shakers");
}

TEST_F (PresetPageStemList, DraggingARowMovesItToTheInsertionLine)
{
    loadExample();
    const auto original = stemNames();
    auto& list = stemList();

    struct Case
    {
        int source, insertion;
        juce::String movedName;
        int expectedIndex;  // -1: nothing moves
    };

    const Case cases[] = {
        { 1, 6, "Percussion Low", 5 },   // from above: the row after the line's upper neighbour
        { 5, 5, "Percussion Low", -1 },  // its own upper line
        { 5, 6, "Percussion Low", -1 },  // its own lower line
        { 5, 0, "Percussion Low", 0 },   // above the first row
        { 0, 16, "Percussion Low", 15 }, // below the last row
    };

    auto expected = original;
    // Stays true once any case has moved a row, as the order never returns to the original.
    auto sawUnsaved = false;

    for (const auto& c : cases)
    {
        // Tags failures with source * 100 + insertion, so 106 stands for the first case.
        SCOPED_TRACE (c.source * 100 + c.insertion);
        dropStemRow (list, c.source, c.insertion);

        if (c.expectedIndex >= 0)
        {
            // Mirrors the move in the expected names: the row is taken out at source and put back
            // at expectedIndex.
            expected.move (c.source, c.expectedIndex);
            sawUnsaved = true;
        }

        EXPECT_EQ (stemNames(), expected);
        EXPECT_EQ (unsavedText(), sawUnsaved ? unsaved : "");

        if (c.expectedIndex >= 0)
        {
            // The moved row becomes the only selection.
            EXPECT_EQ (selectedStemNames(), juce::StringArray (c.movedName));
        }
    }

    // Indexes follow positions.
    const auto& stems = session().getPreset().schema.stems;
    // After the moves, each stem's index is its position counted from 1.
    for (int i = 0; i < (int) stems.size(); ++i)
        EXPECT_EQ (stems[(size_t) i].index, i + 1);

    // A drag of anything else is not taken.
    auto* target = dynamic_cast<juce::DragAndDropTarget*> (&list);
    // A description with another prefix is refused.
    EXPECT_FALSE (target->isInterestedInDragSource ({ "brenlow.tracks", &list, { 10, 10 } }));

    // The model describes the lowest selected row.
    juce::SparseSet<int> rows;
    // The range {3, 6} selects rows 3, 4 and 5, and the description names row 3 only; an empty
    // selection gives a void var.
    rows.addRange ({ 3, 6 });
    EXPECT_EQ (list.getModel()->getDragSourceDescription (rows).toString(), "brenlow.stemrow:3");
    EXPECT_TRUE (list.getModel()->getDragSourceDescription ({}).isVoid());
}

TEST_F (PresetPageStemList, ArrowsMoveTheSelectedStemAndDoNothingAtTheEnds)
{
    loadExample();
    // Counts the state's change messages; as used here, take() returns the number since the
    // previous take.
    ChangeMessageCounter changes (state());
    changes.take();  // the load's own message

    clickStemRow (0);
    // Row 0 cannot move up, so the order, the label and the message count stay unchanged.
    clickId ("moveUpButton");
    EXPECT_EQ (stemNames()[0], "Percussion High");
    EXPECT_EQ (unsavedText(), "");
    EXPECT_EQ (changes.take(), 0);

    // Each move down sends exactly one change message, and the moved stem stays selected.
    clickId ("moveDownButton");
    clickId ("moveDownButton");
    EXPECT_EQ (stemNames()[2], "Percussion High");
    EXPECT_EQ (selectedStemNames(), juce::StringArray ("Percussion High"));
    EXPECT_EQ (unsavedText(), unsaved);
    EXPECT_EQ (changes.take(), 2);

    clickId ("moveUpButton");
    EXPECT_EQ (stemNames()[1], "Percussion High");
    EXPECT_EQ (changes.take(), 1);

    const auto last = (int) stemNames().size() - 1;
    clickStemRow (last);
    const auto before = session().getPreset();
    // The last row cannot move down: the preset compares equal and no message is sent.
    clickId ("moveDownButton");
    EXPECT_TRUE (session().getPreset() == before);
    EXPECT_EQ (changes.take(), 0);
}

TEST_F (PresetPageStemList, DuplicateInsertsACopyAfterTheStemAndStopsAtTheLimit)
{
    loadExample();
    clickStemRow (3);
    // The copy goes right after Brass on row 3, so it sits at position 4 with index 5, carries the
    // same rules and becomes the selection; 16 stems become 17.
    clickId ("duplicateStemButton");
    ASSERT_EQ (stemNames().size(), 17);
    EXPECT_EQ (stemNames()[3], "Brass");
    const auto& copy = session().getPreset().schema.stems[4];
    EXPECT_EQ (copy.index, 5);
    EXPECT_EQ (selectedStemNames(), juce::StringArray (copy.displayName));
    EXPECT_EQ (copy.rules, session().getPreset().schema.stems[3].rules);
    EXPECT_EQ (unsavedText(), unsaved);

    // A full schema refuses a 257th stem.
    auto full = session().getPreset();
    // Fills the schema with name-only stems up to 256 and puts it into the session without going
    // through the list's controls.
    while (full.schema.stems.size() < 256)
        full.schema.add (plainStem ("Extra " + juce::String ((int) full.schema.stems.size())));
    session().updatePresetInPlace (full);
    clickStemRow (0);
    clickId ("duplicateStemButton");
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    // The refusal is a warning with one button, not a question, and the count stays at 256.
    EXPECT_FALSE (box->isQuestion());
    EXPECT_EQ (box->icon, Icon::WarningIcon);
    EXPECT_EQ (box->title, "No room for more stems");
    EXPECT_EQ (box->message, "A schema holds at most 256 stems.");
    dialogs.answerBox (true);
    EXPECT_EQ (session().getPreset().schema.stems.size(), 256u);
}

TEST_F (PresetPageStemList, DeletingStemsAsksAndUnassignsTheirTracks)
{
    loadExample();
    importCue ("Cue 1", { "Brass.wav", "Choir.wav", "Taiko.wav" });
    // The imported Brass.wav is assigned to the Brass stem before the delete, so its unassignment
    // below is visible.
    ASSERT_EQ (trackNamed ("Brass.wav").stemId, stemIdNamed ("Brass"));

    // One stem: No keeps it, Yes removes it.
    clickStemRow (3);
    clickId ("deleteStemButton");
    auto* question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->icon, Icon::QuestionIcon);
    EXPECT_EQ (question->title, "Delete the stem 'Brass'?");
    EXPECT_EQ (question->buttons.act, "Delete");
    EXPECT_EQ (question->buttons.keep, "Cancel");
    EXPECT_EQ (question->message, "Any track assigned to them becomes unassigned.");
    // No keeps the stem and leaves the label empty, as nothing changed.
    dialogs.answerBox (false);
    EXPECT_TRUE (stemNames().contains ("Brass"));
    EXPECT_EQ (unsavedText(), "");

    clickId ("deleteStemButton");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    // Yes removes it and unassigns Brass.wav; the selection then falls on Percussion High.
    dialogs.answerBox (true);
    EXPECT_FALSE (stemNames().contains ("Brass"));
    EXPECT_TRUE (trackNamed ("Brass.wav").stemId.isEmpty());
    EXPECT_EQ (selectedStemNames(), juce::StringArray ("Percussion High"));
    EXPECT_EQ (unsavedText(), unsaved);

    // Several, picked with Ctrl, through the context menu.
    const auto choirRow = stemNames().indexOf ("Choir");
    clickStemRow (1);
    clickStemRow (choirRow, ctrlClick);
    EXPECT_EQ (selectedStemNames(), juce::StringArray ({ "Percussion Low", "Choir" }));
    // Right-click below the rows opens the menu for the current selection. With two stems chosen,
    // the delete item names the count and Add several stems... is not offered.
    rightClickBelowRows();
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu),
               juce::StringArray ({ "Add stem", "Duplicate", "Rename", "Colour...", "Delete 2 stems" }));
    pickFromMenu ("Delete 2 stems");
    question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    // The title lists the selected names in row order after the count.
    EXPECT_EQ (question->title, "Delete 2 stems?  Percussion Low, Choir");
    EXPECT_EQ (question->buttons.act, "Delete");
    EXPECT_EQ (question->buttons.keep, "Cancel");
    dialogs.answerBox (true);
    EXPECT_FALSE (stemNames().contains ("Choir"));
    EXPECT_FALSE (stemNames().contains ("Percussion Low"));
    EXPECT_TRUE (trackNamed ("Choir.wav").stemId.isEmpty());
    // Taiko.wav is unassigned too, so it belonged to one of the two deleted stems; 15 stems drop
    // to 13.
    EXPECT_TRUE (trackNamed ("Taiko.wav").stemId.isEmpty());
    EXPECT_EQ (stemNames().size(), 13);
}

TEST_F (PresetPageStemList, DeleteAllEmptiesTheListAndKeepsTheRest)
{
    loadExample();
    auto edited = session().getPreset();
    // A mix holding stem 0 shows that Delete all empties each mix's stem list but keeps the mix.
    const auto mixId = edited.schema.addSubmix ("Instrumental");
    edited.schema.setSubmixMembership (mixId, edited.schema.stems[0].id, true);
    session().updatePresetInPlace (edited);

    clickId ("deleteAllButton");
    auto* question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->icon, Icon::WarningIcon);
    EXPECT_EQ (question->title, "Delete every stem?");
    EXPECT_EQ (question->buttons.act, "Delete every stem");
    EXPECT_EQ (question->buttons.keep, "Cancel");
    EXPECT_EQ (question->message,
               "This removes all 16 stems from this preset, with their keyword rules and their colours.\n\nThe "
               "preset keeps its name, its publisher fields and its export settings, and nothing is written to the "
               "library until you save it.");
    dialogs.answerBox (true);

    const auto& preset = session().getPreset();
    EXPECT_TRUE (preset.schema.stems.empty());
    ASSERT_EQ (preset.schema.submixes.size(), 1u);
    EXPECT_TRUE (preset.schema.submixes[0].stems.isEmpty());
    EXPECT_EQ (preset.name, exampleName);
    EXPECT_EQ (preset.metadata.publisher, "Orvelle");
    EXPECT_TRUE (preset.exportSettings == edited.exportSettings);
    EXPECT_EQ (unsavedText(), unsaved);

    // Nothing selected: the stem controls are off and empty.
    for (auto* id : { "stemNameField", "stemCodeField", "stemTokenField", "rulesField", "exclusionsField" })
    {
        EXPECT_FALSE (child<juce::TextEditor> (id).isEnabled()) << id;
        EXPECT_TRUE (child<juce::TextEditor> (id).isEmpty()) << id;
    }
    for (auto* id : { "priorityStepper", "colourButton", "duplicateStemButton", "deleteStemButton", "moveUpButton",
                      "moveDownButton" })
        EXPECT_FALSE (child<juce::Component> (id).isEnabled()) << id;

    // On an empty list Delete all asks nothing.
    clickId ("deleteAllButton");
    pump (40);
    EXPECT_TRUE (dialogs.boxes.empty());
}

TEST_F (PresetPageStemList, TheContextMenuFollowsTheRowItWasOpenedOn)
{
    loadExample();
    clickStemRow (1);
    clickStemRow (3, ctrlClick);
    clickStemRow (5, ctrlClick);
    ASSERT_EQ (selectedStemNames().size(), 3);

    // Right-clicking row 5 inside a three-row selection reduces the selection to that row, so the
    // single-stem menu is shown.
    clickStemRow (5, popupClick);
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (selectedStemNames(), juce::StringArray ("Woodwinds"));
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu),
               juce::StringArray ({ "Add stem", "Add several stems...", "Duplicate", "Rename", "Colour...", "Delete" }));

    pickFromMenu ("Rename");
    auto& editor = child<juce::TextEditor> ("inlineRenameEditor");
    ASSERT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "Woodwinds");
    // Closes the editor without a rename.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    clickStemRow (2, popupClick);
    // Add stem appends at the end rather than after row 2: 16 stems become 17, and the new one is
    // named Stem 17 and selected.
    pickFromMenu ("Add stem");
    EXPECT_EQ (stemNames()[16], "Stem 17");
    EXPECT_EQ (selectedStemNames(), juce::StringArray ("Stem 17"));
}

} // namespace brenlow::ui::test
