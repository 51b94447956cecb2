/*
 * Builds min/max envelopes for drawing from a buffer in memory, a whole file, or a stretch of a
 * file, all through one EnvelopeBuilder. A builder is constructed, fed frames in order by add(),
 * either in one call for a buffer or block by block through streamFrames, and then finishInto() is
 * called once, which moves its lists out. streamFrames numbers frames from 0 whatever the file
 * position, so a range maps onto the builder's buckets exactly as a whole file does. After a
 * failed read the builder is still finished, so the envelope keeps what was gathered before the
 * failure.
 */
#include "core/audio/WaveformData.h"

#include "core/audio/AudioFileReader.h"
#include "core/audio/AudioIO.h"

#include <cfloat>
#include <cmath>

namespace brenlow
{
namespace
{
constexpr float clipThreshold = 0.99985f;

const char* const cannotOpenMessage = "The file could not be opened for reading.";
const char* const noAudioMessage = "The file contains no audio.";

// Gathers the per-bucket extremes of a run of frames handed over in pieces,
// optionally counting samples at full scale and their longest run per
// channel. Frame k of `totalFrames` goes to bucket floor(k x n / total).
class EnvelopeBuilder
{
public:
    // Minimums start at FLT_MAX and maximums at -FLT_MAX, so the first sample replaces both and a
    // bucket never reached can be told apart afterwards; an empty clipRuns list turns clip
    // counting off.
    EnvelopeBuilder (int buckets, juce::int64 framesInTotal, int numChannels, bool countClipping)
        : n (buckets), totalFrames (framesInTotal), mins ((size_t) buckets, FLT_MAX), maxs ((size_t) buckets, -FLT_MAX),
          clipRuns (countClipping ? (size_t) numChannels : 0, 0)
    {
    }

    // `count` frames starting at frame `firstFrame` of the whole run.
    template <typename Sample>
    void add (const Sample* const* channels, int numChannels, juce::int64 firstFrame, int count)
    {
        const juce::int64 end = firstFrame + count;

        for (juce::int64 h = firstFrame; h < end;)
        {
            // Example with n = 4 and totalFrames = 10: frame 7 gives 4 x 7 / 10 = 2. The clamp
            // keeps the result at or below n - 1.
            const auto bucket = std::min ((juce::int64) n * h / totalFrames, (juce::int64) n - 1);
            // The first frame of the next bucket, because ceil((b + 1) x total / n) is the
            // smallest frame mapped above b. For bucket 2 of the example this is ceil(30 / 4) = 8,
            // so frames 5 to 7 form one stretch.
            const auto bucketEnd = ((bucket + 1) * totalFrames + n - 1) / n; // ceiling
            const auto stretchEnd = std::min (bucketEnd, end);
            const auto offset = (int) (h - firstFrame);
            const auto length = (int) (stretchEnd - h);

            // One lo/hi pair is shared by every channel, so a bucket's extremes cover all channels
            // together.
            float lo = mins[(size_t) bucket];
            float hi = maxs[(size_t) bucket];

            for (int c = 0; c < numChannels; ++c)
            {
                const Sample* samples = channels[c] + offset;

                for (int i = 0; i < length; ++i)
                {
                    const auto value = (float) samples[i];
                    lo = std::min (lo, value);
                    hi = std::max (hi, value);
                }

                // Clip runs are kept per channel and survive between stretches and pieces, so a
                // run that crosses a bucket or block boundary is counted as one run.
                if (! clipRuns.empty())
                    countClipping (samples, length, c);
            }

            mins[(size_t) bucket] = lo;
            maxs[(size_t) bucket] = hi;
            h = stretchEnd;
        }
    }

