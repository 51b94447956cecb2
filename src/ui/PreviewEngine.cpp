#include "ui/PreviewEngine.h"

#include "ui/PreviewMix.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace brenlow::ui
{
namespace
{

constexpr double maximumWindowSeconds = 300.0;
constexpr double seekPreRollSeconds = 75.0;
constexpr double endMarginSeconds = 0.05;
constexpr int envelopeBuckets = 700;
constexpr int idleReleaseMilliseconds = 500;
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

// A loaded window. The loader fills it in order from `fillStart` to the end,
// then from the start to `fillStart`, and counts the frames filled; the
// audio thread plays only frames already counted, so playing starts with the
// first stretch rather than after the whole window.
struct PreviewEngine::LoadedWindow
{
    juce::AudioBuffer<float> audio;
    juce::int64 fillStart = 0;
    std::atomic<juce::int64> filled { 0 };

    juce::int64 frames() const noexcept { return audio.getNumSamples(); }

    bool isReady (juce::int64 first, juce::int64 count) const noexcept
    {
        const auto total = frames();
        const auto done = filled.load (std::memory_order_acquire);

        if (count <= 0 || done >= total)
            return true;

        const auto last = first + count - 1;
        // A stretch across `fillStart` needs the very last frames filled too.
        if (first < fillStart && last >= fillStart)
            return false;

        const auto order = last >= fillStart ? last - fillStart : total - fillStart + last;
        return order < done;
    }
};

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

PreviewEngine::PreviewEngine() : PreviewEngine (false, 0)
{
}

PreviewEngine::PreviewEngine (PulledOutput output) : PreviewEngine (true, output.latencySamples)
{
}

PreviewEngine::PreviewEngine (bool pulled, int pulledLatencySamples)
    : juce::Thread ("Corvane preview loader"), pulledOutput (pulled)
{
    if (pulledOutput)
    {
        outputOpen = true;
        outputLatency = std::max (pulledLatencySamples, 0);
    }
    else
    {
        const auto error = deviceManager.initialiseWithDefaultDevices (0, 2);

        // Without any output the device manager may open nothing and still
        // report no error.
        if (error.isEmpty() && deviceManager.getCurrentAudioDevice() != nullptr)
        {
            outputOpen = true;
            player.setSource (this);
            deviceManager.addAudioCallback (&player);
        }
        else
        {
            deviceError = error.isNotEmpty() ? error : juce::String ("No audio output device was found.");
        }
    }

    if (outputOpen)
    {
        startThread (juce::Thread::Priority::low);
        startTimer (idleReleaseMilliseconds);
    }
}

PreviewEngine::~PreviewEngine()
{
    stopTimer();
    signalThreadShouldExit();
    notify();
    stopThread (4000);

    if (outputOpen && ! pulledOutput)
    {
        deviceManager.removeAudioCallback (&player);
        player.setSource (nullptr);
    }
}

void PreviewEngine::play (const juce::Array<juce::File>& files, double rate, const juce::String& newLabel,
                          const juce::String& key, double windowStart, double playFrom)
{
    stop();

    if (files.isEmpty() || ! outputOpen)
        return;

    {
        const juce::ScopedLock lock (requestLock);
        requestedFiles = files;
        fallbackRate = rate > 0.0 ? rate : 48000.0;
    }

    {
        const juce::ScopedLock lock (textLock);
        label = newLabel;
        currentKey = key;
    }

    if (! pulledOutput)
        if (auto* device = deviceManager.getCurrentAudioDevice())
            outputLatency = device->getOutputLatencyInSamples();

    requestWindow (std::max (windowStart, 0.0), true, playFrom);
}

void PreviewEngine::toggle (const juce::Array<juce::File>& files, double rate, const juce::String& newLabel,
                            const juce::String& key, double windowStart, double playFrom)
{
    if (isActive (key))
        stop();
    else
        play (files, rate, newLabel, key, windowStart, playFrom);
}

void PreviewEngine::stop()
{
    {
        const juce::ScopedLock lock (requestLock);
        requestPending = false;
        ++requestGeneration;
    }

    // Taken after the generation moved on: a publish in progress has either
    // finished (and is faded out here) or will find itself stale.
    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        loading = false;
        seekTarget = -1;

        if (playing.load())
        {
            const int fade = samplesFor (0.002);
            fadeOutLength = fade;
            fadeOutRemaining = fade;
            fadeInRemaining = 0;
        }
        else
        {
            playPosition = 0;
        }
    }

    {
        const juce::ScopedLock lock (envelopeLock);
        loadedKey.clear();
    }

    const juce::ScopedLock lock (textLock);
    status.clear();
    currentKey.clear();
}

bool PreviewEngine::isActive (const juce::String& key) const
{
    {
        const juce::ScopedLock lock (textLock);
        if (currentKey.isEmpty() || key != currentKey)
            return false;
    }

    if (playing.load() || loading.load())
        return true;

    const juce::SpinLock::ScopedLockType lock (bufferLock);
    return loadedWindow != nullptr;
}

juce::String PreviewEngine::getCurrentKey() const
{
    const juce::ScopedLock lock (textLock);
    return currentKey;
}

juce::String PreviewEngine::getLoadedKey() const
{
    const juce::ScopedLock lock (envelopeLock);
    return loadedKey;
}

juce::String PreviewEngine::getLabel() const
{
    const juce::ScopedLock lock (textLock);
    return label;
}

juce::String PreviewEngine::getStatus() const
{
    const juce::ScopedLock lock (textLock);
    return status;
}

WaveformEnvelope PreviewEngine::getEnvelope() const
{
    const juce::ScopedLock lock (envelopeLock);
    return envelope;
}

PreviewEngine::Window PreviewEngine::getWindow() const
{
    const juce::SpinLock::ScopedLockType lock (bufferLock);
    Window window;
    window.startSeconds = loadedWindowStart;
    window.lengthSeconds = loadedWindow != nullptr ? loadedWindow->frames() / loadedRateOrDefault() : 0.0;
    window.longestSeconds = longestLength;
    return window;
}

juce::int64 PreviewEngine::heardPosition() const noexcept
{
    return std::max (playPosition.load() - (juce::int64) outputLatency.load(), (juce::int64) 0);
}

double PreviewEngine::getPositionSeconds() const
{
    const juce::SpinLock::ScopedLockType lock (bufferLock);
    if (loadedWindow == nullptr)
        return 0.0;

    return loadedWindowStart + (double) heardPosition() / loadedRateOrDefault();
}

double PreviewEngine::getLengthSeconds() const
{
    const juce::SpinLock::ScopedLockType lock (bufferLock);
    return longestLength;
}

double PreviewEngine::getPlayheadProportion() const
{
    const juce::SpinLock::ScopedLockType lock (bufferLock);
    if (loadedWindow == nullptr || longestLength <= 0.0)
        return -1.0;

    const double seconds = loadedWindowStart + (double) heardPosition() / loadedRateOrDefault();
    return juce::jlimit (0.0, 1.0, seconds / longestLength);
}

double PreviewEngine::getProportionWithinWindow() const
{
    const juce::SpinLock::ScopedLockType lock (bufferLock);
    if (loadedWindow == nullptr || loadedWindow->frames() <= 0)
        return -1.0;

    return juce::jlimit (0.0, 1.0, (double) heardPosition() / (double) loadedWindow->frames());
}

void PreviewEngine::seekToProportion (double proportion)
{
    const bool wasPlaying = playing.load();
    double target = 0.0;

    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        if (loadedWindow == nullptr || longestLength <= 0.0)
            return;

        target = juce::jlimit (0.0, 1.0, proportion) * longestLength;
        const double offset = target - loadedWindowStart;
        const double rate = loadedRateOrDefault();
        const auto samples = (juce::int64) loadedWindow->frames();

        if (offset >= 0.0 && offset < (double) samples / rate)
        {
            moveTo (juce::jlimit ((juce::int64) 0, samples - 1, (juce::int64) (offset * rate)));
            return;
        }
    }

    // Outside the window: the old one plays on until the new one is ready.
    requestWindow (std::max (target - seekPreRollSeconds, 0.0), wasPlaying, target);
}

