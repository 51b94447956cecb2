/*
 * Checks silenceGate::applyTo, which finds stretches where every channel stays at or below a dB
 * threshold for long enough and lowers them in place to a floor gain, with linear fades kept
 * inside each stretch. It reports the runs, the gated frames and whether the whole track went
 * silent, and gives each stretch's outer and inner edges as fractions of the track length.
 * TrackBuilder lays out loud and quiet sections with no zero samples, so gains can recover the
 * gain applied to each frame by division. Further tests cover the threshold boundary, the shortest
 * stretch the fades allow, fade rounding, disabled or empty input, absurd lengths and Settings
 * equality.
 */
#include "core/audio/SilenceGate.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace brenlow
{
namespace
{

using test::constantBuffer;

// Builds a track from sections; "music" alternates +-0.5 so that every frame
// of it is loud, "noise" alternates +-0.0005 (-66 dBFS).
struct TrackBuilder
{
    // Every section writes the same sample to all channels.
    int channels = 1;
    std::vector<std::pair<int, double>> sections; // frames, level

    TrackBuilder& music (int frames) { sections.push_back ({ frames, 0.5 }); return *this; }
    TrackBuilder& noise (int frames) { sections.push_back ({ frames, 0.0005 }); return *this; }

    // The sign follows the frame's index in the whole track, not within its section, so the
    // alternation runs on unbroken across section boundaries. No sample is zero as long as every
    // level is nonzero.
    juce::AudioBuffer<double> build() const
    {
        int total = 0;
        for (const auto& s : sections)
            total += s.first;

        juce::AudioBuffer<double> buffer (channels, total);
        int frame = 0;

        for (const auto& s : sections)
            for (int i = 0; i < s.first; ++i, ++frame)
                for (int channel = 0; channel < channels; ++channel)
                    buffer.setSample (channel, frame, (frame % 2 == 0 ? 1.0 : -1.0) * s.second);

        return buffer;
    }
};

// Sets enabled and the five numeric fields that the Settings test lists, so no test relies on
// their defaults.
silenceGate::Settings gate (double thresholdDb, double minimumSeconds, double fadeOut, double fadeIn, double floorDb)
{
    silenceGate::Settings settings;
    settings.enabled = true;
    settings.thresholdDb = thresholdDb;
    settings.minimumSeconds = minimumSeconds;
    settings.fadeOutSeconds = fadeOut;
    settings.fadeInSeconds = fadeIn;
    settings.floorDb = floorDb;
    return settings;
}

// The gain the gate applied to each frame of channel 0.
std::vector<double> gains (const juce::AudioBuffer<double>& before, const juce::AudioBuffer<double>& after)
{
    // Division needs a nonzero original at every frame, which TrackBuilder provides; the -400 dB
    // floor used here shows up as a gain of exactly zero.
    std::vector<double> result ((size_t) before.getNumSamples());

    for (int i = 0; i < before.getNumSamples(); ++i)
        result[(size_t) i] = after.getSample (0, i) / before.getSample (0, i);

    return result;
}

// Compares exactly, over every channel, the frames from `from` up to but not including `to`.
void expectUntouched (const juce::AudioBuffer<double>& before, const juce::AudioBuffer<double>& after, int from, int to)
{
    for (int channel = 0; channel < before.getNumChannels(); ++channel)
        for (int i = from; i < to; ++i)
            ASSERT_EQ (after.getSample (channel, i), before.getSample (channel, i)) << "channel " << channel << " frame " << i;
}

TEST (SilenceGate, CleansLongPausesWithFadesInsideThemAndLeavesShortOnes)
{
    constexpr int rate = 48000;
    TrackBuilder track;
    track.channels = 2;
    // At 48 kHz the pauses last 2 s, 0.3 s and 1 s. Only the 2 s and 1 s pauses reach the 0.5 s
    // minimum, giving 96000 + 48000 = 144000 gated frames, while the 0.3 s pause is kept.
    track.noise (2 * rate).music (rate).noise (rate * 3 / 10).music (rate).noise (rate).music (rate);
    const auto original = track.build();
    auto buffer = original;

    const auto result = silenceGate::applyTo (buffer, rate, gate (-60.0, 0.5, 0.01, 0.01, -400.0));

    ASSERT_EQ (result.runs, 2);
    EXPECT_EQ (result.gatedFrames, 2 * rate + rate);
    EXPECT_FALSE (result.wholeTrackSilenced);
    ASSERT_EQ (result.spans.size(), 2u);

    // Spans are fractions of the 302400-frame track. The second pause starts at 96000 + 48000 +
    // 14400 + 48000 = 206400.
    const double total = original.getNumSamples();
    const int secondStart = 2 * rate + rate + rate * 3 / 10 + rate;
    const int secondEnd = secondStart + rate;

    // First stretch: starts the track, so no fade-out, but a 480-frame fade-in.
    EXPECT_EQ (result.spans[0].outerStart, 0.0);
    EXPECT_EQ (result.spans[0].innerStart, 0.0);
    EXPECT_DOUBLE_EQ (result.spans[0].innerEnd, (2 * rate - 480) / total);
    EXPECT_DOUBLE_EQ (result.spans[0].outerEnd, 2 * rate / total);

    // Second stretch: both fades of 480 frames.
    EXPECT_DOUBLE_EQ (result.spans[1].outerStart, secondStart / total);
    EXPECT_DOUBLE_EQ (result.spans[1].innerStart, (secondStart + 480) / total);
    EXPECT_DOUBLE_EQ (result.spans[1].innerEnd, (secondEnd - 480) / total);
    EXPECT_DOUBLE_EQ (result.spans[1].outerEnd, secondEnd / total);

    const auto applied = gains (original, buffer);

    // The 0.01 s fades are 480 frames each. The floor of the first stretch covers frames 0 to
    // 95519 and is exact zero on the second channel too.
    for (int i = 0; i < 2 * rate - 480; ++i)
        ASSERT_EQ (buffer.getSample (1, i), 0.0) << i;
    // Fade gains step by 1/481, so the fade-in runs from 1/481 to 480/481 and never reaches 0 or 1
    // within its 480 frames; the fade-out mirrors it.
    for (int j = 1; j <= 480; ++j)
        ASSERT_NEAR (applied[(size_t) (2 * rate - 480 + j - 1)], j / 481.0, 1.0e-12) << j;

    for (int j = 1; j <= 480; ++j)
        ASSERT_NEAR (applied[(size_t) (secondStart + j - 1)], 1.0 - j / 481.0, 1.0e-12) << j;
    for (int i = secondStart + 480; i < secondEnd - 480; ++i)
        ASSERT_EQ (buffer.getSample (0, i), 0.0) << i;
    for (int j = 1; j <= 480; ++j)
        ASSERT_NEAR (applied[(size_t) (secondEnd - 480 + j - 1)], j / 481.0, 1.0e-12) << j;

    // The music and the short pause are left exactly as they were.
    expectUntouched (original, buffer, 2 * rate, secondStart);
    expectUntouched (original, buffer, secondEnd, original.getNumSamples());
}

TEST (SilenceGate, AQuietTrackIsOneStretchWithoutFades)
{
    TrackBuilder track;
    track.channels = 2;
    track.noise (48000);
    const auto original = track.build();

    auto silenced = original;
    // A stretch covering the whole track borders no music, so it has no fades, and all 48000
    // frames become exact zero, which wholeTrackSilenced reports.
    const auto result = silenceGate::applyTo (silenced, 48000.0, gate (-60.0, 0.5, 0.01, 0.01, -400.0));

    EXPECT_EQ (result.runs, 1);
    EXPECT_EQ (result.gatedFrames, 48000);
    EXPECT_TRUE (result.wholeTrackSilenced);
    ASSERT_EQ (result.spans.size(), 1u);
    EXPECT_EQ (result.spans[0].outerStart, 0.0);
    EXPECT_EQ (result.spans[0].innerStart, 0.0);
    EXPECT_EQ (result.spans[0].innerEnd, 1.0);
    EXPECT_EQ (result.spans[0].outerEnd, 1.0);
    EXPECT_EQ (silenced.getMagnitude (0, 48000), 0.0);

    auto lowered = original;
    // A -20 dB floor is a gain of 0.1. The stretch is still one run, but its samples are only
    // lowered, so the track is not reported as silenced.
    const auto floored = silenceGate::applyTo (lowered, 48000.0, gate (-60.0, 0.5, 0.01, 0.01, -20.0));

    EXPECT_EQ (floored.runs, 1);
    EXPECT_FALSE (floored.wholeTrackSilenced);
    for (int i = 0; i < 48000; ++i)
        ASSERT_NEAR (lowered.getSample (1, i), 0.1 * original.getSample (1, i), 1.0e-15) << i;
}

TEST (SilenceGate, AStretchReachingTheEndHasNoFadeIn)
{
    TrackBuilder track;
    track.music (1000).noise (2000);
    auto buffer = track.build();

    // At 1 kHz the pause covers frames 1000..2999. It gets a 100-frame fade-out, from 1000 to 1100
    // of 3000, and no fade-in because it ends with the track.
    const auto result = silenceGate::applyTo (buffer, 1000.0, gate (-60.0, 1.0, 0.1, 0.1, -400.0));

    ASSERT_EQ (result.runs, 1);
    EXPECT_DOUBLE_EQ (result.spans[0].outerStart, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ (result.spans[0].innerStart, 1.1 / 3.0);
    EXPECT_EQ (result.spans[0].innerEnd, 1.0);
    EXPECT_EQ (result.spans[0].outerEnd, 1.0);
    EXPECT_EQ (buffer.getSample (0, 2999), 0.0);
    EXPECT_FALSE (result.wholeTrackSilenced); // the music was not silenced
}

TEST (SilenceGate, AFrameExactlyAtTheThresholdIsQuiet)
{
    // -40 dB is a linear level of 0.01. A frame exactly at it counts as quiet, while the next
    // double above it counts as loud and is left unchanged.
    const double threshold = std::pow (10.0, -40.0 / 20.0);
    auto atThreshold = constantBuffer (1, 1000, threshold);
    auto justAbove = constantBuffer (1, 1000, std::nextafter (threshold, 1.0));

    EXPECT_EQ (silenceGate::applyTo (atThreshold, 1000.0, gate (-40.0, 0.5, 0.0, 0.0, -400.0)).runs, 1);
    EXPECT_EQ (silenceGate::applyTo (justAbove, 1000.0, gate (-40.0, 0.5, 0.0, 0.0, -400.0)).runs, 0);
    EXPECT_EQ (justAbove.getSample (0, 0), std::nextafter (threshold, 1.0));
}

TEST (SilenceGate, AtMinus400OnlyExactZerosAreQuiet)
{
    juce::AudioBuffer<double> buffer (1, 3000);
    buffer.clear();
    for (int i = 1000; i < 2000; ++i)
        buffer.setSample (0, i, 1.0e-300); // far below any threshold, but not zero

    // Even at a -400 dB threshold the 1e-300 frames count as loud, so only the two zero seconds
    // form runs, and the middle keeps its value despite the -20 dB floor.
    const auto result = silenceGate::applyTo (buffer, 1000.0, gate (-400.0, 0.5, 0.0, 0.0, -20.0));

    EXPECT_EQ (result.runs, 2);
    EXPECT_EQ (result.gatedFrames, 2000);
    EXPECT_EQ (buffer.getSample (0, 1500), 1.0e-300);
}

TEST (SilenceGate, TheFadesRaiseTheShortestStretch)
{
    // Fades of 0.1 s each need 200 frames at 1 kHz, above the 0.05 s minimum.
    for (const auto& [pause, cleaned] : { std::pair { 199, false }, std::pair { 200, true } })
    {
        TrackBuilder track;
        track.music (500).noise (pause).music (500);
        auto buffer = track.build();
        // The 199-frame pause is longer than the 0.05 s minimum of 50 frames, yet it is left
        // alone, so the fades' 200 frames set the shortest stretch.
        const auto result = silenceGate::applyTo (buffer, 1000.0, gate (-60.0, 0.05, 0.1, 0.1, -400.0));
        EXPECT_EQ (result.runs, cleaned ? 1 : 0) << pause;
    }

    // minimumRunSeconds adds the two fades and counts a negative one as zero.
    EXPECT_DOUBLE_EQ (silenceGate::minimumRunSeconds (0.1, 0.1), 0.2);
    EXPECT_DOUBLE_EQ (silenceGate::minimumRunSeconds (-1.0, 0.15), 0.15);
    EXPECT_DOUBLE_EQ (silenceGate::minimumRunSeconds (-1.0, -1.0), 0.0);
}

TEST (SilenceGate, FadesThatRoundPastTheStretchAreCappedAtItsLength)
{
    // At 44.1 kHz a 105 ms fade is 4630.5 frames and rounds up to 4631, while
    // the shortest stretch, 210 ms, is 9261 frames: two whole fades would
    // need 9262. The fade-in gives up the extra frame and the floor between
    // them is empty.
    constexpr int pause = 9261;
    TrackBuilder track;
    track.channels = 2;
    track.music (10000).noise (pause).music (10000);
    const auto original = track.build();
    auto buffer = original;

    const auto result = silenceGate::applyTo (buffer, 44100.0, gate (-60.0, 0.2, 0.105, 0.105, -400.0));

    ASSERT_EQ (result.runs, 1);
    EXPECT_EQ (result.gatedFrames, pause);
    const double total = original.getNumSamples();
    const auto& span = result.spans[0];
    EXPECT_DOUBLE_EQ (span.outerStart, 10000 / total);
    EXPECT_DOUBLE_EQ (span.innerStart, (10000 + 4631) / total);
    EXPECT_DOUBLE_EQ (span.innerEnd, (10000 + 4631) / total);
    EXPECT_DOUBLE_EQ (span.outerEnd, (10000 + pause) / total);
    EXPECT_LE (span.innerStart, span.innerEnd);

    const auto applied = gains (original, buffer);
    // The fade-out keeps all 4631 frames and steps by 1/4632. The fade-in loses one frame and
    // steps by 1/4631 over 4630 frames, so together they fill the 9261 frames exactly.
    for (int j = 1; j <= 4631; ++j)
        ASSERT_NEAR (applied[(size_t) (10000 + j - 1)], 1.0 - j / 4632.0, 1.0e-12) << j;
    for (int j = 1; j <= 4630; ++j)
        ASSERT_NEAR (applied[(size_t) (10000 + 4631 + j - 1)], j / 4631.0, 1.0e-12) << j;

    expectUntouched (original, buffer, 0, 10000);
    expectUntouched (original, buffer, 10000 + pause, original.getNumSamples());

    // One frame longer and both fades fit whole, still with an empty floor.
    TrackBuilder longer;
    longer.music (10000).noise (pause + 1).music (10000);
    auto roomy = longer.build();
    const auto fits = silenceGate::applyTo (roomy, 44100.0, gate (-60.0, 0.2, 0.105, 0.105, -400.0));
    ASSERT_EQ (fits.runs, 1);
    // With 9262 frames each fade gets 4631 frames, and the two meet at 10000 + 4631.
    EXPECT_DOUBLE_EQ (fits.spans[0].innerStart, fits.spans[0].innerEnd);
}

TEST (SilenceGate, AChannelThatPlaysKeepsTheStretchOpen)
{
    juce::AudioBuffer<double> buffer (2, 4000);
    buffer.clear(); // left silent throughout
    // Only the right channel plays. A frame is quiet only when every channel is, so nothing is
    // gated.
    for (int i = 0; i < 4000; ++i)
        buffer.setSample (1, i, i % 2 == 0 ? 0.3 : -0.3);
    const auto original = buffer;

    const auto result = silenceGate::applyTo (buffer, 1000.0, gate (-60.0, 0.5, 0.01, 0.01, -400.0));

    EXPECT_EQ (result.runs, 0);
    expectUntouched (original, buffer, 0, 4000);
}

TEST (SilenceGate, DoesNothingWhenOffWithoutARateOrWithoutSamples)
{
    TrackBuilder track;
    track.noise (2000);
    const auto original = track.build();

    auto off = gate (-60.0, 0.5, 0.01, 0.01, -400.0);
    off.enabled = false;

    struct Case { double rate; silenceGate::Settings settings; };
    // A disabled gate, a zero rate and a negative rate each leave the buffer as it was and report
    // nothing.
    for (const auto& c : { Case { 1000.0, off }, Case { 0.0, gate (-60.0, 0.5, 0.01, 0.01, -400.0) },
                           Case { -1000.0, gate (-60.0, 0.5, 0.01, 0.01, -400.0) } })
    {
        auto buffer = original;
        const auto result = silenceGate::applyTo (buffer, c.rate, c.settings);
        EXPECT_EQ (result.runs, 0);
        EXPECT_EQ (result.gatedFrames, 0);
        EXPECT_FALSE (result.wholeTrackSilenced);
        EXPECT_TRUE (result.spans.empty());
        expectUntouched (original, buffer, 0, 2000);
    }

    // No channels, no frames or neither: there are no runs and nothing is reported silenced.
    for (auto empty : { juce::AudioBuffer<double>(), juce::AudioBuffer<double> (2, 0), juce::AudioBuffer<double> (0, 100) })
    {
        const auto result = silenceGate::applyTo (empty, 1000.0, gate (-60.0, 0.5, 0.01, 0.01, -400.0));
        EXPECT_EQ (result.runs, 0);
        EXPECT_FALSE (result.wholeTrackSilenced);
    }
}

TEST (SilenceGate, AbsurdLengthsCleanNothingRatherThanOverflow)
{
    TrackBuilder track;
    track.noise (2000);
    auto buffer = track.build();

    // Lengths of 1e300 seconds become frame counts that no buffer reaches, so nothing is cleaned.
    // Negative fades count as zero, so the 2 s pause is cleaned as one run.
    EXPECT_EQ (silenceGate::applyTo (buffer, 1000.0, gate (-60.0, 1.0e300, 0.0, 0.0, -400.0)).runs, 0);
    EXPECT_EQ (silenceGate::applyTo (buffer, 1000.0, gate (-60.0, 0.5, 1.0e300, 1.0e300, -400.0)).runs, 0);
    EXPECT_EQ (silenceGate::applyTo (buffer, 1000.0, gate (-60.0, 0.5, -5.0, -5.0, -400.0)).runs, 1);
}

TEST (SilenceGateSettings, EqualityComparesEveryField)
{
    const silenceGate::Settings base;
    EXPECT_FALSE (base.enabled);
    EXPECT_EQ (base.thresholdDb, -90.0);
    EXPECT_EQ (base.minimumSeconds, 1.0);
    EXPECT_EQ (base.fadeOutSeconds, 0.15);
    EXPECT_EQ (base.fadeInSeconds, 0.15);
    EXPECT_EQ (base.floorDb, -400.0);
    EXPECT_TRUE (base == silenceGate::Settings());

    // Each lambda changes exactly one field, so each field must on its own break both == and !=.
    const std::vector<std::function<void (silenceGate::Settings&)>> changes {
        [] (auto& s) { s.enabled = true; },        [] (auto& s) { s.thresholdDb = -89.5; },
        [] (auto& s) { s.minimumSeconds = 1.1; },  [] (auto& s) { s.fadeOutSeconds = 0.2; },
        [] (auto& s) { s.fadeInSeconds = 0.01; },  [] (auto& s) { s.floorDb = -80.0; },
    };

    for (size_t i = 0; i < changes.size(); ++i)
    {
        auto changed = base;
        changes[i] (changed);
        EXPECT_FALSE (changed == base) << i;
        EXPECT_TRUE (changed != base) << i;
    }
}

} // namespace
} // namespace brenlow
