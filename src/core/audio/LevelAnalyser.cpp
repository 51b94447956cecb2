#include "core/audio/LevelAnalyser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenlow
{
namespace
{

// Each interpolated value is a 24-tap windowed sinc over the samples k - 11 ... k + 12.
constexpr int tapCount = 24;
constexpr int tapsBeforeGap = 11;

// The taps on the eight samples nearest the gap carry nearly all of the
// filter's weight; bounding them apart from the outer ones gives a much
// tighter bound on what a gap can produce.
constexpr int firstCentralTap = 8;
constexpr int centralTaps = 8;

// One table per oversampling factor: for each tap j, the coefficients of the
// N - 1 intermediate positions i / N. Stored tap-major so that all positions of
// one gap accumulate side by side from a single read of each sample.
template <int Factor>
struct InterpolationTable
{
    static constexpr int positions = Factor - 1;
    double byTap[tapCount][positions] {};

    // Bounds on what the filter can produce from given sample magnitudes:
    // over the positions, the largest sum of the magnitudes of all taps, of
    // the central taps and of the outer taps.
    double magnitudeSum = 0.0;
    double centralMagnitudeSum = 0.0;
    double outerMagnitudeSum = 0.0;
};

struct InterpolationTables
{
    InterpolationTable<2> x2;
    InterpolationTable<4> x4;
    InterpolationTable<8> x8;
};

// Coefficients for the point `fraction` of the way from sample k to k + 1,
// normalised to unity gain.
void buildRow (double fraction, double (&row)[tapCount])
{
    const double pi = juce::MathConstants<double>::pi;
    double sum = 0.0;

    for (int j = 0; j < tapCount; ++j)
    {
        const double d = fraction - (double) (j - tapsBeforeGap);
        const double sinc = std::abs (d) < 1.0e-12 ? 1.0 : std::sin (pi * d) / (pi * d);
        const double theta = 2.0 * pi * (d / (double) tapCount + 0.5);
        const double window = 0.35875 - 0.48829 * std::cos (theta)
                              + 0.14128 * std::cos (2.0 * theta)
                              - 0.01168 * std::cos (3.0 * theta);
        row[j] = sinc * window;
        sum += row[j];
    }

    for (auto& coefficient : row)
        coefficient /= sum;
}

bool isCentralTap (int j) noexcept { return j >= firstCentralTap && j < firstCentralTap + centralTaps; }

template <int Factor>
void fillTable (InterpolationTable<Factor>& table)
{
    for (int i = 1; i < Factor; ++i)
    {
        double row[tapCount];
        buildRow ((double) i / (double) Factor, row);

        for (int j = 0; j < tapCount; ++j)
            table.byTap[j][i - 1] = row[j];
    }

    for (int i = 0; i < InterpolationTable<Factor>::positions; ++i)
    {
        double all = 0.0, central = 0.0, outer = 0.0;

        for (int j = 0; j < tapCount; ++j)
        {
            const double magnitude = std::abs (table.byTap[j][i]);
            all += magnitude;
            (isCentralTap (j) ? central : outer) += magnitude;
        }

        table.magnitudeSum = std::max (table.magnitudeSum, all);
        table.centralMagnitudeSum = std::max (table.centralMagnitudeSum, central);
        table.outerMagnitudeSum = std::max (table.outerMagnitudeSum, outer);
    }
}

const InterpolationTables& interpolationTables()
{
    static const InterpolationTables tables = []
    {
        InterpolationTables built;
        fillTable (built.x2);
        fillTable (built.x4);
        fillTable (built.x8);
        return built;
    }();

    return tables;
}

int factorForSetting (int oversampling) noexcept
{
    if (oversampling < 3)
        return 2;

    return oversampling <= 4 ? 4 : 8;
}

double absolutePeak (const double* samples, juce::int64 count) noexcept
{
    double peak = 0.0;

    while (count > 0)
    {
        const int chunk = (int) std::min<juce::int64> (count, std::numeric_limits<int>::max());
        const auto range = juce::FloatVectorOperations::findMinAndMax (samples, chunk);
        peak = std::max ({ peak, -range.getStart(), range.getEnd() });
        samples += chunk;
        count -= chunk;
    }

    return peak;
}

// Largest absolute interpolated value between the samples window[11] and
// window[12], where window holds the 24 samples around the gap.
template <int Factor>
inline double gapPeak (const double* window, const InterpolationTable<Factor>& table) noexcept
{
    constexpr int positions = InterpolationTable<Factor>::positions;
    double sums[positions] {};

    for (int j = 0; j < tapCount; ++j)
    {
        const double sample = window[j];

        for (int i = 0; i < positions; ++i)
            sums[i] += table.byTap[j][i] * sample;
    }

    double peak = 0.0;

    for (int i = 0; i < positions; ++i)
        peak = std::max (peak, std::abs (sums[i]));

    return peak;
}

// The most any position of the gap can reach: the central taps' sums
// exactly, signs and all, plus `outer`, a bound on what the outer taps can
// add. Costs a third of gapPeak, and on smooth signals is nearly as tight.
template <int Factor>
inline double centralBound (const double* window, const InterpolationTable<Factor>& table, double outer) noexcept
{
    constexpr int positions = InterpolationTable<Factor>::positions;
    double sums[positions] {};

    for (int j = firstCentralTap; j < firstCentralTap + centralTaps; ++j)
    {
        const double sample = window[j];

        for (int i = 0; i < positions; ++i)
            sums[i] += table.byTap[j][i] * sample;
    }

    double largest = 0.0;

    for (int i = 0; i < positions; ++i)
        largest = std::max (largest, std::abs (sums[i]));

    return largest + outer;
}

// The largest magnitude among `count` samples, in vector steps (a plain
// loop is one dependent comparison per sample).
inline double loudestOf (const double* x, int count) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (x, count);
    return std::max (-range.getStart(), range.getEnd());
}

// Rounding in the filter sums is many orders of magnitude below this, so a
// gap whose bound, enlarged by it, stays below the peak cannot reach the peak.
constexpr double boundMargin = 1.0 + 1.0e-9;

// The true peak, found exactly as evaluating the filter at every gap would
// find it, but evaluating only gaps that can raise the running peak. A gap is
// skipped when a bound on every value the filter can produce there stays
// below the running peak: first for a block of gaps at once (the loudest
// sample in reach times the sum of the tap magnitudes), then for each gap
// from the loudest sample of its centre, then from the central taps' exact
// sums.
template <int Factor>
double truePeakWith (const double* x, juce::int64 count, double samplePeak, const InterpolationTable<Factor>& table) noexcept
{
    constexpr int blockGaps = 32;
    constexpr int reach = blockGaps + tapCount - 1; // samples in the windows of one block's gaps
    static_assert (reach <= 64);
    static_assert (tapsBeforeGap <= blockGaps && tapCount - tapsBeforeGap + blockGaps <= 2 * blockGaps,
                   "a block's reach lies within it and its two neighbours");

    const auto chunkLoudest = [x, count] (juce::int64 chunk)
    {
        const auto start = chunk * blockGaps;
        return start < count ? loudestOf (x + start, (int) std::min<juce::int64> (blockGaps, count - start)) : 0.0;
    };

    double peak = samplePeak;
    double padded[64] {};

    // The loudest samples of the block before, this one and the next: the
    // reach of this block's gaps lies within those three.
    double previous = 0.0, current = chunkLoudest (0), next = chunkLoudest (1);

    for (juce::int64 blockStart = 0; blockStart < count;
         blockStart += blockGaps, previous = current, current = next, next = chunkLoudest (blockStart / blockGaps + 2))
    {
        if (std::max ({ previous, current, next }) * table.magnitudeSum * boundMargin < peak)
            continue;

        // The block's samples, silence beyond either end of the channel.
        const auto first = blockStart - tapsBeforeGap;
        const double* window = padded;

        if (first >= 0 && first + reach <= count)
        {
            window = x + first;
        }
        else
        {
            for (int n = 0; n < reach; ++n)
            {
                const auto index = first + n;
                padded[n] = index >= 0 && index < count ? x[index] : 0.0;
            }
        }

        const double loudest = std::max ({ previous, current, next });
        const double outer = table.outerMagnitudeSum * loudest;
        const int gapsInBlock = (int) std::min<juce::int64> (blockGaps, count - blockStart);

        if constexpr (Factor == 2)
        {
            // One position per gap: the central sums of all the block's gaps
            // side by side, in vector steps, cost less than sorting out which
            // gaps need them.
            double central[blockGaps] {};

            for (int j = firstCentralTap; j < firstCentralTap + centralTaps; ++j)
            {
                const double coefficient = table.byTap[j][0];

                for (int gap = 0; gap < blockGaps; ++gap)
                    central[gap] += coefficient * window[gap + j];
            }

            for (int gap = 0; gap < gapsInBlock; ++gap)
                if ((std::abs (central[gap]) + outer) * boundMargin >= peak)
                    peak = std::max (peak, gapPeak (window + gap, table));
        }
        else
        {
            // A gap can reach the peak only when a sample of its centre is
            // loud enough for the central taps to make up what the outer
            // ones, at most the block's loudest sample, cannot.
            const double centralThreshold = (peak / boundMargin - outer) / table.centralMagnitudeSum;

            // The loudest of every four samples in reach, in two vector passes.
            double magnitude[64], pairs[64], fours[64];

            for (int n = 0; n < reach; ++n)
                magnitude[n] = std::abs (window[n]);

            for (int n = 0; n + 1 < reach; ++n)
                pairs[n] = std::max (magnitude[n], magnitude[n + 1]);

            for (int n = 0; n + 3 < reach; ++n)
                fours[n] = std::max (pairs[n], pairs[n + 2]);

            for (int gap = 0; gap < gapsInBlock; ++gap)
            {
                const double centreLoudest = std::max (fours[gap + firstCentralTap], fours[gap + firstCentralTap + 4]);

                if (centreLoudest >= centralThreshold
                    && centralBound (window + gap, table, outer) * boundMargin >= peak)
                    peak = std::max (peak, gapPeak (window + gap, table));
            }
        }
    }

    return peak;
}

} // namespace

