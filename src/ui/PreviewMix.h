#pragma once

#include "core/model/AudioFileInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace brenlow::ui
{

// The sum of a list of audio files over one window of time, read at one
// sample rate a stretch at a time, as the audition engine plays it. Only the
// first two channels of a file are kept; a mono file feeds both. Files at
// another rate are converted with the sinc resampler as they are read, with
// the same result as converting the whole window at once.
//
// Used by one thread at a time.
class PreviewMix
{
public:
    static constexpr int channels = 2;

    // Reads every file's information (which checks the limits every file
    // must pass; a file that fails is noted); `afterEachFile` hears how many
    // files have been looked at.
    PreviewMix (const juce::Array<juce::File>& files, double rate,
                const std::function<void (int done, int total)>& afterEachFile);
    ~PreviewMix();

    PreviewMix (const PreviewMix&) = delete;
    PreviewMix& operator= (const PreviewMix&) = delete;

    // Length of the longest file whose information could be read, in seconds.
    double getLongestSeconds() const noexcept { return longestSeconds; }

    // Chooses the window, in seconds of the files, and opens the files that
    // reach into it. A file that ends before the window starts is left out
    // without a word; one whose header claims frames of the window that its
    // bytes could not hold fails at once, as its read would.
    void setWindow (double startSeconds, double lengthSeconds);

    // Frames of the window at the mix's rate: as far as any file still being
    // read reaches.
    juce::int64 getFrames() const noexcept;

    // False only when the sum is known to stay within full scale: one file of
    // integer samples at the mix's rate.
    bool mayExceedFullScale() const noexcept;

    // Clears the first `count` frames of both channels of `out` and adds the
    // window's frames first ... first + count - 1 of every file still being
    // read. A file that fails is noted and left out from then on.
    void render (juce::int64 first, int count, juce::AudioBuffer<double>& out);

    // Files being read without failure (so far).
    int getFilesPlaying() const noexcept;

    // Every failure so far, as "name: sentence", joined by "; ".
    const juce::String& getErrors() const noexcept { return errors; }

private:
    struct Source;

    double rate;
    double longestSeconds = 0.0;
    std::vector<std::unique_ptr<Source>> sources;
    juce::String errors;
    juce::AudioBuffer<float> block;
    juce::AudioBuffer<double> input;

    void fail (Source& source, const juce::String& error);
    void addSameRate (Source& source, juce::int64 first, int count, juce::AudioBuffer<double>& out);
    void addConverted (Source& source, juce::int64 first, int count, juce::AudioBuffer<double>& out);
};

} // namespace brenlow::ui
