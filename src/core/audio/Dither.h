#pragma once

#include "core/model/Types.h"

#include <juce_core/juce_core.h>

#include <array>

namespace brenlow
{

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

    DitherMode getMode() const noexcept { return mode; }
    double getLsb() const noexcept { return lsb; }

private:
    static int clampChannel (int channel) noexcept;
    void switchNoiseOff (double* samples, int position, int channel) noexcept;

    DitherMode mode;
    double lsb;
    std::array<juce::Random, maxChannels> random;
    std::array<double, maxChannels> error1 {};
    std::array<double, maxChannels> error2 {};
    std::array<juce::int32, maxChannels> zeroRun {};
    std::array<double, maxChannels> gain {};
};

} // namespace brenlow
