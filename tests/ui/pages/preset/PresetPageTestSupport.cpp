/*
 * Drives the Preset page of a started main component the way a user would, for the page's tests.
 * Lookups find children by component id or button text and throw or fail the test when one is
 * absent. Actions click, type or press through those children and then pump the message loop, so
 * the page's responses have run before the test checks anything. Row clicks scroll the list first.
 * Focus-sensitive steps, such as the inline rename and loading the example, first settle the
 * window's keyboard focus, and the rename is retried when late focus events undo it.
 */
#include "PresetPageTestSupport.h"

#include "PointerInput.h"

#include "core/model/Preset.h"
#include "support/ToneFiles.h"

namespace brenlow::ui::test
{
// Read from the model's example preset once, at static initialisation, so loadExample looks for
// the same name the library lists.
const juce::String PresetPageFixture::exampleName = Preset::makeHybridOrchestraExample().name;

PresetPageFixture::PresetPageFixture (bool nullAudio) : MainComponentFixture (Page::presetAndStems, nullAudio)
{
}

juce::Button& PresetPageFixture::button (const juce::String& text)
{
    return buttonIn (page(), text);
}

void PresetPageFixture::click (const juce::String& buttonText)
{
    auto& target = button (buttonText);
    // A disabled button is reported as a failure but still clicked, so the test goes on and shows
    // what follows.
    EXPECT_TRUE (target.isEnabled()) << buttonText;
    clickMiddle (target);
}

void PresetPageFixture::clickPresetRow (int row)
{
    auto& list = presetList();
    // A ListBox only has row components for visible rows, so an off-screen row would have nothing
    // to click.
    list.scrollToEnsureRowIsOnscreen (row);
    clickRow (list, row, "row");
}

int PresetPageFixture::rowNamed (const juce::String& name)
{
    // Returns -1 when no entry has that name; when several do, the first one wins.
    return rowNames().indexOf (name);
}

void PresetPageFixture::clickPresetNamed (const juce::String& name)
{
    const auto row = rowNamed (name);
    // ASSERT_ returns from this void function on failure, so a missing name never reaches
    // clickPresetRow as row -1.
    ASSERT_GE (row, 0) << name;
    clickPresetRow (row);
}

juce::StringArray PresetPageFixture::rowNames()
{
    juce::StringArray names;
    // Reads the store's entries rather than the list's rows, so it matches the list only while the
    // list shows the entries in store order.
    for (auto& entry : state().presetStore->getEntries())
        names.add (entry.name);
    return names;
}

void PresetPageFixture::typeInto (const juce::String& fieldId, const juce::String& text, int keyCode)
{
    auto& field = child<juce::TextEditor> (fieldId);
    // The focus is taken and given time to arrive first, so the editor handles the later key as a
    // user's focused field would.
    field.grabKeyboardFocus();
    pump (20);
    // Selecting everything first makes the insertion replace the field's text instead of adding to
    // it.
    field.selectAll();
    field.insertTextAtCaret (text);

    // Tab moves the focus straight to the next sibling, leaving the field as a real Tab would; any
    // other key goes to the editor's own keyPressed.
    if (keyCode == juce::KeyPress::tabKey)
        field.moveKeyboardFocusToSibling (true);
    else
        field.keyPressed (juce::KeyPress (keyCode));

    // Lets the messages caused by the return, escape or focus loss run before the caller reads
    // results.
    pump (20);
}

void PresetPageFixture::answerNamePrompt (const juce::String& title, const juce::String& expectedInitial,
                                          const juce::String& name, bool confirm)
{
    juce::AlertWindow* alert = nullptr;
    // Polls for up to 5000 ms until the modal component is an AlertWindow with that title; alert
    // holds the last window seen.
    const auto shown = pumpUntil (
        [&]
        {
            alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            return alert != nullptr && alert->getName() == title;
        },
        5000);
    ASSERT_TRUE (shown) << "no prompt " << title;

    // A prompt opened by the answer to a question of the test's, just now,
    // still has its field's change message on the way, which would put the
    // initial text back over the typed name: it is let arrive first.
    pump (20);

    auto* field = alert->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), expectedInitial);
    field->selectAll();
    field->insertTextAtCaret (name);
    static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (confirm ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
    // Waits up to 3000 ms for the prompt to close; the result is not checked, so a prompt left
    // open shows up in the test's later checks.
    pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 3000);
    pump (20);
}