    // Moves the gathered lists into the envelope; buckets never reached hold 0.
    void finishInto (WaveformEnvelope& envelope)
    {
        for (size_t b = 0; b < mins.size(); ++b)
        {
            // Only an untouched bucket still has min > max. This happens when there are more
            // buckets than frames, which is possible for computeEnvelope.
            if (mins[b] > maxs[b])
                mins[b] = maxs[b] = 0.0f;

            // The peak starts from the envelope's own value, 0 for a fresh envelope.
            envelope.peak = std::max ({ envelope.peak, std::abs (mins[b]), std::abs (maxs[b]) });
        }

        envelope.mins = std::move (mins);
        envelope.maxs = std::move (maxs);
        envelope.clippedSamples = clipped;
        envelope.longestClipRun = longestRun;
    }

private:
    template <typename Sample>
    void countClipping (const Sample* samples, int length, int channel)
    {
        int run = clipRuns[(size_t) channel];

        for (int i = 0; i < length; ++i)
        {
            if (std::abs ((float) samples[i]) >= clipThreshold)
            {
                ++clipped;
                // The longest run over every channel; runs in different channels are never joined.
                longestRun = std::max (longestRun, ++run);
            }
            else
            {
                run = 0;
            }
        }

        clipRuns[(size_t) channel] = run;
    }

