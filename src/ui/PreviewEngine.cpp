// The audition engine itself: opening the output, taking play, stop and
// seek requests from the pages, answering their polling, taking over what
// the loader hands in, and playing the window on the audio thread with its
// fades and seek crossfades; the window is loaded in PreviewEngineLoad.cpp.
#include "ui/PreviewEngine.h"

#include "ui/PreviewEngineWindow.h"

#include <algorithm>

namespace brenlow::ui
{
namespace
{

// A window loaded for a seek starts this far before the target, so the target sits 75 seconds into
// it; for example a target of 400 s loads from 325 s, and a target of 30 s loads from 0.
constexpr double seekPreRollSeconds = 75.0;
// Period of the idle check in timerCallback, which frees a window nobody is using any more.
constexpr int idleReleaseMilliseconds = 500;

} // namespace

PreviewEngine::PreviewEngine() : PreviewEngine (false, 0)
{
}

PreviewEngine::PreviewEngine (PulledOutput output) : PreviewEngine (true, output.latencySamples)
{
}

// Both public constructors end here; a pulled engine never touches the device manager, so
// outputOpen depends only on the flag for it.
PreviewEngine::PreviewEngine (bool pulled, int pulledLatencySamples)
    : juce::Thread ("Corvane preview loader"), pulledOutput (pulled)
{
    if (pulledOutput)
    {
        outputOpen = true;
        // A negative latency is clamped to 0, so heardPosition never runs ahead of playPosition.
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
            // The player pulls this engine's getNextAudioBlock from the device thread once the
            // callback is added.
            player.setSource (this);
            deviceManager.addAudioCallback (&player);
        }
        else
        {
            // The device manager can report no error yet open no device, so an empty error still
            // gets a message here.
            deviceError = error.isNotEmpty() ? error : juce::String ("No audio output device was found.");
        }
    }

    if (outputOpen)
    {
        // Without an open output neither the loader nor the timer runs; play returns before
        // requesting anything in that case.
        startThread (juce::Thread::Priority::low);
        startTimer (idleReleaseMilliseconds);
    }
}

PreviewEngine::~PreviewEngine()
{
    // The timer stops first so timerCallback cannot run while the engine is torn down; notify
    // wakes a loader parked in wait(-1) so it sees the exit flag, and a running load sees it
    // between stretches through stopped().
    stopTimer();
    signalThreadShouldExit();
    notify();
    stopThread (4000);

    if (outputOpen && ! pulledOutput)
    {
        // The callback is removed before the source is cleared, so the device thread no longer
        // calls into the engine once it is destroyed.
        deviceManager.removeAudioCallback (&player);
        player.setSource (nullptr);
    }
}

void PreviewEngine::play (const juce::Array<juce::File>& files, double rate, const juce::String& newLabel,
                          const juce::String& key, double windowStart, double playFrom)
{
    // stop bumps the generation, so whatever the loader is still doing for an earlier request
    // publishes nothing.
    stop();

    if (files.isEmpty() || ! outputOpen)
        return;

    {
        const juce::ScopedLock lock (requestLock);
        requestedFiles = files;
        // A non-positive rate falls back to 48000; the loader uses this only when the device has
        // reported no rate.
        fallbackRate = rate > 0.0 ? rate : 48000.0;
    }

    {
        const juce::ScopedLock lock (textLock);
        label = newLabel;
        currentKey = key;
    }

    // Latency is refreshed from the device on each play; a pulled engine keeps the value given to
    // its constructor.
    if (! pulledOutput)
        if (auto* device = deviceManager.getCurrentAudioDevice())
            outputLatency = device->getOutputLatencyInSamples();

    requestWindow (std::max (windowStart, 0.0), true, playFrom);
}

