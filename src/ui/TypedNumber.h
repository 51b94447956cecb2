#pragma once

#include <juce_core/juce_core.h>

namespace brenlow::ui
{

// A number as the user typed it into a field of the pages: a comma is read
// as a decimal point ("1,5" is 1.5), and a unit left on ("1,5 s") is ignored.
double readTypedNumber (const juce::String& typed);

} // namespace brenlow::ui
