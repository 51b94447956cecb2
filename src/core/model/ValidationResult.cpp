/*
 * Collects error and warning sentences in the order they are added. merge copies the other
 * result's two lists before appending, so merging a result into itself doubles its entries once
 * instead of growing while it loops. toString prints every error before any warning.
 */
#include "core/model/ValidationResult.h"

namespace brenlow
{

void ValidationResult::addError (const juce::String& sentence) { errors.add (sentence); }

void ValidationResult::addWarning (const juce::String& sentence) { warnings.add (sentence); }

void ValidationResult::merge (const ValidationResult& other, const juce::String& prefix)
{
    const auto withPrefix = [&prefix] (const juce::String& entry) {
        // With prefix "stems[2]", the entry "Name is empty." becomes "stems[2]: Name is empty.";
        // with an empty prefix it stays as it was.
        return prefix.isEmpty() ? entry : prefix + ": " + entry;
    };

    // Copy first: merging a result into itself must not see its own additions.
    const auto otherErrors = other.errors;
    const auto otherWarnings = other.warnings;

    for (const auto& entry : otherErrors)
        errors.add (withPrefix (entry));

    for (const auto& entry : otherWarnings)
        warnings.add (withPrefix (entry));
}

juce::String ValidationResult::toString() const
{
    juce::StringArray lines;

    for (const auto& entry : errors)
        lines.add ("ERROR   " + entry);

    for (const auto& entry : warnings)
        lines.add ("WARNING " + entry);

    // There is no CR LF after the last line, and a result with no entries gives an empty string.
    return lines.joinIntoString ("\r\n");
}

} // namespace brenlow
