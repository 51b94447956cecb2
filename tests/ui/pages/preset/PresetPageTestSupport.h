#pragma once

#include "DialogRecorder.h"
#include "GuiTestSupport.h"
#include "MainWindowFixture.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

namespace brenlow::ui::test
{

// Counts a broadcaster's change messages while it lives.
struct ChangeMessageCounter : juce::ChangeListener
{
    explicit ChangeMessageCounter (juce::ChangeBroadcaster& source) : broadcaster (source) { source.addChangeListener (this); }
    ~ChangeMessageCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    // The messages that arrived once the loop ran; resets the count.
    int take()
    {
        pump (30);
        return std::exchange (count, 0);
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

// The started main component showing the Preset page, its HOME a fresh one
// (so the preset library holds the two built-in presets).
class PresetPageFixture : public MainComponentFixture
{
protected:
    // With nullAudio the audition engine opens an output that plays nowhere.
    explicit PresetPageFixture (bool nullAudio = false);

    PresetPage& page() { return *main->getPresetPage(); }
    Session& session() { return state().session; }

    // A child of the page by component id, or by button text.
    template <typename Type>
    Type& child (const juce::String& componentId)
    {
        auto* found = dynamic_cast<Type*> (page().findChildWithID (componentId));
        if (found == nullptr)
            throw std::runtime_error ("no child " + componentId.toStdString());
        return *found;
    }
    juce::Button& button (const juce::String& text);
    juce::ListBox& presetList() { return child<juce::ListBox> ("presetList"); }
    juce::String unsavedText() { return child<juce::Label> ("unsavedLabel").getText(); }

    // Clicks a button as a user does and lets its action run.
    void click (const juce::String& buttonText);

    // Clicks the row of the preset list (scrolled into view first).
    void clickPresetRow (int row);
    void clickPresetNamed (const juce::String& name);
    int rowNamed (const juce::String& name);

    // Names of the list's rows in order.
    juce::StringArray rowNames();

    // Types into a field as a user does (replacing what it holds, with the
    // focus in it) and presses a key: Return, Escape or Tab.
    void typeInto (const juce::String& fieldId, const juce::String& text, int keyCode);

    // Waits for the name prompt of that title, checks its initial text, types
    // the name and presses Return (confirm) or Escape.
    void answerNamePrompt (const juce::String& title, const juce::String& expectedInitial, const juce::String& name,
                           bool confirm = true);

    // Writes short WAVs into a cue folder of the home and imports the folder.
    void importCue (const juce::String& cueName, const juce::StringArray& fileNames, double seconds = 0.1);

    const TrackItem& trackNamed (const juce::String& fileName);
    juce::String stemIdNamed (const juce::String& displayName);

    juce::File libraryFolder (const juce::String& kindFolder) const;

    // The stem list and its rows.
    juce::ListBox& stemList() { return child<juce::ListBox> ("stemList"); }
    juce::StringArray stemNames();
    juce::StringArray selectedStemNames();
    void clickStemRow (int row, juce::ModifierKeys modifiers = {});
    // Clicks the row that far from its left edge (a play or tick cell).
    void clickStemRowAt (int row, int xInRow, juce::ModifierKeys modifiers = {});

    // The pointer moved, pressed and released through the window, as the
    // windowing system reports them: enter and exit events follow the
    // pointer, and a press moves the keyboard focus as a real one does.
    void movePointerTo (juce::Component& component, juce::Point<int> position);
    void pressAsUser (juce::Component& component, juce::Point<int> position);
    void pressStemRowAsUser (int row);
    void doubleClickStemRow (int row);
    void rightClickBelowRows();

    // Clicks the page's own button with that component id.
    void clickId (const juce::String& componentId);

    // Loads the built-in example preset from the library, with the window
    // holding the keyboard focus.
    void loadExample();
    void settleWindowFocus();

    // The modal alert window of that title, waited for; null when none came.
    juce::AlertWindow* waitForAlert (const juce::String& title);

    // Picks the item of the menu that is waiting and lets its action run.
    void pickFromMenu (const juce::String& itemText);

    static const juce::String exampleName;
};

} // namespace brenlow::ui::test
