/*
 * Tests the in-place forward FFT against a direct DFT, and then the spectrogram built on it. The
 * spectrogram checks cover how FFT order and column count are clamped, the dB levels a windowed
 * sine and silence give, and the column, bin and frequency lookups on SpectrogramData. They also
 * cover the file path, which may decimate long inputs before analysis. computeSpectrogramFromFile
 * is checked against computeSpectrogram run on the same decoded samples, so both paths must agree
 * value for value when nothing is decimated. Each empty or failed result checked here is expected
 * to carry a −90 dB floor.
 */
#include "core/audio/Spectrogram.h"

#include "core/audio/AudioIO.h"

#include "AudioTestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// Fills every channel with the same sine, sample i being amplitude·sin(2π·f·i/rate); at 3000 Hz
// and 48000 Hz that is one cycle every 16 samples.
juce::AudioBuffer<double> sine (int channels, int frames, double frequency, double rate, double amplitude = 1.0)
{
    juce::AudioBuffer<double> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, amplitude * std::sin (2.0 * pi * frequency * i / rate));
    return buffer;
}
} // namespace

TEST (ForwardFft, MatchesADirectTransformOnRandomInput)
{
    // A fixed seed keeps the random input, and so the measured error, the same on every run.
    juce::Random random (11);

    // The direct sum below costs n² complex multiplies, about 16.8 million at 4096 points.
    for (const size_t n : { 2u, 4u, 8u, 64u, 1024u, 4096u })
    {
        std::vector<double> re (n), im (n);
        for (size_t i = 0; i < n; ++i)
        {
            re[i] = random.nextDouble() * 2.0 - 1.0;
            im[i] = random.nextDouble() * 2.0 - 1.0;
        }

        // The direct sum, in extended precision.
        std::vector<std::complex<long double>> roots (n);
        for (size_t m = 0; m < n; ++m)
            roots[m] = std::polar (1.0L, -2.0L * 3.14159265358979323846264338327950288L * (long double) m / (long double) n);

        std::vector<std::complex<long double>> expected (n);
        for (size_t k = 0; k < n; ++k)
            for (size_t j = 0; j < n; ++j)
                expected[k] += std::complex<long double> (re[j], im[j]) * roots[(j * k) % n];

        forwardFft (re, im);

        long double errorEnergy = 0.0L, energy = 0.0L;
        for (size_t k = 0; k < n; ++k)
        {
            errorEnergy += std::norm (expected[k] - std::complex<long double> (re[k], im[k]));
            energy += std::norm (expected[k]);
        }

        // The error is relative to the spectrum's total energy, so it does not grow with n merely
        // because the outputs get larger.
        const double relativeError = (double) std::sqrt (errorEnergy / energy);
        EXPECT_LT (relativeError, 1.0e-9) << n << " points";
        // Printed as a figure for the test log; it is not an assertion.
        std::cout << "[ figure ] FFT of " << n << " points: relative error " << relativeError << "\n";
    }
}

