#pragma once

#include "core/audio/WaveformData.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace brenlow::ui
{

// The one audition engine of the application. Pages ask it to play a list of
// files under a key of their own making; it sums a window of at most 300
// seconds of the files on its loader thread, plays it through the default
// output and answers the pages' polling for its state, position, status and
// the envelope of the window.
//
// Playing starts as soon as the first stretch from the play position is in;
// the loader fills the rest of the window behind it (the audio thread waits
// in silence should it ever catch up), then hands over the window's envelope.
// When the play position is the first audible sound, the whole window is
// loaded first, since that position is found on its envelope.
//
// Threads: every public call but the audio-source overrides comes from the
// message thread; loading runs on the engine's own long-lived loader thread;
// getNextAudioBlock runs on the device's thread and never waits for a lock.
// Each request carries a generation number; a load whose request has since
// been replaced or stopped publishes nothing.
class PreviewEngine : private juce::Thread,
                      public juce::AudioSource,
                      private juce::Timer
{
public:
    // The window of the loaded request, in seconds of the files.
    struct Window
    {
        double startSeconds = 0.0;
        double lengthSeconds = 0.0;
        double longestSeconds = 0.0;
    };

    // Instead of a device, whoever calls getNextAudioBlock (and prepareToPlay)
    // is the output; what it pulls is heard `latencySamples` later.
    struct PulledOutput
    {
        int latencySamples = 0;
    };

    // Play-from value asking for the first audible sound of the window.
    static constexpr double fromFirstSound = -2.0;

    // Opens the default output device (no inputs, two outputs).
    PreviewEngine();

    // No device: the caller pulls the audio itself.
    explicit PreviewEngine (PulledOutput output);

    ~PreviewEngine() override;

    PreviewEngine (const PreviewEngine&) = delete;
    PreviewEngine& operator= (const PreviewEngine&) = delete;

    // Stops what plays, then loads a window of the files summed, starting at
    // windowStart seconds, and plays it from playFrom seconds once it is ready.
    // A negative playFrom plays from the window's start; fromFirstSound from
    // the first audible sound. With no files or no output, only the stop.
    void play (const juce::Array<juce::File>& files, double fallbackRate, const juce::String& label,
               const juce::String& key, double windowStart, double playFrom);

    // stop() when the engine is active for the key, else play().
    void toggle (const juce::Array<juce::File>& files, double fallbackRate, const juce::String& label,
                 const juce::String& key, double windowStart, double playFrom);

    // Fades out what plays (or rewinds when nothing plays), drops any load in
    // flight and forgets the current key, the loaded key and the status.
    void stop();

    // The key is the current non-empty key and the engine plays, loads or
    // holds the window it loaded.
    bool isActive (const juce::String& key) const;

    juce::String getCurrentKey() const;
    juce::String getLoadedKey() const;
    juce::String getLabel() const;
    juce::String getStatus() const;
    // The loaded window's envelope (700 buckets); empty while the window is
    // still being filled.
    WaveformEnvelope getEnvelope() const;
    Window getWindow() const;

    // Playhead in seconds of the files, as heard (output latency taken off).
    double getPositionSeconds() const;
    double getLengthSeconds() const;
    // Playhead over the longest file's length, 0 ... 1; -1 when nothing is loaded.
    double getPlayheadProportion() const;
    // Playhead within the loaded window, 0 ... 1; -1 when nothing is loaded.
    double getProportionWithinWindow() const;

    // Seeks to a proportion of the longest file: inside the loaded window at
    // once (with a short crossfade while playing), outside it by loading a
    // window that starts 75 seconds before the target.
    void seekToProportion (double proportion);
    // Seeks within the loaded window; never loads. Ignored when the loaded
    // key is empty.
    void seekToProportionWithinWindow (double proportion);

    bool hasDevice() const noexcept { return outputOpen; }
    juce::String getDeviceError() const { return deviceError; }
    bool isPlaying() const noexcept { return playing.load(); }
    // True until playing can start (or the load failed).
    bool isLoading() const noexcept { return loading.load(); }
    // 0 ... 1 over the whole load, reaching 1 once the window is complete.
    float getLoadProgress() const noexcept { return loadProgress.load(); }

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

private:
    struct Request
    {
        juce::Array<juce::File> files;
        double fallbackRate = 48000.0;
        double windowStart = 0.0;
        double playFrom = 0.0;
        bool startPlaying = true;
        std::uint64_t generation = 0;
    };

    struct LoadedWindow;
    class Load;

    PreviewEngine (bool pulled, int pulledLatencySamples);

    void run() override;
    void timerCallback() override;

    void requestWindow (double windowStart, bool startPlaying, double playFrom);
    void moveTo (juce::int64 sample);
    int samplesFor (double seconds) const noexcept;
    double loadedRateOrDefault() const noexcept;
    juce::int64 heardPosition() const noexcept;

    // What a load hands over; each step publishes only while its generation
    // is still the current one.
    bool isCurrent (std::uint64_t generation) const noexcept { return requestGeneration.load() == generation; }
    void setProgress (std::uint64_t generation, float progress);
    void finishWithoutWindow (std::uint64_t generation, const juce::String& status);
    // Hands over a window the audio thread may start playing (it may still
    // be filling), with its status text.
    void publish (std::uint64_t generation, bool startsPlaying, std::shared_ptr<LoadedWindow> window, double rate,
                  double windowStart, double longest, juce::int64 startFrame, WaveformEnvelope windowEnvelope,
                  const juce::String& text);
    // The window published earlier is complete: its envelope and final status.
    void completeWindow (std::uint64_t generation, WaveformEnvelope windowEnvelope, const juce::String& text);

    juce::AudioDeviceManager deviceManager;
    juce::AudioSourcePlayer player;
    const bool pulledOutput;
    bool outputOpen = false;
    juce::String deviceError;

    mutable juce::CriticalSection requestLock;
    juce::Array<juce::File> requestedFiles;
    double fallbackRate = 48000.0;
    double requestedWindowStart = 0.0;
    double requestedPlayFrom = 0.0;
    bool startPlaying = true;
    bool requestPending = false;
    // Bumped under the request lock by every new request and by stop().
    std::atomic<std::uint64_t> requestGeneration { 0 };

    mutable juce::SpinLock bufferLock;
    std::shared_ptr<const LoadedWindow> loadedWindow;
    double loadedRate = 48000.0;
    double loadedWindowStart = 0.0;
    double longestLength = 0.0;

    mutable juce::CriticalSection envelopeLock;
    WaveformEnvelope envelope;
    juce::String loadedKey;

    std::atomic<juce::int64> playPosition { 0 };
    std::atomic<bool> playing { false };
    std::atomic<bool> loading { false };
    std::atomic<float> loadProgress { 0.0f };
    std::atomic<double> deviceRate { 48000.0 };
    std::atomic<int> outputLatency { 0 };
    std::atomic<juce::int64> seekTarget { -1 };
    std::atomic<int> fadeInRemaining { 0 }, fadeInLength { 1 };
    std::atomic<int> fadeOutRemaining { 0 }, fadeOutLength { 1 };

    // Touched only with the buffer lock held (the audio thread, and the
    // loader when it publishes).
    juce::int64 crossfadeSource = 0;
    int crossfadeRemaining = 0, crossfadeLength = 1;

    mutable juce::CriticalSection textLock;
    juce::String label;
    juce::String currentKey;
    juce::String status;

    JUCE_LEAK_DETECTOR (PreviewEngine)
};

} // namespace brenlow::ui
