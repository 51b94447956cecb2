#include "ShellTestSupport.h"

#include "support/ToneFiles.h"

namespace brenlow::ui::test
{
void writeTracks (const juce::File& folder, const juce::StringArray& names)
{
    for (const auto& name : names)
        brenlow::test::writeTone (folder.getChildFile (name), 0.25);
}

bool answerFileChooser (const juce::String& fileName)
{
    if (! pumpUntil ([] { return topModal<juce::FileChooserDialogBox>() != nullptr; }))
        return false;

    auto* dialog = topModal<juce::FileChooserDialogBox>();
    auto* browser = findComponent<juce::FileBrowserComponent> (*dialog, [] (auto&) { return true; });
    if (browser == nullptr)
        return false;

    browser->setFileName (fileName);
    auto* confirm = findComponent<juce::TextButton> (
        *dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Save" || b.getButtonText() == "Open"; });
    if (confirm == nullptr)
        return false;

    confirm->triggerClick();
    return pumpUntil ([] { return topModal<juce::FileChooserDialogBox>() == nullptr; });
}

juce::Component* openMainMenu (MainComponent& main)
{
    main.getMenuButton().triggerClick();
    juce::Component* menu = nullptr;
    pumpUntil ([&menu]
               {
                   menu = juce::Component::getCurrentlyModalComponent();
                   return menu != nullptr && dynamic_cast<juce::AlertWindow*> (menu) == nullptr;
               });
    return menu;
}

void highlightMenuItem (MainComponent& main, juce::Component& menu, const juce::String& text)
{
    // The iterator keeps a reference to the menu, so the menu must outlive it.
    const auto model = main.buildMenu();
    int downs = 0;
    for (juce::PopupMenu::MenuItemIterator it (model); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator || ! item.isEnabled)
            continue;
        ++downs;
        if (item.text == text)
            break;
    }
    for (int i = 0; i < downs; ++i)
        pressKey (menu, juce::KeyPress::downKey);
}

void pressKey (juce::Component& target, int keyCode)
{
    target.keyPressed (juce::KeyPress (keyCode));
}

void clickAt (juce::Component& component, juce::Point<int> position)
{
    // The real pointer goes there first, so that a late report of where it
    // is (windows coming and going move what lies under it) agrees with the
    // click: asking where it is waits for the display to have moved it.
    juce::Desktop::setMousePosition (component.localPointToGlobal (position));
    juce::ignoreUnused (juce::Desktop::getMousePosition());
    // Asking may have read the display's focus events into a queue the
    // framework only empties when more arrives; a real click would be
    // what arrives, and it would be handled after them: an empty event
    // lets them be handled before this click too.
    if (auto* peer = component.getPeer())
        sendEmptyEventTo (peer->getNativeHandle());
    pump (30);

    for (const auto buttons : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::ModifierKeys() })
        sendPointerEvent (component, position, buttons, 25);
}

juce::ComponentPeer* peerWithInputFocus()
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->isFocused())
            return peer;
    return nullptr;
}

bool typeIntoFocusedWindow (const juce::String& text)
{
    for (auto character : text)
    {
        auto* peer = peerWithInputFocus();
        if (peer == nullptr)
            return false;
        peer->handleKeyPress (juce::KeyPress ((int) character, {}, character));
        pump (10);
    }
    return true;
}

bool pressKeyInFocusedWindow (const juce::KeyPress& key)
{
    auto* peer = peerWithInputFocus();
    if (peer == nullptr)
        return false;
    peer->handleKeyPress (key);
    pump (20);
    return true;
}

void ShellDisplayFixture::SetUp()
{
    if (! withWindowManager())
        return;
    if (! isWindowManagerRunning() && ! ScopedWindowManager::isOpenboxInstalled())
        GTEST_SKIP() << "openbox is not installed (apt-get install openbox); this test needs a window manager.";
    manager = std::make_unique<ScopedWindowManager>();
    ASSERT_TRUE (manager->isRunning()) << manager->getProblem();
}

void ShellDisplayFixture::openActivatedWindow()
{
    openWindow();
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (pumpUntil ([this] { return window->isShowing(); }));
    if (withWindowManager())
    {
        ASSERT_TRUE (askWindowManagerToActivate (peer->getNativeHandle()));
    }
    ASSERT_TRUE (pumpUntil ([peer] { return peer->isFocused(); }, 10000)) << "the window never had the keys";
}

std::string displayName (const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "UnderAWindowManager" : "Bare";
}

} // namespace brenlow::ui::test
