#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui::artwork
{

// The embedded picture of that file name, cleaned up (a black background
// made transparent, a uniform border trimmed); decoded once per run. An
// invalid image when there is none.
juce::Image load (const juce::String& fileName);

bool has (const juce::String& fileName);

// Where the picture goes in the box: scaled down (never up) to fit, at the
// box's left edge, vertically centred. Empty for an invalid image or box.
juce::Rectangle<int> fitWithin (const juce::Image& image, juce::Rectangle<int> box);

// Draws the picture fitted into the box and returns where it went; an empty
// rectangle when nothing was drawn, so the caller can draw text instead.
juce::Rectangle<int> drawFitted (juce::Graphics& g, const juce::String& fileName, juce::Rectangle<int> box);

namespace detail
{
// Where pictures come from: the embedded resources unless a test supplies
// its own lookup (an empty function restores the embedded ones). Changing it
// empties both caches.
using ResourceLookup = std::function<const char* (const char* resourceName, int& sizeInBytes)>;
void setResourceLookup (ResourceLookup lookup);

// The name a file is embedded under: "." and "-" become "_".
juce::String resourceNameFor (const juce::String& fileName);

// Makes a black background transparent and trims a uniform border.
juce::Image cleanUp (juce::Image decoded);

// The number of scaled copies kept for drawing.
int scaledCopyCount();
} // namespace detail

} // namespace brenlow::ui::artwork
