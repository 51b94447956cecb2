/*
 * Checks the main menu's contents and the project workflow. This covers saving through a file
 * chooser, replacing an existing file, and reopening from the recent list or the open dialog. It
 * also covers reporting moved sources, unreadable or missing projects and failed saves, resetting
 * the export page's stored layout, and finding the manual from a start folder. entriesOf flattens
 * a PopupMenu into maps so tests can check items by id. Before each test, the fixture writes five
 * tracks in two cue folders, opens the window and imports the tracks with the example preset.
 * saveThroughChooser answers the chooser and waits for the file to change.
 */
#include "ShellTestSupport.h"

#include "core/project/ProjectFile.h"

#include <map>

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

// One menu item as the tests compare it: its text, whether it is enabled, whether it opens a
// sub-menu, and its shortcut description.
struct MenuEntry
{
    juce::String text;
    bool enabled = false;
    bool hasSubMenu = false;
    juce::String shortcut;
};

// The top-level items of a menu by id, and the sub-menus' items by their
// own ids; separators are left out.
std::map<int, MenuEntry> entriesOf (const juce::PopupMenu& menu, std::map<juce::String, MenuEntry>* subMenus = nullptr)
{
    std::map<int, MenuEntry> entries;
    // The iterator searches recursively, so items inside sub-menus are visited too and go into
    // entries under their own ids; this is how the recent list's ids 100 and 101 are found.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        const MenuEntry entry { item.text, item.isEnabled, item.subMenu != nullptr, item.shortcutKeyDescription };
        if (item.subMenu != nullptr)
        {
            // Sub-menu headers are keyed by their text and kept only when the caller passes a map;
            // they never go into entries.
            if (subMenus != nullptr)
                (*subMenus)[item.text] = entry;
        }
        else
            entries[item.itemID] = entry;
    }
    return entries;
}

class MenuAndProjectTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        test::writeTracks (homeFolder ("Music/Cue 1"), { "Kick.wav", "Snare.wav", "Strings.wav" });
        test::writeTracks (homeFolder ("Music/Cue 2"), { "Bass.wav", "Piano.wav" });
        homeFolder ("Documents");
        openWindow();

        auto& session = state().session;
        session.setPreset (Preset::makeHybridOrchestraExample());
        session.importPaths ({ home.home().getChildFile ("Music") }, true);
        // Five tracks: three from Cue 1 and two from Cue 2.
        ASSERT_EQ (session.getTracks().size(), 5u);
    }

    AppState& state() { return main().getAppState(); }

    juce::File documents() const { return home.home().getChildFile ("Documents"); }

    // Saves with the chooser, typing the name, and waits for the file.
    void saveThroughChooser (bool saveAs, const juce::String& typedName, const juce::File& expected)
    {
        // The old modification time makes rewriting an existing file count only once the time
        // changes; for a file that does not exist yet, the existence check decides.
        const auto before = expected.getLastModificationTime();
        main().saveProject (saveAs);
        ASSERT_TRUE (test::answerFileChooser (typedName));
        ASSERT_TRUE (pumpUntil ([&] { return expected.existsAsFile() && expected.getLastModificationTime() != before; },
                                5000));
    }
};

