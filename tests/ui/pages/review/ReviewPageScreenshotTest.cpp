/*
 * Opens the page with both cues imported and clicks the "Violin Drum.wav" row, then waits up to 10
 * seconds for its waveform envelope. It then drives the stem meters by hand: 30 frames toward the
 * loud targets, then 20 toward lower ones, each frame 1/60 apart on the clock passed in. It checks
 * that Percussion's held peak still stands at least 0.004 above its falling bar, repaints the
 * tree, pumps, and writes the page's snapshot as "review-page.png".
 */
#include "ReviewPageTestSupport.h"

#include "ui/widgets/WaveformView.h"

namespace brenlow::ui::test
{
namespace
{
using ReviewPageScreenshot = ReviewPageFixture;

// Two cues, the needs-review track selected with its waveform shown, and
// the stem meters as a mix leaves them a moment after its loudest point.
TEST_F (ReviewPageScreenshot, TwoCuesAReviewTrackSelectedAndTheMeters)
{
    openPage();
    click (*row ("Violin Drum.wav"));

    auto* waveform = dynamic_cast<WaveformView*> (page->findChildWithID ("waveform"));
    ASSERT_NE (waveform, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return waveform->hasEnvelope(); }, 10000));

    auto& meters = page->getMeters();
    const StemMeters::Targets loud { { stemIdOf ("Strings"), 0.86f }, { stemIdOf ("Percussion"), 0.7f },
                                     { stemIdOf ("Brass"), 0.55f }, { {}, 0.3f } };
    const StemMeters::Targets later { { stemIdOf ("Strings"), 0.74f }, { stemIdOf ("Percussion"), 0.42f },
                                      { stemIdOf ("Brass"), 0.38f }, { {}, 0.18f } };
    // The clock is only compared between frames, so any start works; the 50 frames cover 50/60 of
    // a unit from 2000.
    double now = 2000.0;
    for (int frame = 0; frame < 30; ++frame)
        meters.advance (loud, now += 1.0 / 60.0);
    for (int frame = 0; frame < 20; ++frame)
        meters.advance (later, now += 1.0 / 60.0);

    // Percussion was driven toward 0.7 and then toward 0.42, so after the 20 later frames its bar
    // has come down while its peak stays near the loud level.
    EXPECT_GT (page->stemPeak (stemIdOf ("Percussion")), page->stemLevel (stemIdOf ("Percussion")) + 0.004f)
        << "the held peak stands above the bar";

    page->getTree().repaint();
    pump (60);

    juce::File written;
    juce::String error;
    ASSERT_TRUE (writeScreenshot (snapshot (*page), "review-page.png", written, error)) << error;
}

} // namespace
} // namespace brenlow::ui::test
