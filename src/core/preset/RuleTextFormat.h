#pragma once

#include "core/model/StemSchema.h"

#include <juce_core/juce_core.h>

#include <vector>

// A stem's keyword rules as one editable line of text:
//   bass, ~double bass @5 !synth !sub, ?cello @-2, string section
// "~" marks an exact rule and "?" a fuzzy one; unmarked rules are phrase rules
// when the pattern holds a space and token rules otherwise. "@" gives the
// priority, each "!" an excluded word. Rules are separated by commas or line
// breaks, and "#" starts a comment that runs to the end of its line.
namespace brenlow::ruleText
{

// The rules joined with ", "; notes are not part of the text. Nothing is
// escaped, so a pattern holding one of the characters above does not survive
// being read back.
juce::String toText (const std::vector<KeywordRule>& rules);

// The rules in text order. Items without a pattern are dropped, a priority
// that is not a number reads as 0 and one outside the range a rule may hold
// is clamped to it.
std::vector<KeywordRule> fromText (const juce::String& text);

} // namespace brenlow::ruleText
