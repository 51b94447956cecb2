#pragma once

#include "core/model/Types.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace brenlow
{

// Rounds to the nearest whole number, halves away from zero, exactly as
// std::round does but without a library call in the sample loops. Values too
// large to have a fraction, infinities and NaN come back unchanged.
inline double roundHalfAwayFromZero (double value) noexcept
{
    constexpr double noFractionFrom = 4503599627370496.0; // 2^52

    if (! (value > -noFractionFrom && value < noFractionFrom))
        return value;

    auto whole = static_cast<juce::int64> (value); // truncates towards zero
    const double fraction = value - static_cast<double> (whole); // exact
    whole += static_cast<juce::int64> (fraction >= 0.5) - static_cast<juce::int64> (fraction <= -0.5);
    return whole == 0 ? std::copysign (0.0, value) : static_cast<double> (whole);
}

// The same rounding by one addition and a truncation: the largest double
// below one half, added with the value's sign, carries exactly the values
// whose fraction is at least a half over the next whole number. Equal to
// roundHalfAwayFromZero for every double, zeros keeping their sign, and fast
// where the processor truncates in one instruction (the dither's
// noise-shaping loop is built for that where it can be).
inline __attribute__ ((always_inline)) double roundHalfAwayFromZeroByTruncation (double value) noexcept
{
    return __builtin_trunc (value + std::copysign (0.49999999999999994, value));
}

// Adds triangular noise (optionally noise-shaped) to samples on their way to a
// 16- or 24-bit file. One object serves one file: its error feedback, silence
// counters and noise gains carry over from block to block. The non-continuous
// modes switch the noise off after 1024 exact zeros, so long silences stay
// bit-exact zero. All state lives in fixed arrays: processing never allocates.
class Dither
{
public:
    static constexpr int maxChannels = 64;

    // A seed other than 0 makes the noise reproducible; 0 picks fresh seeds.
    Dither (DitherMode mode, int bits, juce::int64 seed);

    // Clears the error feedback and silence counters and restores full noise
    // gain; the noise generators continue where they were.
    void resetState() noexcept;

    // True when dithering changes anything: a mode other than none and an
    // integer sample format.
    static bool isMeaningful (DitherMode mode, SampleFormat format) noexcept;

    // One triangular value between -1 and +1 LSB from the channel's generator.
    double nextTpdf (int channel) noexcept;

    // Dithers `count` samples of one channel in place. Channels past the last
    // share its state.
    void processChannel (double* samples, int count, int channel) noexcept;

    // The same as processing `first` as firstChannel and then `second` as
    // secondChannel, sample for sample, but faster: the two channels' work
    // is interleaved.
    void processChannelPair (double* first, double* second, int count, int firstChannel, int secondChannel) noexcept;

    DitherMode getMode() const noexcept { return mode; }
    double getLsb() const noexcept { return lsb; }

private:
    static int clampChannel (int channel) noexcept;
    struct Lane;
    struct Loops;

    Lane openLane (double* samples, int channel) noexcept;
    void closeLane (const Lane& lane) noexcept;
    template <bool truncatingRound>
    void step (Lane& lane, int j, bool shaped, bool watchSilence) const noexcept;
    void fadeOutRunBefore (double* samples, int position) const noexcept;

    DitherMode mode;
    double lsb;
    double stepsPerUnit; // 1 / lsb, exact because lsb is a power of two
    std::array<juce::Random, maxChannels> random;
    std::array<double, maxChannels> error1 {};
    std::array<double, maxChannels> error2 {};
    std::array<juce::int32, maxChannels> zeroRun {};
    std::array<double, maxChannels> gain {};
};

} // namespace brenlow
