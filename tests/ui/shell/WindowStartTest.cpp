#include "DisplaySupport.h"
#include "ShellTestSupport.h"

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

// Starts of the main window on a bare display and under a window manager.
using WindowStartTest = test::ShellDisplayFixture;

// The window must open at its own size, centred, every time: no start may
// show it anywhere else first, since the display (or a window manager) can
// answer late about any size or place the window once had.
TEST_P (WindowStartTest, OpensAtItsSizeCentredEveryTime)
{
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto userArea = display->userArea;
    const auto centred = juce::Rectangle<int> (1360, 860).withCentre (userArea.getCentre());

    for (int start = 0; start < 12; ++start)
    {
        SCOPED_TRACE ("start " + std::to_string (start));
        test::DisplayGeometryRecorder recorder;
        ASSERT_TRUE (recorder.isRecording());

        openWindow();
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);

        // Under a manager, until it has framed the window.
        std::optional<juce::BorderSize<int>> frame;
        if (withWindowManager())
        {
            ASSERT_TRUE (pumpUntil (
                [&]
                {
                    frame = test::frameOf (peer->getNativeHandle());
                    return frame.has_value();
                },
                10000));
        }
        pump (150);
        for (const auto& geometry : recorder.geometriesOf (peer->getNativeHandle()))
            EXPECT_EQ (geometry, centred) << "the display showed the window at " << geometry.toString();

        EXPECT_EQ (window->getWidth(), 1360);
        EXPECT_EQ (window->getHeight(), 860);
        EXPECT_EQ (peer->getBounds().getWidth(), 1360);
        EXPECT_EQ (peer->getBounds().getHeight(), 860);

        // A window manager puts its frame where the window asked to be, so
        // the window itself sits lower by the frame's title bar.
        const auto border = frame.value_or (juce::BorderSize<int>());
        const auto centre = window->getScreenBounds().getCentre();
        EXPECT_NEAR (centre.x, userArea.getCentreX(), 1 + border.getLeftAndRight());
        EXPECT_NEAR (centre.y, userArea.getCentreY(), 1 + border.getTopAndBottom());

        window.reset();
        pump (30);
    }
}

INSTANTIATE_TEST_SUITE_P (Display, WindowStartTest, ::testing::Values (false, true), test::displayName);

} // namespace
} // namespace brenlow::ui