void PreviewEngine::seekToProportionWithinWindow (double proportion)
{
    if (getLoadedKey().isEmpty())
        return;

    const juce::SpinLock::ScopedLockType lock (bufferLock);
    if (loadedWindow == nullptr || loadedWindow->frames() < 1)
        return;

    const auto samples = (juce::int64) loadedWindow->frames();
    moveTo (juce::jlimit ((juce::int64) 0, samples - 1,
                          (juce::int64) ((double) samples * juce::jlimit (0.0, 1.0, proportion))));
}

void PreviewEngine::requestWindow (double windowStart, bool shouldStartPlaying, double playFrom)
{
    {
        const juce::ScopedLock lock (requestLock);
        requestedWindowStart = std::max (windowStart, 0.0);

        if (playFrom == fromFirstSound)
            requestedPlayFrom = fromFirstSound;
        else if (playFrom < 0.0)
            requestedPlayFrom = requestedWindowStart;
        else
            requestedPlayFrom = std::max (playFrom, requestedWindowStart);

        startPlaying = shouldStartPlaying;
        requestPending = true;
        ++requestGeneration;
    }

    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        loading = true;
        loadProgress = 0.0f;
    }

    {
        const juce::ScopedLock lock (textLock);
        status = "Loading...";
    }

    notify();
}

