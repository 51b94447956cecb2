#pragma once

#include "core/assign/NameNormalizer.h"
#include "core/model/StemSchema.h"
#include "core/model/Types.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace brenlow
{

// One keyword rule that matched a file name.
struct KeywordHit
{
    juce::String keyword;  // the rule's pattern as written
    MatchMode mode = MatchMode::token;
    int priority = 0;

    // 'kw', 'kw' (phrase), 'kw' (whole name) or 'kw' (approximate).
    juce::String describe() const;
};

// How strongly one stem matched a file name.
struct StemScore
{
    juce::String stemId;
    juce::String stemName;
    bool exact = false;
    bool phrase = false;
    int hits = 0;
    int maxKeywordPriority = 0;
    int stemPriority = 0;
    std::vector<KeywordHit> keywordHits;

    // The keywords of the hits, each once, in first-seen order.
    juce::StringArray matchedKeywords() const;

    // Ranking: exact, then phrase, then hits, keyword priority, stem priority.
    bool beats (const StemScore& other) const;
    bool tiesWith (const StemScore& other) const;
};

struct AssignmentDecision
{
    juce::String stemId;  // empty when nothing matched or the match is ambiguous
    AssignmentConfidence confidence = AssignmentConfidence::unassigned;
    juce::String explanation;
    juce::StringArray matchedKeywords;
    std::vector<StemScore> scores;  // best first
};

// Decides from a file name alone which stem of a schema a track belongs to.
// Equal best scores are never resolved: the user decides those.
//
// The normalised keyword rules of the last schema seen are cached, so a pass
// over many names against one schema normalises each rule once; the cache is
// checked against the schema on every call, so it never changes a result.
// Copies of an engine share that cache; concurrent calls are safe.
class AssignmentEngine
{
public:
    AssignmentEngine();

    bool fuzzyEnabled = false;
    int maxEditDistance = 1;
    int minFuzzyLength = 5;  // in code points, for keywords and name words

    AssignmentDecision assign (const StemSchema& schema, const juce::String& fileName) const;
    AssignmentDecision assign (const StemSchema& schema, const NormalizedName& name) const;

    // Levenshtein distance in code points; gives limit + 1 as soon as the
    // distance is known to exceed the limit.
    static int editDistance (const juce::String& a, const juce::String& b, int limit);

private:
    class RuleCache;
    std::shared_ptr<RuleCache> cache;
};

} // namespace brenlow
