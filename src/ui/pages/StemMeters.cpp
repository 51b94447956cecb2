// Level meters per stem for the Review page's audition: attack, release and
// the falling peak hold, fed from the levels of what plays.
#include "ui/pages/StemMeters.h"

#include <algorithm>
#include <cmath>

namespace brenlow::ui
{
namespace
{
// Time constants in seconds for the exponential approach. Rising meters use attack, falling ones
// use release, and a peak past its hold falls with peakFallSeconds.
constexpr double attackSeconds = 0.045;
constexpr double releaseSeconds = 0.3;
constexpr double peakFallSeconds = 0.35;
constexpr double peakHoldSeconds = 1.0;
constexpr double longestStepSeconds = 0.25;
// Levels at or below silentLevel are dropped from the map, and peaks at or below silentPeak are
// erased.
constexpr float silentLevel = 0.001f;
constexpr float silentPeak = 0.002f;
constexpr double meterFloorDb = -42.0;

float bucketMagnitude (const WaveformEnvelope& envelope, int bucket)
{
    // Buckets outside the shorter of the two arrays read as 0, so before the first and after the
    // last bucket centre the reading fades toward 0.
    if (bucket < 0 || bucket >= (int) std::min (envelope.mins.size(), envelope.maxs.size()))
        return 0.0f;

    return std::max (std::abs (envelope.mins[(size_t) bucket]), std::abs (envelope.maxs[(size_t) bucket]));
}

float smoothingFactor (double dt, double timeConstant)
{
    // The share of the remaining distance covered in dt: about 0.28 for dt 0.1 and a 0.3 s
    // constant, and 0 for dt 0.
    return (float) (1.0 - std::exp (-dt / timeConstant));
}
} // namespace

float StemMeters::levelAt (const WaveformEnvelope& envelope, double positionSeconds)
{
    const auto buckets = (int) std::min (envelope.mins.size(), envelope.maxs.size());

    if (buckets == 0 || envelope.durationSeconds <= 0.0)
        return 0.0f;

    // Bucket centres sit at whole x. With 100 buckets over 10 s, 2.5 s gives x 24.5, halfway
    // between buckets 24 and 25.
    const double x = buckets * positionSeconds / envelope.durationSeconds - 0.5;
    const double floorX = std::floor (x);
    const auto i = (int) floorX;
    const auto a = bucketMagnitude (envelope, i);
    const auto b = bucketMagnitude (envelope, i + 1);
    const auto v = a + (float) (x - floorX) * (b - a);

    const double db = v > 0.0f ? std::max (-100.0, 20.0 * std::log10 ((double) v)) : -100.0;
    // A magnitude of 0.1 is -20 dB and reads (-20 + 42) / 42, about 0.52. Anything at -42 dB or
    // below reads 0.
    return (float) juce::jlimit (0.0, 1.0, (db - meterFloorDb) / -meterFloorDb);
}

void StemMeters::raiseTarget (Targets& targets, const juce::String& stemId, float level)
{
    auto [entry, inserted] = targets.emplace (stemId, level);

    if (! inserted)
        entry->second = std::max (entry->second, level);
}

void StemMeters::advance (const Targets& targets, double nowSeconds)
{
    // A clock that goes backwards gives a zero step.
    const double dt = juce::jlimit (0.0, longestStepSeconds, nowSeconds - previousMeterTime);
    previousMeterTime = nowSeconds;

    std::map<juce::String, float> newLevels;

    for (const auto& [stemId, current] : stemLevels)
    {
        const auto found = targets.find (stemId);
        const float target = found != targets.end() ? found->second : 0.0f;
        const double timeConstant = target > current ? attackSeconds : releaseSeconds;
        const float next = current + smoothingFactor (dt, timeConstant) * (target - current);

        if (next > silentLevel)
            newLevels.emplace_hint (newLevels.end(), stemId, next);
    }

    // Stems not metered before this step start from 0, so they rise by one attack step toward
    // their target.
    for (const auto& [stemId, target] : targets)
        if (newLevels.count (stemId) == 0 && stemLevels.count (stemId) == 0)
            newLevels.emplace (stemId, target * smoothingFactor (dt, attackSeconds));

    stemLevels = std::move (newLevels);

    for (const auto& [stemId, current] : stemLevels)
    {
        // operator[] creates a zero hold for a new stem. Any level at or above the hold raises it
        // and restarts its hold time.
        auto& hold = stemPeaks[stemId];

        if (current >= hold.peakLevel)
        {
            hold.peakLevel = current;
            hold.peakTime = nowSeconds;
        }
    }

    for (auto it = stemPeaks.begin(); it != stemPeaks.end();)
    {
        auto& hold = it->second;

        if (nowSeconds - hold.peakTime > peakHoldSeconds)
        {
            const auto found = stemLevels.find (it->first);
            const float current = found != stemLevels.end() ? found->second : 0.0f;
            // After the hold, the marker falls toward the current level, never below it. Stems
            // without a level fall toward 0 until they are erased.
            hold.peakLevel = std::max (current, hold.peakLevel + smoothingFactor (dt, peakFallSeconds) * (current - hold.peakLevel));
        }

        if (hold.peakLevel <= silentPeak)
            it = stemPeaks.erase (it);
        else
            ++it;
    }
}

float StemMeters::level (const juce::String& stemId) const
{
    const auto found = stemLevels.find (stemId);
    return found != stemLevels.end() ? found->second : 0.0f;
}

float StemMeters::peak (const juce::String& stemId) const
{
    const auto found = stemPeaks.find (stemId);
    return found != stemPeaks.end() ? found->second.peakLevel : 0.0f;
}

bool StemMeters::isSettled() const
{
    if (! stemPeaks.empty())
        return false;

    return std::none_of (stemLevels.begin(), stemLevels.end(), [] (const auto& entry) { return entry.second > silentLevel; });
}

void StemMeters::clear()
{
    stemLevels.clear();
    stemPeaks.clear();
}

} // namespace brenlow::ui
