#pragma once

// Shortening a line of text in its middle, for names whose start and end
// both matter.

#include <juce_graphics/juce_graphics.h>

namespace brenlow::ui
{

// The text as drawn in the font within `width` pixels: whole when it fits;
// otherwise its start and its end around "...", as much of both as fits,
// the end taking the larger share (names of one kind differ at their end:
// a number, a stem name, an extension). Only "..." when no character fits
// beside it, and nothing when not even that fits.
juce::String shortenInTheMiddle (const juce::String& text, const juce::Font& font, float width);

} // namespace brenlow::ui