TEST_F (MenuAndProjectTest, MenuOffersProjectsAndSettingsWithSaveAsOnlyForAKnownProject)
{
    std::map<juce::String, MenuEntry> subMenus;
    auto entries = entriesOf (main().buildMenu(), &subMenus);

    // Ids as the menu assigns them; the size check below also catches any extra item.
    const std::map<int, juce::String> expected { { 9, "Undo" },   { 10, "Redo" }, { 4, "Open project" },
                                                 { 5, "Save project" }, { 6, "Save project as" },
                                                 { 8, "Reset the layout of step 4" }, { 1, "Settings" },
                                                 { 2, "Manual" } };
    for (const auto& [id, text] : expected)
        EXPECT_EQ (entries[id].text, text) << "item " << id;
    EXPECT_EQ (entries.size(), expected.size());

    EXPECT_EQ (entries[9].shortcut, juce::String::fromUTF8 ("\xe2\x8c\x98Z"));
    EXPECT_EQ (entries[10].shortcut, juce::String::fromUTF8 ("\xe2\x87\xa7\xe2\x8c\x98Z"));
    // Undo is enabled exactly when the session can undo, which depends on what the import
    // recorded; Redo starts disabled.
    EXPECT_EQ (entries[9].enabled, state().session.canUndo());
    EXPECT_FALSE (entries[10].enabled);
    EXPECT_TRUE (entries[5].enabled);
    // Save as stays disabled until there is a project file.
    EXPECT_FALSE (entries[6].enabled);
    ASSERT_EQ (subMenus.count ("Open recent"), 1u);
    EXPECT_FALSE (subMenus["Open recent"].enabled);

    // After a save the recent list has the project and save-as is offered.
    saveThroughChooser (false, "Session A", documents().getChildFile ("Session A.crvp"));
    const auto missing = documents().getChildFile ("Gone/Old.crvp");
    // A path that does not exist is added to the recent list.
    state().noteProjectFile (missing);

    entries = entriesOf (main().buildMenu(), &subMenus);
    EXPECT_TRUE (entries[6].enabled);
    EXPECT_TRUE (subMenus["Open recent"].enabled);
    // Recent entries start at id 100 with the latest noted first, each labelled as parent folder /
    // name without extension. The entry that does not exist is disabled.
    EXPECT_EQ (entries[100].text, "Gone / Old");
    EXPECT_FALSE (entries[100].enabled);
    EXPECT_EQ (entries[101].text, "Documents / Session A");
    EXPECT_TRUE (entries[101].enabled);
    EXPECT_EQ (entries[7].text, "Clear the list");
}

TEST_F (MenuAndProjectTest, SaveAsksForAFileProposingUntitledAndAddsTheExtension)
{
    main().saveProject (false);
    // The chooser opens as a modal after saveProject returns, so it is polled for.
    ASSERT_TRUE (pumpUntil ([] { return test::topModal<juce::FileChooserDialogBox>() != nullptr; }));
    auto* dialog = test::topModal<juce::FileChooserDialogBox>();
    auto* browser = test::findComponent<juce::FileBrowserComponent> (*dialog, [] (auto&) { return true; });
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), documents());
    auto* nameBox = test::findComponent<juce::TextEditor> (*browser, [] (juce::TextEditor& e)
                                                           { return e.getText().endsWith (".crvp"); });
    ASSERT_NE (nameBox, nullptr);
    // With no project name in the preset's metadata, the proposal is Untitled plus the extension.
    EXPECT_EQ (nameBox->getText(), "Untitled.crvp");
    // Dismissing the chooser saves nothing and leaves projectFile empty.
    dialog->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_EQ (state().projectFile, juce::File());

    // A typed name without the extension gets it; one in capitals is kept.
    saveThroughChooser (false, "Delivery", documents().getChildFile ("Delivery.crvp"));
    EXPECT_EQ (state().projectFile, documents().getChildFile ("Delivery.crvp"));
    // The extension is appended to the typed name; no file without it is written.
    EXPECT_FALSE (documents().getChildFile ("Delivery").exists());

    // An extension in capitals is recognised and kept, not doubled.
    saveThroughChooser (true, "Loud.CRVP", documents().getChildFile ("Loud.CRVP"));
    EXPECT_EQ (state().projectFile.getFileName(), "Loud.CRVP");
    EXPECT_EQ (state().recentProjects().getFirst().getFileName(), "Loud.CRVP");

    // With a known project, Save writes it without asking.
    const auto known = state().projectFile;
    // Writing "old" first shows that the content checked afterwards came from this save.
    known.replaceWithText ("old");
    main().saveProject (false);
    // No modal is open right after the call: a known project is written without a chooser.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_TRUE (known.loadFileAsString().contains ("Kick.wav"));
}

