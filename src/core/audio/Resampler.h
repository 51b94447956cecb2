#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

namespace brenlow
{

// Converts double-precision audio between sample rates with a Kaiser-windowed
// sinc kernel, tabulated as polyphase rows and interpolated linearly between
// neighbouring phases. A whole buffer is converted in one pass; there is no
// streaming state. Immutable once built, so one object may serve any number
// of threads.
class SincResampler
{
public:
    // Both rates must be above 0; otherwise an assertion is logged and the
    // object converts at a ratio of 1.
    SincResampler (double sourceRate, double targetRate, int halfTaps, int phases);

    // Frames the conversion of `inputFrames` frames produces: 0 below 1 frame,
    // else the ceiling of frames x ratio, nudged down by a relative 1e-12 so
    // that exact products do not round up to one frame more.
    juce::int64 outputLengthFor (juce::int64 inputFrames) const noexcept;

    // The same length for a pair of rates, without building a kernel table.
    static juce::int64 outputLengthFor (juce::int64 inputFrames, double sourceRate, double targetRate) noexcept;

    // The filtered value at a fractional input position; samples outside the
    // input count as zero. 0 for a null or empty input.
    double interpolateAt (const double* input, juce::int64 inputFrames, double position) const noexcept;

    // Output sample i is the value at input position i x (1 / ratio).
    void processChannel (const double* input, juce::int64 inputFrames,
                         double* output, juce::int64 outputFrames) const noexcept;

    // The output samples begin ... end - 1 of processChannel, exactly as it
    // computes them; `output` points at the whole output of outputFrames.
    void processRange (const double* input, juce::int64 inputFrames, double* output, juce::int64 outputFrames,
                       juce::int64 begin, juce::int64 end) const noexcept;

    // processRange for two channels of the same length, with the same
    // results; faster, as both read each kernel row once.
    void processRangeOfPair (const double* firstInput, const double* secondInput, juce::int64 inputFrames,
                             double* firstOutput, double* secondOutput, juce::int64 outputFrames,
                             juce::int64 begin, juce::int64 end) const noexcept;

    // Converts every channel with 32 taps a side and 1024 phases. Gives an
    // empty buffer for rates at or below 0, an input without channels, an
    // output longer than one buffer can hold, or a failed allocation; a copy
    // when the rates differ by less than 0.5 Hz.
    // `shouldStop`, when set, is asked between stretches of output; a stop
    // gives an empty buffer.
    static juce::AudioBuffer<double> resample (const juce::AudioBuffer<double>& input,
                                               double sourceRate, double targetRate,
                                               const std::function<bool()>& shouldStop = {});

    // resample into `output`, whose memory is reused when it is large
    // enough. False where resample gives an empty buffer; `output` is then
    // unspecified. With more than one thread (the caller's among them) the
    // stretches of output are shared out, with the same results, and
    // `shouldStop` is asked on all of them.
    static bool resampleInto (const juce::AudioBuffer<double>& input, double sourceRate, double targetRate,
                              juce::AudioBuffer<double>& output, const std::function<bool()>& shouldStop = {},
                              int threads = 1);

    double getRatio() const noexcept { return ratio; }
    int getHalfTaps() const noexcept { return halfTaps; }
    int getPhases() const noexcept { return phases; }
    int getTaps() const noexcept { return taps; }

    // (phases + 1) rows of `taps` coefficients; row r is the kernel for the
    // fractional position r / phases.
    const std::vector<double>& getTable() const noexcept { return table; }

private:
    double ratio = 1.0;
    int halfTaps = 32;
    int phases = 1024;
    int taps = 0;
    std::vector<double> table;

    void buildTable();
    void processRanges (const double* const* inputs, double* const* outputs, int channels, juce::int64 inputFrames,
                        juce::int64 outputFrames, juce::int64 begin, juce::int64 end) const noexcept;
};

} // namespace brenlow