void PreviewEngine::moveTo (juce::int64 sample)
{
    if (playing.load())
        seekTarget = sample;
    else
        playPosition = sample;
}

int PreviewEngine::samplesFor (double seconds) const noexcept
{
    double rate = deviceRate.load();
    if (rate <= 0.0)
        rate = 48000.0;

    return juce::jlimit (8, 8192, (int) (rate * seconds));
}

double PreviewEngine::loadedRateOrDefault() const noexcept
{
    return loadedRate > 0.0 ? loadedRate : 48000.0;
}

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

void PreviewEngine::setProgress (std::uint64_t generation, float progress)
{
    if (isCurrent (generation))
        loadProgress = progress;
}

void PreviewEngine::finishWithoutWindow (std::uint64_t generation, const juce::String& text)
{
    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        if (! isCurrent (generation))
            return;

        loading = false;
        playing = false;
        loadProgress = 1.0f;
    }

    const juce::ScopedLock lock (textLock);
    if (isCurrent (generation))
        status = text;
}

void PreviewEngine::publish (std::uint64_t generation, bool startsPlaying, std::shared_ptr<LoadedWindow> window,
                             double rate, double windowStart, double longest, juce::int64 startFrame,
                             WaveformEnvelope windowEnvelope, const juce::String& text)
{
    juce::String keyNow;
    {
        const juce::ScopedLock lock (textLock);
        keyNow = currentKey;
    }

    {
        const juce::ScopedLock lock (envelopeLock);
        if (! isCurrent (generation))
            return;

        std::swap (envelope, windowEnvelope);
        loadedKey = keyNow;
    }

    std::shared_ptr<const LoadedWindow> previous;
    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        if (! isCurrent (generation))
            return;

        previous = std::move (loadedWindow);
        loadedWindow = std::move (window);
        loadedRate = rate;
        loadedWindowStart = windowStart;
        longestLength = longest;

        playPosition = startFrame;
        seekTarget = -1;
        crossfadeRemaining = 0;
        fadeOutRemaining = 0;
        const int fade = samplesFor (0.002);
        fadeInLength = fade;
        fadeInRemaining = startsPlaying ? fade : 0;
        loading = false;
        playing = startsPlaying;
    }

    // The old window (if any) is freed here, outside the lock the audio
    // thread tries.
    previous.reset();

    const juce::ScopedLock lock (textLock);
    if (isCurrent (generation))
        status = text;
}

void PreviewEngine::completeWindow (std::uint64_t generation, WaveformEnvelope windowEnvelope,
                                    const juce::String& text)
{
    {
        const juce::ScopedLock lock (envelopeLock);
        if (! isCurrent (generation))
            return;

        std::swap (envelope, windowEnvelope);
    }

    setProgress (generation, 1.0f);

    const juce::ScopedLock lock (textLock);
    if (isCurrent (generation))
        status = text;
}

void PreviewEngine::prepareToPlay (int, double sampleRate)
{
    deviceRate = sampleRate;
}

