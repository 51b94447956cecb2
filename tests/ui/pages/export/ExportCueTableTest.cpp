/*
 * Tests that ticking, renaming and cutting cues in the cue table reach the session, the next
 * export plan and the next analysis. AnalysedTable writes, imports and analyses a fixture's cues,
 * wires the cue table and the cleaned-track list to the session, fills both from the report and
 * shows them in a window. The tests drive the table with pointer clicks and with key presses sent
 * through the window's peer. Menus opened by the cut column are caught and answered through a
 * DialogRecorder, so the expected item texts can be compared and a pick made by text.
 */
#include "DialogRecorder.h"
#include "ExportAnalysisTestSupport.h"
#include "ExportControlsTestSupport.h"
#include "GuiTestSupport.h"

#include "ui/pages/export/AnalysisSummary.h"

#include <gtest/gtest.h>

namespace brenlow::ui::test
{
namespace
{
// Builds the list from a braced list of strings, so an expected menu can be joined with "|" and
// compared as one string, which shows every differing item in a single failure message.
juce::StringArray listOf (std::initializer_list<juce::String> items)
{
    juce::StringArray list;
    for (const auto& item : items)
        list.add (item);
    return list;
}

// The cue table and the cleaned-track list of one analysis, wired to the
// session as the export step wires them, in a window of their own.
struct AnalysedTable
{
    // The steps run in order: the cues are written, imported and analysed first, because the
    // table's entries and the cleaned rows are both built from that report. The table is connected
    // to the session so that its edits reach the session groups that planExport and analyse read.
    explicit AnalysedTable (bool threeCues)
    {
        fixture.writeCues (threeCues);
        fixture.importAll();
        report = fixture.analyse();
        connectCueTable (table, cleaned, fixture.session);
        // Both lists are added to the host without being made visible themselves.
        host.addChildComponent (table);
        host.addChildComponent (cleaned);
        table.setEntries (cueEntriesFor (fixture.session, report));
        cleaned.setRows (gatedRowsFor (report));
        // The table's height comes from heightFor with the entry count, so every row lies inside
        // its bounds and a click on any row lands in the table. The cleaned list sits 10 px below
        // it.
        table.setBounds (0, 0, 1000, CueResultList::heightFor ((int) table.getEntries().size()));
        cleaned.setBounds (0, table.getBottom() + 10, 1000, cleaned.getPreferredHeight());
        // The window is created last, after the layout is done, over a 1000 by 800 area placed at
        // 40, 40.
        window = std::make_unique<ScopedWindow> (host, juce::Rectangle<int> (40, 40, 1000, 800));
    }

    // Returns the index of the first entry with that name. On a miss it records a non-fatal
    // failure and returns 0, so the test goes on against row 0.
    int rowOf (const juce::String& name) const
    {
        const auto& entries = table.getEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return (int) i;
        ADD_FAILURE() << "no row named " << name;
        return 0;
    }

    // Each point is in table coordinates, 17 px below the row's top. The tick is 10 px from the
    // left edge, and the name and cut points sit 20 and 30 px into their columns, which are read
    // from columns().
    juce::Point<int> tickOf (int row) const { return { 10, CueResultList::rowTop (row) + 17 }; }
    juce::Point<int> nameOf (int row) const
    {
        return { table.columns().nameX + 20, CueResultList::rowTop (row) + 17 };
    }
    juce::Point<int> cutOf (int row) const
    {
        return { table.columns().cutX + 30, CueResultList::rowTop (row) + 17 };
    }

    // Returns the render request whose groupId is the cue id, or nullptr when the plan writes
    // nothing for that cue. The pointer points into plan.results, so the plan must outlive it;
    // that is why some tests keep the plan in a local first.
    const RenderRequest* plannedFor (const RenderPlanner::BatchResult& plan, const juce::String& cueId) const
    {
        for (const auto& r : plan.results)
            if (r.request.groupId == cueId)
                return &r.request;
        return nullptr;
    }

    // Delivers the key through the host's peer as the windowing system would; with no peer nothing
    // is sent. The pump afterwards lets queued work run before the test checks the result.
    void pressKey (const juce::KeyPress& key)
    {
        if (auto* peer = host.getPeer())
            peer->handleKeyPress (key);
        pump (20);
    }

