#pragma once

#include "core/audio/WaveformData.h"

#include <juce_core/juce_core.h>

#include <map>

namespace brenlow::ui
{

// Level meters per stem id (the empty id is the unassigned tracks), 0 ... 1
// for -42 ... 0 dBFS, with a fast attack, a slower release and a peak-hold
// marker that holds for a second and then falls.
class StemMeters
{
public:
    struct PeakHold
    {
        float peakLevel = 0.0f;
        double peakTime = 0.0;   // seconds, when peakLevel was last raised
    };

    using Targets = std::map<juce::String, float>;

    // The meter reading of an envelope at a position of its file: the
    // magnitude interpolated between bucket centres, in dB mapped to 0 ... 1.
    // 0 for an envelope without buckets or duration.
    static float levelAt (const WaveformEnvelope& envelope, double positionSeconds);

    // Raises the stem's target to the level when it is louder.
    static void raiseTarget (Targets& targets, const juce::String& stemId, float level);

    // Moves every meter towards its target (stems without a target fall to
    // 0) over the time since the previous call, at most a quarter second.
    void advance (const Targets& targets, double nowSeconds);

    float level (const juce::String& stemId) const;
    float peak (const juce::String& stemId) const;

    // Nothing left to show: every level and peak has fallen away.
    bool isSettled() const;
    void clear();

    const std::map<juce::String, float>& levels() const noexcept { return stemLevels; }

private:
    std::map<juce::String, float> stemLevels;
    std::map<juce::String, PeakHold> stemPeaks;
    double previousMeterTime = 0.0;
};

} // namespace brenlow::ui
