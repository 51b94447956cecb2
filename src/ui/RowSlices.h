#pragma once

#include <juce_graphics/juce_graphics.h>

// Slicing an area into the rows and columns of a layout. Each call takes the
// given size off one side of the area, or all that is left when the area is
// smaller, so that a window too small for its controls squeezes the last of
// them to nothing instead of giving them negative sizes. A gap is a slice
// whose result is not used.
namespace brenlow::ui
{

inline juce::Rectangle<int> sliceLeft (juce::Rectangle<int>& area, int width)
{
    return area.removeFromLeft (juce::jmin (width, area.getWidth()));
}

inline juce::Rectangle<int> sliceRight (juce::Rectangle<int>& area, int width)
{
    return area.removeFromRight (juce::jmin (width, area.getWidth()));
}

inline juce::Rectangle<int> sliceTop (juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop (juce::jmin (height, area.getHeight()));
}

inline juce::Rectangle<int> sliceBottom (juce::Rectangle<int>& area, int height)
{
    return area.removeFromBottom (juce::jmin (height, area.getHeight()));
}

} // namespace brenlow::ui