    // Members are destroyed in reverse order, so the window goes first, before the components it
    // shows, and the fixture goes last.
    AnalysisFixture fixture;
    BatchReport report;
    juce::Component host;
    CueResultList table;
    GatedTrackList cleaned;
    std::unique_ptr<ScopedWindow> window;
};
} // namespace

// Uses the three-cue set and unticks the Chase row by clicking its tick box; two clicks on the
// same tick toggle it off and back on.
TEST (ExportCueTable, UntickingACueLeavesItOutOfTheNextExportAndTickingBringsItBack)
{
    AnalysedTable t (true);
    const int chase = t.rowOf ("Chase");
    const auto chaseId = t.table.getEntries()[(size_t) chase].cueId;
    // Checks that Chase is planned before the click, so the nullptr found afterwards can only come
    // from the click.
    ASSERT_NE (t.plannedFor (t.fixture.planExport(), chaseId), nullptr);

    exportClickAt (t.table, t.tickOf (chase));
    EXPECT_FALSE (t.table.getEntries()[(size_t) chase].included);
    EXPECT_FALSE (t.fixture.session.findGroup (chaseId)->included);
    auto plan = t.fixture.planExport();
    EXPECT_EQ (t.plannedFor (plan, chaseId), nullptr);
    // Three cues less the unticked one leaves two results.
    EXPECT_EQ (plan.results.size(), 2u);

    // The run that follows analyses only the cues still ticked.
    const auto next = t.fixture.analyse();
    ASSERT_EQ (next.reports.size(), 2u);
    for (const auto& r : next.reports)
        EXPECT_NE (r.groupId, chaseId);

    // A second click on the same tick box ticks the cue again.
    exportClickAt (t.table, t.tickOf (chase));
    EXPECT_TRUE (t.fixture.session.findGroup (chaseId)->included);
    EXPECT_NE (t.plannedFor (t.fixture.planExport(), chaseId), nullptr);
}

TEST (ExportCueTable, RenamingACueNamesItsFilesAndItsCleanedRowsAndRefusesBadNames)
{
    AnalysedTable t (false);
    const int opening = t.rowOf ("Opening");
    const auto openingId = t.table.getEntries()[(size_t) opening].cueId;

    // The double click is sent straight to the table with an event made by mouseAt, not through
    // the peer.
    t.table.mouseDoubleClick (mouseAt (t.table, t.nameOf (opening)));
    auto& editor = t.table.getEditor();
    ASSERT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "Opening");
    // The name is typed as keystrokes and committed with Return, as a user would do it.
    exportType (editor, "Main Title");
    t.pressKey (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (t.table.getEntries()[(size_t) opening].name, "Main Title");
    EXPECT_EQ (t.fixture.session.findGroup (openingId)->name, "Main Title");
    const auto renamedPlan = t.fixture.planExport();
    const auto* planned = t.plannedFor (renamedPlan, openingId);
    ASSERT_NE (planned, nullptr);
    EXPECT_EQ (planned->cueName, "Main Title");
    // Every cleaned row that belongs to the renamed cue must carry the new name; rows of other
    // cues are not checked.
    for (const auto& row : t.cleaned.getRows())
    {
        if (row.cueId == openingId)
        {
            EXPECT_EQ (row.cueName, "Main Title");
        }
    }

    // A name with a slash is refused: the table says why, nothing changes.
    t.table.mouseDoubleClick (mouseAt (t.table, t.nameOf (opening)));
    exportType (editor, "Act 1/Main");
    t.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    // The refusal leaves its reason in the table's message, while both the entry and the session
    // group keep the earlier name.
    EXPECT_TRUE (t.table.getMessage().startsWith ("That name cannot be used"));
    EXPECT_EQ (t.table.getEntries()[(size_t) opening].name, "Main Title");
    EXPECT_EQ (t.fixture.session.findGroup (openingId)->name, "Main Title");

    // Escape drops what was typed.
    t.table.mouseDoubleClick (mouseAt (t.table, t.nameOf (opening)));
    // Opening the editor again clears the previous refusal message.
    EXPECT_TRUE (t.table.getMessage().isEmpty());
    exportType (editor, "Dropped");
    // Escape ends the edit without committing, so the session keeps the last committed name.
    t.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (t.fixture.session.findGroup (openingId)->name, "Main Title");
}

TEST (ExportCueTable, TabCommitsAndMovesToTheNextRowButNotPastTheEnds)
{
    AnalysedTable t (true);
    // beginEdit opens the name editor on row 0 directly, without any mouse input.
    t.table.beginEdit (0, CueResultList::Field::name);
    auto& editor = t.table.getEditor();
    exportType (editor, "First");
    t.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
    // Tab commits row 0 to the session, moves editing to row 1 and loads the editor with row 1's
    // current name.
    EXPECT_EQ (t.table.getEditingRow(), 1);
    EXPECT_EQ (t.fixture.session.getGroups()[0].name, "First");
    EXPECT_EQ (editor.getText(), t.table.getEntries()[1].name);

    exportType (editor, "Second");
    t.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (t.table.getEditingRow(), 2);
    EXPECT_EQ (t.fixture.session.getGroups()[1].name, "Second");

    // On the last row Tab is not the table's to handle; Shift+Tab goes back.
    EXPECT_FALSE (t.table.keyPressed (juce::KeyPress (juce::KeyPress::tabKey), &editor));
    // keyPressed is called directly so that its return value can be read; a key sent through the
    // peer would hide it. A false result leaves the editor on the last row.
    EXPECT_EQ (t.table.getEditingRow(), 2);
    // Shift+Tab is built with the shift modifier and no text character.
    t.pressKey (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (t.table.getEditingRow(), 1);

    // A refused name keeps the editor on its row.
    editor.setText ("", false);
    // An empty name is refused: editing stays on row 1, the message explains why, and the session
    // keeps "Second".
    t.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (t.table.getEditingRow(), 1);
    EXPECT_TRUE (t.table.getMessage().isNotEmpty());
    EXPECT_EQ (t.fixture.session.getGroups()[1].name, "Second");
}

TEST (ExportCueTable, TheCutMenuOffersWhatTheSilenceAllowsAndTheNextExportCutsIt)
{
    // The recorder lives for the whole test, so each menu opened by a click in the cut column can
    // be waited for and answered by item text.
    DialogRecorder dialogs;
    AnalysedTable t (true);
    const int opening = t.rowOf ("Opening");
    const int night = t.rowOf ("Night Theme");
    const int chase = t.rowOf ("Chase");
    const auto& entries = t.table.getEntries();
    const auto openingId = entries[(size_t) opening].cueId;
    const double silence = entries[(size_t) opening].leadingSilence;
    // The expected menu texts depend on these: Opening starts with about 0.3 s of silence (within
    // 0.02 s), while Chase has less than 0.05 s.
    ASSERT_NEAR (silence, 0.3, 0.02);
    ASSERT_LT (entries[(size_t) chase].leadingSilence, 0.05);

    exportClickAt (t.table, t.cutOf (opening));
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    // Both amounts use two decimals, as the menu does. With a silence of 0.30, s is "0.30" and
    // rest is "0.20".
    const auto s = juce::String (silence, 2);
    const auto rest = juce::String (silence - 0.1, 2);
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu).joinIntoString ("|"),
               listOf ({ "Silence found: " + s + " s", "Keep it all (ticked)",
                                    "Cut all of it   (" + s + " s)", "Cut all but 0.10 s   (" + rest + " s)",
                                    "Type an amount...", "Cut the silence from every cue",
                                    "Cut the silence from every cue, but 0.10 s" }).joinIntoString ("|"));
    // pickMenuItem matches the exact item text and returns false when no item has it.
    ASSERT_TRUE (dialogs.pickMenuItem ("Cut all but 0.10 s   (" + rest + " s)"));
    pump (20);
    // The stored trim is the silence less the 0.10 s kept, for example 0.30 - 0.10 = 0.20 s.
    EXPECT_DOUBLE_EQ (t.fixture.session.findGroup (openingId)->trimStartSeconds, silence - 0.1);
    const auto cutPlan = t.fixture.planExport();
    auto* planned = t.plannedFor (cutPlan, openingId);
    ASSERT_NE (planned, nullptr);
    EXPECT_DOUBLE_EQ (planned->leadingCutSeconds, silence - 0.1);

