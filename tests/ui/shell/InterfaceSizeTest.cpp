/*
 * Checks that changing the interface size keeps the main window and the settings dialog at their
 * sizes in the interface's units, while their on-screen pixels follow the scale. The size is
 * changed in two ways: through applyUiScale, or through the settings dialog's size box. Each
 * window case first returns the scale to 100 %, sets the window's bounds and waits for the native
 * peer to catch up. It then rescales and compares the component size with the expected bounds, and
 * the peer size with that size times the scale. The fixture destructor puts the global scale back
 * so the tests after it start unscaled.
 */
#include "ShellTestSupport.h"

#include "ui/SettingsDialog.h"
#include "ui/ThemeSettings.h"

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

// The interface size changed while the windows are open; back to 100 %
// afterwards.
class InterfaceSizeTest : public test::MainWindowFixture
{
protected:
    // Runs even when an ASSERT ends a test early, so a failed case cannot leave the desktop scaled
    // for the tests that follow.
    ~InterfaceSizeTest() override { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }

    // Returns the user area of the display JUCE picks for the window's screen bounds, or an empty
    // rectangle when none is found; the test treats empty as a failure.
    static juce::Rectangle<int> userArea (juce::Component& window)
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds());
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }
};

// A window keeps its size in the interface's units, so it grows and shrinks
// on the screen with the interface; never below its minimum, never beyond
// the display.
TEST_F (InterfaceSizeTest, MainWindowKeepsItsSizeBetweenItsMinimumAndTheDisplay)
{
    openWindow();

    struct Case
    {
        int width, height, percent;
    };
    const Case cases[] = { { 1360, 860, 120 }, { 1360, 860, 80 },   { 1100, 720, 120 }, { 1100, 720, 110 },
                           { 1900, 1150, 120 }, { 1900, 1150, 80 }, { 1500, 900, 90 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " at " + juce::String (c.percent) + " %");
        applyUiScale (100);
        window->setBounds (10, 10, c.width, c.height);
        // Polls the peer's width in physical pixels, which can only equal c.width because the
        // scale was just put back to 100 %.
        pumpUntil ([this, &c] { return window->getPeer()->getBounds().getWidth() == c.width; });

        applyUiScale (c.percent);
        pump (150);

        const auto area = userArea (*window);
        ASSERT_FALSE (area.isEmpty());
        // The expected width is the requested one raised to the 1100 minimum and then capped at
        // the user area. For example, 1360 at 120 % stays 1360 when the area is wider and shrinks
        // to the area's width when it is not.
        EXPECT_EQ (window->getWidth(), juce::jmin (juce::jmax (c.width, 1100), area.getWidth()));
        EXPECT_EQ (window->getHeight(), juce::jmin (juce::jmax (c.height, 720), area.getHeight()));
        EXPECT_TRUE (area.contains (window->getBounds())) << window->getBounds().toString() << " in " << area.toString();
        EXPECT_EQ (main().getWidth(), window->getWidth());

        // The display shows it at that size (its pixels are the interface's
        // units times the scale).
        const auto scale = (float) c.percent / 100.0f;
        EXPECT_NEAR (window->getPeer()->getBounds().getWidth(), window->getWidth() * scale, 1.0f);
        EXPECT_NEAR (window->getPeer()->getBounds().getHeight(), window->getHeight() * scale, 1.0f);
    }
}

TEST_F (InterfaceSizeTest, SettingsDialogKeepsItsSizeAtEverySize)
{
    openWindow();
    auto* dialogWindow = showSettingsDialog (*main().getAppState().settings, main());
    ASSERT_NE (dialogWindow, nullptr);
    ASSERT_TRUE (pumpUntil ([dialogWindow] { return dialogWindow->isShowing(); }));
    auto* dialog = dynamic_cast<SettingsDialog*> (dialogWindow->getContentComponent());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 860, 450));

    for (auto percent : { 120, 80, 110, 90, 100 })
    {
        SCOPED_TRACE (juce::String (percent) + " %");
        // sendNotificationSync runs the size box's change handling before setSelectedId returns;
        // the pump then gives the windows time to lay out again.
        dialog->getSizeBox().setSelectedId (percent, juce::sendNotificationSync);
        pump (150);

        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), (float) percent / 100.0f);
        EXPECT_EQ (dialog->getWidth(), 860);
        EXPECT_EQ (dialog->getHeight(), 450);
        EXPECT_EQ (dialog->getResetButton().getBounds(), juce::Rectangle<int> (12, 408, 200, 30));
        EXPECT_EQ (dialog->getViewport().getHeight(), 342);
        EXPECT_NEAR (dialogWindow->getPeer()->getBounds().getWidth(), dialogWindow->getWidth() * percent / 100.0f, 1.0f);
        // The main window keeps its 1360 units while the dialog changes the global scale.
        EXPECT_EQ (window->getWidth(), 1360);
    }
}

} // namespace
} // namespace brenlow::ui
