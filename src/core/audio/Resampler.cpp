#include "core/audio/Resampler.h"

#include "core/audio/LargePages.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace brenlow
{
namespace
{
constexpr double kaiserBeta = 12.0;
constexpr double passBandFraction = 0.95;
constexpr int standardHalfTaps = 32;
constexpr int standardPhases = 1024;

// Modified Bessel function of the first kind, order 0, as its power series.
double besselI0 (double argument) noexcept
{
    const double half = argument * 0.5;
    double sum = 1.0;
    double term = 1.0;

    for (int k = 1; k <= 63; ++k)
    {
        const double factor = half / (double) k;
        term *= factor * factor;
        sum += term;

        if (term < 1.0e-18 * sum)
            break;
    }

    return sum;
}

double sinc (double y) noexcept
{
    if (std::abs (y) < 1.0e-12)
        return 1.0;

    const double piY = juce::MathConstants<double>::pi * y;
    return std::sin (piY) / piY;
}

juce::int64 lengthAtRatio (juce::int64 inputFrames, double ratio) noexcept
{
    if (inputFrames < 1)
        return 0;

    const double exact = (double) inputFrames * ratio;
    return (juce::int64) std::ceil (exact - std::abs (exact) * 1.0e-12);
}

// Lanes of doubles in one register, with unaligned loads; the compiler maps
// the arithmetic onto the vector instructions of the function it is inlined
// into. Every width does the same additions as eight interleaved partial sums
// z0 ... z7 (sum j takes taps j, j + 8, j + 16, ...), so every width gives the
// same result, bit for bit.
using Lanes2 = double __attribute__ ((vector_size (16)));
using Lanes4 = double __attribute__ ((vector_size (32)));
using Lanes8 = double __attribute__ ((vector_size (64)));

// Through a reference rather than a return value, which would tie the
// function to one calling convention for wide vectors.
template <typename Vector>
inline __attribute__ ((always_inline)) void load (Vector& v, const double* p) noexcept
{
    std::memcpy (&v, p, sizeof (v));
}

// The eight partial sums, added as ((z0 + z2) + (z4 + z6)) + ((z1 + z3) + (z5 + z7)).
template <int width, typename Vector>
inline __attribute__ ((always_inline)) double reduce (const Vector (&parts)[8 / width]) noexcept
{
    double z[8];
    std::memcpy (z, parts, sizeof (z));
    return ((z[0] + z[2]) + (z[4] + z[6])) + ((z[1] + z[3]) + (z[5] + z[7]));
}

// For one or two channels at the same position: the dot products of the
// input stretch with two neighbouring kernel rows, blended by the fractional
// phase. The rows are loaded once for both channels; independent partial
// sums keep the multiply-adds free of a serial dependency.
template <int width, typename Vector, int channels>
inline __attribute__ ((always_inline)) void blendedDots (const double* row, const double* nextRow,
                                                         const double* const* x, int count, double t,
                                                         double* result) noexcept
{
    constexpr int parts = 8 / width;
    Vector a[channels][parts] = {}, b[channels][parts] = {};
    int k = 0;

    for (; k + 8 <= count; k += 8)
    {
        for (int p = 0; p < parts; ++p)
        {
            Vector r, n;
            load (r, row + k + p * width);
            load (n, nextRow + k + p * width);

            for (int c = 0; c < channels; ++c)
            {
                Vector v;
                load (v, x[c] + k + p * width);
                a[c][p] += r * v;
                b[c][p] += n * v;
            }
        }
    }

    for (int c = 0; c < channels; ++c)
    {
        double first = reduce<width> (a[c]);
        double second = reduce<width> (b[c]);

        for (int j = k; j < count; ++j)
        {
            first += row[j] * x[c][j];
            second += nextRow[j] * x[c][j];
        }

        result[c] = first + (second - first) * t;
    }
}

// Where output sample i reads the kernel table; shared by every path so that
// each computes the same positions.
struct KernelStep
{
    const double* table;
    int taps;
    int lastPhase;
    double phaseCount;
    double step;
    juce::int64 offset;  // input index of a row's first tap, relative to the base sample
};

// Output samples begin ... end - 1 of one or two channels whose kernels lie
// wholly inside the input.
template <int width, typename Vector, int channels>
inline __attribute__ ((always_inline)) void fullStretch (const KernelStep& kernel, const double* const* input,
                                                         double* const* output, juce::int64 begin,
                                                         juce::int64 end) noexcept
{
    for (juce::int64 i = begin; i < end; ++i)
    {
        const double position = (double) i * kernel.step;
        const auto base = (juce::int64) position;
        const double scaled = kernel.phaseCount * (position - (double) base);
        const int r = std::min ((int) scaled, kernel.lastPhase);
        const double* row = kernel.table + (size_t) r * (size_t) kernel.taps;

        const double* x[channels];
        for (int c = 0; c < channels; ++c)
            x[c] = input[c] + (base + kernel.offset);

        double result[channels];
        blendedDots<width, Vector, channels> (row, row + kernel.taps, x, kernel.taps, scaled - (double) r, result);

        for (int c = 0; c < channels; ++c)
            output[c][i] = result[c];
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loops with wider registers, chosen at run time. No fused
// multiply-add is enabled (nor may the compiler contract to one: see the
// build file), so they round exactly as the portable loop does.
template <int channels>
__attribute__ ((target ("avx"))) void fullStretchAvx (const KernelStep& kernel, const double* const* input,
                                                      double* const* output, juce::int64 begin, juce::int64 end) noexcept
{
    fullStretch<4, Lanes4, channels> (kernel, input, output, begin, end);
}

template <int channels>
__attribute__ ((target ("avx512f"))) void fullStretchAvx512 (const KernelStep& kernel, const double* const* input,
                                                             double* const* output, juce::int64 begin,
                                                             juce::int64 end) noexcept
{
    fullStretch<8, Lanes8, channels> (kernel, input, output, begin, end);
}
#endif

template <int channels>
void fullStretchBest (const KernelStep& kernel, const double* const* input, double* const* output,
                      juce::int64 begin, juce::int64 end) noexcept
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const int widest = __builtin_cpu_supports ("avx512f") ? 8 : __builtin_cpu_supports ("avx") ? 4 : 2;

    if (widest == 8)
        return fullStretchAvx512<channels> (kernel, input, output, begin, end);

    if (widest == 4)
        return fullStretchAvx<channels> (kernel, input, output, begin, end);
#endif

    // Two-lane registers are too few to hold both channels' sums: one at a time.
    for (int c = 0; c < channels; ++c)
        fullStretch<2, Lanes2, 1> (kernel, input + c, output + c, begin, end);
}
} // namespace

SincResampler::SincResampler (double sourceRate, double targetRate, int requestedHalfTaps, int requestedPhases)
{
    if (sourceRate > 0.0 && targetRate > 0.0)
        ratio = targetRate / sourceRate;
    else
        jassertfalse; // rates must be positive; converting at 1:1 instead

    halfTaps = std::min (requestedHalfTaps, 256);
    if (halfTaps < 3)
        halfTaps = 2;

    phases = std::min (requestedPhases, 8192);
    if (phases <= 16)
        phases = 16;

    taps = 2 * halfTaps;
    buildTable();
}

void SincResampler::buildTable()
{
    table.assign ((size_t) (phases + 1) * (size_t) taps, 0.0);

    const double cutoff = passBandFraction * std::min (ratio, 1.0);
    const double windowNormaliser = besselI0 (kaiserBeta);

    for (int r = 0; r <= phases; ++r)
    {
        double* row = table.data() + (size_t) r * (size_t) taps;
        const double fraction = (double) r / (double) phases;
        double sum = 0.0;

        for (int k = 0; k < taps; ++k)
        {
            const double x = (double) (k + 1 - halfTaps) - fraction;
            const double relative = x / (double) halfTaps;

            if (std::abs (relative) < 1.0)
            {
                const double window = besselI0 (kaiserBeta * std::sqrt (1.0 - relative * relative)) / windowNormaliser;
                row[k] = sinc (cutoff * x) * cutoff * window;
            }

            sum += row[k];
        }

        if (std::abs (sum) > 1.0e-12)
            for (int k = 0; k < taps; ++k)
                row[k] /= sum;
    }
}

juce::int64 SincResampler::outputLengthFor (juce::int64 inputFrames) const noexcept
{
    return lengthAtRatio (inputFrames, ratio);
}

juce::int64 SincResampler::outputLengthFor (juce::int64 inputFrames, double sourceRate, double targetRate) noexcept
{
    if (! (sourceRate > 0.0 && targetRate > 0.0))
        return 0;

    return lengthAtRatio (inputFrames, targetRate / sourceRate);
}

double SincResampler::interpolateAt (const double* input, juce::int64 inputFrames, double position) const noexcept
{
    if (input == nullptr || inputFrames <= 0)
        return 0.0;

    // Far outside the input every tap reads zero; this also keeps NaN and
    // huge positions away from the integer conversions below.
    if (! (position > (double) -(halfTaps + 1) && position < (double) inputFrames + (double) (halfTaps + 1)))
        return 0.0;

    const double base = std::floor (position);
    const auto b = (juce::int64) base;
    const double scaled = (double) phases * (position - base);
    const int r = juce::jlimit (0, phases - 1, (int) scaled);
    const double t = scaled - (double) r;

    // Taps whose input index b + k + 1 - halfTaps lies inside the buffer.
    const auto first = (int) std::max<juce::int64> (0, (juce::int64) halfTaps - 1 - b);
    const auto end = (int) std::min<juce::int64> (taps, inputFrames - 1 - b + halfTaps);

    if (first >= end)
        return 0.0;

    const double* row = table.data() + (size_t) r * (size_t) taps;
    const double* x[1] = { input + (b + 1 - halfTaps + first) };
    double result[1];
    blendedDots<2, Lanes2, 1> (row + first, row + taps + first, x, end - first, t, result);
    return result[0];
}

void SincResampler::processChannel (const double* input, juce::int64 inputFrames,
                                    double* output, juce::int64 outputFrames) const noexcept
{
    processRange (input, inputFrames, output, outputFrames, 0, outputFrames);
}

void SincResampler::processRange (const double* input, juce::int64 inputFrames, double* output,
                                  juce::int64 outputFrames, juce::int64 begin, juce::int64 end) const noexcept
{
    if (output == nullptr)
        return;

    const double* inputs[1] = { input };
    double* outputs[1] = { output };
    processRanges (inputs, outputs, 1, inputFrames, outputFrames, begin, end);
}

void SincResampler::processRangeOfPair (const double* firstInput, const double* secondInput, juce::int64 inputFrames,
                                        double* firstOutput, double* secondOutput, juce::int64 outputFrames,
                                        juce::int64 begin, juce::int64 end) const noexcept
{
    if (firstOutput == nullptr || secondOutput == nullptr)
    {
        processRange (firstInput, inputFrames, firstOutput, outputFrames, begin, end);
        processRange (secondInput, inputFrames, secondOutput, outputFrames, begin, end);
        return;
    }

    const double* inputs[2] = { firstInput, secondInput };
    double* outputs[2] = { firstOutput, secondOutput };
    processRanges (inputs, outputs, 2, inputFrames, outputFrames, begin, end);
}

void SincResampler::processRanges (const double* const* inputs, double* const* outputs, int channels,
                                   juce::int64 inputFrames, juce::int64 outputFrames, juce::int64 begin,
                                   juce::int64 end) const noexcept
{
    begin = std::max<juce::int64> (0, begin);
    end = std::min (end, outputFrames);

    if (outputFrames <= 0 || begin >= end)
        return;

    // A channel without input is silent; the other of a pair goes on alone.
    bool anyInput = false;

    for (int c = 0; c < channels; ++c)
    {
        if (inputs[c] == nullptr || inputFrames < 1)
            std::fill (outputs[c] + begin, outputs[c] + end, 0.0);
        else
            anyInput = true;
    }

    if (! anyInput)
        return;

    if (channels == 2 && (inputs[0] == nullptr || inputs[1] == nullptr))
    {
        const int live = inputs[0] != nullptr ? 0 : 1;
        processRanges (inputs + live, outputs + live, 1, inputFrames, outputFrames, begin, end);
        return;
    }

    const double step = 1.0 / ratio;

    // The first output index whose base input sample is at least `baseFrame`.
    const auto firstIndexFrom = [&] (juce::int64 baseFrame)
    {
        if (baseFrame <= 0)
            return (juce::int64) 0;

        auto i = std::max<juce::int64> (0, (juce::int64) std::floor ((double) baseFrame * ratio) - 2);

        while (i > 0 && (juce::int64) ((double) (i - 1) * step) >= baseFrame)
            --i;

        while (i < outputFrames && (juce::int64) ((double) i * step) < baseFrame)
            ++i;

        return std::min (i, outputFrames);
    };

    // Between these indices the whole kernel lies inside the input, so the
    // loop needs no bounds checks; the few samples at either end take the
    // checked path.
    const auto fullStart = std::clamp (firstIndexFrom ((juce::int64) halfTaps - 1), begin, end);
    const auto fullEnd = std::clamp (std::max (fullStart, firstIndexFrom (inputFrames - halfTaps)), fullStart, end);

    for (int c = 0; c < channels; ++c)
    {
        for (juce::int64 i = begin; i < fullStart; ++i)
            outputs[c][i] = interpolateAt (inputs[c], inputFrames, (double) i * step);

        for (juce::int64 i = fullEnd; i < end; ++i)
            outputs[c][i] = interpolateAt (inputs[c], inputFrames, (double) i * step);
    }

    const KernelStep kernel { table.data(), taps, phases - 1, (double) phases, step, 1 - (juce::int64) halfTaps };

    if (channels == 2)
        fullStretchBest<2> (kernel, inputs, outputs, fullStart, fullEnd);
    else
        fullStretchBest<1> (kernel, inputs, outputs, fullStart, fullEnd);
}

juce::AudioBuffer<double> SincResampler::resample (const juce::AudioBuffer<double>& input,
                                                   double sourceRate, double targetRate,
                                                   const std::function<bool()>& shouldStop)
{
    juce::AudioBuffer<double> output;

    if (! resampleInto (input, sourceRate, targetRate, output, shouldStop))
        return {};

    return output;
}

bool SincResampler::resampleInto (const juce::AudioBuffer<double>& input, double sourceRate, double targetRate,
                                  juce::AudioBuffer<double>& output, const std::function<bool()>& shouldStop,
                                  int threads)
{
    if (! (sourceRate > 0.0 && targetRate > 0.0) || input.getNumChannels() <= 0)
        return false;

    try
    {
        if (std::abs (sourceRate - targetRate) < 0.5)
        {
            output.makeCopyOf (input, true);
            return true;
        }

        const SincResampler resampler (sourceRate, targetRate, standardHalfTaps, standardPhases);
        const auto inputFrames = (juce::int64) input.getNumSamples();
        const auto outputFrames = resampler.outputLengthFor (inputFrames);

        if (outputFrames > (juce::int64) INT_MAX)
            return false;

        if (output.getNumChannels() == 0)
        {
            // Clearing first is not needed for the result, but touching the
            // fresh memory in one sweep is much cheaper than taking its page
            // faults one at a time inside the filter loop.
            output = juce::AudioBuffer<double> (input.getNumChannels(), (int) outputFrames);
            memory::preferLargePages (output);
            output.clear();
        }
        else
        {
            // Every output sample is written below.
            output.setSize (input.getNumChannels(), (int) outputFrames, false, false, true);
        }

        // Stretches of output between the stop tests, a few milliseconds
        // each, taken in turn by every thread.
        constexpr juce::int64 stretch = 1 << 16;
        const auto stretches = (outputFrames + stretch - 1) / stretch;
        std::atomic<juce::int64> nextStretch { 0 };
        std::atomic<bool> stopped { false };

        // Taken once: asking the buffer for a write pointer marks it as not
        // clear, which the threads must not all do at once.
        const double* const* inputs = input.getArrayOfReadPointers();
        double* const* outputs = output.getArrayOfWritePointers();
        const int channels = input.getNumChannels();

        const auto convert = [&]
        {
            for (juce::int64 k; ! stopped && (k = nextStretch++) < stretches;)
            {
                if (shouldStop && shouldStop())
                {
                    stopped = true;
                    return;
                }

                const auto begin = k * stretch;

                // Channels go in pairs, which share each kernel row they read.
                for (int channel = 0; channel < channels; channel += 2)
                {
                    if (channel + 1 < channels)
                        resampler.processRangeOfPair (inputs[channel], inputs[channel + 1], inputFrames,
                                                      outputs[channel], outputs[channel + 1], outputFrames, begin,
                                                      begin + stretch);
                    else
                        resampler.processRange (inputs[channel], inputFrames, outputs[channel], outputFrames, begin,
                                                begin + stretch);
                }
            }
        };

        std::vector<std::thread> helpers;
        const auto helperCount = juce::jlimit ((juce::int64) 0, (juce::int64) 63,
                                               juce::jmin ((juce::int64) threads, stretches) - 1);
        helpers.reserve ((size_t) helperCount);

        // A thread the system cannot start leaves its share to the others.
        try
        {
            for (juce::int64 i = 0; i < helperCount; ++i)
                helpers.emplace_back (convert);
        }
        catch (const std::system_error&)
        {
        }

        convert();

        for (auto& helper : helpers)
            helper.join();

        if (stopped)
            return false;

        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

} // namespace brenlow
