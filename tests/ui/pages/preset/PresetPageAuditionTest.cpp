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

    importCue ("1M01 Arrival", { "Violins.wav" }, 20.0);
    const juce::Array<juce::File> files { session().getTracks().front().file };
    const auto busy = [&preview] { return preview.isPlaying() || preview.isLoading(); };

    // The null output is not paced like a sound card: twenty seconds play out
    // in a fraction of one, so each key follows its request directly.

    // Another page's audition goes on: Space leaves its request in place.
    const auto trackKey = "track:" + session().getTracks().front().id;
    preview.play (files, 48000.0, "Violins", trackKey, 0.0, -1.0);
    ASSERT_TRUE (busy());
    main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (preview.getCurrentKey(), trackKey);
    EXPECT_TRUE (pumpUntil ([&] { return preview.getLoadedKey() == trackKey; }));

    // One this page started stops.
    preview.play (files, 48000.0, "Strings", "presetstem:cue:stem", 0.0, -1.0);
    if (busy())
    {
        main->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
        EXPECT_EQ (preview.getCurrentKey(), "");
        EXPECT_TRUE (pumpUntil ([&] { return ! busy(); }));
    }
    else
    {
        ADD_FAILURE() << "the audition ended before Space could be pressed";
    }
}

} // namespace brenlow::ui::test
