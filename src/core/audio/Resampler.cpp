#include "core/audio/Resampler.h"

#include "core/audio/LargePages.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <new>

namespace brenlow
{
namespace
{
constexpr double kaiserBeta = 12.0;
constexpr double passBandFraction = 0.95;
constexpr int standardHalfTaps = 32;
constexpr int standardPhases = 1024;

// Modified Bessel function of the first kind, order 0, as its power series.
double besselI0 (double argument) noexcept
{
    const double half = argument * 0.5;
    double sum = 1.0;
    double term = 1.0;

    for (int k = 1; k <= 63; ++k)
    {
        const double factor = half / (double) k;
        term *= factor * factor;
        sum += term;

        if (term < 1.0e-18 * sum)
            break;
    }

    return sum;
}

double sinc (double y) noexcept
{
    if (std::abs (y) < 1.0e-12)
        return 1.0;

    const double piY = juce::MathConstants<double>::pi * y;
    return std::sin (piY) / piY;
}

juce::int64 lengthAtRatio (juce::int64 inputFrames, double ratio) noexcept
{
    if (inputFrames < 1)
        return 0;

    const double exact = (double) inputFrames * ratio;
    return (juce::int64) std::ceil (exact - std::abs (exact) * 1.0e-12);
}

// Pairs of doubles in one register, with unaligned loads; the compiler maps
// the arithmetic onto the target's vector instructions.
using DoublePair = double __attribute__ ((vector_size (16)));

inline DoublePair loadPair (const double* p) noexcept
{
    DoublePair v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

// Two dot products of the same input stretch, one with each neighbouring
// kernel row, blended by the fractional phase. Independent partial sums keep
// the multiply-adds free of a serial dependency.
inline double blendedDot (const double* row, const double* nextRow, const double* x, int count, double t) noexcept
{
    DoublePair a0 = {}, a1 = {}, a2 = {}, a3 = {}, b0 = {}, b1 = {}, b2 = {}, b3 = {};
    int k = 0;

    for (; k + 8 <= count; k += 8)
    {
        const auto x0 = loadPair (x + k);
        const auto x1 = loadPair (x + k + 2);
        const auto x2 = loadPair (x + k + 4);
        const auto x3 = loadPair (x + k + 6);
        a0 += loadPair (row + k) * x0;
        a1 += loadPair (row + k + 2) * x1;
        a2 += loadPair (row + k + 4) * x2;
        a3 += loadPair (row + k + 6) * x3;
        b0 += loadPair (nextRow + k) * x0;
        b1 += loadPair (nextRow + k + 2) * x1;
        b2 += loadPair (nextRow + k + 4) * x2;
        b3 += loadPair (nextRow + k + 6) * x3;
    }

    const auto a = (a0 + a1) + (a2 + a3);
    const auto b = (b0 + b1) + (b2 + b3);
    double first = a[0] + a[1];
    double second = b[0] + b[1];

    for (; k < count; ++k)
    {
        first += row[k] * x[k];
        second += nextRow[k] * x[k];
    }

    return first + (second - first) * t;
}
} // namespace

SincResampler::SincResampler (double sourceRate, double targetRate, int requestedHalfTaps, int requestedPhases)
{
    if (sourceRate > 0.0 && targetRate > 0.0)
        ratio = targetRate / sourceRate;
    else
        jassertfalse; // rates must be positive; converting at 1:1 instead

    halfTaps = std::min (requestedHalfTaps, 256);
    if (halfTaps < 3)
        halfTaps = 2;

    phases = std::min (requestedPhases, 8192);
    if (phases <= 16)
        phases = 16;

    taps = 2 * halfTaps;
    buildTable();
}

void SincResampler::buildTable()
{
    table.assign ((size_t) (phases + 1) * (size_t) taps, 0.0);

    const double cutoff = passBandFraction * std::min (ratio, 1.0);
    const double windowNormaliser = besselI0 (kaiserBeta);

    for (int r = 0; r <= phases; ++r)
    {
        double* row = table.data() + (size_t) r * (size_t) taps;
        const double fraction = (double) r / (double) phases;
        double sum = 0.0;

        for (int k = 0; k < taps; ++k)
        {
            const double x = (double) (k + 1 - halfTaps) - fraction;
            const double relative = x / (double) halfTaps;

            if (std::abs (relative) < 1.0)
            {
                const double window = besselI0 (kaiserBeta * std::sqrt (1.0 - relative * relative)) / windowNormaliser;
                row[k] = sinc (cutoff * x) * cutoff * window;
            }

            sum += row[k];
        }

        if (std::abs (sum) > 1.0e-12)
            for (int k = 0; k < taps; ++k)
                row[k] /= sum;
    }
}

juce::int64 SincResampler::outputLengthFor (juce::int64 inputFrames) const noexcept
{
    return lengthAtRatio (inputFrames, ratio);
}

juce::int64 SincResampler::outputLengthFor (juce::int64 inputFrames, double sourceRate, double targetRate) noexcept
{
    if (! (sourceRate > 0.0 && targetRate > 0.0))
        return 0;

    return lengthAtRatio (inputFrames, targetRate / sourceRate);
}

double SincResampler::interpolateAt (const double* input, juce::int64 inputFrames, double position) const noexcept
{
    if (input == nullptr || inputFrames <= 0)
        return 0.0;

    // Far outside the input every tap reads zero; this also keeps NaN and
    // huge positions away from the integer conversions below.
    if (! (position > (double) -(halfTaps + 1) && position < (double) inputFrames + (double) (halfTaps + 1)))
        return 0.0;

    const double base = std::floor (position);
    const auto b = (juce::int64) base;
    const double scaled = (double) phases * (position - base);
    const int r = juce::jlimit (0, phases - 1, (int) scaled);
    const double t = scaled - (double) r;

    // Taps whose input index b + k + 1 - halfTaps lies inside the buffer.
    const auto first = (int) std::max<juce::int64> (0, (juce::int64) halfTaps - 1 - b);
    const auto end = (int) std::min<juce::int64> (taps, inputFrames - 1 - b + halfTaps);

    if (first >= end)
        return 0.0;

    const double* row = table.data() + (size_t) r * (size_t) taps;
    return blendedDot (row + first, row + taps + first, input + (b + 1 - halfTaps + first), end - first, t);
}

void SincResampler::processChannel (const double* input, juce::int64 inputFrames,
                                    double* output, juce::int64 outputFrames) const noexcept
{
    processRange (input, inputFrames, output, outputFrames, 0, outputFrames);
}

void SincResampler::processRange (const double* input, juce::int64 inputFrames, double* output,
                                  juce::int64 outputFrames, juce::int64 begin, juce::int64 end) const noexcept
{
    begin = std::max<juce::int64> (0, begin);
    end = std::min (end, outputFrames);

    if (output == nullptr || outputFrames <= 0 || begin >= end)
        return;

    if (input == nullptr || inputFrames < 1)
    {
        std::fill (output + begin, output + end, 0.0);
        return;
    }

    const double step = 1.0 / ratio;

    // The first output index whose base input sample is at least `baseFrame`.
    const auto firstIndexFrom = [&] (juce::int64 baseFrame)
    {
        if (baseFrame <= 0)
            return (juce::int64) 0;

        auto i = std::max<juce::int64> (0, (juce::int64) std::floor ((double) baseFrame * ratio) - 2);

        while (i > 0 && (juce::int64) ((double) (i - 1) * step) >= baseFrame)
            --i;

        while (i < outputFrames && (juce::int64) ((double) i * step) < baseFrame)
            ++i;

        return std::min (i, outputFrames);
    };

    // Between these indices the whole kernel lies inside the input, so the
    // loop needs no bounds checks; the few samples at either end take the
    // checked path.
    const auto fullStart = std::clamp (firstIndexFrom ((juce::int64) halfTaps - 1), begin, end);
    const auto fullEnd = std::clamp (std::max (fullStart, firstIndexFrom (inputFrames - halfTaps)), fullStart, end);

    for (juce::int64 i = begin; i < fullStart; ++i)
        output[i] = interpolateAt (input, inputFrames, (double) i * step);

    const double* coefficients = table.data();
    const int rowLength = taps;
    const int lastPhase = phases - 1;
    const double phaseCount = (double) phases;
    const juce::int64 offset = 1 - halfTaps;

    for (juce::int64 i = fullStart; i < fullEnd; ++i)
    {
        const double position = (double) i * step;
        const auto b = (juce::int64) position;
        const double scaled = phaseCount * (position - (double) b);
        const int r = std::min ((int) scaled, lastPhase);
        const double* row = coefficients + (size_t) r * (size_t) rowLength;
        output[i] = blendedDot (row, row + rowLength, input + (b + offset), rowLength, scaled - (double) r);
    }

    for (juce::int64 i = fullEnd; i < end; ++i)
        output[i] = interpolateAt (input, inputFrames, (double) i * step);
}

juce::AudioBuffer<double> SincResampler::resample (const juce::AudioBuffer<double>& input,
                                                   double sourceRate, double targetRate,
                                                   const std::function<bool()>& shouldStop)
{
    juce::AudioBuffer<double> output;

    if (! resampleInto (input, sourceRate, targetRate, output, shouldStop))
        return {};

    return output;
}

bool SincResampler::resampleInto (const juce::AudioBuffer<double>& input, double sourceRate, double targetRate,
                                  juce::AudioBuffer<double>& output, const std::function<bool()>& shouldStop)
{
    if (! (sourceRate > 0.0 && targetRate > 0.0) || input.getNumChannels() <= 0)
        return false;

    try
    {
        if (std::abs (sourceRate - targetRate) < 0.5)
        {
            output.makeCopyOf (input, true);
            return true;
        }

        const SincResampler resampler (sourceRate, targetRate, standardHalfTaps, standardPhases);
        const auto inputFrames = (juce::int64) input.getNumSamples();
        const auto outputFrames = resampler.outputLengthFor (inputFrames);

        if (outputFrames > (juce::int64) INT_MAX)
            return false;

        if (output.getNumChannels() == 0)
        {
            // Clearing first is not needed for the result, but touching the
            // fresh memory in one sweep is much cheaper than taking its page
            // faults one at a time inside the filter loop.
            output = juce::AudioBuffer<double> (input.getNumChannels(), (int) outputFrames);
            memory::preferLargePages (output);
            output.clear();
        }
        else
        {
            // Every output sample is written below.
            output.setSize (input.getNumChannels(), (int) outputFrames, false, false, true);
        }

        // Stretches of output between the stop tests: a few milliseconds each.
        constexpr juce::int64 stretch = 1 << 16;

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
        {
            for (juce::int64 begin = 0; begin < outputFrames; begin += stretch)
            {
                if (shouldStop && shouldStop())
                    return false;

                resampler.processRange (input.getReadPointer (channel), inputFrames, output.getWritePointer (channel),
                                        outputFrames, begin, begin + stretch);
            }
        }

        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

} // namespace brenlow
