#include "core/audio/Dither.h"

#include <cmath>
#include <limits>

namespace brenlow
{
namespace
{
// A run of this many exact zeros switches the noise off (non-continuous modes).
constexpr juce::int32 silenceRunLength = 1024;
// Noise fades in and out over this many samples.
constexpr int noiseFadeLength = 256;
constexpr double noiseGainStep = 1.0 / noiseFadeLength;

bool isKnownMode (DitherMode mode) noexcept
{
    return mode == DitherMode::none || mode == DitherMode::tpdf || mode == DitherMode::tpdfShaped
           || mode == DitherMode::tpdfContinuous || mode == DitherMode::tpdfShapedContinuous;
}

bool isShaped (DitherMode mode) noexcept
{
    return mode == DitherMode::tpdfShaped || mode == DitherMode::tpdfShapedContinuous;
}

bool switchesOffInSilence (DitherMode mode) noexcept
{
    return mode == DitherMode::tpdf || mode == DitherMode::tpdfShaped;
}

// The framework generator's next double, drawn from a seed held in a local:
// the same sequence as juce::Random::nextDouble, without two calls into the
// library per sample in the loops below.
inline double nextUnitDouble (juce::int64& seed) noexcept
{
    seed = (juce::int64) ((((juce::uint64) seed) * 0x5deece66dULL + 11) & 0xffffffffffffULL);
    return static_cast<juce::uint32> ((int) (seed >> 16)) / (std::numeric_limits<juce::uint32>::max() + 1.0);
}

// Rounds to the LSB grid, halves away from zero.
double roundToGrid (double value, double lsb, double stepsPerUnit) noexcept
{
    return roundHalfAwayFromZero (value * stepsPerUnit) * lsb;
}

// roundToGrid for the noise-shaping feedback loop, whose every sample waits
// for the one before: see Dither::Loops.
inline __attribute__ ((always_inline)) double roundToGridByTruncation (double value, double lsb,
                                                                       double stepsPerUnit) noexcept
{
    return roundHalfAwayFromZeroByTruncation (value * stepsPerUnit) * lsb;
}
} // namespace

Dither::Dither (DitherMode ditherMode, int bits, juce::int64 seed)
    : mode (ditherMode),
      lsb (bits >= 2 && bits <= 32 ? std::ldexp (1.0, -(bits - 1)) : 0.0),
      stepsPerUnit (lsb > 0.0 ? std::ldexp (1.0, bits - 1) : 0.0)
{
    if (! isKnownMode (mode))
    {
        jassertfalse;
        mode = DitherMode::none;
    }

    if (seed != 0)
    {
        // Unsigned arithmetic: the mix is meant to wrap around.
        const auto base = static_cast<juce::uint64> (seed) * 0x9E3779B9ull;

        for (int k = 0; k < maxChannels; ++k)
            random[(size_t) k].setSeed (static_cast<juce::int64> (base + static_cast<juce::uint64> (k) * 0x9E3779B1ull));
    }
    else
    {
        // A generator of our own seeded from the clock, rather than the shared
        // system generator, which is not safe to draw from on several threads.
        juce::Random seeder;

        for (auto& generator : random)
            generator.setSeed (seeder.nextInt64());
    }

    resetState();
}

void Dither::resetState() noexcept
{
    error1.fill (0.0);
    error2.fill (0.0);
    zeroRun.fill (0);
    gain.fill (1.0);
}

bool Dither::isMeaningful (DitherMode ditherMode, SampleFormat format) noexcept
{
    return ditherMode != DitherMode::none && format != SampleFormat::float32;
}

int Dither::clampChannel (int channel) noexcept
{
    return juce::jlimit (0, maxChannels - 1, channel);
}

double Dither::nextTpdf (int channel) noexcept
{
    auto& generator = random[(size_t) clampChannel (channel)];
    const auto r1 = generator.nextDouble();
    const auto r2 = generator.nextDouble();
    return (r1 - r2) * lsb;
}

// One channel's dither state, worked on in locals (the samples could alias
// the member arrays as far as the compiler knows) and stored back at the end.
struct Dither::Lane
{
    double* samples;
    size_t channel;
    juce::int64 seed;
    double e1, e2;
    juce::int32 run;
    double g;
};

Dither::Lane Dither::openLane (double* samples, int channel) noexcept
{
    const auto c = (size_t) clampChannel (channel);
    return { samples, c, random[c].getSeed(), error1[c], error2[c], zeroRun[c], gain[c] };
}

void Dither::closeLane (const Lane& lane) noexcept
{
    random[lane.channel].setSeed (lane.seed);
    error1[lane.channel] = lane.e1;
    error2[lane.channel] = lane.e2;
    zeroRun[lane.channel] = lane.run;
    gain[lane.channel] = lane.g;
}

template <bool truncatingRound>
inline __attribute__ ((always_inline)) void Dither::step (Lane& lane, int j, bool shaped, bool watchSilence) const noexcept
{
    double* samples = lane.samples;
    const double x = samples[j];

    if (watchSilence && x == 0.0)
    {
        const auto zerosBefore = lane.run;

        if (lane.run < std::numeric_limits<juce::int32>::max())
            ++lane.run;

        if (zerosBefore == silenceRunLength - 1)
        {
            fadeOutRunBefore (samples, j);
            samples[j] = 0.0;
            lane.g = 0.0;
            lane.e1 = 0.0;
            lane.e2 = 0.0;
            return;
        }

        if (zerosBefore >= silenceRunLength)
        {
            samples[j] = 0.0;
            lane.e1 = 0.0;
            lane.e2 = 0.0;
            return;
        }
    }
    else
    {
        lane.run = 0;
    }

    lane.g = juce::jmin (1.0, lane.g + noiseGainStep);
    const auto r1 = nextUnitDouble (lane.seed);
    const auto r2 = nextUnitDouble (lane.seed);
    const double noise = (r1 - r2) * lsb * lane.g;

    if (! shaped)
    {
        samples[j] = x + noise;
        return;
    }

    // Infinities and NaN pass through untouched (the writer clamps them);
    // feeding them back would poison every later sample of the channel.
    if (! std::isfinite (x))
        return;

    const double target = x - 1.5 * lane.e1 + 0.5 * lane.e2;
    const double quantised = truncatingRound ? roundToGridByTruncation (target + noise, lsb, stepsPerUnit)
                                             : roundToGrid (target + noise, lsb, stepsPerUnit);
    lane.e2 = lane.e1;
    lane.e1 = quantised - target;
    samples[j] = quantised;
}

// Two independent feedback chains side by side keep the processor busy
// while each waits for its own previous result. Where the processor truncates
// in one instruction, the shaped loop rounds that way: same results, a
// shorter wait per sample.
struct Dither::Loops
{
    template <bool truncatingRound>
    static inline __attribute__ ((always_inline)) void run (const Dither& dither, Lane& a, Lane& b, int count,
                                                            bool shaped, bool watchSilence) noexcept
    {
        for (int j = 0; j < count; ++j)
        {
            dither.step<truncatingRound> (a, j, shaped, watchSilence);
            dither.step<truncatingRound> (b, j, shaped, watchSilence);
        }
    }

#if defined(__x86_64__) && defined(__GNUC__)
    __attribute__ ((target ("sse4.1"))) static void runWithRoundInstruction (const Dither& dither, Lane& a, Lane& b,
                                                                             int count, bool shaped,
                                                                             bool watchSilence) noexcept
    {
        run<true> (dither, a, b, count, shaped, watchSilence);
    }
#endif

