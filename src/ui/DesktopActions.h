#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui
{

// Shows an existing folder's contents in the desktop's file manager;
// anything but an existing directory is ignored. When no file manager can
// be started for it, a warning box (associated with the component) says so
// and gives the folder's full path, so the user can open it by hand.
void openFolderContents (const juce::File& folder, juce::Component* associated);

// Opens a file with the desktop's default application. `failed` runs on the
// message thread when nothing could be started for it: at once, or when the
// desktop's opener gives up shortly after.
void openWithDefaultApplication (const juce::File& file, std::function<void()> failed);

// Opens a web address in the desktop's browser; `failed` as above.
void openWebAddress (const juce::URL& address, std::function<void()> failed);

// The `failed` of an opener of a page: a warning box (associated with the
// component while it exists), titled with what was not opened, that says no
// browser started and gives where the page is, so the user can open it by
// hand.
std::function<void()> sayNoBrowserStarted (const juce::String& title, const juce::String& where,
                                           juce::Component* associated);

// Receives the files and folders that would be handed to the desktop
// instead (tests install one; an empty function restores the desktop). Its
// answer says whether opening worked.
using DesktopOpener = std::function<bool (const juce::File&)>;
void setDesktopOpener (DesktopOpener opener);

} // namespace brenlow::ui
