/*
 * Tests the import page's track table against real files written under a test home folder.
 * writeSessionFolder builds a tree with two cues, a nested cue, an unreadable .wav, a kept split
 * source and a text file, and most tests drop it on the page and wait for the import. The tests
 * then check the rows shown, the session's tracks and groups, the recorded boxes, choosers and
 * menus, and the state of the page's buttons. They cover the empty page, import reports, the
 * subfolder toggle, search, sorting by each column, and removing and clearing rows.
 */
#include "ImportPageTestSupport.h"

namespace brenlow::ui::test
{
namespace
{

class ImportPageTable : public ImportPageFixture
{
protected:
    // A session folder of real files: two cues, a cue nested in a cue, an
    // unreadable file, a kept split source and a file that is not audio.
    juce::File writeSessionFolder()
    {
        // Seven files: Kick, Violin, Bass, Broken and Deep/Piano become tracks, Snare_splitted.wav
        // is reported as a split source and notes.txt is not imported.
        const auto root = homeFile ("Music/Session");
        writeAudio (root.getChildFile ("Cue A/Kick.wav"), 1.0, toneAfterSilence (48000.0, 60.0, 0.5f), 48000.0, 2, 24);
        writeAudio (root.getChildFile ("Cue A/Violin.aif"), 0.5, toneAfterSilence (44100.0, 440.0, 0.3f), 44100.0, 1, 16);
        writeShortWav (root.getChildFile ("Cue A/Snare_splitted.wav"));
        writeAudio (root.getChildFile ("Cue B/Bass.flac"), 0.75, toneAfterSilence (96000.0, 80.0, 0.4f), 96000.0, 2, 24);
        writeNotAudio (root.getChildFile ("Cue B/Broken.wav"));
        writeShortWav (root.getChildFile ("Cue B/Deep/Piano.wav"));
        root.getChildFile ("notes.txt").replaceWithText ("not an audio file");
        return root;
    }
};

TEST_F (ImportPageTable, AnEmptySessionShowsTheHintAndDisablesRemoving)
{
    openPage();

    EXPECT_TRUE (page->getDropHint().isVisible());
    EXPECT_FALSE (page->getRemoveButton().isEnabled());
    EXPECT_FALSE (page->getClearButton().isEnabled());
    EXPECT_FALSE (page->getTable().getHeader().isColumnVisible (ImportPage::cueColumn));
    // -1 means no search filter is active; a filter, even one matching nothing, gives a count of
    // zero or more.
    EXPECT_EQ (page->filteredTrackCount(), -1);
    EXPECT_EQ (page->getTitleLabel().getText(), "Nothing selected");
    EXPECT_FALSE (page->getTransportButton().isEnabled());
    EXPECT_EQ (page->getWaveformView().getPlaceholderText(), "No file selected");

    // The table body ends on a whole row.
    const auto body = page->getTable().getHeight() - ImportPage::headerHeight;
    // The table's height less its header is a whole number of rows, so no half row is left at the
    // bottom.
    EXPECT_EQ (body % ImportPage::rowHeight, 0) << "table body " << body;
    EXPECT_EQ (page->getTable().getY(), 48);
    EXPECT_EQ (page->getPanelBounds().getY() - page->getTable().getBottom(), 12);
}

TEST_F (ImportPageTable, DroppingAFolderImportsEveryCueAndReportsWhatItPassedBy)
{
    openPage();
    const auto root = writeSessionFolder();
    dropAndWait ({ root.getFullPathName() });

    auto names = shownNames();
    names.sort (false);
    EXPECT_EQ (names, (juce::StringArray { "Bass.flac", "Broken.wav", "Kick.wav", "Piano.wav", "Violin.aif" }));
    // Three groups: Cue A, Cue B and the nested Cue B/Deep, which counts as a cue of its own.
    EXPECT_EQ (state->session.getGroups().size(), 3u);
    EXPECT_TRUE (page->getTable().getHeader().isColumnVisible (ImportPage::cueColumn));
    EXPECT_FALSE (page->getDropHint().isVisible());
    EXPECT_TRUE (page->getRemoveButton().isEnabled());
    EXPECT_TRUE (page->getClearButton().isEnabled());
    EXPECT_EQ (page->filteredTrackCount(), -1);

    // Real headers of three formats were read.
    EXPECT_EQ (trackNamed ("Violin.aif").info.sampleRate, 44100.0);
    EXPECT_EQ (trackNamed ("Violin.aif").info.numChannels, 1);
    EXPECT_EQ (trackNamed ("Bass.flac").info.sampleRate, 96000.0);
    EXPECT_EQ (trackNamed ("Bass.flac").info.bitsPerSample, 24);
    // A file that cannot be read still becomes a track, carrying the reason in readError.
    EXPECT_TRUE (trackNamed ("Broken.wav").readError.isNotEmpty());

    // One box tells of the unreadable file and the split source.
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "Some files could not be imported");
    EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
    // The count of 4 leaves Broken.wav out: it is counted only as unreadable, although it is a row
    // in the table.
    EXPECT_TRUE (box->message.startsWith ("4 imported, 1 already split, 1 could not be read\n\nBroken.wav: "))
        << box->message;
    EXPECT_TRUE (box->message.endsWith ("\n\nThis file has already been split. Its two halves were imported "
                                        "instead:\n\nSnare_splitted.wav"))
        << box->message;
    dialogs.answerBox (true);
    EXPECT_TRUE (dialogs.boxes.empty());

