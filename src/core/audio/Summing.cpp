/*
 * Mixes double-precision buffers in place by adding, adding with a gain, subtracting or scaling,
 * on top of JUCE's addFrom and applyGain. addInto and subtractFrom both go through
 * addIntoWithGain, so the length and channel mapping rules live in one place. allocate discards a
 * buffer's content while sizing it within fixed limits, so it comes before any summing into that
 * buffer.
 */
#include "core/audio/Summing.h"

#include "core/audio/LargePages.h"

#include <algorithm>
#include <new>

namespace brenlow::summing
{
namespace
{

constexpr int maxChannels = 64;
constexpr juce::int64 maxFrames = 1000000000;

} // namespace

void addInto (juce::AudioBuffer<double>& destination, const juce::AudioBuffer<double>& source)
{
    addIntoWithGain (destination, source, 1.0);
}

void addIntoWithGain (juce::AudioBuffer<double>& destination, const juce::AudioBuffer<double>& source, double gain)
{
    const int frames = std::min (destination.getNumSamples(), source.getNumSamples());
    const int sourceChannels = source.getNumChannels();

    if (gain == 0.0 || frames <= 0 || sourceChannels == 0)
        return;

    if (sourceChannels == 1)
    {
        // A mono source is read from channel 0 into every destination channel, so one mono track
        // feeds both sides of a stereo mix.
        for (int channel = 0; channel < destination.getNumChannels(); ++channel)
            destination.addFrom (channel, 0, source, 0, 0, frames, gain);

        return;
    }

    // Only channels that both buffers have are summed; any extra source channels are dropped.
    const int shared = std::min (destination.getNumChannels(), sourceChannels);

    for (int channel = 0; channel < shared; ++channel)
        destination.addFrom (channel, 0, source, channel, 0, frames, gain);
}

void subtractFrom (juce::AudioBuffer<double>& destination, const juce::AudioBuffer<double>& source)
{
    addIntoWithGain (destination, source, -1.0);
}

void applyGain (juce::AudioBuffer<double>& buffer, double gain)
{
    if (gain != 1.0)
        buffer.applyGain (gain);
}

bool allocate (juce::AudioBuffer<double>& buffer, int channels, juce::int64 frames, juce::String& error)
{
    if (channels < 1 || channels > maxChannels)
    {
        error = "Unsupported channel count: " + juce::String (channels) + ".";
        return false;
    }

    if (frames < 0)
    {
        error = "Negative render length.";
        return false;
    }

    if (frames > maxFrames)
    {
        error = "The render is too long: " + juce::String (frames) + " frames.";
        return false;
    }

    // The old content goes first so that the two never need memory together,
    // and the new buffer is built whole: a resize that fails half-way would
    // leave the buffer pointing at freed memory.
    buffer = juce::AudioBuffer<double>();

    try
    {
        // frames is at most 1,000,000,000 here, so the cast to int cannot overflow.
        juce::AudioBuffer<double> sized (channels, (int) frames);
        memory::preferLargePages (sized);
        // A new JUCE buffer's contents are undefined, so it is cleared explicitly.
        sized.clear();
        buffer = std::move (sized);
    }
    catch (const std::bad_alloc&)
    {
        error = "There is not enough memory for a render of " + juce::String (channels) + " channels and "
                + juce::String (frames) + " frames.";
        return false;
    }

    return true;
}

} // namespace brenlow::summing
