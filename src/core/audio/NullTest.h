#pragma once

#include "core/model/Types.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

namespace brenlow
{

// The reconstruction check: the stems, added together, must give back the
// mix to within a tolerance set by the word length, the number of files and
// the dither.
class NullTest
{
public:
    NullTest() = delete;

    enum class Status : juce::int32
    {
        notRun = 0,
        passed = 1,
        failed = 2,
        skipped = 3
    };

    struct Result
    {
        Status status = Status::notRun;
        double residualPeakDb = -400.0; // peak of (stem sum - mix); -400 for an exact null
        double residualRmsDb = -400.0;  // over all channels and compared frames
        double toleranceDb = -100.0;
        juce::int64 frames = 0;         // the shorter of the two lengths
        juce::int32 filesCompared = 0;
        juce::String message;
    };

    // Residual to be expected from writing `stems` stems and a mix at `bits`
    // bits with the given dither; -400 when bits is 0 or below.
    static double quantisationFloorDb (int bits, int stems, DitherMode dither) noexcept;

    // The floor plus 3 dB; -140 when the floor is -399 or below.
    static double automaticToleranceDb (int bits, int stems, DitherMode dither) noexcept;

    // Compares a sum of stems against the mix in memory.
    static Result compare (const juce::AudioBuffer<double>& stemSum, const juce::AudioBuffer<double>& mix, double toleranceDb);

    // Reads the written stems back one at a time, adds them up (a mono stem
    // feeds every channel) and compares the sum against the written mix.
    // `shouldStop`, when set, is asked between blocks of the reads; a stopped
    // comparison comes back skipped.
    static Result compareFiles (const std::vector<juce::File>& stemFiles, const juce::File& mixFile, double toleranceDb,
                                const std::function<bool()>& shouldStop = {});

    // Memory lent to compareFiles, so that checking files right after writing
    // them needs no fresh memory. Their content afterwards is unspecified.
    struct FileBuffers
    {
        juce::AudioBuffer<double> mix, sum, stem;
    };

    static Result compareFiles (const std::vector<juce::File>& stemFiles, const juce::File& mixFile, double toleranceDb,
                                const std::function<bool()>& shouldStop, FileBuffers& buffers);
};

} // namespace brenlow
