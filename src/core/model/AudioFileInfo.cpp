/*
 * Turns an audio file's stored properties into display text: rate, depth and channels go to shared
 * helpers, and the duration is worked out here from the sample count and the rate.
 */
#include "core/model/AudioFileInfo.h"

#include "core/model/Types.h"

#include <cmath>

namespace brenlow
{

juce::String AudioFileInfo::describeSampleRate() const { return brenlow::describeSampleRate (sampleRate); }

juce::String AudioFileInfo::describeDepth() const { return brenlow::describeBitDepth (bitsPerSample, usesFloatingPointData); }

juce::String AudioFileInfo::describeChannels() const { return brenlow::describeChannels (numChannels); }

juce::String AudioFileInfo::describeDuration() const
{
    // A NaN or zero rate also fails this test, so it never reaches the division.
    if (! (sampleRate > 0.0))
        return "0:00.000";

    const double seconds = (double) lengthInSamples / sampleRate;

    // Catches a zero or negative length and an infinite result.
    if (! (seconds > 0.0) || ! std::isfinite (seconds))
        return "0:00.000";

    // Rounds to the nearest millisecond: 4,000,000 samples at 44100 Hz are 90.70295 s, so 90703
    // ms, giving 0 hours, 1 minute, 30 s and 703 ms, printed "1:30.703".
    const auto totalMs = (long long) std::floor (seconds * 1000.0 + 0.5);
    const auto hours = totalMs / 3600000;
    const auto minutes = (totalMs / 60000) % 60;
    const auto secs = (totalMs / 1000) % 60;
    const auto ms = totalMs % 1000;

    const auto pad = [] (long long value, int digits) { return juce::String (value).paddedLeft ('0', digits); };

    if (hours > 0)
        return juce::String (hours) + ":" + pad (minutes, 2) + ":" + pad (secs, 2) + "." + pad (ms, 3);

    return juce::String (minutes) + ":" + pad (secs, 2) + "." + pad (ms, 3);
}

} // namespace brenlow
