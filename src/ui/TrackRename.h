#pragma once

#include "ui/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// Asks for a new name for a track's audio file and renames it on disk, in
// its own folder, through the session; a failure is shown in a message box.
// Audition stops first so the file is not held open. Message thread only;
// the rename happens after this returns, when the user answers.
void askToRenameTrackFile (AppState& appState, juce::Component* parent, const juce::String& trackId);

} // namespace brenlow::ui
