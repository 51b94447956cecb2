#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace brenlow::ui
{

// Shows an existing folder's contents in the desktop's file manager (reveals
// it when it cannot be opened); anything but an existing directory is ignored.
void openFolderContents (const juce::File& folder);

// Opens a file with the desktop's default application; false when that
// could not be started.
bool openWithDefaultApplication (const juce::File& file);

// Receives what would be handed to the desktop instead (tests install one;
// an empty function restores the desktop). Its answer says whether opening
// worked.
using DesktopOpener = std::function<bool (const juce::File&)>;
void setDesktopOpener (DesktopOpener opener);

} // namespace brenlow::ui
