#pragma once

#include "GuiTestSupport.h"
#include "support/TestSupport.h"
#include "ui/AppLookAndFeel.h"
#include "ui/MainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brenlow::ui::test
{

// A short stereo WAV of a quiet tone.
void writeWav (const juce::File& file, double seconds = 0.25);

// Writes WAVs of those names into the folder (made when missing).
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

// Everything a started application has: its own HOME, the default palette,
// the look and feel installed as the default, and the main window, painted.
class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture();
    ~ShellFixture() override;

    // Opens the main window (as the application does at start) and waits
    // until it has painted; the time it took, in milliseconds.
    double openWindow();

    MainComponent& main() { return *window->getMainComponent(); }

    // A folder of the temporary HOME, made on first use.
    juce::File homeFolder (const juce::String& relativePath) const;

    brenlow::test::ScopedHome home;
    ScopedDefaultPalette palette;
    AppLookAndFeel lookAndFeel;
    std::unique_ptr<MainWindow> window;
};

} // namespace brenlow::ui::test
