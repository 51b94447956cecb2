/*
 * Turns audio into a grid of dB levels for drawing. A buffer or a file is first reduced to one
 * mono signal. analyse then slices that signal into evenly spaced Hann-windowed frames, runs each
 * frame through forwardFft, and stores the clamped magnitudes of the lower half of the spectrum
 * column by column. The file path keeps only every step-th frame, so analyse sees a shorter signal
 * at a reduced rate; the true duration is written back afterwards.
 */
#include "core/audio/Spectrogram.h"

#include "core/audio/AudioFileReader.h"

#include <cmath>

namespace brenlow
{
namespace
{
// This is the lowest level stored: zero magnitudes and anything quieter are clamped to it, and
// valueAt returns it out of range.
constexpr float floorLevelDb = -90.0f;
constexpr int smallestOrder = 6;
constexpr int largestOrder = 14;
constexpr int fewestColumns = 16;
constexpr int mostColumns = 4000;

int fftSizeForOrder (int requestedOrder) noexcept
{
    // Orders below 7 fall to 6 and orders above 14 fall to 14: order 3 gives 64 points, 10 gives
    // 1024, and 20 gives 16384.
    const int order = requestedOrder < 7 ? smallestOrder : std::min (requestedOrder, largestOrder);
    return 1 << order;
}

int clampColumns (int requested) noexcept
{
    return juce::jlimit (fewestColumns, mostColumns, requested);
}

bool isPowerOfTwo (size_t n) noexcept
{
    // n & (n - 1) clears the lowest set bit, so it is 0 only when a single bit is set; 0 and 1 are
    // refused.
    return n >= 2 && (n & (n - 1)) == 0;
}

// The spectrogram of a mono signal at `rate`.
SpectrogramData analyse (const std::vector<float>& signal, double rate, int fftOrder, int requestedColumns)
{
    SpectrogramData data;
    data.floorDb = floorLevelDb;

    // The comparison is negated so that a NaN rate also returns the empty result.
    if (! (rate > 0.0))
        return data;

    const int size = fftSizeForOrder (fftOrder);
    const auto samples = (juce::int64) signal.size();

    if (samples < size)
        return data;

    const int wanted = clampColumns (requestedColumns);
    // The hop spreads the wanted columns over the possible FFT starts, and wanted is at least 16,
    // so the divisor is never 0. With 1030 samples, 1024 points and 16 columns, (1030 - 1024) / 15
    // is 0, raised to 1, and the next line then allows only 7 columns.
    const auto hop = std::max ((juce::int64) 1, (samples - size) / (wanted - 1));
    data.columns = (int) std::min ((juce::int64) wanted, (samples - size) / hop + 1);
    data.bins = size / 2;
    data.fftSize = size;
    data.sampleRate = rate;
    data.durationSeconds = (double) samples / rate;
    data.values.assign ((size_t) data.columns * (size_t) data.bins, floorLevelDb);

    const double twoPi = juce::MathConstants<double>::twoPi;
    std::vector<double> window ((size_t) size);
    for (int j = 0; j < size; ++j)
        window[(size_t) j] = 0.5 * (1.0 - std::cos (twoPi * (double) j / (double) (size - 1)));

    std::vector<double> real ((size_t) size), imaginary ((size_t) size);
    // With 2/N scaling, an unwindowed unit sine centred on a bin reads magnitude 1, that is 0 dB.
    const double magnitudeScale = 2.0 / (double) size;

    for (int column = 0; column < data.columns; ++column)
    {
        const auto first = (juce::int64) column * hop;
        const auto available = (int) std::min ((juce::int64) size, samples - first);

        for (int j = 0; j < available; ++j)
            real[(size_t) j] = (double) signal[(size_t) (first + j)] * window[(size_t) j];
        // The tail is zero-padded where fewer than size samples remain, and both arrays are reset
        // because forwardFft works in place.
        std::fill (real.begin() + available, real.end(), 0.0);
        std::fill (imaginary.begin(), imaginary.end(), 0.0);

        forwardFft (real, imaginary);

        float* levels = data.values.data() + (size_t) column * (size_t) data.bins;
        // Only the first size/2 bins are kept, since for a real input the upper half mirrors them.
        for (int b = 0; b < data.bins; ++b)
        {
            const double magnitude = std::sqrt (real[(size_t) b] * real[(size_t) b] + imaginary[(size_t) b] * imaginary[(size_t) b])
                                   * magnitudeScale;
            // For example, magnitude 0.001 gives 20 × -3 = -60 dB; levels are then clamped to -90
            // ... 0.
            const double level = magnitude > 0.0 ? 20.0 * std::log10 (magnitude) : (double) floorLevelDb;
            levels[b] = (float) juce::jlimit ((double) floorLevelDb, 0.0, level);
        }
    }

    return data;
}
} // namespace

float SpectrogramData::valueAt (int column, int bin) const noexcept
{
    if (column < 0 || column >= columns || bin < 0 || bin >= bins)
        return floorDb;

    const auto index = (size_t) column * (size_t) bins + (size_t) bin;
    return index < values.size() ? values[index] : floorDb;
}

double SpectrogramData::frequencyForBin (int bin) const noexcept
{
    if (fftSize == 0)
        return 0.0;

    // At 48000 Hz with 1024 points, bin 0 maps to 23.4375 Hz and bin 10 to 492.1875 Hz.
    return ((double) bin + 0.5) * sampleRate / (double) fftSize;
}

int SpectrogramData::binForFrequency (double hz) const noexcept
{
    if (fftSize <= 0 || ! (sampleRate > 0.0))
        return -1;

    // 1000 Hz at 48000 Hz with 1024 points gives 21.33, which rounds to bin 21.
    const double bin = std::round ((double) fftSize * hz / sampleRate); // halves away from zero

    // The comparison is negated so that a NaN frequency, negative results and bins past the last
    // all give -1.
    if (! (bin >= 0.0 && bin <= (double) (bins - 1)))
        return -1;

    return (int) bin;
}

void forwardFft (std::vector<double>& real, std::vector<double>& imaginary)
{
    const size_t n = real.size();

    if (n != imaginary.size() || ! isPowerOfTwo (n))
    {
        jassertfalse; // needs two vectors of one power-of-two length
        return;
    }

    // This is the bit-reversal permutation: j counts with its bits reversed, clearing high bits
    // while they are set and then setting the first clear one. For n = 8, i = 1, 3 and 6 give j =
    // 4, 6 and 3. Swapping only when i < j exchanges each pair once.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;

        if (i < j)
        {
            std::swap (real[i], real[j]);
            std::swap (imaginary[i], imaginary[j]);
        }
    }

