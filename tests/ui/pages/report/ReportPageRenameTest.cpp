/*
 * Tests renaming delivered files from the report page's delivery table. Each test exports two
 * cues, opens the inline editor by double-clicking a File cell, and types a name. It then ends the
 * edit with Return, Tab, Shift+Tab, Escape or a focus loss. Finally it checks the table rows, the
 * files on disk and the batch report against one another. SetUp clears the editor's focus-loss
 * handler so stray focus changes cannot commit an edit, and keeps a copy so tests can trigger a
 * real commit themselves. Refused names show up as message boxes recorded by the fixture's
 * dialogs.
 */
#include "ReportPageTestSupport.h"

#include "ui/AppState.h"

using namespace brenlow;
using namespace brenlow::ui;
using namespace brenlow::ui::test;

namespace
{
using Table = ReportPage::DeliveryTable;

// Fixture shared by every rename test; its SetUp runs before a test touches the editor, so no test
// sees the live focus-loss handler.
class ReportPageRename : public ReportPageFixture
{
protected:
    void SetUp() override
    {
        exportTwoCues();
        // A bare X server moves the window's input focus at moments of its
        // own, which would commit the editor at random; the commit on a
        // real focus loss is checked on its own below.
        focusLost = table().getEditor().onFocusLost;
        // The handler is copied before it is cleared; clearing it first would leave tests no way
        // to reproduce a genuine focus-loss commit.
        table().getEditor().onFocusLost = nullptr;
    }

    // The editor's own focus-loss handler as it was at SetUp; calling it stands in for the focus
    // moving elsewhere and commits whatever the editor holds.
    std::function<void()> focusLost;

    // Folder of the cue's first written file, used to prove that a sanitised name did not move the
    // file; the cue must have at least one written file.
    juce::File deliveredFolderOf (int cue) { return state().lastReport.reports[(size_t) cue].writtenFiles[0].file.getParentDirectory(); }

    // Every file the report names for the cue exists, and the folder holds
    // exactly those (the same names the table shows).
    void expectReportMatchesDisk (int cue)
    {
        // Collects each written file's path relative to the cue's output folder, so a stale report
        // entry or a leftover old file makes the joined lists differ.
        const auto& report = state().lastReport.reports[(size_t) cue];
        juce::StringArray named;
        for (const auto& written : report.writtenFiles)
        {
            EXPECT_TRUE (written.file.existsAsFile()) << written.file.getFullPathName();
            named.add (written.file.getRelativePathFrom (report.outputFolder));
        }
        juce::StringArray onDisk;
        // The recursive search counts .wav files in subfolders too; other file types are ignored
        // on both sides.
        for (const auto& file : report.outputFolder.findChildFiles (juce::File::findFiles, true, "*.wav"))
            onDisk.add (file.getRelativePathFrom (report.outputFolder));
        // Both sides are sorted because the folder search returns files in no particular order,
        // unlike the report.
        named.sort (true);
        onDisk.sort (true);
        EXPECT_EQ (named.joinIntoString ("|"), onDisk.joinIntoString ("|"));
    }
};
} // namespace