    // A cue without silence offers only to keep it or to type an amount.
    exportClickAt (t.table, t.cutOf (chase));
    // Without silence the menu drops the found amount and both "Cut all" items and heads itself
    // differently; the two every-cue items are still offered.
    menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu).joinIntoString ("|"),
               listOf ({ "No silence found at the start", "Keep it all (ticked)",
                                    "Type an amount...", "Cut the silence from every cue",
                                    "Cut the silence from every cue, but 0.10 s" }).joinIntoString ("|"));
    ASSERT_TRUE (dialogs.pickMenuItem ("Cut the silence from every cue, but 0.10 s"));
    pump (20);
    // Opening and Night Theme (0.12 s, so 0.02 s) are cut; Chase keeps none.
    EXPECT_NEAR (t.fixture.session.findGroup (entries[(size_t) night].cueId)->trimStartSeconds,
                 entries[(size_t) night].leadingSilence - 0.1, 1e-9);
    EXPECT_NEAR (entries[(size_t) night].trimSeconds, 0.02, 0.02);
    // Chase's silence is under 0.05 s, which is less than the 0.10 s kept, so its trim stays
    // exactly 0 and never goes negative.
    EXPECT_EQ (t.fixture.session.findGroup (entries[(size_t) chase].cueId)->trimStartSeconds, 0.0);

    // The analysis that follows measures the cue with its start cut off.
    const auto next = t.fixture.analyse();
    for (const auto& r : next.reports)
        if (r.groupId == openingId)
        {
            EXPECT_NEAR (r.leadingCutSeconds, silence - 0.1, 0.01);
            // The analysed length shrinks by the cut. The fixture's Opening cue is 8 s long here,
            // so a cut of 0.20 s leaves 7.8 s of frames at the report's sample rate.
            EXPECT_NEAR ((double) r.frames / r.sampleRate, 8.0 - (silence - 0.1), 0.01);
        }
}

