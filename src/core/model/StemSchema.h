#pragma once

#include "core/model/Types.h"
#include "core/model/ValidationResult.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace brenlow
{

// One keyword rule of a stem: the engine scores the stem when the pattern
// matches a track's file name.
struct KeywordRule
{
    juce::String pattern;
    MatchMode mode = MatchMode::token;
    int priority = 0;
    juce::StringArray excludes;  // words that veto this rule
    juce::String note;

    bool operator== (const KeywordRule& other) const;
    bool operator!= (const KeywordRule& other) const { return ! operator== (other); }
};

// One stem a publisher asks for.
struct StemDefinition
{
    juce::String id;
    int index = 1;  // 1-based position in the schema
    juce::String displayName;
    juce::String shortCode;
    juce::String fileNameToken;  // empty means the display name
    juce::uint32 colour = 0xff8a8a8a;
    int priority = 0;
    bool required = false;
    std::vector<KeywordRule> rules;
    juce::StringArray excludeKeywords;  // words that veto the whole stem
    std::optional<EmptyStemPolicy> emptyPolicy;
    juce::String namingTemplate;

    // The trimmed token, or the trimmed display name when the token is empty.
    juce::String effectiveFileNameToken() const;

    bool operator== (const StemDefinition& other) const;
    bool operator!= (const StemDefinition& other) const { return ! operator== (other); }
};

// An alternative mix: the sum of chosen stems.
struct SubmixDefinition
{
    juce::String id;
    juce::String name = "Submix";
    juce::String shortCode;
    juce::StringArray stems;  // stem ids, in the order they were ticked

    static juce::String makeId();

    bool operator== (const SubmixDefinition& other) const;
    bool operator!= (const SubmixDefinition& other) const { return ! operator== (other); }
};

// The ordered stems of a delivery and its alternative mixes. Every editing
// operation keeps each stem's index equal to its position + 1 and keeps the
// mixes' stem lists pointing at stems of the schema.
struct StemSchema
{
    static constexpr int maximumSubmixes = 10;

    bool matchPlurals = true;
    juce::String publisher;
    juce::String name;
    juce::String description;
    std::vector<StemDefinition> stems;
    std::vector<SubmixDefinition> submixes;

    static juce::String makeId();

    // An opaque colour for the n-th new stem; hues step by the golden ratio.
    static juce::uint32 rotatedColourFor (int n);

    const StemDefinition* findById (const juce::String& id) const;
    StemDefinition* findById (const juce::String& id);
    int indexOfId (const juce::String& id) const;
    const SubmixDefinition* findSubmix (const juce::String& id) const;
    SubmixDefinition* findSubmix (const juce::String& id);

    // Another stem whose display name or file-name token equals the name,
    // ignoring case and surrounding blanks; the stem `ignoredId` is skipped.
    const StemDefinition* findClashingName (const juce::String& name, const juce::String& ignoredId) const;

    // Another stem whose name differs only in spacing, punctuation or case;
    // null when findClashingName already finds one.
    const StemDefinition* findSimilarName (const juce::String& name, const juce::String& ignoredId) const;

    // Appends the stem (with a new id when it has none) and returns it as
    // stored. The reference is valid until the stem list changes again.
    StemDefinition& add (StemDefinition stem);
    void renumber();
    bool remove (const juce::String& id);
    void dropUnknownStemsFromSubmixes();

    // Inserts a copy after the stem and returns the copy's id (empty when the
    // id is unknown).
    juce::String duplicate (const juce::String& id);

    // Moves the stem to the index clamped to the list; false for unknown ids.
    bool move (const juce::String& id, int newIndex);

    // Returns the new mix's id, or empty when the schema already has the
    // maximum number of mixes.
    juce::String addSubmix (juce::String name);
    bool removeSubmix (const juce::String& id);

    // True only when the mix's stem list changed.
    bool setSubmixMembership (const juce::String& submixId, const juce::String& stemId, bool member);

    // Changes exactly when something that can change an automatic assignment
    // changes: plural flag, stem order, ids, priorities, exclusions, rules.
    juce::String matchingSignature() const;

    ValidationResult validate() const;
};

// The program's own sixteen-stem orchestral / hybrid layout, with fresh ids.
StemSchema makeDefaultStemSchema();

} // namespace brenlow
