#pragma once

#include <juce_core/juce_core.h>

namespace brenlow::plurals
{

// The word (trimmed, lower-cased) followed by mechanical English singular and
// plural variants, without duplicates. They need not be real words: they only
// have to let a singular keyword meet a plural word of a file name and back.
// Words of one or two characters have no variants; an empty word gives none.
juce::StringArray formsOf (const juce::String& word);

} // namespace brenlow::plurals
