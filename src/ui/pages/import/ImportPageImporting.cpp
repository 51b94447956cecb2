// The import step's importing: the file and folder choosers, the menu of
// recent folders, files dropped on the page, and the job that finds and reads
// them on the worker thread before the session commits them.
#include "ui/pages/import/ImportPage.h"

#include "core/audio/AudioIO.h"
#include "core/fs/NameText.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"

namespace brenlow::ui
{
namespace
{
// Turns chosen, dropped or recent files and folders into imports. importFiles counts the imports
// in flight and queues an ImportJob on the page's one-thread work pool. The job scans the paths on
// that thread, using the sub-folder toggle and the session's import basis as they stood at request
// time. It then posts the scan back to the message thread, where finishImport commits it to the
// session, lowers the count, records imported folders as recent and reports any problems. With a
// single thread in the pool, imports run one after another in the order they were asked for.
juce::String folderMenuText (const juce::File& folder)
{
    // The parent's name is shown as context, as in "Music / Live"; when displayNameOf gives an
    // empty name for the parent, only the folder's own name is shown.
    const auto parentName = paths::displayNameOf (folder.getParentDirectory());
    const auto name = paths::displayNameOf (folder);
    return parentName.isNotEmpty() ? parentName + " / " + name : name;
}

} // namespace

// Finds the files of an import and reads their headers, then hands the scan
// to the page to commit.
class ImportPage::ImportJob : public juce::ThreadPoolJob
{
public:
    // Holds copies of the paths, the recurse flag and the basis, so changing the toggle or the
    // session later does not alter an import that is already queued.
    ImportJob (ImportPage& owner, juce::Array<juce::File> pathsToImport, bool recurseIntoFolders, Session::ImportBasis basis)
        : juce::ThreadPoolJob ("import"), page (&owner), paths (std::move (pathsToImport)),
          recurse (recurseIntoFolders), importBasis (std::move (basis))
    {
    }

    JobStatus runJob() override
    {
        // shouldExit is passed in as the cancel check, so a pool being stopped can cut a long
        // folder walk short; the scan sits in a shared_ptr so the posted lambda carries a pointer
        // and moves the scan out only when it runs.
        auto scan = std::make_shared<Session::ImportScan> (
            Session::scanImport (paths, recurse, importBasis, [this] { return shouldExit(); }));

        // A scan cut short by shouldExit is never posted, so nothing incomplete is committed.
        if (shouldExit())
            return jobHasFinished;

        // The SafePointer reads null if the page was deleted before the message runs, and the
        // result is then dropped.
        juce::MessageManager::callAsync ([target = page, paths = paths, scan]
                                         {
                                             if (auto* p = target.getComponent())
                                                 p->finishImport (paths, std::move (*scan));
                                         });
        return jobHasFinished;
    }

private:
    // Checked only on the message thread, inside the posted lambda.
    juce::Component::SafePointer<ImportPage> page;
    const juce::Array<juce::File> paths;
    const bool recurse;
    const Session::ImportBasis importBasis;
};

void ImportPage::importFiles (const juce::Array<juce::File>& paths)
{
    // Only the first import in flight shows the wait cursor. For example, two quick drops take the
    // count from 0 to 1 to 2, and the cursor is shown once and hidden when finishImport brings the
    // count back to 0.
    if (importsInFlight++ == 0)
        juce::MouseCursor::showWaitCursor();

    // The pool owns the job and deletes it when it finishes.
    workPool.addJob (new ImportJob (*this, paths, recurseToggle.getToggleState(), appState.session.importBasis()), true);
}

void ImportPage::finishImport (const juce::Array<juce::File>& paths, Session::ImportScan scan)
{
    // The commit runs here on the message thread, so the session is changed only from this thread.
    const auto summary = appState.session.commitImport (std::move (scan));

    if (--importsInFlight == 0)
        juce::MouseCursor::hideWaitCursor();

    // Folders are remembered for the recent menu; files added on their own are not.
    for (const auto& path : paths)
        if (path.isDirectory())
            appState.noteImportedFolder (path);

    showImportProblems (summary);
    appState.sendChangeMessage();
}

void ImportPage::showImportProblems (const Session::ImportSummary& summary)
{
    // Nothing to report when every file was read and none was replaced by its split halves.
    if (summary.messages.isEmpty() && summary.alreadySplit.isEmpty())
        return;

    juce::String body;

    // Read errors come first, after the summary's own description.
    if (! summary.messages.isEmpty())
        body << summary.describe() << "\n\n" << summary.messages.joinIntoString ("\n");

    if (! summary.alreadySplit.isEmpty())
    {
        if (body.isNotEmpty())
            body << "\n\n";

        body << (summary.alreadySplit.size() == 1
                     ? "This file has already been split. Its two halves were imported instead:"
                     : "These files have already been split. Their halves were imported instead:")
             << "\n\n"
             << summary.alreadySplit.joinIntoString ("\n");
    }

    // Any read error makes the whole notice a warning; when the only news is files replaced by
    // their split halves, an info notice is shown, with a singular or plural title by count.
    if (! summary.messages.isEmpty())
        dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "Some files could not be imported", body, this);
    else
        dialogs::showNotice (juce::MessageBoxIconType::InfoIcon,
                             summary.alreadySplit.size() == 1 ? "One split file was not imported"
                                                              : "Split files were not imported",
                             body, this);
}

