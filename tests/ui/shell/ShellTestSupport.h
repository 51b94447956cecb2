#pragma once

#include "DisplaySupport.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"
#include "PointerInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brenlow::ui::test
{

// Writes short stereo WAVs of a quiet tone, of those names, into the folder
// (made when missing).
void writeTracks (const juce::File& folder, const juce::StringArray& names);

// Waits for the non-native file chooser to open, types the name and presses
// its confirming button. False when no chooser came.
bool answerFileChooser (const juce::String& fileName);

// Opens the main menu with its button and waits until it is up; null when
// it did not open.
juce::Component* openMainMenu (MainComponent& main);

// Moves the keyboard highlight of the open main menu onto the top-level
// item of that text, as the Down key does (disabled items are skipped).
void highlightMenuItem (MainComponent& main, juce::Component& menu, const juce::String& text);

// The key, without modifiers, pressed on the component.
void pressKey (juce::Component& target, int keyCode);

// A left click (press and release) at a point of the component, delivered
// through its window as the windowing system delivers it, with the real
// pointer moved there first.
void clickAt (juce::Component& component, juce::Point<int> position);

// The window the display gives the key presses to now (the one it says has
// the input focus); null when it gives them to none of ours.
juce::ComponentPeer* peerWithInputFocus();

// Types the text as key presses, then the key, into the window the display
// gives the keys to, as a user's keyboard would. False when no window of
// ours has the input focus.
bool typeIntoFocusedWindow (const juce::String& text);
bool pressKeyInFocusedWindow (const juce::KeyPress& key);

// A MainWindowFixture whose tests run twice: on a bare display (false) and
// under a window manager (true; openbox, started for the test, which is
// skipped, saying why, when openbox is not installed).
class ShellDisplayFixture : public MainWindowFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override;

    bool withWindowManager() const { return GetParam(); }

    // Opens the main window and waits until the display gives it the keys:
    // under a window manager after asking it to activate the window, as a
    // task bar does.
    void openActivatedWindow();

    std::unique_ptr<ScopedWindowManager> manager;
};

// "Bare" or "UnderAWindowManager", for the tests' names.
std::string displayName (const ::testing::TestParamInfo<bool>& info);

} // namespace brenlow::ui::test
