#pragma once

#include "core/model/AudioFileInfo.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace brenlow
{

// The only way the program reads audio: the one format registry (WAV, AIFF,
// FLAC), the limits a file must pass to be used at all, and reading a whole
// file or a time range into double-precision samples, converted to a
// requested rate. Every function is re-entrant and never throws; a reading
// function clears `error` on entry, and on failure returns false with one
// sentence in it and leaves the caller's info or buffer exactly as it was.
class AudioIO
{
public:
    AudioIO() = delete;

    // The frame cap every whole-file read uses.
    static constexpr juce::int64 maxFramesPerRead = 1000000000;

    // The most channels a file may have, and the refusal of a file with more.
    static constexpr int maxChannels = 64;
    static juce::String tooManyChannelsMessage (juce::int64 channels);

    // Asked between blocks of a long read or conversion; true gives up, with
    // stoppedMessage() in the error.
    using StopQuery = std::function<bool()>;
    static juce::String stoppedMessage() { return "The read was stopped before it finished."; }

    // The refusal of a file whose data ends before what its header claims.
    static juce::String truncatedMessage() { return "The audio data could not be read; the file may be truncated."; }

    // Built on first use and kept until the program ends.
    static juce::AudioFormatManager& formatManager();

    // "*.wav;*.wave;*.aif;*.aiff;*.aifc;*.flac"
    static juce::String importWildcard();

    // True when the file's name matches the import pattern, ignoring letter
    // case (KICK.WAV and Take.Aif count). Use this rather than the framework's
    // wildcard matching, which is case-sensitive on Linux.
    static bool matchesImportWildcard (const juce::File& file);

    // Checks the file against every limit with one reader and, on success,
    // describes it. Accepts a file whose header is sound even when its data
    // turns out shorter.
    static bool readInfo (const juce::File& file, AudioFileInfo& info, juce::String& error);

    // Reads the whole file at `targetRate` (0 or below: the file's own rate).
    // `maxFrames` is the most frames the file may hold, and also bounds the
    // converted length.
    static bool readFile (const juce::File& file, double targetRate, juce::AudioBuffer<double>& buffer,
                          juce::String& error, juce::int64 maxFrames = maxFramesPerRead,
                          const StopQuery& shouldStop = {});

    // readFile for a caller that reads many files in a row: the buffer's
    // memory is reused when it is large enough, which spares the system
    // handing out and clearing fresh memory for every file. On failure the
    // buffer's content is unspecified.
    static bool readFileInto (const juce::File& file, double targetRate, juce::AudioBuffer<double>& buffer,
                              juce::String& error, juce::int64 maxFrames, const StopQuery& shouldStop);

    // Reads a time range measured at the file's own rate; a length of 0 or
    // below reads to the end.
    static bool readFileSegment (const juce::File& file, double targetRate, double startSeconds,
                                 double lengthSeconds, juce::AudioBuffer<double>& buffer, juce::String& error);

    // The whole file at its own rate, as written.
    static bool readForVerification (const juce::File& file, juce::AudioBuffer<double>& buffer, juce::String& error,
                                     const StopQuery& shouldStop = {});
};

} // namespace brenlow