TEST_F (MenuAndProjectTest, SaveProposesTheProjectNameOfThePreset)
{
    auto edited = state().session.getPreset();
    edited.metadata.project = "Night Drive v1.2";
    state().session.updatePresetInPlace (edited);

    main().saveProject (false);
    ASSERT_TRUE (pumpUntil ([] { return test::topModal<juce::FileChooserDialogBox>() != nullptr; }));
    auto* dialog = test::topModal<juce::FileChooserDialogBox>();
    auto* nameBox = test::findComponent<juce::TextEditor> (*dialog, [] (juce::TextEditor& e)
                                                           { return e.getText().endsWith (".crvp"); });
    ASSERT_NE (nameBox, nullptr);
    // Everything from the last dot on is dropped, so "Night Drive v1.2" proposes "Night Drive
    // v1.crvp".
    EXPECT_EQ (nameBox->getText(), "Night Drive v1.crvp");
    dialog->exitModalState (0);
}

TEST_F (MenuAndProjectTest, ReplacingAProjectUnderTheAddedExtensionIsAskedFirst)
{
    const auto target = documents().getChildFile ("Delivery.crvp");
    // An existing file under the name the typed "Delivery" becomes once the extension is added.
    target.replaceWithText ("keep me");

    main().saveProject (true);
    ASSERT_TRUE (test::answerFileChooser ("Delivery"));
    auto* question = test::waitForAlert ("Replace the existing project?");
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (test::alertMessage (*question).contains ("Delivery.crvp"));
    // Cancel leaves both the file's content and projectFile untouched.
    test::findButton (*question, "Cancel")->triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    pump (100);
    EXPECT_EQ (target.loadFileAsString(), "keep me");
    EXPECT_EQ (state().projectFile, juce::File());

    main().saveProject (true);
    ASSERT_TRUE (test::answerFileChooser ("Delivery"));
    question = test::waitForAlert ("Replace the existing project?");
    ASSERT_NE (question, nullptr);
    test::findButton (*question, "Replace")->triggerClick();
    // Replace writes the project and makes the file the current project.
    ASSERT_TRUE (pumpUntil ([&] { return state().projectFile == target; }));
    EXPECT_TRUE (target.loadFileAsString().contains ("Kick.wav"));
}

TEST_F (MenuAndProjectTest, SavedProjectReopensFromTheMenusRecentList)
{
    auto& session = state().session;
    const auto& stems = session.getPreset().schema.stems;
    const auto bass = std::find_if (session.getTracks().begin(), session.getTracks().end(),
                                    [] (const TrackItem& t) { return t.file.getFileName() == "Bass.wav"; });
    ASSERT_NE (bass, session.getTracks().end());
    const auto bassId = bass->id;
    const auto chosenStem = stems.back().id;
    // This assignment is expected back after reopening, with the chosen stem and a locked source,
    // as checked below.
    session.assignTracks ({ bassId }, chosenStem, true);

    const auto projectFile = documents().getChildFile ("Round trip.crvp");
    saveThroughChooser (false, "Round trip", projectFile);

    // Clearing the tracks and leaving the import page makes the reopen visible both in the track
    // count and in the page shown.
    session.clearTracks();
    main().showPage (Page::review);
    ASSERT_TRUE (session.getTracks().empty());

    // Menu: Open recent, its first entry.
    auto* menu = test::openMainMenu (main());
    ASSERT_NE (menu, nullptr);
    // Highlights Open recent; the right arrow opens its sub-menu as a new modal, and return picks
    // its first entry, the project just saved.
    test::highlightMenuItem (main(), *menu, "Open recent");
    test::pressKey (*menu, juce::KeyPress::rightKey);
    auto* recent = juce::Component::getCurrentlyModalComponent();
    // The sub-menu must be a different modal component from the main menu, or return would act on
    // the wrong menu.
    ASSERT_NE (recent, menu);
    test::pressKey (*recent, juce::KeyPress::returnKey);

    ASSERT_TRUE (pumpUntil ([&] { return session.getTracks().size() == 5; }, 10000));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::importFiles);
    EXPECT_EQ (state().projectFile, projectFile);
    // An opened project is not a library preset: presetId is empty and the label carries the
    // unsaved mark.
    EXPECT_TRUE (state().presetId.isEmpty());
    EXPECT_TRUE (main().getPresetLabel().getText().endsWith ("  *"));

    const auto restored = std::find_if (session.getTracks().begin(), session.getTracks().end(),
                                        [] (const TrackItem& t) { return t.file.getFileName() == "Bass.wav"; });
    ASSERT_NE (restored, session.getTracks().end());
    EXPECT_EQ (restored->stemId, chosenStem);
    EXPECT_EQ (restored->source, AssignmentSource::locked);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // The opened project is where undo starts: the menu offers neither Undo
    // nor Redo, the key takes nothing apart and the project is unchanged.
    const auto entries = entriesOf (main().buildMenu());
    EXPECT_FALSE (entries.at (9).enabled);
    EXPECT_FALSE (entries.at (10).enabled);
    // The serialised state before the undo key, compared with the state after it.
    const auto asOpened = project::sessionStateText (session, state().outputFolder);
    main().keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0));
    pump (100);
    EXPECT_EQ (project::sessionStateText (session, state().outputFolder), asOpened);
    EXPECT_EQ (restored->source, AssignmentSource::locked);
    // Right after opening, quitting would lose no project work.
    EXPECT_FALSE (state().workQuittingWouldLose().project);
}