void PreviewEngine::toggle (const juce::Array<juce::File>& files, double rate, const juce::String& newLabel,
                            const juce::String& key, double windowStart, double playFrom)
{
    // After stop the current key is empty, so a second toggle with the same key plays again.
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
        // The generation moves on before the buffer lock is taken, which the existing comment
        // below relies on.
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
            // A 2 ms fade: 96 frames at 48 kHz; the audio thread stops playing once it has run
            // out.
            const int fade = samplesFor (0.002);
            fadeOutLength = fade;
            fadeOutRemaining = fade;
            fadeInRemaining = 0;
        }
        else
        {
            // Nothing plays, so the position simply rewinds; the loaded window itself stays until
            // timerCallback frees it.
            playPosition = 0;
        }
    }

    {
        const juce::ScopedLock lock (envelopeLock);
        // With the loaded key empty, seekToProportionWithinWindow ignores seeks until the next
        // publish.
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

    // The atomics answer most polls without the spin lock; only the idle-but-loaded case takes it.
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
    // For example 14,400,000 frames at 48000 Hz give a 300-second window.
    window.lengthSeconds = loadedWindow != nullptr ? loadedWindow->frames() / loadedRateOrDefault() : 0.0;
    window.longestSeconds = longestLength;
    return window;
}

juce::int64 PreviewEngine::heardPosition() const noexcept
{
    // The output plays what was pulled latency frames ago; with position 1000 and latency 1024 the
    // result is 0, not negative.
    return std::max (playPosition.load() - (juce::int64) outputLatency.load(), (juce::int64) 0);
}

double PreviewEngine::getPositionSeconds() const
{
    const juce::SpinLock::ScopedLockType lock (bufferLock);
    if (loadedWindow == nullptr)
        return 0.0;

    // For example a window at 325 s with 96,000 heard frames at 48 kHz gives 327 s.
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
    // Read before the lock, so a window loaded for the seek keeps playing only if playback was
    // already running.
    const bool wasPlaying = playing.load();
    double target = 0.0;

    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        if (loadedWindow == nullptr || longestLength <= 0.0)
            return;

        // For example proportion 0.5 of an 800 s file is 400 s; with the window at 325 s the
        // offset of 75 s is inside it and becomes frame 3,600,000 at 48 kHz.
        target = juce::jlimit (0.0, 1.0, proportion) * longestLength;
        const double offset = target - loadedWindowStart;
        const double rate = loadedRateOrDefault();
        const auto samples = (juce::int64) loadedWindow->frames();

        if (offset >= 0.0 && offset < (double) samples / rate)
        {
            // Clamped to the last frame so the audio thread never starts past the end.
            moveTo (juce::jlimit ((juce::int64) 0, samples - 1, (juce::int64) (offset * rate)));
            return;
        }
    }

    // Outside the window: the old one plays on until the new one is ready.
    requestWindow (std::max (target - seekPreRollSeconds, 0.0), wasPlaying, target);
}

void PreviewEngine::seekToProportionWithinWindow (double proportion)
{
    // The envelope lock is taken and released before the buffer lock, so the two are never nested.
    if (getLoadedKey().isEmpty())
        return;

    const juce::SpinLock::ScopedLockType lock (bufferLock);
    if (loadedWindow == nullptr || loadedWindow->frames() < 1)
        return;

    const auto samples = (juce::int64) loadedWindow->frames();
    // A proportion of 1.0 gives the frame count, which the clamp turns into the last frame.
    moveTo (juce::jlimit ((juce::int64) 0, samples - 1,
                          (juce::int64) ((double) samples * juce::jlimit (0.0, 1.0, proportion))));
}

void PreviewEngine::requestWindow (double windowStart, bool shouldStartPlaying, double playFrom)
{
    {
        const juce::ScopedLock lock (requestLock);
        requestedWindowStart = std::max (windowStart, 0.0);

        // fromFirstSound is kept exactly, because the loader compares it for equality; any other
        // negative value plays from the window start, and a value before the window is lifted to
        // it: window 325 s and playFrom 300 s give 325 s.
        if (playFrom == fromFirstSound)
            requestedPlayFrom = fromFirstSound;
        else if (playFrom < 0.0)
            requestedPlayFrom = requestedWindowStart;
        else
            requestedPlayFrom = std::max (playFrom, requestedWindowStart);

        startPlaying = shouldStartPlaying;
        requestPending = true;
        // The loader reads the generation when it picks the request up; any load still running for
        // an older one stops at its next check.
        ++requestGeneration;
    }

    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        // loading stays true until publish or finishWithoutWindow clears it; isActive and
        // isLoading read it.
        loading = true;
        loadProgress = 0.0f;
    }

    {
        const juce::ScopedLock lock (textLock);
        status = "Loading...";
    }

    // Wakes the loader from wait(-1) in run.
    notify();
}

