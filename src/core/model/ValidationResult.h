#pragma once

#include <juce_core/juce_core.h>

namespace brenlow
{

// What every validator and reader returns: blocking errors and acceptable
// warnings, each one complete sentence, in the order found. A result with no
// errors is a success, whatever its warnings.
struct ValidationResult
{
    juce::StringArray errors;
    juce::StringArray warnings;

    void addError (const juce::String& sentence);
    void addWarning (const juce::String& sentence);

    // Appends the other result's entries; a non-empty prefix goes before each
    // as "prefix: entry".
    void merge (const ValidationResult& other, const juce::String& prefix);

    // "ERROR   " lines, then "WARNING " lines, joined by CR LF.
    juce::String toString() const;
};

} // namespace brenlow