TEST_F (MenuAndProjectTest, OpenProjectChoosesAFileAndEscapeClosesTheMenu)
{
    const auto projectFile = documents().getChildFile ("Chosen.crvp");
    saveThroughChooser (false, "Chosen", projectFile);
    state().session.clearTracks();

    auto* menu = test::openMainMenu (main());
    ASSERT_NE (menu, nullptr);
    // Escape closes the menu without choosing anything, so the cleared session stays empty.
    test::pressKey (*menu, juce::KeyPress::escapeKey);
    ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_TRUE (state().session.getTracks().empty());

    main().openProject();
    ASSERT_TRUE (test::answerFileChooser ("Chosen.crvp"));
    ASSERT_TRUE (pumpUntil ([this] { return state().session.getTracks().size() == 5; }, 10000));
}

TEST_F (MenuAndProjectTest, MovedSourcesAreListedAfterTheRestOpens)
{
    const auto projectFile = documents().getChildFile ("Moved.crvp");
    saveThroughChooser (false, "Moved", projectFile);

    const auto cue2 = home.home().getChildFile ("Music/Cue 2");
    // Moving Cue 2 away leaves its two sources missing, so three of the five tracks come back.
    ASSERT_TRUE (cue2.moveFileTo (home.home().getChildFile ("Elsewhere")));
    main().showPage (Page::report);

    // loadProjectFile opens the file directly, with no chooser.
    main().loadProjectFile (projectFile);
    auto* info = test::waitForAlert ("Some sources were not found");
    ASSERT_NE (info, nullptr);
    EXPECT_TRUE (test::alertMessage (*info).startsWith ("Everything else was restored. These are not where the project says "
                                                "they are:\n\n"));
    EXPECT_TRUE (test::alertMessage (*info).contains ("Cue 2"));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::importFiles);
    EXPECT_EQ (state().session.getTracks().size(), 3u);
}

TEST_F (MenuAndProjectTest, AProjectThatCannotBeReadLeavesTheSessionAsItWas)
{
    const auto garbage = documents().getChildFile ("Broken.crvp");
    // Text that cannot be read as a project.
    garbage.replaceWithText ("{ this is not a project");
    main().showPage (Page::review);

    main().loadProjectFile (garbage);
    auto* warning = test::waitForAlert ("The project was not opened");
    ASSERT_NE (warning, nullptr);
    // The warning's message carries the reader's error text.
    EXPECT_TRUE (test::alertMessage (*warning).contains ("ERROR")) << test::alertMessage (*warning);
    warning->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));

    const auto nowhere = documents().getChildFile ("Nowhere.crvp");
    main().loadProjectFile (nowhere);
    warning = test::waitForAlert ("The project was not opened");
    ASSERT_NE (warning, nullptr);
    // A missing file gets its own message naming the full path.
    EXPECT_EQ (test::alertMessage (*warning), "There is no file at " + nowhere.getFullPathName() + ".");

    // After both failures, the session, the page and projectFile are all as they were.
    EXPECT_EQ (state().session.getTracks().size(), 5u);
    EXPECT_EQ (main().getCurrentPageIndex(), Page::review);
    EXPECT_EQ (state().projectFile, juce::File());
}