    double* re = real.data();
    double* im = imaginary.data();

    // Butterflies run over blocks of doubling length. Within a block, twiddle w starts at 1 and is
    // rotated by exp(-2πi/length) through a complex multiplication after each pair, instead of
    // calling cos and sin again.
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const size_t half = length / 2;
        const double angle = -juce::MathConstants<double>::twoPi / (double) length;
        const double stepRe = std::cos (angle);
        const double stepIm = std::sin (angle);

        for (size_t start = 0; start < n; start += length)
        {
            double wRe = 1.0, wIm = 0.0;

            for (size_t k = 0; k < half; ++k)
            {
                const size_t a = start + k;
                const size_t b = a + half;
                const double tRe = wRe * re[b] - wIm * im[b];
                const double tIm = wRe * im[b] + wIm * re[b];
                re[b] = re[a] - tRe;
                im[b] = im[a] - tIm;
                re[a] += tRe;
                im[a] += tIm;

                const double nextRe = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = nextRe;
            }
        }
    }
}

SpectrogramData computeSpectrogram (const juce::AudioBuffer<double>& buffer, double sampleRate, int fftOrder, int columns)
{
    const int channels = buffer.getNumChannels();
    const int frames = buffer.getNumSamples();
    // With no channels the signal stays empty, which analyse reports as an empty spectrogram.
    std::vector<float> mono ((size_t) (channels > 0 ? frames : 0), 0.0f);

    if (channels > 0)
    {
        const double share = 1.0 / (double) channels;
        for (int c = 0; c < channels; ++c)
        {
            const double* samples = buffer.getReadPointer (c);
            for (int i = 0; i < frames; ++i)
                mono[(size_t) i] += (float) (samples[i] * share);
        }
    }

    return analyse (mono, sampleRate, fftOrder, columns);
}

SpectrogramData computeSpectrogramFromFile (const juce::File& file, juce::String& error, int fftOrder, int columns)
{
    error.clear();

    const auto opened = openCheckedReader (file, error);
    if (opened == nullptr)
        return {};

    auto& reader = *opened;
    const auto frames = reader.info().lengthInSamples;
    const double fileRate = reader.info().sampleRate;
    const int channels = (int) reader.info().numChannels;

    // Keep every step-th frame, so that about one FFT length per column
    // remains whatever the file's length.
    const auto keptPerColumn = (juce::int64) fftSizeForOrder (fftOrder) * clampColumns (columns);
    // For example, 28,800,000 frames with 1024 points and 1000 columns give a step of 28, so about
    // 1,028,572 frames are kept at 48000 / 28 ≈ 1714 Hz. A file shorter than that keeps every
    // frame.
    const auto step = std::max ((juce::int64) 1, frames / keptPerColumn);

    std::vector<float> kept;
    kept.reserve ((size_t) (frames / step + 1));

    const int blockFrames = (int) std::min ((juce::int64) reader.blockFrames(), frames);
    juce::AudioBuffer<float> block (channels, blockFrames);
    const float share = 1.0f / (float) channels;

    for (juce::int64 start = 0; start < frames;)
    {
        const int count = (int) std::min ((juce::int64) blockFrames, frames - start);

        // A failed read ends the reading; what came before is analysed.
        if (! reader.read (block.getArrayOfWritePointers(), channels, start, count))
            break;

        // This is the first multiple of step at or after start, so kept frames stay on one grid
        // across blocks: with step 28 and start 4096 it is 4116.
        const auto firstKept = (start + step - 1) / step * step;

        for (auto frame = firstKept; frame < start + count; frame += step)
        {
            const auto offset = (int) (frame - start);
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += block.getSample (c, offset) * share;
            kept.push_back (sum);
        }

        start += count;
    }

    // The decimated rate is passed so that bin frequencies match the kept samples. The duration is
    // then replaced, because analyse derives it from the kept count, which is rounded to whole
    // steps.
    auto data = analyse (kept, fileRate / (double) step, fftOrder, columns);
    data.durationSeconds = (double) frames / fileRate;
    return data;
}

} // namespace brenlow