    // The dropped folder is noted as the most recent import folder.
    EXPECT_EQ (state->recentImportFolders().getFirst().getFullPathName(), root.getFullPathName());

    // The unreadable row says so in its status and is never previewed.
    const auto brokenRow = rowNamed ("Broken.wav");
    // The tooltip of an unreadable row begins with its full path.
    EXPECT_TRUE (page->getCellTooltip (brokenRow, ImportPage::fileColumn).startsWith (root.getFullPathName()));
    clickRow (brokenRow, ImportPage::fileColumn);
    // Clicking the unreadable row does not select a file for preview.
    EXPECT_EQ (page->getSelectedFile(), juce::File());
    EXPECT_EQ (page->getTitleLabel().getText(), "Nothing selected");

    // Importing the same folder again adds nothing; the unreadable file is
    // listed already, so only the split source is told of.
    dropAndWait ({ root.getFullPathName() });
    // Still five tracks: files already listed are not added twice.
    EXPECT_EQ (state->session.getTracks().size(), 5u);
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    EXPECT_EQ (dialogs.boxes.front().title, "One split file was not imported");
}

TEST_F (ImportPageTable, WithoutSubFoldersOnlyTheFolderItselfCountsAndTheChoiceIsKept)
{
    openPage();
    const auto root = writeSessionFolder();

    // Importing subfolders is on by default; one click turns it off and writes "importRecurse" to
    // the settings.
    ASSERT_TRUE (page->getRecurseToggle().getToggleState());
    page->getRecurseToggle().triggerClick();
    pump (40);
    EXPECT_FALSE (page->getRecurseToggle().getToggleState());
    EXPECT_FALSE (state->settings->getBoolValue ("importRecurse", true));

    // Without recursion Cue B gives only its own two files, not Deep/Piano.wav, and with one cue
    // the Cue column stays hidden.
    dropAndWait ({ root.getChildFile ("Cue B").getFullPathName() });
    auto names = shownNames();
    names.sort (false);
    EXPECT_EQ (names, (juce::StringArray { "Bass.flac", "Broken.wav" }));
    EXPECT_FALSE (page->getTable().getHeader().isColumnVisible (ImportPage::cueColumn));

    // A second page reads the choice back.
    ImportPage second (*state);
    EXPECT_FALSE (second.getRecurseToggle().getToggleState());
    EXPECT_TRUE (second.getJumpSilenceToggle().getToggleState());
    EXPECT_FALSE (second.getAutoplayToggle().getToggleState());
}

TEST_F (ImportPageTable, OnlyAKeptSplitSourceAddsNothingAndSaysSo)
{
    openPage();
    const auto source = homeFile ("Music/Cue/Strings_splitted2.wav");
    writeShortWav (source);
    // A file whose name marks it as a kept split source is not imported even when dropped on its
    // own; the box is informational, not a warning.
    dropAndWait ({ source.getFullPathName() });

    EXPECT_TRUE (state->session.getTracks().empty());
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "One split file was not imported");
    EXPECT_EQ (box->icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (box->message, "This file has already been split. Its two halves were imported instead:\n\n"
                             "Strings_splitted2.wav");
}

TEST_F (ImportPageTable, ChoosersAndTheRecentFoldersMenuImportThroughTheSameCall)
{
    openPage();
    const auto root = writeSessionFolder();

    page->getAddFilesButton().triggerClick();
    auto* chooser = dialogs.waitForChooser();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->title, "Add audio files");
    EXPECT_EQ (chooser->pattern, "*.wav;*.wave;*.aif;*.aiff;*.aifc;*.flac");
    EXPECT_NE (chooser->flags & juce::FileBrowserComponent::canSelectMultipleItems, 0);
    dialogs.answerChooser ({ root.getChildFile ("Cue A/Kick.wav"), root.getChildFile ("Cue A/Violin.aif") });
    // The chosen files go through the same import as a drop, so the wait is on isImporting and the
    // track count.
    ASSERT_TRUE (pumpUntil ([this] { return ! page->isImporting() && state->session.getTracks().size() == 2; }));