void PresetPageFixture::importCue (const juce::String& cueName, const juce::StringArray& fileNames, double seconds)
{
    // Each file goes into HOME/Cues/<cueName> as a tone lasting the given number of seconds.
    const auto folder = home.home().getChildFile ("Cues").getChildFile (cueName);
    for (auto& name : fileNames)
        brenlow::test::writeTone (folder.getChildFile (name), seconds, 220.0);
    session().importPaths ({ folder }, false);
}

const TrackItem& PresetPageFixture::trackNamed (const juce::String& fileName)
{
    for (auto& track : session().getTracks())
        if (track.file.getFileName() == fileName)
            return track;
    // Throws instead of failing the test, because a reference return has nothing to give back.
    throw std::runtime_error ("no track " + fileName.toStdString());
}

juce::String PresetPageFixture::stemIdNamed (const juce::String& displayName)
{
    for (auto& stem : session().getPreset().schema.stems)
        if (stem.displayName == displayName)
            return stem.id;
    // Records a failure and returns an empty id, so the rest of the test still runs.
    ADD_FAILURE() << "no stem " << displayName;
    return {};
}

juce::File PresetPageFixture::libraryFolder (const juce::String& kindFolder) const
{
    return PresetStore::defaultRootFolder().getChildFile (kindFolder);
}

juce::StringArray PresetPageFixture::stemNames()
{
    juce::StringArray names;
    for (auto& stem : session().getPreset().schema.stems)
        names.add (stem.displayName);
    return names;
}

juce::StringArray PresetPageFixture::selectedStemNames()
{
    juce::StringArray names;
    const auto& stems = session().getPreset().schema.stems;
    for (int i = 0; i < stemList().getNumSelectedRows(); ++i)
        if (const auto row = stemList().getSelectedRow (i); juce::isPositiveAndBelow (row, (int) stems.size()))
            names.add (stems[(size_t) row].displayName);
    return names;
}

namespace
{
// The row component at that distance from the left of the row, scrolled
// into view; the default is the name area, left of any mix column.
juce::Component* rowComponentOf (juce::ListBox& list, int row, juce::Point<int>& local, int xInRow = 60)
{
    // The point sits xInRow px in from the row's left edge at its vertical centre, in list
    // coordinates because getRowPosition is asked for positions relative to the list.
    list.scrollToEnsureRowIsOnscreen (row);
    const auto bounds = list.getRowPosition (row, true);
    const juce::Point<int> point (bounds.getX() + xInRow, bounds.getCentreY());
    auto* rowComponent = list.getComponentAt (point);
    // When no component is under the point, local is left as the caller passed it.
    if (rowComponent != nullptr)
        local = rowComponent->getLocalPoint (&list, point);
    return rowComponent;
}
} // namespace

void PresetPageFixture::clickStemRow (int row, juce::ModifierKeys modifiers)
{
    clickStemRowAt (row, 60, modifiers);
}

void PresetPageFixture::clickStemRowAt (int row, int xInRow, juce::ModifierKeys modifiers)
{
    juce::Point<int> local;
    auto* rowComponent = rowComponentOf (stemList(), row, local, xInRow);
    ASSERT_NE (rowComponent, nullptr) << "stem row " << row;
    // Calls mouseDown and mouseUp on the row directly, bypassing the peer, so no focus change and
    // no enter or exit events happen, unlike pressAsUser.
    rowComponent->mouseDown (mouseAt (*rowComponent, local, false, modifiers));
    rowComponent->mouseUp (mouseAt (*rowComponent, local, false, modifiers));
    pump (20);
}

void PresetPageFixture::movePointerTo (juce::Component& component, juce::Point<int> position)
{
    // An event with no button held is a move, so enter and exit events follow the pointer.
    sendPointerEvent (component, position, {}, 10);
}

