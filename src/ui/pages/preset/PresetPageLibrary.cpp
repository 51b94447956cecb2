// The Preset page's library: the list of stored presets and its buttons for
// loading, creating, duplicating, renaming, saving, deleting, importing,
// exporting and restoring the defaults.
#include "ui/pages/preset/PresetPage.h"

#include "core/fs/SafePath.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AsyncDialogs.h"
#include "ui/NamePrompt.h"
#include "ui/Palette.h"

namespace brenlow::ui
{
namespace
{

// The user's documents folder, where the import chooser opens and where the export chooser
// suggests its file.
juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

} // namespace

//==============================================================================
void PresetPage::refreshPresetList()
{
    // Order matters: presetEntries is replaced before the row is selected and the buttons and
    // label are updated, since rowOfId and currentEntry read that vector. The rescan picks up
    // preset files added or removed outside the page.
    auto& store = *appState.presetStore;
    store.rescan();
    presetEntries = store.getEntries();
    presetList.updateContent();
    selectCurrentPresetRow();
    presetList.repaint();
    updateLibraryButtons();
    updateUnsavedLabel();
}

void PresetPage::selectCurrentPresetRow()
{
    // A negative row means the session's preset id is empty or matches no entry, so nothing is
    // highlighted.
    const auto row = rowOfId (appState.presetId);

    // Selecting the current row fires selectedRowsChanged, which returns at once because the
    // chosen id equals appState.presetId, so this never loads anything.
    if (row < 0)
        presetList.deselectAllRows();
    else if (! presetList.isRowSelected (row))
        presetList.selectRow (row, true, true);
}

void PresetPage::askBeforeDiscardingChanges (const juce::String& consequence, std::function<void()> replacePreset)
{
    if (! appState.hasUnsavedPresetChanges())
    {
        replacePreset();
        return;
    }

    // The question is answered asynchronously; the SafePointer turns null if the page is destroyed
    // meanwhile, and the callback then does nothing.
    juce::Component::SafePointer<PresetPage> page (this);
    dialogs::askBeforeActing (juce::MessageBoxIconType::QuestionIcon, "Discard the changes to the current preset?",
                              "The preset loaded in this session has unsaved edits. " + consequence
                                  + " To keep them, choose Cancel, then Save or Save as.",
                              { "Discard the changes", "Cancel" }, this,
                              [page, replacePreset = std::move (replacePreset)] (bool discard)
                              {
                                  if (page == nullptr)
                                      return;

                                  // On Cancel the list still highlights the row the user clicked,
                                  // so the highlight is moved back to the loaded preset's row.
                                  if (discard)
                                      replacePreset();
                                  else
                                      page->selectCurrentPresetRow();
                              });
}

void PresetPage::updateLibraryButtons()
{
    // Built-in presets are never written over, renamed or deleted; a preset
    // without a library entry can only be saved.
    const auto* entry = currentEntry();
    // With a built-in entry all three buttons are off; with a user entry all are on; with no entry
    // (empty or unknown id) only Save is on.
    const auto editable = entry == nullptr || ! entry->isBuiltIn;
    saveButton.setEnabled (editable);
    renameButton.setEnabled (editable && entry != nullptr);
    deleteButton.setEnabled (editable && entry != nullptr);
}

const PresetStore::Entry* PresetPage::currentEntry() const
{
    const auto row = rowOfId (appState.presetId);
    // The pointer aims into presetEntries and stays valid only until refreshPresetList next
    // reassigns that vector, so it should not be held across a refresh or a dialog.
    return row >= 0 ? &presetEntries[(size_t) row] : nullptr;
}

int PresetPage::rowOfId (const juce::String& id) const
{
    // An empty id never matches, even if an entry had an empty id, so a preset outside the library
    // maps to no row.
    if (id.isEmpty())
        return -1;

    for (size_t row = 0; row < presetEntries.size(); ++row)
        if (presetEntries[row].id == id)
            return (int) row;

    return -1;
}

//==============================================================================
int PresetPage::getNumRows()
{
    return (int) presetEntries.size();
}

void PresetPage::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    // The list can ask for rows beyond the vector while it is being refreshed; those are left
    // blank.
    if (! juce::isPositiveAndBelow (row, (int) presetEntries.size()))
        return;

    const auto& palette = detail::activePalette;
    const auto& entry = presetEntries[(size_t) row];

    if (selected)
        g.fillAll (palette.accent.withAlpha (0.25f));

