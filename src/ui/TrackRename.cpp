/*
 * Asks for a new file name for a track, prefilled with its current name without extension, and has
 * the session rename the file on disk once the user confirms.
 */
#include "ui/TrackRename.h"

#include "ui/AsyncDialogs.h"
#include "ui/NamePrompt.h"

#include "core/fs/NameText.h"

namespace brenlow::ui
{

void askToRenameTrackFile (AppState& appState, juce::Component* parent, const juce::String& trackId)
{
    const auto* track = appState.session.findTrack (trackId);

    // An unknown track id does nothing at all, not even stopping the preview.
    if (track == nullptr)
        return;

    // The engine may hold the file open while it plays it.
    appState.preview.stop();

    NamePromptText text;
    text.title = "Rename this file";
    text.message = "It is renamed on disk, in this folder:\n" + paths::displayPathOf (paths::folderOf (track->file));
    text.initialName = paths::displayNameWithoutExtensionOf (track->file);
    text.confirmButton = "Rename";

    // The callback keeps the track id rather than the track pointer, and the session looks the
    // track up again when the rename runs.
    askForName (text, parent,
                [&appState, safeParent = juce::Component::SafePointer<juce::Component> (parent), trackId] (
                    int result, const juce::String& newName)
                {
                    // Cancelling or an empty name leaves the file untouched; a failed rename shows
                    // the session's error text.
                    if (result != 1 || newName.isEmpty())
                        return;

                    juce::String error;

                    if (! appState.session.renameTrackFile (trackId, newName, error))
                        dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The file was not renamed", error,
                                             safeParent.getComponent());
                });
}

} // namespace brenlow::ui