    // Without recent folders, Add folder goes straight to the chooser.
    page->getAddFolderButton().triggerClick();
    chooser = dialogs.waitForChooser();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->title, "Add a folder of audio files");
    EXPECT_NE (chooser->flags & juce::FileBrowserComponent::canSelectDirectories, 0);
    dialogs.answerChooser ({ root.getChildFile ("Cue B") });
    // Cue B adds Bass, Broken and, with recursion on, Deep/Piano: 2 + 3 = 5 tracks.
    ASSERT_TRUE (pumpUntil ([this] { return ! page->isImporting() && state->session.getTracks().size() == 5; }));
    dialogs.answerBox (true); // the unreadable file

    // Now it offers the recent folder; one gone is offered disabled.
    const auto gone = homeFile ("Music/Gone");
    gone.createDirectory();
    // The folder is noted and then deleted, so the menu lists a recent folder that no longer
    // exists.
    state->noteImportedFolder (gone);
    gone.deleteRecursively();
    state->session.clearTracks();

    page->getAddFolderButton().triggerClick();
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu),
               (juce::StringArray { "Add folder...", "Recent", "Music / Gone (disabled)", "Session / Cue B" }));
    ASSERT_TRUE (dialogs.pickMenuItem ("Session / Cue B"));
    // Picking the recent folder imports Cue B again into the emptied session: 3 tracks.
    ASSERT_TRUE (pumpUntil ([this] { return ! page->isImporting() && state->session.getTracks().size() == 3; }));
}

TEST_F (ImportPageTable, SearchFiltersByFileNameAtEveryKeystroke)
{
    openPage();
    const auto root = writeSessionFolder();
    dropAndWait ({ root.getFullPathName() });
    dialogs.answerBox (true);

    typeSearch ("i");
    auto names = shownNames();
    names.sort (false);
    // "i" matches Kick, Piano and Violin; Bass.flac and Broken.wav have no i.
    EXPECT_EQ (names, (juce::StringArray { "Kick.wav", "Piano.wav", "Violin.aif" }));
    EXPECT_EQ (page->filteredTrackCount(), 3);

    // typeSearch appends, so the search is now "iO", which only vIOlin matches.
    typeSearch ("O");  // "iO": case does not matter
    EXPECT_EQ (shownNames(), (juce::StringArray { "Violin.aif" }));
    EXPECT_EQ (page->filteredTrackCount(), 1);

    typeSearch ("zz");
    EXPECT_EQ (page->getNumRows(), 0);
    EXPECT_EQ (page->filteredTrackCount(), 0);
    // A search with no matches does not bring back the drop hint, because the session still has
    // tracks.
    EXPECT_FALSE (page->getDropHint().isVisible());

    // The count is right straight after a session change, before the rows
    // are rebuilt (the footer may ask then).
    clearSearch();
    typeSearch ("i");
    writeShortWav (root.getChildFile ("Cue C/Violin Solo.wav"));
    writeShortWav (root.getChildFile ("Cue C/Harp.wav"));
    state->session.importPaths ({ root.getChildFile ("Cue C") }, false);
    // Violin Solo matches "i" and Harp does not, so the count is 3 + 1 = 4 right after
    // importPaths, before the pump rebuilds the rows.
    EXPECT_EQ (page->filteredTrackCount(), 4);
    pump (20);
    EXPECT_EQ (page->getNumRows(), 4);

    clearSearch();
    typeSearch ("   ");
    // A search of spaces counts as no filter: all 5 + 2 = 7 rows and a count of -1.
    EXPECT_EQ (page->getNumRows(), 7);
    EXPECT_EQ (page->filteredTrackCount(), -1);
}