TEST (ForwardFft, RefusesVectorsItCannotTransform)
{
    // Six points is not a power of two, so both vectors must come back untouched.
    std::vector<double> re { 1, 2, 3, 4, 5, 6 }, im (6, 0.5);
    forwardFft (re, im);
    EXPECT_EQ (re, (std::vector<double> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ (im, std::vector<double> (6, 0.5));

    // Real and imaginary parts of different lengths are refused as well.
    std::vector<double> re4 { 1, 2, 3, 4 }, im8 (8, 0.0);
    forwardFft (re4, im8);
    EXPECT_EQ (re4, (std::vector<double> { 1, 2, 3, 4 }));

    // A single point is left as it is, which equals its own one-point transform.
    std::vector<double> one { 3.0 }, oneIm { 0.0 };
    forwardFft (one, oneIm);
    EXPECT_EQ (one[0], 3.0);
}

TEST (Spectrogram, SizesAreClampedToTheirRanges)
{
    // 100000 frames is enough for every order below, including the largest FFT of 16384 points.
    const auto buffer = sine (1, 100000, 1000.0, 48000.0);

    struct Case { int order, columns, fftSize, expectedColumns; };
    // Order 20 is clamped down to 16384 points and order 3 up to 64; 10000 columns are clamped to
    // 4000 and 2 up to 16, while 100 stays as asked.
    const Case cases[] = {
        { 20, 100, 16384, 100 }, { 3, 100, 64, 100 }, { 6, 100, 64, 100 }, { 7, 100, 128, 100 },
        { 10, 10000, 1024, 4000 }, { 10, 2, 1024, 16 },
    };

    for (const auto& c : cases)
    {
        const auto data = computeSpectrogram (buffer, 48000.0, c.order, c.columns);
        EXPECT_EQ (data.fftSize, c.fftSize) << c.order;
        EXPECT_EQ (data.bins, c.fftSize / 2);
        EXPECT_EQ (data.columns, c.expectedColumns) << c.columns;
        // Values are stored as columns × bins, one half-spectrum per column.
        EXPECT_EQ (data.values.size(), (size_t) data.columns * (size_t) data.bins);
        // The duration reflects the whole input, 100000 / 48000 ≈ 2.083 s, whatever the column
        // count.
        EXPECT_DOUBLE_EQ (data.durationSeconds, 100000 / 48000.0);
    }

    // Too few samples for one FFT, or no usable rate: empty, floor -90 dB.
    for (const auto& data : { computeSpectrogram (sine (1, 1000, 1000.0, 48000.0), 48000.0, 10, 100),
                              computeSpectrogram (buffer, 0.0, 10, 100),
                              computeSpectrogram (juce::AudioBuffer<double>(), 48000.0, 10, 100) })
    {
        EXPECT_TRUE (data.isEmpty());
        EXPECT_EQ (data.columns, 0);
        EXPECT_EQ (data.floorDb, -90.0f);
    }

    // Fewer hops than columns asked for: the columns fit the signal.
    const auto short_ = computeSpectrogram (sine (1, 1034, 1000.0, 48000.0), 48000.0, 10, 100);
    EXPECT_EQ (short_.columns, 11);
}

TEST (Spectrogram, LevelsOfASineAndOfSilence)
{
    // Bin 64 of a 1024-point FFT at 48 kHz: a full-scale sine exactly there
    // reads about -6 dB (the Hann window's coherent gain is left in).
    const double frequency = 64.0 * 48000.0 / 1024.0;
    const auto data = computeSpectrogram (sine (2, 48000, frequency, 48000.0), 48000.0, 10, 50);
    ASSERT_FALSE (data.isEmpty());

    for (int column = 0; column < data.columns; ++column)
    {
        // −6.02 dB is 20·log10(0.5), the Hann window's coherent gain on a full-scale sine.
        EXPECT_NEAR (data.valueAt (column, 64), -6.02, 0.05) << column;
        // Bin 80 lies at 3750 Hz, 750 Hz from the tone, so only leakage reaches it, and the test
        // expects that below −60 dB.
        EXPECT_LT (data.valueAt (column, 80), -60.0f);
        for (int bin = 0; bin < data.bins; ++bin)
        {
            // Every value must lie between the −90 dB floor and 0 dB.
            ASSERT_LE (data.valueAt (column, bin), 0.0f);
            ASSERT_GE (data.valueAt (column, bin), -90.0f);
        }
    }

    juce::AudioBuffer<double> silence (1, 20000);
    silence.clear();
    const auto quiet = computeSpectrogram (silence, 48000.0, 10, 50);
    ASSERT_FALSE (quiet.isEmpty());
    // Pure silence must land exactly on the floor rather than on some log of zero.
    for (const float value : quiet.values)
        ASSERT_EQ (value, -90.0f);

    // Channels are averaged: opposite channels cancel.
    auto opposite = sine (2, 20000, frequency, 48000.0);
    // Channel 1 is inverted, so averaging the two channels gives zero everywhere.
    opposite.applyGain (1, 0, 20000, -1.0);
    for (const float value : computeSpectrogram (opposite, 48000.0, 10, 50).values)
        ASSERT_EQ (value, -90.0f);
}

TEST (Spectrogram, LookUpsByColumnBinAndFrequency)
{
    SpectrogramData data;
    data.columns = 2;
    data.bins = 512;
    data.fftSize = 1024;
    data.sampleRate = 48000.0;
    // Two columns of 512 bins, all −40 dB except index 513, which is column 1, bin 1, since index
    // = column × bins + bin.
    data.values.assign (1024, -40.0f);
    data.values[513] = -3.0f;

    EXPECT_EQ (data.valueAt (1, 1), -3.0f);
    // Any column or bin outside the grid reads as −90 dB instead of indexing out of range.
    EXPECT_EQ (data.valueAt (-1, 0), -90.0f);
    EXPECT_EQ (data.valueAt (2, 0), -90.0f);
    EXPECT_EQ (data.valueAt (0, 512), -90.0f);
    // One bin spans 48000 / 1024 = 46.875 Hz, and bin 0 is expected at half of that.
    EXPECT_DOUBLE_EQ (data.frequencyForBin (0), 23.4375);
    // 1000 / 46.875 = 21.33, which rounds to 21.
    EXPECT_EQ (data.binForFrequency (1000.0), 21);     // 21.33
    EXPECT_EQ (data.binForFrequency (70.3125), 2);     // 1.5 rounds up
    // 23990 / 46.875 ≈ 511.8 rounds to 512, one past the last bin, 511.
    EXPECT_EQ (data.binForFrequency (23990.0), -1);    // past the last bin
    EXPECT_EQ (data.binForFrequency (-100.0), -1);
    // A default SpectrogramData gives 0 Hz for any bin and −1 for any frequency.
    EXPECT_EQ (SpectrogramData().frequencyForBin (3), 0.0);
    EXPECT_EQ (SpectrogramData().binForFrequency (100.0), -1);
}

TEST (SpectrogramFromFile, ShortFileMatchesTheSpectrogramOfItsSamples)
{
    TempFolder folder;
    const auto samples = randomCodes (2, 70000, 24, 12);
    const auto file = folder.child ("take.wav");
    ASSERT_TRUE (writeAudioFile (file, AudioFileKind::wav, samples, 48000.0, 24));

    juce::AudioBuffer<double> buffer;
    juce::String error;
    ASSERT_TRUE (AudioIO::readFile (file, 0.0, buffer, error));

    // 70000 frames with 1024 x 100 to keep: no decimation.
    const auto fromFile = computeSpectrogramFromFile (file, error, 10, 100);
    EXPECT_TRUE (error.isEmpty());
    const auto fromBuffer = computeSpectrogram (buffer, 48000.0, 10, 100);
    ASSERT_EQ (fromFile.columns, fromBuffer.columns);
    EXPECT_EQ (fromFile.sampleRate, 48000.0);
    // Compared exactly, so both paths must analyse the same decoded samples.
    EXPECT_EQ (fromFile.values, fromBuffer.values);
}

TEST (SpectrogramFromFile, LongFileIsDecimated)
{
    TempFolder folder;
    // 10 s at 8 kHz of a 440 Hz tone; 64 points x 16 columns to keep gives a
    // step of 78 frames, so the analysed rate is 8000 / 78.
    const auto file = folder.child ("long.wav");
    juce::AudioBuffer<float> samples (1, 80000);
    for (int i = 0; i < 80000; ++i)
        samples.setSample (0, i, 0.5f * (float) std::sin (2.0 * pi * 440.0 * i / 8000.0));
    ASSERT_TRUE (writeAudioFile (file, AudioFileKind::wav, samples, 8000.0, 16));

    juce::String error;
    const auto data = computeSpectrogramFromFile (file, error, 6, 16);
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (data.fftSize, 64);
    EXPECT_DOUBLE_EQ (data.sampleRate, 8000.0 / 78.0);
    // The duration still counts all 80000 frames at 8 kHz, not the decimated rate.
    EXPECT_DOUBLE_EQ (data.durationSeconds, 10.0);
    EXPECT_EQ (data.columns, 16);
}

TEST (SpectrogramFromFile, UnreadableFileGivesASentence)
{
    TempFolder folder;
    juce::String error;
    // A missing file is reported through the error string and yields an empty result with the
    // usual floor.
    const auto data = computeSpectrogramFromFile (folder.child ("missing.wav"), error, 10, 100);
    EXPECT_TRUE (data.isEmpty());
    EXPECT_EQ (data.floorDb, -90.0f);
    EXPECT_EQ (error, "The file does not exist.");
}
