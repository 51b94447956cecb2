// The audition engine's loader thread: it takes the latest request and, in
// one pass per request, sums a window of the files a stretch at a time,
// keeps the sum below full scale, hands the window to the engine as soon as
// its first stretch is in, and finally its envelope.
#include "ui/PreviewEngine.h"

#include "ui/PreviewEngineWindow.h"
#include "ui/PreviewMix.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace brenlow::ui
{
namespace
{

constexpr double maximumWindowSeconds = 300.0;
constexpr double endMarginSeconds = 0.05;
constexpr int envelopeBuckets = 700;
constexpr int renderChunkFrames = 65536;

const char* const nothingToPlay = "Nothing to play.";
const char* const outOfMemory = "There is not enough memory to load this part of the audio.";

juce::String statusAfterLoad (int filesPlaying, const juce::String& errors, bool startPlaying)
{
    if (errors.isNotEmpty())
        return "Playing (" + juce::String (filesPlaying) + " file(s); " + errors + ")";

    return startPlaying ? "Playing" : "Ready";
}

// The envelope of a whole window, bucket by bucket through a small
// double-precision copy of each bucket's frames instead of a copy of the
// whole window; the buckets are those of an envelope of the whole buffer.
WaveformEnvelope envelopeOf (const juce::AudioBuffer<float>& audio, double rate, int buckets)
{
    WaveformEnvelope result;
    const auto frames = (juce::int64) audio.getNumSamples();
    const int channels = audio.getNumChannels();

    if (frames <= 0 || channels <= 0)
        return result;

    const auto n = (juce::int64) buckets;
    result.mins.assign ((size_t) n, 0.0f);
    result.maxs.assign ((size_t) n, 0.0f);
    result.sampleRate = rate;
    result.durationSeconds = rate > 0.0 ? (double) frames / rate : 0.0;
    result.channels = channels;

    juce::AudioBuffer<double> piece;

    for (juce::int64 bucket = 0; bucket < n; ++bucket)
    {
        // Frame k belongs to bucket floor (k * n / frames).
        const auto begin = (bucket * frames + n - 1) / n;
        const auto end = ((bucket + 1) * frames + n - 1) / n;
        if (end <= begin)
            continue;

        piece.setSize (channels, (int) (end - begin), false, false, true);
        for (int channel = 0; channel < channels; ++channel)
        {
            const float* from = audio.getReadPointer (channel, (int) begin);
            double* to = piece.getWritePointer (channel);
            for (int i = 0; i < (int) (end - begin); ++i)
                to[i] = (double) from[i];
        }

        const auto one = computeEnvelope (piece, rate, 1);
        result.mins[(size_t) bucket] = one.mins.front();
        result.maxs[(size_t) bucket] = one.maxs.front();
        result.peak = std::max ({ result.peak, std::abs (one.mins.front()), std::abs (one.maxs.front()) });
    }

    return result;
}

} // namespace

// One pass of the loader over one request. It renders the mix a stretch at a
// time and stops between stretches once its request has been replaced or
// stopped; everything it hands the engine is dropped by the engine when the
// request is no longer current.
class PreviewEngine::Load
{
public:
    Load (PreviewEngine& engineToServe, Request requestToServe)
        : engine (engineToServe), request (std::move (requestToServe))
    {
    }

    void run()
    {
        const double deviceRate = engine.deviceRate.load();
        const double rate = deviceRate > 0.0 ? deviceRate : request.fallbackRate;

        PreviewMix mix (request.files, rate, [this] (int done, int total)
                        { setProgress (0.1f * (float) done / (float) std::max (total, 1)); });

        if (stopped())
            return;

        const double longest = mix.getLongestSeconds();
        if (request.files.isEmpty() || longest <= 0.0)
        {
            finishWithout (mix);
            return;
        }

        const double windowStart = juce::jlimit (0.0, std::max (longest - endMarginSeconds, 0.0), request.windowStart);
        mix.setWindow (windowStart, std::min (longest - windowStart, maximumWindowSeconds));

        juce::AudioBuffer<double> chunk (PreviewMix::channels, renderChunkFrames);
        double gain = 1.0;
        float progressFrom = 0.1f;

        // The sum is never louder than full scale; it is never raised.
        if (mix.mayExceedFullScale() && mix.getFilesPlaying() > 0)
        {
            double peak = 0.0;
            const auto frames = mix.getFrames();

            for (juce::int64 first = 0; first < frames; first += renderChunkFrames)
            {
                if (stopped())
                    return;

                const int count = (int) std::min ((juce::int64) renderChunkFrames, frames - first);
                mix.render (first, count, chunk);
                for (int channel = 0; channel < PreviewMix::channels; ++channel)
                    peak = std::max (peak, (double) chunk.getMagnitude (channel, 0, count));

                setProgress (0.1f + 0.4f * (float) (first + count) / (float) frames);
            }

            if (peak > 1.0)
                gain = 1.0 / peak;

            progressFrom = 0.5f;
        }

        const auto frames = mix.getFrames();
        if (mix.getFilesPlaying() == 0 || frames <= 0)
        {
            finishWithout (mix);
            return;
        }

        auto window = std::make_shared<LoadedWindow>();
        try
        {
            // Not cleared: every frame is written once by the fill below.
            window->audio.setSize (PreviewMix::channels, (int) frames, false, false, true);
        }
        catch (const std::bad_alloc&)
        {
            engine.finishWithoutWindow (request.generation, outOfMemory);
            return;
        }

        // The first audible sound is found on the whole window's envelope;
        // any other start is known now, and playing begins once it is filled.
        const bool startWhenComplete = request.playFrom == fromFirstSound;
        const auto startFrame = juce::jlimit ((juce::int64) 0, frames - 1,
                                              (juce::int64) (std::max (request.playFrom - windowStart, 0.0) * rate));
        window->fillStart = startWhenComplete ? 0 : startFrame;
        bool published = false;
        juce::int64 done = 0;

        const std::pair<juce::int64, juce::int64> stretches[] = { { window->fillStart, frames }, { 0, window->fillStart } };
        for (const auto& [from, to] : stretches)
        {
            for (juce::int64 first = from; first < to;)
            {
                if (stopped())
                    return;

                const int count = (int) std::min ((juce::int64) renderChunkFrames, to - first);
                mix.render (first, count, chunk);

                for (int channel = 0; channel < PreviewMix::channels; ++channel)
                {
                    const double* sum = chunk.getReadPointer (channel);
                    float* out = window->audio.getWritePointer (channel, (int) first);
                    for (int i = 0; i < count; ++i)
                        out[i] = (float) (sum[i] * gain);
                }

                first += count;
                done += count;
                window->filled.store (done, std::memory_order_release);
                setProgress (progressFrom + (0.9f - progressFrom) * (float) done / (float) frames);

                if (! published && ! startWhenComplete)
                {
                    if (mix.getFilesPlaying() == 0)
                    {
                        finishWithout (mix);
                        return;
                    }

                    engine.publish (request.generation, request.startPlaying, window, rate, windowStart, longest,
                                    startFrame, {}, statusAfterLoad (mix.getFilesPlaying(), mix.getErrors(), request.startPlaying));
                    published = true;
                }
            }
        }

        setProgress (0.9f);
        auto envelope = envelopeOf (window->audio, rate, envelopeBuckets);
        const auto status = statusAfterLoad (mix.getFilesPlaying(), mix.getErrors(), request.startPlaying);

        if (stopped())
            return;

        if (published)
        {
            engine.completeWindow (request.generation, std::move (envelope), status);
            return;
        }

        double playFrom = 0.0;
        if (! envelope.mins.empty() && envelope.durationSeconds > 0.0)
            playFrom = envelope.firstAudiblePosition (0.005f, 0.05) * envelope.durationSeconds;

        const auto firstSoundFrame = juce::jlimit ((juce::int64) 0, frames - 1, (juce::int64) (playFrom * rate));
        engine.publish (request.generation, request.startPlaying, std::move (window), rate, windowStart, longest,
                        firstSoundFrame, std::move (envelope), status);
        engine.setProgress (request.generation, 1.0f);
    }

private:
    PreviewEngine& engine;
    const Request request;

    bool stopped() const { return engine.threadShouldExit() || ! engine.isCurrent (request.generation); }
    void setProgress (float progress) { engine.setProgress (request.generation, progress); }

    void finishWithout (const PreviewMix& mix)
    {
        engine.finishWithoutWindow (request.generation,
                                    mix.getErrors().isNotEmpty() ? mix.getErrors() : juce::String (nothingToPlay));
    }
};

void PreviewEngine::run()
{
    while (! threadShouldExit())
    {
        Request request;

        {
            const juce::ScopedLock lock (requestLock);
            if (requestPending)
            {
                request.files = requestedFiles;
                request.fallbackRate = fallbackRate;
                request.windowStart = requestedWindowStart;
                request.playFrom = requestedPlayFrom;
                request.startPlaying = startPlaying;
                request.generation = requestGeneration.load();
                requestPending = false;
            }
        }

        if (request.generation == 0)
        {
            wait (-1);
            continue;
        }

        Load (*this, std::move (request)).run();
    }
}

} // namespace brenlow::ui