void PresetPageFixture::pressAsUser (juce::Component& component, juce::Point<int> position)
{
    movePointerTo (component, position);
    // A press with the left button, followed by a release at the same spot.
    sendPointerEvent (component, position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 10);
    sendPointerEvent (component, position, {}, 10);
}

void PresetPageFixture::pressStemRowAsUser (int row)
{
    juce::Point<int> local;
    auto* rowComponent = rowComponentOf (stemList(), row, local);
    ASSERT_NE (rowComponent, nullptr) << "stem row " << row;
    pressAsUser (*rowComponent, local);
}

void PresetPageFixture::doubleClickStemRow (int row)
{
    auto& editor = child<juce::TextEditor> ("inlineRenameEditor");

    // A real press gives the list the focus first. Under Xvfb the window's
    // focus events may still arrive late and hand the focus back to an
    // earlier field, which closes the rename as leaving it does: then the
    // double-click is repeated once the focus has settled.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        stemList().grabKeyboardFocus();
        pump (150);
        // The single click selects the row first, as the first click of a real double-click would.
        clickStemRow (row);
        juce::Point<int> local;
        auto* rowComponent = rowComponentOf (stemList(), row, local);
        ASSERT_NE (rowComponent, nullptr) << "stem row " << row;
        rowComponent->mouseDoubleClick (mouseAt (*rowComponent, local));
        pump (100);

        // Success needs the editor shown and holding the focus. After three failed attempts the
        // method simply returns, and the test's own checks report the failure.
        if (editor.isVisible() && editor.hasKeyboardFocus (false))
            return;
    }
}

void PresetPageFixture::rightClickBelowRows()
{
    auto& list = stemList();
    const auto rows = list.getModel()->getNumRows();
    // The position of the index one past the last row is where a next row would start; 40 px right
    // and 4 px down lands inside the empty area below. The assert fails when the rows fill the
    // list's height.
    const auto below = list.getRowPosition (rows, true).getTopLeft().translated (40, 4);
    ASSERT_LT (below.y, list.getHeight()) << "no empty area below the rows";
    auto* target = list.getComponentAt (below);
    ASSERT_NE (target, nullptr);
    const auto local = target->getLocalPoint (&list, below);
    // The right-button modifier makes the press a popup-menu request.
    const auto popup = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    target->mouseDown (mouseAt (*target, local, false, popup));
    target->mouseUp (mouseAt (*target, local, false, popup));
    pump (20);
}

void PresetPageFixture::clickId (const juce::String& componentId)
{
    auto& target = child<juce::Button> (componentId);
    EXPECT_TRUE (target.isEnabled()) << componentId;
    clickMiddle (target);
}

void PresetPageFixture::loadExample()
{
    clickPresetNamed (exampleName);
    ASSERT_EQ (session().getPreset().name, exampleName);
    // The rename and typing tests that follow need the window to hold the focus, or a late focus
    // event would take it from their editor.
    settleWindowFocus();
}

void PresetPageFixture::settleWindowFocus()
{
    // The X server hands the focus to a new window some time after it is
    // shown; an editor focused before that loses the focus again on arrival.
    auto* peer = main->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->grabFocus();
    // Waits up to 3000 ms for the peer to report focus, then another 300 ms for late focus events
    // before the stem list takes the focus.
    pumpUntil ([peer] { return peer->isFocused(); }, 3000);
    pump (300);
    stemList().grabKeyboardFocus();
    pump (150);
}

juce::AlertWindow* PresetPageFixture::waitForAlert (const juce::String& title)
{
    // Delegates to the shared free function of the same name.
    return test::waitForAlert (title);
}

void PresetPageFixture::pickFromMenu (const juce::String& itemText)
{
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr) << "no menu for " << itemText;
    // The item texts are gathered first so that a failed pick lists what the menu offered.
    const auto texts = DialogRecorder::itemTexts (menu->menu).joinIntoString (" | ");
    ASSERT_TRUE (dialogs.pickMenuItem (itemText)) << itemText << " in " << texts;
    pump (20);
}

} // namespace brenlow::ui::test