TEST (ExportCueTable, TypedCutsAreReadAsSecondsAndBadOnesChangeNothing)
{
    DialogRecorder dialogs;
    AnalysedTable t (false);
    const int opening = t.rowOf ("Opening");
    const auto openingId = t.table.getEntries()[(size_t) opening].cueId;
    auto& editor = t.table.getEditor();
    // Opens the cut menu, picks "Type an amount...", selects everything in the cut editor and
    // types over it, then commits with Return; it returns the session's trim. For empty text it
    // presses Backspace, because typing nothing would leave the selection in place.
    const auto typeCut = [&] (const juce::String& text) {
        exportClickAt (t.table, t.cutOf (opening));
        EXPECT_NE (dialogs.waitForMenu(), nullptr);
        EXPECT_TRUE (dialogs.pickMenuItem ("Type an amount..."));
        pump (20);
        EXPECT_TRUE (editor.isVisible());
        EXPECT_EQ (t.table.getEditingField(), CueResultList::Field::cut);
        editor.selectAll();
        if (text.isEmpty())
            t.pressKey (juce::KeyPress (juce::KeyPress::backspaceKey));
        exportType (editor, text);
        t.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        return t.fixture.session.findGroup (openingId)->trimStartSeconds;
    };

    EXPECT_DOUBLE_EQ (typeCut ("0.5"), 0.5);
    EXPECT_TRUE (t.table.getMessage().isEmpty());

    // Each of these texts is refused with the same message, and the trim stays at the 0.5 set just
    // before.
    for (const auto* bad : { "-1", "abc", "0.2s" })
    {
        SCOPED_TRACE (bad);
        EXPECT_DOUBLE_EQ (typeCut (bad), 0.5);
        EXPECT_EQ (t.table.getMessage(), "The cut is a number of seconds, and cannot be negative.");
        EXPECT_DOUBLE_EQ (t.table.getEntries()[(size_t) opening].trimSeconds, 0.5);
    }

    // A comma is a decimal point, as in every other number field of the pages.
    EXPECT_DOUBLE_EQ (typeCut ("1,5"), 1.5);
    // The accepted text clears the earlier refusal message, and the new value reaches both the
    // table entry and the plan's leading cut.
    EXPECT_TRUE (t.table.getMessage().isEmpty());
    EXPECT_DOUBLE_EQ (t.table.getEntries()[(size_t) opening].trimSeconds, 1.5);
    EXPECT_DOUBLE_EQ (t.plannedFor (t.fixture.planExport(), openingId)->leadingCutSeconds, 1.5);
    // Empty text is accepted as zero, unlike "abc", and it removes the cut from the next plan.
    EXPECT_DOUBLE_EQ (typeCut (""), 0.0);
    EXPECT_DOUBLE_EQ (t.plannedFor (t.fixture.planExport(), openingId)->leadingCutSeconds, 0.0);
}
} // namespace brenlow::ui::test
