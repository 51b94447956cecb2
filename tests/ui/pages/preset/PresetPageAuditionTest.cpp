#include "PresetPageTestSupport.h"

namespace brenlow::ui::test
{
namespace
{
struct PresetPageAudition : PresetPageFixture
{
    PresetPageAudition() : PresetPageFixture (true) {}
};
} // namespace

TEST_F (PresetPageAudition, SpaceStopsOnlyThisPagesOwnAudition)
{
    auto& preview = state().preview;
    if (! preview.hasDevice())
        GTEST_SKIP() << "no output device: " << preview.getDeviceError();

    importCue ("1M01 Arrival", { "Violins.wav" });
    const juce::Array<juce::File> files { session().getTracks().front().file };

    // Another page's audition goes on.
    preview.play (files, 48000.0, "Violins", "track:" + session().getTracks().front().id, 0.0, -1.0);
    ASSERT_TRUE (pumpUntil ([&] { return preview.isPlaying() || preview.isLoading(); }));
    main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_TRUE (preview.isPlaying() || preview.isLoading());

    // One this page started stops.
    preview.play (files, 48000.0, "Strings", "presetstem:cue:stem", 0.0, -1.0);
    ASSERT_TRUE (pumpUntil ([&] { return preview.isPlaying() || preview.isLoading(); }));
    main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_TRUE (pumpUntil ([&] { return ! preview.isPlaying() && ! preview.isLoading(); }));
    EXPECT_EQ (preview.getCurrentKey(), "");
}

} // namespace brenlow::ui::test