void PreviewEngine::moveTo (juce::int64 sample)
{
    // While playing the audio thread takes the target and crossfades to it; otherwise the position
    // is set directly. Callers hold the buffer lock.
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

    // For example 0.006 s at 44100 Hz gives 264 frames; the clamp keeps every fade between 8 and
    // 8192 frames.
    return juce::jlimit (8, 8192, (int) (rate * seconds));
}

double PreviewEngine::loadedRateOrDefault() const noexcept
{
    return loadedRate > 0.0 ? loadedRate : 48000.0;
}

void PreviewEngine::setProgress (std::uint64_t generation, float progress)
{
    // A stale load's progress is dropped, so the bar belongs to the latest request.
    if (isCurrent (generation))
        loadProgress = progress;
}

void PreviewEngine::finishWithoutWindow (std::uint64_t generation, const juce::String& text)
{
    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        // Checked again under each lock, since stop may bump the generation between the two steps.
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

        // The old envelope ends up in the parameter and is destroyed on return, outside both
        // locks.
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

        // A new window drops any pending seek, crossfade and fade-out; the 2 ms fade-in is applied
        // only when playback starts.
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

        // The audio was already handed over by publish; only the envelope and the final status
        // arrive here.
        std::swap (envelope, windowEnvelope);
    }

    setProgress (generation, 1.0f);

    const juce::ScopedLock lock (textLock);
    if (isCurrent (generation))
        status = text;
}

void PreviewEngine::prepareToPlay (int, double sampleRate)
{
    // Used for fade lengths and, read by the loader, as the rate the window is rendered at.
    deviceRate = sampleRate;
}

void PreviewEngine::releaseResources()
{
}

void PreviewEngine::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    // Cleared first, so every early return below outputs silence.
    info.clearActiveBufferRegion();

    if (! playing.load())
        return;

    // The audio thread never waits: while the loader or the message thread holds the lock, this
    // block stays silent.
    const juce::SpinLock::ScopedTryLockType lock (bufferLock);
    if (! lock.isLocked() || loadedWindow == nullptr)
        return;

    const auto& window = *loadedWindow;
    const auto& source = window.audio;
    const auto samples = window.frames();
    auto position = playPosition.load();

    // exchange consumes the seek, so each target is applied once.
    const auto target = seekTarget.exchange (-1);
    if (target >= 0)
    {
        // The old position keeps sounding for 6 ms while the new one fades in.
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
        // A stop while waiting for the fill has nothing to fade, so playback ends at once.
        if (fadeOutRemaining.load() > 0)
        {
            fadeOutRemaining = 0;
            crossfadeRemaining = 0;
            playing = false;
        }

        return;
    }

    const int crossfade = crossfadeRemaining;
    // If the old stretch is not filled, the new audio fades in against silence instead.
    const bool crossfadeSourceReady = crossfade > 0 && window.isReady (crossfadeSource, n);
    const int fadeIn = fadeInRemaining.load();
    const int fadeOut = fadeOutRemaining.load();
    const int inLength = fadeInLength.load();
    const int outLength = fadeOutLength.load();
    const int sourceChannels = source.getNumChannels();

    for (int channel = 0; channel < info.buffer->getNumChannels(); ++channel)
    {
        // A source with fewer channels repeats its last one on the extra outputs.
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
                // d runs from 0 to 1 across the crossfade: with length 288 and 288 remaining, j =
                // 0 gives d = 0, all old audio.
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
                // Once the fade-out runs out within the block, the rest of the block is silent.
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

    // The fade-out ended in this block, so playback stops; the position still advances below.
    if (fadeOut > 0 && fadeOut - n <= 0)
    {
        playing = false;
        crossfadeRemaining = 0;
    }

    playPosition = position + n;
}

void PreviewEngine::timerCallback()
{
    // Only after stop has cleared the current key is a window considered idle.
    if (getCurrentKey().isNotEmpty())
        return;

    std::shared_ptr<const LoadedWindow> released;
    {
        const juce::SpinLock::ScopedLockType lock (bufferLock);
        if (playing.load() || loading.load() || fadeOutRemaining.load() > 0 || loadedWindow == nullptr)
            return;

        // The window is moved out under the lock and freed when released goes out of scope at the
        // end of the function, after the lock is released; loadedRate keeps its last value.
        released = std::move (loadedWindow);
        loadedWindowStart = 0.0;
        longestLength = 0.0;
        playPosition = 0;
    }
}

} // namespace brenlow::ui