    const auto isCurrent = entry.id == appState.presetId;
    // The name gets w - 74 pixels from x = 6, and the tag a 74-pixel box from w - 68. Example:
    // width 212 gives w = 200, the name from 6 to 132 and the tag from 132 to 206.
    const auto w = juce::jmax (0, width - 12);

    // The session's preset is drawn in the accent colour and heading font whether or not its row
    // is selected.
    g.setColour (isCurrent ? palette.accent : palette.textPrimary);
    g.setFont (isCurrent ? AppLookAndFeel::headingFont() : AppLookAndFeel::bodyFont());
    g.drawText (entry.name, 6, 0, w - 74, height, juce::Justification::centredLeft, true);

    g.setColour (palette.textSecondary);
    g.setFont (AppLookAndFeel::tinyFont());
    // A built-in preset shows "built-in" instead of its kind.
    g.drawText (entry.isBuiltIn ? juce::String ("built-in") : toString (entry.kind), w - 68, 0, 74, height,
                juce::Justification::centredRight, true);
}

void PresetPage::selectedRowsChanged (int)
{
    // getSelectedRow returns -1 when no row is selected, and the range check below drops that
    // case.
    const auto row = presetList.getSelectedRow (0);

    if (! juce::isPositiveAndBelow (row, (int) presetEntries.size()))
        return;

    const auto chosenId = presetEntries[(size_t) row].id;

    if (chosenId == appState.presetId)
        return;

    // The chosen id is kept: an edit written while the question waits moves
    // the highlight back to the loaded preset.
    askBeforeDiscardingChanges ("Loading another one discards them.", [this, chosenId] { loadPreset (chosenId); });
}

void PresetPage::loadPreset (const juce::String& id)
{
    // The stored file is read first, so a failure leaves both the session and appState.presetId as
    // they were.
    auto loaded = appState.presetStore->load (id);

    if (! loaded.ok)
    {
        // The highlight goes back to the preset still loaded.
        refreshPresetList();
        showError ("The preset could not be loaded", loaded.validation.toString());
        return;
    }

    // appState.presetId is set before the list refresh so that the highlight and the accent name
    // follow the new preset; saveSettings persists the choice.
    appState.presetId = loaded.preset.id;
    session.setPreset (std::move (loaded.preset));
    appState.saveSettings();
    appState.sendChangeMessage();
    refreshPresetList();
    refreshSchemaList();
}

//==============================================================================
void PresetPage::askForName (const juce::String& title, const juce::String& initialText,
                             std::function<void (juce::String)> onName, const juce::String& message)
{
    // A SafePointer guards against the page being destroyed before the prompt closes.
    juce::Component::SafePointer<PresetPage> page (this);
    ui::askForName ({ title, message, {}, initialText, "OK" }, this,
                    [page, onName = std::move (onName)] (int result, const juce::String& name)
                    {
                        // Only result 1 (the OK button) with a non-empty name reaches onName;
                        // Cancel, an empty name or a destroyed page drops it.
                        if (page != nullptr && result == 1 && name.isNotEmpty())
                            onName (name);
                    });
}

void PresetPage::showError (const juce::String& title, const juce::String& message)
{
    dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, title, message, this);
}

//==============================================================================
void PresetPage::newPreset()
{
    // The name prompt appears only after any unsaved changes have been accepted as lost.
    askBeforeDiscardingChanges ("Creating a new one discards them.", [this] { askForNewPresetName(); });
}

void PresetPage::askForNewPresetName()
{
    askForName ("New publisher preset", "New publisher",
                [this] (juce::String name)
                {
                    // The new preset is a copy of the built-in default with the given name, made a
                    // publisher preset; the name also goes into the schema's and the metadata's
                    // publisher fields.
                    auto preset = Preset::makeBuiltInDefault().duplicatedAs (name, PresetKind::publisher);
                    preset.schema.publisher = name;
                    preset.metadata.publisher = name;

                    juce::String error;

                    // The preset is written before the session takes it, so a failed save leaves
                    // the session and the list unchanged.
                    if (! appState.presetStore->save (preset, error))
                    {
                        showError ("The preset was not created", error);
                        return;
                    }

                    appState.presetId = preset.id;
                    session.setPreset (std::move (preset));
                    refreshPresetList();
                    refreshSchemaList();
                    appState.sendChangeMessage();
                },
                "Name:");
}

