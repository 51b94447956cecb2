#pragma once

#include <juce_core/juce_core.h>

namespace brenlow
{

// A file name as the assignment engine compares it: lower-case words split at
// separators, camel-case humps and letter/digit boundaries.
struct NormalizedName
{
    juce::String fileName;          // as passed in, extension included
    juce::String withoutExtension;  // stripExtension (fileName)
    juce::String normalized;        // words joined by single spaces
    juce::StringArray tokens;       // normalized split at spaces, in order

    // Exact (case-sensitive) comparison; case is folded by the normalisation.
    bool containsToken (const juce::String& token) const;

    // True when the words occur as one contiguous run, in order.
    bool containsPhrase (const juce::StringArray& words) const;
};

// Removes one trailing extension of 1 to 5 ASCII letters or digits; a leading
// dot (".wav") is not an extension.
juce::String stripExtension (const juce::String& text);

// Lower-case words separated by single spaces, no leading or trailing space.
juce::String normalizeText (const juce::String& text);

NormalizedName normalizeFileName (const juce::String& fileName);

// The words of a keyword or exclusion; keywords keep any dot they contain.
juce::StringArray normalizeKeyword (const juce::String& keyword);

} // namespace brenlow