void PreviewEngine::releaseResources()
{
}

void PreviewEngine::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();

    if (! playing.load())
        return;

    const juce::SpinLock::ScopedTryLockType lock (bufferLock);
    if (! lock.isLocked() || loadedWindow == nullptr)
        return;

    const auto& window = *loadedWindow;
    const auto& source = window.audio;
    const auto samples = window.frames();
    auto position = playPosition.load();

    const auto target = seekTarget.exchange (-1);
    if (target >= 0)
    {
        crossfadeSource = position;
        crossfadeLength = crossfadeRemaining = samplesFor (0.006);
        position = std::min (target, std::max (samples, (juce::int64) 1) - 1);
        playPosition = position;
    }

    const auto remaining = samples - position;
    if (remaining <= 0)
    {
        // The end of the window: nothing more is loaded.
        playing = false;
        crossfadeRemaining = 0;
        return;
    }

    const int n = (int) std::min (remaining, (juce::int64) info.numSamples);

    // A stretch the loader has not filled yet is waited for in silence;
    // after a stop there is nothing to wait for (the fill has been abandoned).
    if (! window.isReady (position, n))
    {
        if (fadeOutRemaining.load() > 0)
        {
            fadeOutRemaining = 0;
            crossfadeRemaining = 0;
            playing = false;
        }

        return;
    }

    const int crossfade = crossfadeRemaining;
    const bool crossfadeSourceReady = crossfade > 0 && window.isReady (crossfadeSource, n);
    const int fadeIn = fadeInRemaining.load();
    const int fadeOut = fadeOutRemaining.load();
    const int inLength = fadeInLength.load();
    const int outLength = fadeOutLength.load();
    const int sourceChannels = source.getNumChannels();

    for (int channel = 0; channel < info.buffer->getNumChannels(); ++channel)
    {
        const int sourceChannel = std::min (channel, sourceChannels - 1);
        if (sourceChannel < 0)
            break;

        const float* from = source.getReadPointer (sourceChannel);
        float* out = info.buffer->getWritePointer (channel, info.startSample);

        if (crossfade <= 0 && fadeIn <= 0 && fadeOut <= 0)
        {
            juce::FloatVectorOperations::copy (out, from + position, n);
            continue;
        }

        for (int j = 0; j < n; ++j)
        {
            float w = from[position + j];

            if (crossfade > 0)
            {
                const int last = std::max (crossfadeLength, 2) - 1;
                const float d = (float) juce::jlimit (0, last, crossfadeLength - crossfade + j) / (float) last;
                const auto oldIndex = crossfadeSource + j;
                const float old = crossfadeSourceReady && oldIndex >= 0 && oldIndex < samples ? from[oldIndex] : 0.0f;
                w = w * d + (1.0f - d) * old;
            }

            if (fadeIn > 0)
            {
                const int last = std::max (inLength, 2) - 1;
                w *= (float) juce::jlimit (0, last, inLength - fadeIn + j) / (float) last;
            }

            if (fadeOut > 0)
            {
                const int last = std::max (outLength, 2) - 1;
                w = j < fadeOut ? w * (1.0f - (float) juce::jlimit (0, last, outLength - fadeOut + j) / (float) last)
                                : 0.0f;
            }

            out[j] = w;
        }
    }

    crossfadeRemaining = std::max (crossfade - n, 0);
    fadeInRemaining = std::max (fadeIn - n, 0);
    fadeOutRemaining = std::max (fadeOut - n, 0);
    crossfadeSource += n;

    if (fadeOut > 0 && fadeOut - n <= 0)
    {
        playing = false;
        crossfadeRemaining = 0;
    }

    playPosition = position + n;
}

void PreviewEngine::timerCallback()
{
    if (getCurrentKey().isNotEmpty())
        return;

    std::shared_ptr<const LoadedWindow> released;
    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        if (playing.load() || loading.load() || fadeOutRemaining.load() > 0 || loadedWindow == nullptr)
            return;

        released = std::move (loadedWindow);
        loadedWindowStart = 0.0;
        longestLength = 0.0;
        playPosition = 0;
    }
}

} // namespace brenlow::ui