TEST_F (ImportPageTable, SortsByEveryColumnBothWays)
{
    openPage();
    const auto root = homeFile ("Music/Sort");
    // Kick clips; Violin is 9.5 s against Kick's 10 s; Mystery matches no stem.
    writeAudio (root.getChildFile ("Cue 1/Kick.wav"), 10.0, toneAfterSilence (48000.0, 50.0, 1.3f), 48000.0, 2, 24);
    writeAudio (root.getChildFile ("Cue 1/Violin.aif"), 9.5, toneAfterSilence (44100.0, 440.0, 0.3f), 44100.0, 1, 16);
    writeAudio (root.getChildFile ("Cue 2/Bass.flac"), 1.0, toneAfterSilence (96000.0, 80.0, 0.4f), 96000.0, 2, 24);
    writeAudio (root.getChildFile ("Cue 2/Mystery.wav"), 2.0, toneAfterSilence (48000.0, 300.0, 0.2f), 48000.0, 1, 16);
    // Named one by one, so the session holds them in this order.
    dropAndWait ({ root.getChildFile ("Cue 1/Kick.wav").getFullPathName(),
                   root.getChildFile ("Cue 1/Violin.aif").getFullPathName(),
                   root.getChildFile ("Cue 2/Bass.flac").getFullPathName(),
                   root.getChildFile ("Cue 2/Mystery.wav").getFullPathName() });
    // The rows come out sorted by file name, not in the order the files were named.
    ASSERT_EQ (shownNames(), (juce::StringArray { "Bass.flac", "Kick.wav", "Mystery.wav", "Violin.aif" }));

    // Until its envelope is known, no file sorts as clipped.
    auto& header = page->getTable().getHeader();
    bool anyKnown = false;
    // If the waveform cache already holds an envelope, clip order can be known at once, so the
    // check before the cache is filled is skipped.
    for (auto& track : state->session.getTracks())
        anyKnown = anyKnown || state->waveforms.peek (track.file) != nullptr;
    if (! anyKnown)
    {
        header.setSortColumnId (ImportPage::clipColumn, true);
        pump (20);
        // With no envelope known no file sorts as clipped, so the rows keep the order the session
        // holds them in.
        EXPECT_EQ (shownNames(), (juce::StringArray { "Kick.wav", "Violin.aif", "Bass.flac", "Mystery.wav" }));
    }

    ASSERT_TRUE (pumpUntil ([this] { return everyEnvelopeCached(); }, 20000));

    struct Case
    {
        int column;
        bool forwards;
        juce::StringArray expected;
    };

    // Ties keep session order in both directions: sorting by cue downwards gives Bass, Mystery,
    // then Kick, Violin, each pair as imported rather than reversed.
    const Case cases[] = {
        { ImportPage::fileColumn, true, { "Bass.flac", "Kick.wav", "Mystery.wav", "Violin.aif" } },
        { ImportPage::fileColumn, false, { "Violin.aif", "Mystery.wav", "Kick.wav", "Bass.flac" } },
        { ImportPage::cueColumn, true, { "Kick.wav", "Violin.aif", "Bass.flac", "Mystery.wav" } },
        { ImportPage::cueColumn, false, { "Bass.flac", "Mystery.wav", "Kick.wav", "Violin.aif" } },
        { ImportPage::formatColumn, true, { "Violin.aif", "Bass.flac", "Kick.wav", "Mystery.wav" } },
        { ImportPage::durationColumn, true, { "Bass.flac", "Mystery.wav", "Violin.aif", "Kick.wav" } },
        { ImportPage::durationColumn, false, { "Kick.wav", "Violin.aif", "Mystery.wav", "Bass.flac" } },
        { ImportPage::rateColumn, true, { "Violin.aif", "Kick.wav", "Mystery.wav", "Bass.flac" } },
        { ImportPage::depthColumn, true, { "Violin.aif", "Mystery.wav", "Kick.wav", "Bass.flac" } },
        { ImportPage::channelsColumn, false, { "Kick.wav", "Bass.flac", "Violin.aif", "Mystery.wav" } },
        { ImportPage::stemColumn, true, { "Bass.flac", "Kick.wav", "Violin.aif", "Mystery.wav" } },
        { ImportPage::clipColumn, true, { "Kick.wav", "Violin.aif", "Bass.flac", "Mystery.wav" } },
        { ImportPage::clipColumn, false, { "Violin.aif", "Bass.flac", "Mystery.wav", "Kick.wav" } },
        { ImportPage::statusColumn, false, { "Mystery.wav", "Kick.wav", "Violin.aif", "Bass.flac" } },
    };

    for (const auto& c : cases)
    {
        header.setSortColumnId (c.column, c.forwards);
        pump (20);
        EXPECT_EQ (shownNames(), c.expected) << "column " << c.column << (c.forwards ? " up" : " down");
    }

    // The selection follows its track through a sort.
    header.setSortColumnId (ImportPage::fileColumn, true);
    pump (20);
    clickRow (rowNamed ("Mystery.wav"), ImportPage::fileColumn);
    header.setSortColumnId (ImportPage::durationColumn, false);
    pump (20);
    // Selection is held by track id, so Mystery.wav stays selected when the sort moves its row.
    EXPECT_EQ (page->selectedTrackIds(), juce::StringArray { trackNamed ("Mystery.wav").id });

    // The clipped file wears its badge's tooltip.
    EXPECT_EQ (page->getCellTooltip (rowNamed ("Kick.wav"), ImportPage::clipColumn), "Clipped.");
    EXPECT_EQ (page->getCellTooltip (rowNamed ("Bass.flac"), ImportPage::clipColumn), "Not clipped.");
}

