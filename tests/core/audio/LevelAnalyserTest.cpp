#include "core/audio/LevelAnalyser.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace brenlow
{
namespace
{

using test::sineBuffer;

constexpr double pi = juce::MathConstants<double>::pi;

TEST (LevelAnalyserSamplePeak, TakesTheLargestMagnitudeOverAllChannels)
{
    juce::AudioBuffer<double> buffer (3, 4);
    buffer.clear();
    buffer.setSample (0, 1, 0.25);
    buffer.setSample (1, 3, -0.75); // the largest value is a negative one
    buffer.setSample (2, 0, 0.5);

    EXPECT_DOUBLE_EQ (LevelAnalyser::measureSamplePeak (buffer), 0.75);
}

TEST (LevelAnalyserSamplePeak, IsZeroForEmptyBuffers)
{
    EXPECT_EQ (LevelAnalyser::measureSamplePeak (juce::AudioBuffer<double>()), 0.0);
    EXPECT_EQ (LevelAnalyser::measureSamplePeak (juce::AudioBuffer<double> (2, 0)), 0.0);
}

TEST (LevelAnalyserMeasure, QuarterRateSineAt45DegreesHasItsTruePeakBetweenTheSamples)
{
    // Samples land on +-0.7071 while the waveform between them reaches 1.0.
    const auto buffer = sineBuffer (2, 4800, 0.25, pi / 4.0, 1.0, 64);

    for (int oversampling : { 2, 4, 8 })
    {
        SCOPED_TRACE (oversampling);
        const auto level = LevelAnalyser::measure (buffer, PeakMode::truePeak, oversampling);
        EXPECT_NEAR (level.samplePeak, std::sqrt (0.5), 1.0e-9);
        EXPECT_NEAR (level.truePeak, 1.0, 1.0e-3);
    }
}

TEST (LevelAnalyserMeasure, SamplePeakModeReportsTheSamplePeakAsTruePeak)
{
    const auto buffer = sineBuffer (1, 4800, 0.25, pi / 4.0, 1.0, 64);
    const auto level = LevelAnalyser::measure (buffer, PeakMode::samplePeak, 4);

    EXPECT_NEAR (level.samplePeak, std::sqrt (0.5), 1.0e-9);
    EXPECT_EQ (level.truePeak, level.samplePeak);
}

TEST (LevelAnalyserMeasure, SilenceAndEmptyBuffersMeasureZero)
{
    juce::AudioBuffer<double> silent (2, 1000);
    silent.clear();

    for (const auto& buffer : { silent, juce::AudioBuffer<double>(), juce::AudioBuffer<double> (2, 0) })
    {
        const auto level = LevelAnalyser::measure (buffer, PeakMode::truePeak, 4);
        EXPECT_EQ (level.samplePeak, 0.0);
        EXPECT_EQ (level.truePeak, 0.0);
    }
}

TEST (LevelAnalyserMeasure, TruePeakIsTheLoudestChannelAndNeverBelowTheSamplePeak)
{
    // Left: a single full-scale impulse, whose interpolation never exceeds it.
    // Right: a quiet quarter-rate sine at 45 degrees whose true peak is 0.5.
    juce::AudioBuffer<double> buffer (2, 2000);
    buffer.clear();
    buffer.setSample (0, 1000, 0.9);
    buffer.copyFrom (1, 0, sineBuffer (1, 2000, 0.25, pi / 4.0, 0.5, 64), 0, 0, 2000);

    const auto level = LevelAnalyser::measure (buffer, PeakMode::truePeak, 8);
    EXPECT_DOUBLE_EQ (level.samplePeak, 0.9);
    EXPECT_DOUBLE_EQ (level.truePeak, 0.9);

    buffer.applyGain (0, 0, 2000, 0.5); // impulse down to 0.45: the sine's 0.5 now leads
    const auto quieter = LevelAnalyser::measure (buffer, PeakMode::truePeak, 8);
    EXPECT_DOUBLE_EQ (quieter.samplePeak, 0.45);
    EXPECT_NEAR (quieter.truePeak, 0.5, 1.0e-3);
}

// Sines whose crests lie `peakOffset` of a sample after a sample point, so they
// fall on the oversampling grid: the measured true peak must equal the
// amplitude. The periods are chosen so that the troughs lie as far from the
// samples as the crests, which gives the sample peak. The accepted error, 1e-3 (under 0.01 dB), is the ripple of the
// 24-tap interpolation filter up to a quarter of the sample rate.
struct OnGridCase
{
    double cyclesPerSample;
    double peakOffset; // fraction of a sample after the nearest sample point
    int oversampling;
    double amplitude;
};

class LevelAnalyserTruePeakTable : public ::testing::TestWithParam<OnGridCase>
{
};

TEST_P (LevelAnalyserTruePeakTable, FindsTheCrestBetweenSamples)
{
    const auto c = GetParam();
    // The crest at time t = peakOffset (and every period after it).
    const double phase = pi / 2.0 - 2.0 * pi * c.cyclesPerSample * c.peakOffset;
    const auto buffer = sineBuffer (1, 9600, c.cyclesPerSample, phase, c.amplitude, 256);

    const double nearestSample = std::min (c.peakOffset, 1.0 - c.peakOffset);
    const double expectedSamplePeak = c.amplitude * std::cos (2.0 * pi * c.cyclesPerSample * nearestSample);
    const auto level = LevelAnalyser::measure (buffer, PeakMode::truePeak, c.oversampling);

    EXPECT_NEAR (level.samplePeak, expectedSamplePeak, 1.0e-6);
    EXPECT_NEAR (level.truePeak, c.amplitude, 1.0e-3 * c.amplitude);
}

INSTANTIATE_TEST_SUITE_P (KnownSines, LevelAnalyserTruePeakTable,
                          ::testing::Values (OnGridCase { 0.25, 0.5, 2, 1.0 },     // fs/4, 45 degrees
                                             OnGridCase { 0.25, 0.5, 4, 1.0 },
                                             OnGridCase { 0.25, 0.25, 4, 1.0 },    // fs/4, 67.5 degrees
                                             OnGridCase { 0.25, 0.125, 8, 0.5 },
                                             OnGridCase { 0.125, 0.5, 2, 1.0 },    // fs/8
                                             OnGridCase { 0.125, 0.375, 8, 0.8 },
                                             OnGridCase { 1.0 / 6.0, 0.5, 4, 1.0 }, // fs/6
                                             OnGridCase { 0.2, 0.25, 8, 1.0 },     // fs/5
                                             OnGridCase { 0.02, 0.5, 2, 1.0 },     // a low tone
                                             OnGridCase { 1.0 / 3.0, 0.25, 4, 1.0 })); // above fs/4

TEST (LevelAnalyserMeasure, OffGridCrestsAreFoundWithinTheGridSpacing)
{
    // 997 Hz at 44.1 kHz never repeats its phase, so crests fall everywhere
    // between samples; the finest grid (8x) must land within 1/16 sample of
    // one of them: at most cos(pi * f / (8 fs)) below the amplitude.
    const double f = 997.0 / 44100.0;
    const auto buffer = sineBuffer (2, 44100, f, 0.3, 0.9, 512);
    const auto level = LevelAnalyser::measure (buffer, PeakMode::truePeak, 8);

    EXPECT_LE (level.truePeak, 0.9 * (1.0 + 1.0e-3));
    EXPECT_GE (level.truePeak, 0.9 * std::cos (pi * f / 8.0) - 1.0e-3);
    EXPECT_GE (level.truePeak, level.samplePeak);
}

TEST (LevelAnalyserMeasure, OversamplingSettingsMapOntoFactorsTwoFourAndEight)
{
    // A crest a quarter of a sample after a sample point: factor 2 only sees
    // the midpoint, factors 4 and 8 see the crest itself, and 8 also sees
    // 1/8, which a crest at 1/8 separates from 4.
    const auto quarter = sineBuffer (1, 4800, 0.25, pi / 2.0 - 2.0 * pi * 0.25 * 0.25, 1.0, 64);
    const auto eighth = sineBuffer (1, 4800, 0.25, pi / 2.0 - 2.0 * pi * 0.25 * 0.125, 1.0, 64);

    const auto truePeak = [] (const juce::AudioBuffer<double>& b, int setting)
    { return LevelAnalyser::measure (b, PeakMode::truePeak, setting).truePeak; };

    for (int setting : { -5, 0, 1, 2 })
        EXPECT_EQ (truePeak (quarter, setting), truePeak (quarter, 2)) << setting;
    EXPECT_LT (truePeak (quarter, 2), 0.95);

    for (int setting : { 3, 4 })
        EXPECT_EQ (truePeak (eighth, setting), truePeak (eighth, 4)) << setting;
    EXPECT_LT (truePeak (eighth, 4), 0.99);

    for (int setting : { 5, 8, 16 })
        EXPECT_NEAR (truePeak (eighth, setting), 1.0, 1.0e-3) << setting;
}

TEST (LevelAnalyserTruePeakChannel, HandlesNullEmptyAndSilentInput)
{
    const double silence[4] {};
    EXPECT_EQ (LevelAnalyser::measureTruePeakChannel (nullptr, 10, 4), 0.0);
    EXPECT_EQ (LevelAnalyser::measureTruePeakChannel (silence, 0, 4), 0.0);
    EXPECT_EQ (LevelAnalyser::measureTruePeakChannel (silence, -3, 4), 0.0);
    EXPECT_EQ (LevelAnalyser::measureTruePeakChannel (silence, 4, 4), 0.0);
}

TEST (LevelAnalyserTruePeakChannel, ReadsNothingOutsideTheChannelAtEitherEnd)
{
    // Loud samples at both ends: the interpolation windows reach past the
    // channel, where only silence may be assumed (sanitizer builds check the
    // reads). Two equal samples in a row overshoot between them.
    const double samples[3] { 1.0, 1.0, -0.2 };
    const double peak = LevelAnalyser::measureTruePeakChannel (samples, 3, 8);
    EXPECT_GT (peak, 1.0);
    EXPECT_LT (peak, 1.3);

    const double single[1] { -0.6 };
    EXPECT_NEAR (LevelAnalyser::measureTruePeakChannel (single, 1, 4), 0.6, 1.0e-12);
}

// The true peak as the filter gives it when it is evaluated at every
// position of every gap: 24 windowed-sinc taps per position (Blackman-Harris,
// each row normalised to unity gain), silence beyond either end.
double everyGapTruePeak (const std::vector<double>& x, int factor)
{
    double peak = 0.0;

    for (double sample : x)
        peak = std::max (peak, std::abs (sample));

    for (int i = 1; i < factor; ++i)
    {
        const double f = (double) i / (double) factor;
        double row[24];
        double sum = 0.0;

        for (int j = 0; j < 24; ++j)
        {
            const double d = f - (double) (j - 11);
            const double theta = 2.0 * pi * (d / 24.0 + 0.5);
            const double window = 0.35875 - 0.48829 * std::cos (theta) + 0.14128 * std::cos (2.0 * theta)
                                  - 0.01168 * std::cos (3.0 * theta);
            row[j] = std::sin (pi * d) / (pi * d) * window;
            sum += row[j];
        }

        for (auto& coefficient : row)
            coefficient /= sum;

        const auto count = (juce::int64) x.size();

        for (juce::int64 k = 0; k < count; ++k)
        {
            double value = 0.0;

            for (int j = 0; j < 24; ++j)
                if (const auto index = k - 11 + j; index >= 0 && index < count)
                    value += row[j] * x[(size_t) index];

            peak = std::max (peak, std::abs (value));
        }
    }

    return peak;
}

double measuredTruePeak (const std::vector<double>& x, int factor)
{
    return LevelAnalyser::measureTruePeakChannel (x.data(), (juce::int64) x.size(), factor);
}

TEST (LevelAnalyserTruePeakChannel, NearNyquistPeakBetweenQuietSamplesIsFound)
{
    // A half-scale tone at the Nyquist rate whose phase inverts every 64
    // samples, the two samples at each inversion at 0.45 of the rest. The
    // largest inter-sample value lies between those two quiet samples, far
    // below half the peak; every other gap reads up to 2.3 dB lower.
    std::vector<double> x (1024);

    for (size_t n = 0; n < x.size(); ++n)
    {
        const double phase = ((n / 64) % 2 == 0) ? 1.0 : -1.0;
        const double level = (n % 64 == 0 || n % 64 == 63) ? 0.45 : 1.0;
        x[n] = 0.5 * phase * level * (n % 2 == 0 ? 1.0 : -1.0);
    }

    for (int factor : { 2, 4, 8 })
    {
        const double reference = everyGapTruePeak (x, factor);
        EXPECT_GT (reference, 0.69) << factor;
        EXPECT_NEAR (measuredTruePeak (x, factor), reference, 1.0e-12) << factor;
    }
}

TEST (LevelAnalyserTruePeakChannel, MatchesEveryGapEvaluatedOnVariedSignals)
{
    // Noise, noise moved up to the Nyquist rate, sparse clicks and lengths
    // around the block and filter sizes: skipping gaps never changes the result.
    juce::Random random (106);
    std::vector<std::vector<double>> signals;

    for (int length : { 1, 5, 23, 24, 31, 32, 33, 55, 64, 65, 100, 1000, 4099 })
    {
        std::vector<double> noise ((size_t) length), nyquist ((size_t) length), clicks ((size_t) length);
        double smooth = 0.0;

        for (size_t n = 0; n < (size_t) length; ++n)
        {
            noise[n] = random.nextDouble() * 2.0 - 1.0;
            smooth += 0.3 * (noise[n] - smooth);
            nyquist[n] = (n % 2 == 0 ? 0.8 : -0.8) * smooth;
            clicks[n] = random.nextInt (40) == 0 ? (random.nextDouble() - 0.5) : 0.01 * noise[n];
        }

        signals.push_back (noise);
        signals.push_back (nyquist);
        signals.push_back (clicks);
    }

    for (size_t s = 0; s < signals.size(); ++s)
        for (int factor : { 2, 4, 8 })
            EXPECT_NEAR (measuredTruePeak (signals[s], factor), everyGapTruePeak (signals[s], factor), 1.0e-12)
                << "signal " << s << " of length " << signals[s].size() << ", factor " << factor;
}

TEST (LevelAnalyserClipping, CountsSamplesAtOrBeyondTheLevelInEveryChannel)
{
    juce::AudioBuffer<double> buffer (2, 5);
    const double left[5] { 1.0, -1.0, 0.999999, 1.2, 0.0 };
    const double right[5] { -1.5, 0.5, 1.0, -0.99, 1.0 };
    buffer.copyFrom (0, 0, left, 5);
    buffer.copyFrom (1, 0, right, 5);

    EXPECT_EQ (LevelAnalyser::countClippedSamples (buffer, 1.0), 6);
    EXPECT_EQ (LevelAnalyser::countClippedSamples (buffer, 1.1), 2);
    EXPECT_EQ (LevelAnalyser::countClippedSamples (juce::AudioBuffer<double>(), 1.0), 0);
}

} // namespace
} // namespace brenlow
