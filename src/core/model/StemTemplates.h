#pragma once

#include "core/model/StemSchema.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow
{

// A ready-made stem: name, code, colour, the keywords that find its tracks
// and the words that must not.
struct StemTemplate
{
    juce::String category;  // "Default schema", "Combined", "Specialised", "Blank" or "User"
    juce::String displayName;
    juce::String shortCode;
    juce::uint32 colour = 0xff8a8f94;
    juce::StringArray keywords;
    juce::StringArray excludeKeywords;

    // A new stem with a fresh id, one rule per keyword (a keyword holding a
    // space is a phrase) and every priority at 0. The caller adds it to a
    // schema, which numbers it.
    StemDefinition instantiate() const;

    // "5 keywords, 1 exclusion".
    juce::String summary() const;
};

// The 31 built-in templates in library order, built on first use.
const std::vector<StemTemplate>& stemTemplateLibrary();

// The library's categories in order of first appearance.
juce::StringArray stemTemplateCategories();

// The first library template with that name, ignoring case, or null.
const StemTemplate* findStemTemplate (const juce::String& name);

} // namespace brenlow