    int n;
    juce::int64 totalFrames;
    std::vector<float> mins, maxs;
    std::vector<int> clipRuns; // current run per channel, carried over between pieces
    juce::int64 clipped = 0;
    int longestRun = 0;
};

// Zero or negative requests give 1 bucket; anything above maxBuckets gives maxBuckets.
int clampBuckets (juce::int64 requested) noexcept
{
    return (int) juce::jlimit ((juce::int64) 1, (juce::int64) WaveformEnvelope::maxBuckets, requested);
}

// Feeds frames [firstFrame, firstFrame + frames) of the file to the builder,
// block by block, numbering them from 0. False when a read failed.
bool streamFrames (AudioFileReader& reader, juce::int64 firstFrame, juce::int64 frames, EnvelopeBuilder& builder)
{
    const int channels = (int) reader.info().numChannels;
    // The block is no longer than the frames wanted, so a short range allocates no more than it
    // needs.
    const int blockFrames = (int) std::min ((juce::int64) reader.blockFrames(), frames);
    juce::AudioBuffer<float> block (channels, blockFrames);

    for (juce::int64 done = 0; done < frames;)
    {
        const int count = (int) std::min ((juce::int64) blockFrames, frames - done);

        // The read uses the file position, but the builder gets `done`, a frame number relative to
        // the range.
        if (! reader.read (block.getArrayOfWritePointers(), channels, firstFrame + done, count))
            return false;

        builder.add (block.getArrayOfReadPointers(), channels, done, count);
        done += count;
    }

    return true;
}

double clampProportion (double p) noexcept
{
    // A NaN fails `p > 0.0` and so gives 0.
    return p > 0.0 ? std::min (p, 1.0) : 0.0; // NaN counts as 0
}
} // namespace

int WaveformEnvelope::bucketForProportion (double proportion) const noexcept
{
    if (isEmpty())
        return 0;

    const int n = numBuckets();
    // With 100 buckets a proportion of 1.0 gives 100, which the limit turns into bucket 99.
    return juce::jlimit (0, n - 1, (int) ((double) n * clampProportion (proportion)));
}

double WaveformEnvelope::firstAudiblePosition (float fraction, double preRollSeconds) const noexcept
{
    // `! (peak > 0.0f)` also rejects a NaN peak.
    if (isEmpty() || ! (peak > 0.0f) || ! (durationSeconds > 0.0))
        return 0.0;

    const float threshold = juce::jlimit (0.0f, 1.0f, fraction) * peak;
    const int n = numBuckets();

    for (int i = 0; i < n; ++i)
    {
        // The comparison is strict, so a fraction of 1 or more matches no bucket and the loop ends
        // with 0.
        if (std::max (std::abs (mins[(size_t) i]), std::abs (maxs[(size_t) i])) > threshold)
        {
            // Example: 1000 buckets over 10 s, first loud bucket 250, pre-roll 0.5 s: 2.5 - 0.5 =
            // 2.0 s, that is 0.2. A start before 0 is clamped to 0.
            const double start = (double) i * durationSeconds / (double) n - preRollSeconds;
            return juce::jlimit (0.0, 1.0, start / durationSeconds);
        }
    }

    return 0.0;
}

WaveformEnvelope computeEnvelope (const juce::AudioBuffer<double>& buffer, double sampleRate, int buckets)
{
    WaveformEnvelope envelope;
    const int frames = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    if (frames <= 0 || channels <= 0)
        return envelope;

    const int n = clampBuckets (buckets);
    envelope.sampleRate = sampleRate;
    envelope.channels = channels;
    // A sample rate of 0 or below leaves the duration at 0.
    envelope.durationSeconds = sampleRate > 0.0 ? (double) frames / sampleRate : 0.0;

    // Clipping is counted only for whole files.
    EnvelopeBuilder builder (n, frames, channels, false);
    builder.add (buffer.getArrayOfReadPointers(), channels, 0, frames);
    builder.finishInto (envelope);
    return envelope;
}

WaveformEnvelope computeEnvelopeFromFile (const juce::File& file, int buckets, juce::String& error)
{
    error.clear();

    // `error` is handed to the opener; this function adds nothing to it when no reader comes back.
    const auto opened = openCheckedReader (file, error);
    if (opened == nullptr)
        return {};

    auto& reader = *opened;
    const auto frames = reader.info().lengthInSamples;
    if (frames <= 0)
    {
        error = noAudioMessage;
        return {};
    }

    WaveformEnvelope envelope;
    const int n = clampBuckets (buckets);
    envelope.sampleRate = reader.info().sampleRate;
    envelope.channels = (int) reader.info().numChannels;
    envelope.durationSeconds = envelope.sampleRate > 0.0 ? (double) frames / envelope.sampleRate : 0.0;

    EnvelopeBuilder builder (n, frames, envelope.channels, true);

    // The envelope is still finished after a failed read. Buckets not yet reached then hold 0.
    if (! streamFrames (reader, 0, frames, builder))
        error = AudioIO::truncatedMessage();

    builder.finishInto (envelope);
    return envelope;
}

WaveformEnvelope computeEnvelopeFromFileRange (const juce::File& file, double startProportion, double endProportion,
                                               int buckets, juce::String& error)
{
    error.clear();

    AudioFileReader reader (file);
    if (! reader.isOpen())
    {
        error = cannotOpenMessage;
        return {};
    }

    const auto fileFrames = reader.info().lengthInSamples;
    if (fileFrames < 1)
    {
        error = noAudioMessage;
        return {};
    }

    // The proportions are put in order and clamped. Example with 1000 frames: 0.8 and 0.2 give
    // frames 200 to 800; 0.5 and 0.5 give 500 to 501, one frame.
    const double lower = clampProportion (std::min (startProportion, endProportion));
    const double upper = clampProportion (std::max (startProportion, endProportion));
    const auto firstFrame = (juce::int64) (lower * (double) fileFrames);
    const auto endFrame = std::min (std::max ((juce::int64) (upper * (double) fileFrames), firstFrame + 1), fileFrames);

    WaveformEnvelope envelope;
    // Reached only when both proportions are 1. Then firstFrame equals fileFrames, and the result
    // is an empty envelope with no error.
    if (endFrame <= firstFrame)
        return envelope;

    const auto frames = endFrame - firstFrame;
    // Using no more buckets than frames gives every bucket at least one frame, so no bucket is
    // left at 0.
    const int n = clampBuckets (std::min ((juce::int64) buckets, frames));
    envelope.sampleRate = reader.info().sampleRate;
    envelope.channels = (int) reader.info().numChannels;
    envelope.durationSeconds = envelope.sampleRate > 0.0 ? (double) fileFrames / envelope.sampleRate : 0.0;

    EnvelopeBuilder builder (n, frames, envelope.channels, false);

    if (! streamFrames (reader, firstFrame, frames, builder))
        error = AudioIO::truncatedMessage();

    builder.finishInto (envelope);
    return envelope;
}

} // namespace brenlow
