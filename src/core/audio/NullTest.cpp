/*
 * Checks that exported stems sum back to the exported full mix. compareFiles reads the mix and
 * adds each stem file into a running sum, using buffers the caller may keep across checks. It then
 * hands both to compare, which forms the residual sample by sample and reports its peak and RMS in
 * dB against a tolerance. quantisationFloorDb and automaticToleranceDb derive a tolerance from bit
 * depth, stem count and dither. Each outcome is a Result with a status and a message.
 */
#include "core/audio/NullTest.h"

#include "core/audio/AudioIO.h"
#include "core/audio/Summing.h"

#include <algorithm>
#include <new>
#include <cmath>

namespace brenlow
{
namespace
{

// Decibel value reported for zero, and the lowest level ever reported.
constexpr double silenceDb = -400.0;

double toDecibels (double linear) noexcept
{
    // Zero, negative and NaN inputs all fail the comparison and map to the floor.
    return linear > 0.0 ? std::max (silenceDb, 20.0 * std::log10 (linear)) : silenceDb;
}

// Error of one written file in LSB: half an LSB of rounding, plus the dither's
// own noise when there is dither.
double errorInLsb (DitherMode dither) noexcept
{
    switch (dither)
    {
        case DitherMode::none:                 return 0.5;
        case DitherMode::tpdf:                 return 1.5;
        case DitherMode::tpdfShaped:           return 6.0;
        case DitherMode::tpdfContinuous:       return 1.5;
        case DitherMode::tpdfShapedContinuous: return 6.0;
    }

    // Reached only for a value outside the listed modes; the largest error is assumed.
    return 6.0;
}

juce::String decibelText (double decibels)
{
    return juce::String (decibels, 2);
}

NullTest::Result failedBeforeComparing (double toleranceDb, const juce::String& message)
{
    NullTest::Result result;
    result.status = NullTest::Status::failed;
    result.toleranceDb = toleranceDb;
    result.message = message;
    return result;
}

} // namespace

double NullTest::quantisationFloorDb (int bits, int stems, DitherMode dither) noexcept
{
    // A bit depth of zero or below has no LSB, so the floor is silence.
    if (bits <= 0)
        return silenceDb;

    // At 16 bits the LSB is 2^-15, about 3.05e-5 of full scale.
    const double lsb = std::pow (2.0, -(double) (bits - 1));
    const double float32Rounding = std::pow (2.0, -25.0);
    // Fewer than two stems still count two files. For 16 bits, 4 stems and no dither: 5 × (0.5 ×
    // 2^-15 + 2^-25) ≈ 7.64e-5, about -82.3 dB.
    const double files = stems < 2 ? 2.0 : (double) stems + 1.0; // every stem plus the mix

    return toDecibels (files * (errorInLsb (dither) * lsb + float32Rounding));
}

double NullTest::automaticToleranceDb (int bits, int stems, DitherMode dither) noexcept
{
    const double floor = quantisationFloorDb (bits, stems, dither);
    // A floor at silence gets a fixed -140 dB. Otherwise the tolerance is 3 dB above the floor, so
    // -82.3 dB becomes -79.3 dB.
    return floor <= -399.0 ? -140.0 : floor + 3.0;
}

NullTest::Result NullTest::compare (const juce::AudioBuffer<double>& stemSum, const juce::AudioBuffer<double>& mix, double toleranceDb)
{
    Result result;
    result.toleranceDb = toleranceDb;

    // Having no mix is reported as skipped, not failed.
    if (mix.getNumSamples() <= 0 || mix.getNumChannels() <= 0)
    {
        result.status = Status::skipped;
        result.message = "There is no full mix to compare against.";
        return result;
    }

    if (stemSum.getNumChannels() != mix.getNumChannels())
    {
        result.status = Status::failed;
        result.message = "Channel counts differ: the stems have " + juce::String (stemSum.getNumChannels())
                         + ", the mix has " + juce::String (mix.getNumChannels()) + ".";
        return result;
    }

    // Differing lengths still compare the common frames, so a residual is reported, but the result
    // can then only fail.
    const bool lengthsDiffer = stemSum.getNumSamples() != mix.getNumSamples();

    if (lengthsDiffer)
        result.message = "Lengths differ: stems " + juce::String (stemSum.getNumSamples()) + " frames, mix "
                         + juce::String (mix.getNumSamples()) + " frames. ";

    const int frames = std::min (stemSum.getNumSamples(), mix.getNumSamples());
    const int channels = mix.getNumChannels();
    double peak = 0.0;
    double sumOfSquares = 0.0;

    // The residual is measured as it is formed, so no buffer is needed for it.
    for (int channel = 0; channel < channels; ++channel)
    {
        const double* stems = stemSum.getReadPointer (channel);
        const double* reference = mix.getReadPointer (channel);

        for (int i = 0; i < frames; ++i)
        {
            const double residual = stems[i] - reference[i];
            peak = std::max (peak, std::abs (residual));
            sumOfSquares += residual * residual;
        }
    }

    result.frames = frames;

    // NaN or infinity anywhere makes the sum of squares non-finite, while
    // std::max would quietly skip a NaN; such files never pass.
    if (! std::isfinite (sumOfSquares))
    {
        result.status = Status::failed;
        result.residualPeakDb = 0.0;
        result.residualRmsDb = 0.0;
        result.message << "The stems or the mix hold samples that are not finite numbers.";
        return result;
    }

    result.residualPeakDb = toDecibels (peak);
    // RMS is taken over every channel and common frame. frames is zero only when the stem sum is
    // empty.
    result.residualRmsDb = frames > 0 ? toDecibels (std::sqrt (sumOfSquares / ((double) channels * (double) frames)))
                                      : silenceDb;
    // Passing needs both a residual peak within tolerance and equal lengths.
    result.status = (result.residualPeakDb <= toleranceDb && ! lengthsDiffer) ? Status::passed : Status::failed;
    result.message << "Residual peak " << decibelText (result.residualPeakDb) << " dB (tolerance "
                   << decibelText (toleranceDb) << " dB), RMS " << decibelText (result.residualRmsDb) << " dB.";
    return result;
}

NullTest::Result NullTest::compareFiles (const std::vector<juce::File>& stemFiles, const juce::File& mixFile, double toleranceDb,
                                         const std::function<bool()>& shouldStop)
{
    FileBuffers buffers;
    return compareFiles (stemFiles, mixFile, toleranceDb, shouldStop, buffers);
}

NullTest::Result NullTest::compareFiles (const std::vector<juce::File>& stemFiles, const juce::File& mixFile, double toleranceDb,
                                         const std::function<bool()>& shouldStop, FileBuffers& buffers)
{
    // A stop request is reported as skipped rather than failed.
    const auto stopped = [&] {
        Result result;
        result.status = Status::skipped;
        result.toleranceDb = toleranceDb;
        result.message = "The check was stopped before it finished.";
        return result;
    };

    if (stemFiles.empty())
    {
        Result result;
        result.status = Status::skipped;
        result.toleranceDb = toleranceDb;
        result.message = "No lossless stems were written, so there is nothing to verify.";
        return result;
    }

    auto& mix = buffers.mix;
    juce::String error;

    // After a read failure, a stop request that is still set makes the outcome skipped; any other
    // failure fails before comparing.
    if (! AudioIO::readFileInto (mixFile, 0.0, mix, error, AudioIO::maxFramesPerRead, shouldStop))
        return (shouldStop && shouldStop()) ? stopped() : failedBeforeComparing (toleranceDb, "Could not read the exported full mix back: " + error);

    // Only the mix, the running sum and the stem being added are held at once.
    auto& sum = buffers.sum;

    // A sum kept from an earlier check is resized and cleared. If that throws bad_alloc, it is
    // dropped and allocated afresh below.
    if (sum.getNumChannels() > 0)
    {
        try
        {
            sum.setSize (mix.getNumChannels(), mix.getNumSamples(), false, false, true);
            for (int channel = 0; channel < sum.getNumChannels(); ++channel)
                juce::FloatVectorOperations::clear (sum.getWritePointer (channel), sum.getNumSamples());
        }
        catch (const std::bad_alloc&)
        {
            sum = {};
        }
    }

    // summing::allocate reports its failure through error, which becomes the failed result's
    // message.
    if (sum.getNumChannels() == 0 && ! summing::allocate (sum, mix.getNumChannels(), mix.getNumSamples(), error))
        return failedBeforeComparing (toleranceDb, error);

    auto& stem = buffers.stem;
    juce::int32 added = 0;

    for (const auto& file : stemFiles)
    {
        // One stem buffer serves every file in turn.
        if (! AudioIO::readFileInto (file, 0.0, stem, error, AudioIO::maxFramesPerRead, shouldStop))
            return (shouldStop && shouldStop()) ? stopped() : failedBeforeComparing (toleranceDb, "Could not read '" + file.getFileName() + "' back: " + error);

        // The sum is sized to the mix, so a stem longer than the mix fails here before addInto;
        // shorter stems go on to be added.
        if (stem.getNumSamples() > mix.getNumSamples())
            return failedBeforeComparing (toleranceDb, "'" + file.getFileName() + "' is longer than the exported full mix.");

        summing::addInto (sum, stem);
        ++added;
    }

    // When this line is reached, every stem file has been added, so filesCompared equals their
    // count.
    auto result = compare (sum, mix, toleranceDb);
    result.filesCompared = added;
    return result;
}

} // namespace brenlow
