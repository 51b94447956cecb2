#pragma once

// The application's windows as tests start them: the main window as at
// start, or the main component in a plain window showing one page; each in
// a HOME of its own, with the default palette and look and feel.

#include "DialogRecorder.h"
#include "GuiTestSupport.h"
#include "support/TestSupport.h"
#include "ui/AppLookAndFeel.h"
#include "ui/MainComponent.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace brenlow::ui::test
{

// Closes every open menu and modal component, letting the loop run until
// none is left: what goes first when a test's windows are taken down.
void closeMenusAndModals();

// A started application: its own HOME, the default palette, the look and
// feel installed as the default, and the main window, once opened, painted.
class MainWindowFixture : public ::testing::Test
{
protected:
    MainWindowFixture();
    ~MainWindowFixture() override;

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

// The main component started in a window of 1360 x 860 at (40, 40) in its
// own HOME, showing one page, with every box, question, chooser and menu
// going to a recorder.
class MainComponentFixture : public ::testing::Test
{
protected:
    // With nullAudio the default ALSA output of the HOME is a null device,
    // so the audition engine opens an output that plays nowhere.
    MainComponentFixture (Page page, bool nullAudio);
    ~MainComponentFixture() override;

    AppState& state() { return main->getAppState(); }

    // The button of that text below the root; a missing one ends the test
    // with an exception that names it.
    static juce::Button& buttonIn (juce::Component& root, const juce::String& text);

    // A press and release in the middle of the component, as a user clicks,
    // then the loop run so its action happens.
    static void clickMiddle (juce::Component& target);

    // The same in the middle of a row of the list, where it is shown now;
    // `what` names the row in a failure.
    static void clickRow (juce::ListBox& list, int row, const char* what);

    brenlow::test::ScopedHome home;
    ScopedDefaultPalette palette;
    AppLookAndFeel lookAndFeel;
    DialogRecorder dialogs;
    std::unique_ptr<MainComponent> main;
    std::unique_ptr<ScopedWindow> window;
};

} // namespace brenlow::ui::test