double LevelAnalyser::measureSamplePeak (const juce::AudioBuffer<double>& buffer) noexcept
{
    double peak = 0.0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = std::max (peak, absolutePeak (buffer.getReadPointer (channel), buffer.getNumSamples()));

    return peak;
}

LevelMeasurement LevelAnalyser::measure (const juce::AudioBuffer<double>& buffer, PeakMode mode, int oversampling) noexcept
{
    LevelMeasurement result;

    if (buffer.getNumChannels() == 0)
        return result;

    result.samplePeak = measureSamplePeak (buffer);
    result.truePeak = result.samplePeak;

    if (mode != PeakMode::truePeak || result.samplePeak <= 0.0)
        return result;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        result.truePeak = std::max (result.truePeak,
                                    measureTruePeakChannel (buffer.getReadPointer (channel), buffer.getNumSamples(), oversampling));

    return result;
}

double LevelAnalyser::measureTruePeakChannel (const double* samples, juce::int64 count, int oversampling) noexcept
{
    if (samples == nullptr || count <= 0)
        return 0.0;

    const double samplePeak = absolutePeak (samples, count);

    if (samplePeak <= 0.0)
        return 0.0;

    const auto& tables = interpolationTables();

    switch (factorForSetting (oversampling))
    {
        case 2:  return truePeakWith (samples, count, samplePeak, tables.x2);
        case 4:  return truePeakWith (samples, count, samplePeak, tables.x4);
        default: return truePeakWith (samples, count, samplePeak, tables.x8);
    }
}

juce::int64 LevelAnalyser::countClippedSamples (const juce::AudioBuffer<double>& buffer, double level) noexcept
{
    juce::int64 clipped = 0;
    const int frames = buffer.getNumSamples();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const double* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < frames; ++i)
            clipped += std::abs (samples[i]) >= level ? 1 : 0;
    }

    return clipped;
}

} // namespace brenlow