void PresetPage::duplicatePreset()
{
    // A duplicate is copied from the library's file; a preset that has none
    // (a project's) is refused before its edits are put at stake.
    if (currentEntry() == nullptr)
    {
        showError ("The preset was not duplicated",
                   "'" + session.getPreset().name + "' is not in the library, so there is no stored preset to "
                   "duplicate. Use Save as to keep it in the library under a new name.");
        return;
    }

    askBeforeDiscardingChanges ("The duplicate is made from the stored preset, so loading it discards them.",
                                [this] { askForDuplicateName(); });
}

void PresetPage::askForDuplicateName()
{
    // The source id is captured when the prompt opens, so the duplicate is taken from the preset
    // that was current then.
    const auto sourceId = appState.presetId;

    askForName ("Duplicate preset", session.getPreset().name + " copy",
                [this, sourceId] (juce::String name)
                {
                    auto& store = *appState.presetStore;
                    juce::String newId, error;

                    // The store makes the copy from its own stored file and reports the copy's id
                    // in newId.
                    if (! store.duplicate (sourceId, name, newId, error))
                    {
                        showError ("The preset was not duplicated", error);
                        return;
                    }

                    appState.presetId = newId;

                    // The session takes the copy only when the new file can be read back.
                    if (auto loaded = store.load (newId); loaded.ok)
                        session.setPreset (std::move (loaded.preset));

                    refreshPresetList();
                    refreshSchemaList();
                },
                "Name:");
}

void PresetPage::renamePreset()
{
    // The id is captured before the prompt, so the rename applies to the preset that was current
    // when it opened.
    const auto presetId = appState.presetId;

    askForName ("Rename preset", session.getPreset().name,
                [this, presetId] (juce::String name)
                {
                    juce::String error;

                    if (! appState.presetStore->rename (presetId, name, error))
                    {
                        showError ("The preset was not renamed", error);
                        return;
                    }

                    // Only the name of the session's copy changes, with no reload from disk, so
                    // the session's unsaved edits survive a rename.
                    auto renamed = session.getPreset();
                    renamed.name = name;
                    session.updatePresetInPlace (renamed);
                    refreshPresetList();
                },
                "Name:");
}

void PresetPage::savePreset()
{
    // A copy, so the id given below reaches the session only after the store has accepted the
    // preset.
    auto preset = session.getPreset();

    if (preset.isBuiltIn)
    {
        showError ("Built-in presets are read only", "Use Save as to keep these changes in a preset of your own.");
        return;
    }

    // The library gives a preset without an id a new one without saying
    // which; giving it here lets the session and the list follow.
    const auto needsId = preset.id.trim().isEmpty();

    if (needsId)
        preset.id = Preset::makeId();

    juce::String error;

    if (! appState.presetStore->save (preset, error))
    {
        showError ("The preset was not saved", error);
        return;
    }

    // From now on the session's preset is the stored one, so its label clears
    // and a later Save writes to the same file.
    appState.presetId = preset.id;

    // The session needs the preset handed back only when it just received an id; otherwise it
    // already matches what was stored.
    if (needsId)
        session.updatePresetInPlace (preset);

    refreshPresetList();
}

void PresetPage::savePresetAs()
{
    askForName ("Save preset as", session.getPreset().name + " copy",
                [this] (juce::String name)
                {
                    auto& store = *appState.presetStore;
                    const auto& current = session.getPreset();
                    juce::String newId, error;

                    // The copy keeps the current preset's kind and is stored under a new id,
                    // reported in newId.
                    if (! store.saveAs (current, name, current.kind, newId, error))
                    {
                        showError ("The preset was not saved", error);
                        return;
                    }

                    appState.presetId = newId;

                    // The stored copy's stems have new ids; the tracks follow
                    // them, locks and manual choices included.
                    if (auto loaded = store.load (newId); loaded.ok)
                        session.adoptSavedCopy (std::move (loaded.preset));

                    refreshPresetList();
                },
                "Name:");
}

void PresetPage::deletePreset()
{
    // A preset without a library entry has no file to delete; the Delete button is disabled then
    // as well.
    if (currentEntry() == nullptr)
        return;

    // The preset at the deleted one's row is loaded in its place.
    askBeforeDiscardingChanges ("Deleting it discards them.", [this] { askBeforeDeleting(); });
}