    static void pair (const Dither& dither, Lane& a, Lane& b, int count, bool shaped, bool watchSilence) noexcept
    {
#if defined(__x86_64__) && defined(__GNUC__)
        static const bool roundInstruction = __builtin_cpu_supports ("sse4.1");

        if (shaped && roundInstruction)
            return runWithRoundInstruction (dither, a, b, count, shaped, watchSilence);
#endif

        run<false> (dither, a, b, count, shaped, watchSilence);
    }
};

void Dither::processChannel (double* samples, int count, int channel) noexcept
{
    if (mode == DitherMode::none || count <= 0 || samples == nullptr || lsb == 0.0)
        return;

    const bool shaped = isShaped (mode);
    const bool watchSilence = switchesOffInSilence (mode);
    auto lane = openLane (samples, channel);

    for (int j = 0; j < count; ++j)
        step<false> (lane, j, shaped, watchSilence);

    closeLane (lane);
}

void Dither::processChannelPair (double* first, double* second, int count, int firstChannel, int secondChannel) noexcept
{
    // Channels past the last share one state, whose order then matters.
    if (clampChannel (firstChannel) == clampChannel (secondChannel) || first == nullptr || second == nullptr)
    {
        processChannel (first, count, firstChannel);
        processChannel (second, count, secondChannel);
        return;
    }

    if (mode == DitherMode::none || count <= 0 || lsb == 0.0)
        return;

    const bool shaped = isShaped (mode);
    const bool watchSilence = switchesOffInSilence (mode);
    auto a = openLane (first, firstChannel);
    auto b = openLane (second, secondChannel);

    Loops::pair (*this, a, b, count, shaped, watchSilence);
    closeLane (a);
    closeLane (b);
}

// The noise is switched off at the 1024th zero in a row: the run's zeros
// within this call fade out over 256 samples (earlier calls are not touched).
void Dither::fadeOutRunBefore (double* samples, int position) const noexcept
{
    const bool shaped = isShaped (mode);
    const int reach = juce::jmin (silenceRunLength, position);

    for (int d = 1; d <= reach; ++d)
    {
        const double factor = juce::jmax (0.0, 1.0 - (double) (silenceRunLength - d) / noiseFadeLength);
        auto& sample = samples[position - d];
        sample *= factor;

        if (shaped)
            sample = roundToGrid (sample, lsb, stepsPerUnit);
    }
}

} // namespace brenlow
