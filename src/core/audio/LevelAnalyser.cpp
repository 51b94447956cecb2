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

// One table per oversampling factor: for each tap j, the coefficients of the
// N - 1 intermediate positions i / N. Stored tap-major so that all positions of
// one gap accumulate side by side from a single read of each sample.
template <int Factor>
struct InterpolationTable
{
    static constexpr int positions = Factor - 1;
    double byTap[tapCount][positions] {};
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

// True when any of the `count` samples has a magnitude of at least `loud`;
// written as a flag reduction so that it compiles to vector compares.
inline bool anyLoud (const double* x, int count, double loud) noexcept
{
    int found = 0;

    for (int i = 0; i < count; ++i)
        found |= std::abs (x[i]) >= loud ? 1 : 0;

    return found != 0;
}

template <int Factor>
inline void examineGap (const double* x, juce::int64 count, juce::int64 k, const InterpolationTable<Factor>& table, double& peak) noexcept
{
    if (k >= tapsBeforeGap && k + (tapCount - tapsBeforeGap) <= count)
    {
        peak = std::max (peak, gapPeak (x + (k - tapsBeforeGap), table));
        return;
    }

    // Near either end: samples outside the channel count as silence.
    double window[tapCount];

    for (int j = 0; j < tapCount; ++j)
    {
        const juce::int64 index = k - tapsBeforeGap + j;
        window[j] = (index >= 0 && index < count) ? x[index] : 0.0;
    }

    peak = std::max (peak, gapPeak (window, table));
}

template <int Factor>
double truePeakWith (const double* x, juce::int64 count, double samplePeak, const InterpolationTable<Factor>& table) noexcept
{
    // Only gaps next to a sample of at least half the channel's peak can hold
    // an inter-sample peak above it; everything quieter is skipped, a block
    // of gaps at a time where no sample in reach is loud.
    constexpr int blockGaps = 32;
    const double loud = samplePeak * 0.5;
    double peak = samplePeak;

    for (juce::int64 blockStart = 0; blockStart < count; blockStart += blockGaps)
    {
        const juce::int64 blockEnd = std::min (blockStart + blockGaps, count);
        // Gap k lies between samples k and k + 1, so the block reaches sample blockEnd.
        const juce::int64 lastSample = std::min (blockEnd, count - 1);

        if (! anyLoud (x + blockStart, (int) (lastSample - blockStart + 1), loud))
            continue;

        for (juce::int64 k = blockStart; k < blockEnd; ++k)
        {
            const bool nextIsLoud = k + 1 < count && std::abs (x[k + 1]) >= loud;

            if (std::abs (x[k]) >= loud || nextIsLoud)
                examineGap (x, count, k, table, peak);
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
