/*
 * Turns a level measurement and headroom settings into one global gain: the chosen peak, true or
 * sample, is converted to dB, and the gain is the target minus that level. Attenuate-only mode
 * refuses positive gains, and describe formats the result as a sentence.
 */
#include "core/audio/GainPolicy.h"

#include <cmath>

namespace brenlow
{
namespace
{
constexpr double silenceDb = -400.0;

// Two decimals, never "-0.00" for a value that rounds to zero from below 0.
juce::String twoDecimals (double value)
{
    const auto text = juce::String (value, 2);
    return text == "-0.00" ? juce::String ("0.00") : text;
}
} // namespace

GlobalGain GainPolicy::compute (const LevelMeasurement& level, const HeadroomSettings& headroom) noexcept
{
    GlobalGain gain;
    gain.targetDb = headroom.targetDb;

    const auto peak = headroom.peakMode == PeakMode::truePeak ? level.truePeak : level.samplePeak;

    // Also catches a NaN peak: an unmeasurable mix passes unchanged.
    if (! (peak > 0.0))
    {
        gain.silent = true;
        return gain;
    }

    // The floor keeps a tiny peak from giving a level below -400 dB; a peak of 0.5 gives about
    // -6.02 dB, so a -3 dB target yields +3.02 dB.
    gain.measuredDb = juce::jmax (silenceDb, 20.0 * std::log10 (peak));
    gain.gainDb = gain.targetDb - gain.measuredDb;

    if (headroom.gainMode == GainMode::attenuateOnly && gain.gainDb > 0.0)
    {
        gain.gainDb = 0.0;
        gain.heldAtZero = true;
        gain.gainLinear = 1.0;
    }
    else
    {
        // A gain at or below the silence floor becomes full muting rather than a vanishing factor.
        gain.gainLinear = gain.gainDb <= silenceDb ? 0.0 : std::pow (10.0, gain.gainDb / 20.0);
    }

    gain.predictedDb = gain.measuredDb + gain.gainDb;
    return gain;
}

juce::String GlobalGain::describe() const
{
    if (silent)
        return "Nothing to measure: the mix is silent, gain left at 0.0 dB.";

    const auto gainText = twoDecimals (gainDb);
    // A negative text already carries its minus sign; zero and positive values get a plus.
    const auto sign = gainText.startsWithChar ('-') ? "" : "+";

    return "Measured " + twoDecimals (measuredDb) + " dB, target " + twoDecimals (targetDb) + " dB, global gain " + sign
         + gainText + " dB" + (heldAtZero ? " (held at 0 dB: attenuate only)" : "") + ".";
}

} // namespace brenlow