TEST_F (ImportPageTable, RemovesSelectedTracksAndClearsOnlyAfterAsking)
{
    openPage();
    const auto root = writeSessionFolder();
    dropAndWait ({ root.getFullPathName() });
    dialogs.answerBox (true);
    // Counted recursively before any removal, so the last check can show that removing and
    // clearing leave the disk alone.
    const auto filesBefore = root.findChildFiles (juce::File::findFiles, true).size();

    // Remove selected: two rows picked with the command key.
    clickRow (rowNamed ("Kick.wav"), ImportPage::fileColumn);
    // The command key adds Piano to the selection instead of replacing Kick.
    clickRow (rowNamed ("Piano.wav"), ImportPage::fileColumn, juce::ModifierKeys::commandModifier);
    EXPECT_EQ (page->selectedTrackIds().size(), 2);
    page->getRemoveButton().triggerClick();
    pump (40);
    auto names = shownNames();
    names.sort (false);
    EXPECT_EQ (names, (juce::StringArray { "Bass.flac", "Broken.wav", "Violin.aif" }));

    // Delete in the table removes at once.
    clickRow (rowNamed ("Broken.wav"), ImportPage::fileColumn);
    page->getTable().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    pump (20);
    EXPECT_EQ (page->getNumRows(), 2);
    // Bass is in Cue B and Violin in Cue A, so two cues remain and the Cue column stays.
    EXPECT_TRUE (page->getTable().getHeader().isColumnVisible (ImportPage::cueColumn));  // Cue A and Cue B

    // With one cue left the Cue column goes.
    clickRow (rowNamed ("Bass.flac"), ImportPage::fileColumn);
    page->getRemoveButton().triggerClick();
    pump (20);
    EXPECT_FALSE (page->getTable().getHeader().isColumnVisible (ImportPage::cueColumn));

    // Clear asks; No keeps everything, Yes empties the list and the preview.
    selectAndWaitForPreview ("Violin.aif");
    page->getClearButton().triggerClick();
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->isQuestion());
    EXPECT_EQ (box->title, "Clear the track list?");
    EXPECT_EQ (box->buttons.act, "Clear the list");
    EXPECT_EQ (box->buttons.keep, "Cancel");
    EXPECT_EQ (box->message, "This removes every track from the list. The files on disk are not affected.");
    // Answering no to the question leaves the one remaining row.
    dialogs.answerBox (false);
    EXPECT_EQ (page->getNumRows(), 1);

    page->getClearButton().triggerClick();
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    pump (20);
    EXPECT_EQ (page->getNumRows(), 0);
    // After a clear the drop hint is back, the preview is emptied and Clear is off again.
    EXPECT_TRUE (page->getDropHint().isVisible());
    EXPECT_EQ (page->getTitleLabel().getText(), "Nothing selected");
    EXPECT_FALSE (page->getClearButton().isEnabled());

    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, true).size(), filesBefore) << "files on disk were touched";
}

} // namespace
} // namespace brenlow::ui::test