void ImportPage::chooseFiles()
{
    // Starts in the user's music folder and filters to the formats import accepts; a cancelled
    // chooser gives an empty array and imports nothing.
    dialogs::choose ("Add audio files", juce::File::getSpecialLocation (juce::File::userMusicDirectory),
                     AudioIO::importWildcard(),
                     juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                         | juce::FileBrowserComponent::canSelectMultipleItems,
                     [safe = juce::Component::SafePointer<ImportPage> (this)] (const juce::Array<juce::File>& chosen)
                     {
                         if (safe != nullptr && ! chosen.isEmpty())
                             safe->importFiles (chosen);
                     });
}

void ImportPage::chooseFolder()
{
    // One folder at a time; its files are found later by the import's scan, with or without
    // sub-folders as the toggle says.
    dialogs::choose ("Add a folder of audio files", juce::File::getSpecialLocation (juce::File::userMusicDirectory), {},
                     juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                     [safe = juce::Component::SafePointer<ImportPage> (this)] (const juce::Array<juce::File>& chosen)
                     {
                         if (safe != nullptr && ! chosen.isEmpty())
                             safe->importFiles ({ chosen.getFirst() });
                     });
}

void ImportPage::showAddFolderMenu()
{
    // With no recent folders the menu would hold only the chooser item, so the chooser opens at
    // once.
    const auto folders = appState.recentImportFolders();

    if (folders.isEmpty())
    {
        chooseFolder();
        return;
    }

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Item ids: 1 opens the chooser and 2 + i imports recent folder i; a dismissed menu gives 0.
    menu.addItem (1, "Add folder...");
    menu.addSeparator();
    menu.addSectionHeader ("Recent");

    // Folders that no longer exist stay listed but are disabled.
    for (int i = 0; i < folders.size(); ++i)
        menu.addItem (2 + i, folderMenuText (folders[i]), folders[i].isDirectory());

    dialogs::showMenu (menu, menuIn (*this).withTargetComponent (&addFolderButton),
                       [safe = juce::Component::SafePointer<ImportPage> (this), folders] (int result)
                       {
                           // The folder list is captured by value, so the id still maps to the
                           // same folder even if the recent folders change while the menu is open;
                           // the size check keeps the index within that copy.
                           if (safe == nullptr || result <= 0)
                               return;
                           if (result == 1)
                               safe->chooseFolder();
                           else if (result - 2 < folders.size())
                               safe->importFiles ({ folders[result - 2] });
                       });
}

bool ImportPage::isInterestedInFileDrag (const juce::StringArray&)
{
    // Every drag is accepted; which files can be used is left to the import's scan, which reports
    // the rest.
    return true;
}

void ImportPage::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void ImportPage::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void ImportPage::filesDropped (const juce::StringArray& files, int, int)
{
    // Cleared here because a drop does not send fileDragExit.
    fileDragOver = false;
    repaint();

    // Files and folders dropped together go into a single import.
    juce::Array<juce::File> paths;
    for (const auto& path : files)
        paths.add (juce::File (path));

    importFiles (paths);
}

} // namespace brenlow::ui
