#include "DisplaySupport.h"
#include "ShellTestSupport.h"

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

// The window activated as a desktop does it: by a window manager, or, on a
// bare display, by the framework hearing that its window gained the focus.
class KeysAfterActivationTest : public test::ShellDisplayFixture
{
protected:
    // Keys as the display delivers them: to whatever has the focus, then up.
    bool type (const juce::KeyPress& key) { return window->getPeer()->handleKeyPress (key); }
};

TEST_P (KeysAfterActivationTest, ShortcutsWorkWhateverHasTheFocus)
{
    openWindow();
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);

    if (withWindowManager())
    {
        // The manager gives the window the keyboard focus when asked to
        // activate it (a new window gets it too, unless the manager's
        // focus-stealing rules hold it back).
        ASSERT_TRUE (pumpUntil ([this] { return window->isShowing(); }));
        ASSERT_TRUE (test::askWindowManagerToActivate (peer->getNativeHandle()));
        ASSERT_TRUE (pumpUntil ([peer] { return peer->isFocused(); }, 10000));
        pump (200);
    }
    else
    {
        peer->handleFocusGain();
    }

    juce::TextEditor editor;
    main().getPresetPage()->addAndMakeVisible (editor);
    editor.setBounds (20, 20, 200, 28);

    struct Focus
    {
        const char* where;
        std::function<void()> take;
    };
    const Focus focuses[] = {
        { "where activation put it", [] {} },
        { "on the window", [this] { window->grabKeyboardFocus(); } },
        { "nowhere", [] { juce::Component::unfocusAllComponents(); } },
        { "on the main component", [this] { main().grabKeyboardFocus(); } },
        { "on the menu button", [this] { main().getMenuButton().grabKeyboardFocus(); } },
    };

    for (const auto& focus : focuses)
    {
        SCOPED_TRACE (focus.where);
        main().showPage (Page::importFiles);
        focus.take();
        pump (20);

        EXPECT_TRUE (type (juce::KeyPress ('3')));
        EXPECT_EQ (main().getCurrentPageIndex(), Page::review);
        EXPECT_TRUE (type (juce::KeyPress ('5', juce::ModifierKeys::commandModifier, 0)));
        EXPECT_EQ (main().getCurrentPageIndex(), Page::report);
        EXPECT_FALSE (type (juce::KeyPress ('2', juce::ModifierKeys::shiftModifier, '@')));
        EXPECT_EQ (main().getCurrentPageIndex(), Page::report);
        EXPECT_TRUE (type (juce::KeyPress (juce::KeyPress::spaceKey)));
    }

    // Text being typed keeps its digits.
    main().showPage (Page::presetAndStems);
    editor.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&editor] { return editor.hasKeyboardFocus (false); }));
    EXPECT_TRUE (type (juce::KeyPress ('3', {}, '3')));
    EXPECT_EQ (editor.getText(), "3");
    EXPECT_EQ (main().getCurrentPageIndex(), Page::presetAndStems);

    main().getPresetPage()->removeChildComponent (&editor);
}

INSTANTIATE_TEST_SUITE_P (Display, KeysAfterActivationTest, ::testing::Values (false, true), test::displayName);

} // namespace
} // namespace brenlow::ui