TEST_F (MenuAndProjectTest, AFailedSaveIsReported)
{
    // The known project lies below a plain file, so it cannot be written.
    const auto blocker = documents().getChildFile ("not a folder");
    // A plain file where a folder should be makes the path below it impossible to write.
    blocker.replaceWithText ("x");
    const auto unwritable = blocker.getChildFile ("Project.crvp");
    state().projectFile = unwritable;

    main().saveProject (false);
    auto* warning = test::waitForAlert ("The project was not saved");
    ASSERT_NE (warning, nullptr);
    EXPECT_TRUE (test::alertMessage (*warning).endsWith (".")) << test::alertMessage (*warning);
    EXPECT_FALSE (unwritable.exists());
}

TEST_F (MenuAndProjectTest, ResetLayoutItemClearsTheExportPagesStoredLayout)
{
    auto& settings = *state().settings;
    // Stored layout values whose content does not matter here, only that the menu item clears
    // them.
    settings.setValue ("exportBlockColumns", "0:a,b;1:c");
    settings.setValue ("exportColumnWidths", "300,400");

    auto* menu = test::openMainMenu (main());
    ASSERT_NE (menu, nullptr);
    test::highlightMenuItem (main(), *menu, "Reset the layout of step 4");
    test::pressKey (*menu, juce::KeyPress::returnKey);

    // The menu item's action is not awaited by pressKey, so the setting is polled.
    ASSERT_TRUE (pumpUntil ([&] { return settings.getValue ("exportBlockColumns").isEmpty(); }));
    EXPECT_TRUE (settings.getValue ("exportColumnWidths").isEmpty());
}

// One lookup case: files or folders to create under a temporary root, the folder the search starts
// from, and the manual expected.
struct ManualCase
{
    const char* name;
    juce::StringArray manuals;  // relative to the root
    const char* start;          // relative to the root
    const char* expected;       // relative to the root; empty for none
};

TEST (ManualLookup, FindsTheNearestManualWalkingUpFromTheStart)
{
    // Starting from app/bin, the search walks up and takes the nearest level that has a manual. At
    // one level, the Resources manual wins over docs. A folder named index.html does not count.
    const ManualCase cases[] = {
        { "docs two levels up", { "docs/manual/index.html" }, "app/bin", "docs/manual/index.html" },
        { "beside the executable", { "app/bin/manual/index.html", "docs/manual/index.html" }, "app/bin",
          "app/bin/manual/index.html" },
        { "resources before docs in one folder", { "app/Resources/manual/index.html", "app/docs/manual/index.html" },
          "app/bin", "app/Resources/manual/index.html" },
        { "a folder named like the page is not a manual", { "docs/manual/index.html/" }, "app/bin", "" },
    };

    for (const auto& c : cases)
    {
        brenlow::test::TempFolder root;
        for (const auto& manual : c.manuals)
        {
            // A trailing slash means a folder is created rather than a file.
            if (manual.endsWith ("/"))
                root.child (manual).createDirectory();
            else
                root.child (manual).create();
        }
        // The start folder is created whether or not a case puts a manual inside it.
        root.child (c.start).createDirectory();

        // findManual is static, so it runs here without a window or fixture.
        const auto found = MainComponent::findManual (root.child (c.start));
        if (juce::String (c.expected).isEmpty())
            EXPECT_EQ (found, juce::File()) << c.name;
        else
            EXPECT_EQ (found, root.child (c.expected)) << c.name;
    }
}

} // namespace
} // namespace brenlow::ui
