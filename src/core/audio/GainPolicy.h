#pragma once

#include "core/audio/LevelAnalyser.h"
#include "core/model/ExportSettings.h"

#include <juce_core/juce_core.h>

namespace brenlow
{

// The one gain that brings a mix to the target peak; applied alike to the
// stems and the full mix of a cue so the stems still add up to the mix.
struct GlobalGain
{
    double measuredDb = -400.0;   // peak of the mix; -400 is silence
    double targetDb = -3.0;
    double gainDb = 0.0;
    double gainLinear = 1.0;      // 10^(gainDb / 20)
    double predictedDb = -400.0;  // measuredDb + gainDb
    bool heldAtZero = false;      // a positive gain refused by attenuate-only
    bool silent = false;          // nothing to measure: the peak was zero

    // One sentence for display.
    juce::String describe() const;
};

class GainPolicy
{
public:
    GainPolicy() = delete;

    // Reads the target, the peak mode and the gain mode of the settings.
    static GlobalGain compute (const LevelMeasurement& level, const HeadroomSettings& headroom) noexcept;
};

} // namespace brenlow