TEST_F (ReportPageRename, DoubleClickOnTheNameRenamesTheFileInPlace)
{
    const auto oldFile = table().getRows()[0].file;
    // The trailing true makes this a double click, which the test relies on to open the editor on
    // row 0's File cell.
    clickCell (0, Table::fileColumn, true);

    auto& editor = table().getEditor();
    ASSERT_TRUE (editor.isVisible());
    // The editor shows the name without its .wav extension.
    EXPECT_EQ (editor.getText(), "1M01 Opening Titles_01_Strings");
    EXPECT_EQ (table().getEditingRow(), 0);
    // Over the File cell of that row.
    const auto cell = table().getLocalArea (&tableList(), tableList().getCellPosition (Table::fileColumn, 0, true));
    // The editor sits one pixel inside the cell at top and bottom: a cell at y 20, 22 high, gives
    // an editor at y 21, 20 high.
    EXPECT_EQ (editor.getBounds(), cell.withTrimmedTop (1).withHeight (cell.getHeight() - 2));

    // Surrounding spaces are trimmed and the extension is added back, so the old file becomes
    // "1M01 Strings v2.wav" in the same folder.
    typeInEditor ("  1M01 Strings v2  ", juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (oldFile.exists());
    EXPECT_TRUE (oldFile.getSiblingFile ("1M01 Strings v2.wav").existsAsFile());
    EXPECT_EQ (rowNames()[0], "1M01 Strings v2.wav");
    EXPECT_EQ (page().getSelectedRow(), -1);
    expectReportMatchesDisk (0);
    EXPECT_TRUE (dialogs.boxes.empty());
}

TEST_F (ReportPageRename, TabCarriesTheEditorAcrossTheFilesOfEachCue)
{
    // First cue: rename three files in a row with Tab, then back with Shift+Tab.
    clickCell (0, Table::fileColumn, true);
    // Tab commits and moves the editor on; the selection change arrives through the message loop,
    // hence the wait before settleEditor.
    typeInEditor ("A strings", juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (pumpUntil ([this] { return tableList().getSelectedRow() == 1; }));
    settleEditor (1);
    EXPECT_EQ (table().getEditor().getText(), "1M01 Opening Titles_02_Brass");
    typeInEditor ("B brass", juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (pumpUntil ([this] { return tableList().getSelectedRow() == 2; }));
    settleEditor (2);
    // Shift+Tab goes back a row, and the editor shows that row's committed name, "B brass", rather
    // than its original one.
    typeInEditor ("C percussion", juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE (pumpUntil ([this] { return tableList().getSelectedRow() == 1; }));
    settleEditor (1);
    EXPECT_EQ (table().getEditor().getText(), "B brass");
    typeInEditor ("B brass", juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (table().getEditingRow(), -1);

    // The renamed rows keep their places in report order; the two rows not renamed follow
    // unchanged.
    EXPECT_EQ (rowNames().joinIntoString ("|"),
               "A strings.wav|B brass.wav|C percussion.wav|1M01 Opening Titles_Full Mix.wav|1M01 Opening Titles_Underscore.wav");
    expectReportMatchesDisk (0);

    // Second cue, sorted by name backwards: the renames keep the cue and the
    // sort, and Tab goes on to the next file shown, whatever its new place.
    clickCue (1);
    ASSERT_EQ (cueList().getSelectedRow(), 1);
    // Passing false sorts the File column backwards, so the underscore mix is listed first.
    tableList().getHeader().setSortColumnId (Table::fileColumn, false);
    pump (40);
    const auto sortedBefore = rowNames();
    EXPECT_EQ (sortedBefore.joinIntoString ("|"),
               "1M02 Chase_Underscore.wav|1M02 Chase_Full Mix.wav|1M02 Chase_02_Percussion.wav|1M02 Chase_01_Strings.wav");

    clickCell (0, Table::fileColumn, true);
    // Tab takes the file that was shown after the renamed one, found by identity, not by whatever
    // row index the re-sort puts next.
    typeInEditor ("Z underscore", juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (pumpUntil ([this] { return tableList().getSelectedRow() == 1; }));
    settleEditor (1);
    EXPECT_EQ (cueList().getSelectedRow(), 1) << "the rename keeps the cue";
    EXPECT_EQ (tableList().getHeader().getSortColumnId(), Table::fileColumn);
    EXPECT_FALSE (tableList().getHeader().isSortedForwards());
    EXPECT_EQ (table().getEditor().getText(), "1M02 Chase_Full Mix") << "the next file by identity";

    typeInEditor ("Y full mix", juce::KeyPress (juce::KeyPress::tabKey));
    ASSERT_TRUE (pumpUntil ([this] { return tableList().getSelectedRow() == 2; }));
    settleEditor (2);
    EXPECT_EQ (table().getEditor().getText(), "1M02 Chase_02_Percussion");
    // Return commits without moving on, so the Strings file keeps its name.
    typeInEditor ("X percussion", juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_EQ (rowNames().joinIntoString ("|"),
               "Z underscore.wav|Y full mix.wav|X percussion.wav|1M02 Chase_01_Strings.wav");
    expectReportMatchesDisk (1);
    // Checking the first cue again shows that the second cue's renames left its folder untouched.
    expectReportMatchesDisk (0);
    EXPECT_TRUE (dialogs.boxes.empty());
}

TEST_F (ReportPageRename, TabOnTheLastFileCommitsWithoutOpeningAnother)
{
    const auto last = (int) table().getRows().size() - 1;
    clickCell (last, Table::fileColumn, true);
    table().getEditor().setText ("Last one", juce::dontSendNotification);
    auto& listener = static_cast<juce::KeyListener&> (table());
    // The Tab goes straight to the table's key handler; false means the key is not consumed and
    // goes on to move the focus.
    EXPECT_FALSE (listener.keyPressed (juce::KeyPress (juce::KeyPress::tabKey), &table().getEditor()));
    pump (60);
    // The pause lets any queued opening of another row run; the editor must still be on the last
    // row.
    EXPECT_EQ (table().getEditingRow(), last) << "no other row was opened";
    // The key goes on to move the focus, which commits the name.
    focusLost();
    pump (40);
    EXPECT_EQ (table().getEditingRow(), -1);
    EXPECT_TRUE (rowNames().contains ("Last one.wav")) << rowNames().joinIntoString ("|");
}

TEST_F (ReportPageRename, RefusedNamesLeaveTheFileAndSayWhy)
{
    const auto original = rowNames();
    struct Case { const char* typed; juce::String message; };
    // An empty message marks a name that is accepted after sanitising rather than refused.
    const Case cases[] {
        { " ... ", "That name has nothing in it that can be used for a file name." },
        { "1M01 Opening Titles_02_Brass",
          "There is already a file called '1M01 Opening Titles_02_Brass.wav' in that folder." },
        { "../outside", "" },   // made safe: stays in its folder
    };

    for (const auto& c : cases)
    {
        clickCell (0, Table::fileColumn, true);
        typeInEditor (c.typed, juce::KeyPress (juce::KeyPress::returnKey));

        // For an accepted name, no box appears, and the file's parent is still the cue's delivered
        // folder, so "../" did not move it.
        if (c.message.isEmpty())
        {
            EXPECT_TRUE (dialogs.boxes.empty()) << c.typed;
            EXPECT_EQ (table().getRows()[0].file.getParentDirectory(), deliveredFolderOf (0)) << c.typed;
            continue;
        }

        auto* box = dialogs.waitForBox();
        ASSERT_NE (box, nullptr) << c.typed;
        EXPECT_EQ (box->title, "The file was not renamed");
        EXPECT_EQ (box->message, c.message);
        EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
        // Dismisses the warning before the next case opens the editor again.
        dialogs.answerBox (true);
        EXPECT_EQ (rowNames(), original) << c.typed;
        expectReportMatchesDisk (0);
    }

    // Escape and an unchanged name rename nothing.
    const auto before = rowNames();
    clickCell (1, Table::fileColumn, true);
    typeInEditor ("Something else", juce::KeyPress (juce::KeyPress::escapeKey));
    clickCell (1, Table::fileColumn, true);
    // The unchanged name matches the file's own, and the test expects no duplicate-name refusal,
    // so an unchanged name is caught before the clash check.
    typeInEditor ("1M01 Opening Titles_02_Brass", juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (rowNames(), before);
    EXPECT_TRUE (dialogs.boxes.empty());
}

TEST_F (ReportPageRename, AFileGoneFromDiskIsShownAndRefused)
{
    const auto file = table().getRows()[1].file;
    // Deleting the file behind row 1 makes the report point at a missing file.
    ASSERT_TRUE (file.deleteFile());
    clickCell (1, Table::previewColumn);
    // Selecting the row adds a note to the name label instead of hiding the row.
    EXPECT_EQ (label ("nameLabel").getText(), file.getFileName() + "   (no longer on disk)");

    clickCell (1, Table::fileColumn, true);
    typeInEditor ("New name", juce::KeyPress (juce::KeyPress::returnKey));
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->message, "That file is not where the report says it is. It may have been moved or renamed since it was written.");
}

TEST_F (ReportPageRename, LosingTheFocusCommitsTheName)
{
    clickCell (2, Table::fileColumn, true);
    ASSERT_TRUE (table().getEditor().isVisible());
    table().getEditor().setText ("Percussion final", juce::dontSendNotification);
    // Calls the saved handler directly, so the commit is driven here and not by the X server's
    // focus moves.
    focusLost();   // what the editor does when the focus goes elsewhere
    pump (40);
    EXPECT_FALSE (table().getEditor().isVisible());
    EXPECT_EQ (rowNames()[2], "Percussion final.wav");
    expectReportMatchesDisk (0);
}