void PresetPage::askBeforeDeleting()
{
    const auto* entry = currentEntry();

    if (entry == nullptr)
        return;

    const auto presetId = entry->id;
    // The row is remembered so the preset that moves into it can be loaded after the deletion.
    // Example: deleting row 2 of 5 leaves 4 entries and loads the new row 2; deleting row 4 of 5
    // loads row jmin (4, 3) = 3.
    const auto row = juce::jmax (0, rowOfId (presetId));
    juce::Component::SafePointer<PresetPage> page (this);

    dialogs::askBeforeActing (
        juce::MessageBoxIconType::WarningIcon, "Delete the preset '" + entry->name + "'?",
        "This moves the preset file to the trash. It cannot be undone from inside Corvane.",
        { "Move to the trash", "Cancel" }, this,
        [page, presetId, row] (bool yes)
        {
            if (page == nullptr || ! yes)
                return;

            // Members are reached through the checked page pointer because the callback may run
            // after this call has returned.
            auto& state = page->appState;
            auto& store = *state.presetStore;
            juce::String error;

            if (! store.remove (presetId, error))
            {
                page->showError ("The preset was not deleted", error);
                return;
            }

            // Rescanning makes getEntries reflect the removed file before a replacement is picked.
            store.rescan();
            const auto entries = store.getEntries();

            if (entries.empty())
            {
                // The session keeps what it held; it is no library preset now.
                state.presetId.clear();
                page->refreshPresetList();
                return;
            }

            auto loaded = store.load (entries[(size_t) juce::jmin (row, (int) entries.size() - 1)].id);

            if (loaded.ok)
            {
                state.presetId = loaded.preset.id;
                page->session.setPreset (std::move (loaded.preset));
                state.saveSettings();
                state.sendChangeMessage();
            }
            else
            {
                // When the replacement cannot be read, the session keeps the deleted preset, which
                // no longer matches any library entry.
                state.presetId.clear();
            }

            page->refreshPresetList();
            page->refreshSchemaList();
        });
}

void PresetPage::importPreset()
{
    juce::Component::SafePointer<PresetPage> page (this);

    // Only files matching *.json are offered; when several are returned, the first is imported.
    dialogs::choose ("Import a preset", documentsFolder(), "*.json",
                     juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                     [page] (const juce::Array<juce::File>& chosen)
                     {
                         if (page == nullptr || chosen.isEmpty())
                             return;

                         juce::String newId, error;

                         // An imported preset is only added to the list; it is not loaded into the
                         // session.
                         if (page->appState.presetStore->importFile (chosen.getFirst(), newId, error))
                             page->refreshPresetList();
                         else
                             page->showError ("The preset was not imported", error);
                     });
}

void PresetPage::exportPreset()
{
    const auto* entry = currentEntry();

    if (entry == nullptr)
    {
        showError ("Nothing to export", "Save this preset to the library first.");
        return;
    }

    const auto presetId = entry->id;

    // The name may hold characters no file name can; they become "-".
    const auto fileName = paths::sanitiseComponent (session.getPreset().name, "-", "preset", 120) + ".brenlow.json";
    juce::Component::SafePointer<PresetPage> page (this);

    dialogs::choose ("Export the preset", documentsFolder().getChildFile (fileName), "*.json",
                     juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                         | juce::FileBrowserComponent::warnAboutOverwriting,
                     [page, presetId] (const juce::Array<juce::File>& chosen)
                     {
                         if (page == nullptr || chosen.isEmpty())
                             return;

                         juce::String error;

                         // Only the stored preset's id is passed, not the session's preset, so the
                         // file comes from the library entry.
                         if (! page->appState.presetStore->exportToFile (presetId, chosen.getFirst(), error))
                             page->showError ("The preset was not exported", error);
                     });
}

void PresetPage::restoreDefaults()
{
    juce::Component::SafePointer<PresetPage> page (this);

    dialogs::askBeforeActing (juce::MessageBoxIconType::QuestionIcon, "Restore the built-in presets?",
                              "The presets that ship with Corvane are rewritten. Presets you created are not touched.",
                              { "Restore the built-in presets", "Cancel" }, this,
                              [page] (bool yes)
                              {
                                  if (page == nullptr || ! yes)
                                      return;

                                  juce::String error;

                                  // The list is refreshed even after a failure, since some files
                                  // may have been rewritten before the error.
                                  if (! page->appState.presetStore->restoreDefaults (error))
                                      page->showError ("The defaults were not restored", error);

                                  page->refreshPresetList();
                              });
}

} // namespace brenlow::ui
