/*
 * Decides which stem of a schema a file name belongs to, by scoring the name against every stem's
 * keyword rules. The schema is first turned into prepared rules: normalized words with their
 * hashes and plural forms. A cache keeps these and reuses them while later schemas compare equal
 * field by field. Assigning a name tests each stem's rules in token, phrase, exact or fuzzy mode
 * and drops hits vetoed by a rule's or a stem's exclusions. It ranks the stems that matched and
 * then fills in the chosen stem, a confidence and a readable explanation. Fuzzy mode relies on a
 * bounded edit distance between code points.
 */
#include "core/assign/AssignmentEngine.h"

#include "core/assign/Plurals.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace brenlow
{
namespace
{

// Texts copied from one another share their buffer, so the common case of an
// unchanged schema is settled without comparing characters.
bool sameText (const juce::String& a, const juce::String& b) noexcept
{
    // The address test is only a shortcut; when it fails, full comparison decides, so the result
    // always equals a == b.
    return a.getCharPointer().getAddress() == b.getCharPointer().getAddress() || a == b;
}

bool sameTexts (const juce::StringArray& a, const juce::StringArray& b) noexcept
{
    if (a.size() != b.size())
        return false;

    for (int i = 0; i < a.size(); ++i)
        if (! sameText (a.getReference (i), b.getReference (i)))
            return false;

    return true;
}

// A word with its hash, so most comparisons against a name's words are one
// integer comparison.
struct Word
{
    juce::String text;
    // The hash is computed once at construction. The text is compared only when the hashes agree,
    // which rules out hash collisions.
    juce::int64 hash = 0;

    explicit Word (const juce::String& t) : text (t), hash (t.hashCode64()) {}
};

// The tokens of one file name with their hashes.
struct NameWords
{
    // Held by reference, so a NameWords must not outlive the NormalizedName it was built from.
    const NormalizedName& name;
    std::vector<juce::int64> hashes;

    explicit NameWords (const NormalizedName& n) : name (n)
    {
        hashes.reserve ((size_t) n.tokens.size());

        for (auto& token : n.tokens)
            hashes.push_back (token.hashCode64());
    }

    int size() const noexcept { return (int) hashes.size(); }

    bool tokenEquals (int index, const Word& word) const noexcept
    {
        return hashes[(size_t) index] == word.hash && name.tokens.getReference (index) == word.text;
    }
};

// A keyword (or exclusion entry) reduced to what matching needs: its words,
// with the last word replaced by the list of forms it may take in a name
// (only itself without plural matching).
struct WordPattern
{
    std::vector<Word> leading;
    std::vector<Word> lastForms;
    // Counts every word of the keyword; leading holds the first wordCount - 1 of them.
    int wordCount = 0;

    WordPattern (const juce::StringArray& words, bool withPlurals)
    {
        wordCount = words.size();

        // An empty keyword leaves both lists empty; callers skip or reject patterns whose
        // wordCount is zero.
        if (wordCount == 0)
            return;

        for (int i = 0; i < wordCount - 1; ++i)
            leading.emplace_back (words[i]);

        if (withPlurals)
            for (auto& form : plurals::formsOf (words[wordCount - 1]))
                lastForms.emplace_back (form);
        else
            lastForms.emplace_back (words[wordCount - 1]);
    }
};

// Any form of one word is a token of the name.
bool tokenMatches (const NameWords& name, const WordPattern& word)
{
    // Single-word patterns have no leading words, so each form is tried at every token position.
    // If "kick" lists "kicks" among its forms, it matches "kicks top".
    for (auto& form : word.lastForms)
        for (int i = 0; i < name.size(); ++i)
            if (name.tokenEquals (i, form))
                return true;

    return false;
}

// The words occur contiguously and in order; only the last word varies.
bool phraseMatches (const NameWords& name, const WordPattern& words)
{
    const int count = words.wordCount;

    // A phrase longer than the name cannot fit in it, and an empty pattern never matches.
    if (count == 0 || count > name.size())
        return false;

    for (auto& last : words.lastForms)
    {
        // Tries every window of count tokens; a five-token name and a two-word phrase give starts
        // 0 to 3.
        for (int start = 0; start + count <= name.size(); ++start)
        {
            // The varying last word is checked first, and the leading words are compared only when
            // it matched.
            bool matched = name.tokenEquals (start + count - 1, last);

            for (int i = 0; matched && i < count - 1; ++i)
                matched = name.tokenEquals (start + i, words.leading[(size_t) i]);

            if (matched)
                return true;
        }
    }

    return false;
}

struct Exclusion
{
    WordPattern words;
};

std::vector<Exclusion> prepareExclusions (const juce::StringArray& entries, bool plurals)
{
    std::vector<Exclusion> result;

    for (auto& entry : entries)
    {
        // Entries are normalized the same way as keywords, and an entry left with no words is
        // dropped.
        WordPattern words (normalizeKeyword (entry), plurals);

        if (words.wordCount > 0)
            result.push_back ({ std::move (words) });
    }

    return result;
}

bool anyExclusionMatches (const NameWords& name, const std::vector<Exclusion>& exclusions)
{
    for (auto& exclusion : exclusions)
    {
        // A one-word exclusion vetoes on any matching token, while a longer one needs the whole
        // phrase in order.
        const bool matched = exclusion.words.wordCount == 1 ? tokenMatches (name, exclusion.words)
                                                            : phraseMatches (name, exclusion.words);
        if (matched)
            return true;
    }

    return false;
}

struct PreparedRule
{
    juce::String pattern;
    MatchMode mode;
    int priority;
    WordPattern words;
    juce::String joinedWords;   // compared with the whole name in exact mode
    int firstWordLength = 0;    // in code points, for fuzzy mode
    std::vector<Exclusion> excludes;
};

struct PreparedStem
{
    juce::String id;
    juce::String displayName;
    int priority = 0;
    std::vector<Exclusion> excludes;
    std::vector<PreparedRule> rules;
};

int codePointCount (const juce::String& text)
{
    // Counts characters by walking the text, not bytes of its encoding, so fuzzy length limits
    // apply to letters.
    return (int) text.getCharPointer().length();
}

std::vector<juce::juce_wchar> codePointsOf (const juce::String& text)
{
    std::vector<juce::juce_wchar> result;
    result.reserve ((size_t) text.length());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result.push_back (p.getAndAdvance());

    return result;
}

struct FuzzySettings
{
    bool enabled;
    int maxEditDistance;
    int minLength;
};

// How the rule matched the name, or nothing.
std::optional<MatchMode> matchRule (const NameWords& name, const PreparedRule& rule, const FuzzySettings& fuzzy)
{
    switch (rule.mode)
    {
        case MatchMode::token:
            if (rule.words.wordCount == 1)
                return tokenMatches (name, rule.words) ? std::optional<MatchMode> (MatchMode::token) : std::nullopt;

            // A token rule of several words ("hi-hat") is a phrase.
            return phraseMatches (name, rule.words) ? std::optional<MatchMode> (MatchMode::phrase) : std::nullopt;

        case MatchMode::phrase:
            return phraseMatches (name, rule.words) ? std::optional<MatchMode> (MatchMode::phrase) : std::nullopt;

        case MatchMode::exact:
            // The rule's words joined by single spaces must equal the whole normalized name.
            return rule.joinedWords == name.name.normalized ? std::optional<MatchMode> (MatchMode::exact) : std::nullopt;

        case MatchMode::fuzzy:
        {
            // Fuzzy matching needs a one-word rule and a keyword of at least minLength code
            // points. With a minLength of 4, a rule for "sub" never matches fuzzily.
            if (! fuzzy.enabled || rule.words.wordCount != 1 || rule.firstWordLength < fuzzy.minLength)
                return std::nullopt;

            // Fuzzy rules are prepared without plural forms, so the only form is the word itself.
            const auto& keyword = rule.words.lastForms.front().text;

            for (auto& token : name.name.tokens)
                if (codePointCount (token) >= fuzzy.minLength
                    && AssignmentEngine::editDistance (token, keyword, fuzzy.maxEditDistance) <= fuzzy.maxEditDistance)
                    return MatchMode::fuzzy;

            return std::nullopt;
        }

        default:
            return std::nullopt;
    }
}

juce::StringArray namesOf (const std::vector<StemScore>& scores, size_t count)
{
    juce::StringArray names;

    for (size_t i = 0; i < count; ++i)
        names.add (scores[i].stemName);

    return names;
}

// Fills the chosen stem, confidence, keywords and text of ranked scores.
void explain (AssignmentDecision& decision)
{
    const auto& scores = decision.scores;

    if (scores.empty())
    {
        decision.confidence = AssignmentConfidence::unassigned;
        decision.explanation = "No keyword from the schema appears in this file name.";
        return;
    }

    const auto& best = scores.front();
    decision.matchedKeywords = best.matchedKeywords();

    // Scores are already sorted, so every stem tying with the best sits right after it. Three
    // equal stems give tied = 3, and all three are named.
    if (scores.size() >= 2 && best.tiesWith (scores[1]))
    {
        size_t tied = 1;

        while (tied < scores.size() && best.tiesWith (scores[tied]))
            ++tied;

        decision.confidence = AssignmentConfidence::ambiguous;
        decision.explanation = "Equally strong match for " + namesOf (scores, tied).joinIntoString (", ")
                             + " on " + decision.matchedKeywords.joinIntoString (", ") + ". "
                             + "Corvane" + " will not choose for you.";
        return;
    }

    decision.stemId = best.stemId;

    // A weak hit is a single token or fuzzy hit. It is flagged for review only when another stem
    // also matched; a lone weak match counts as confident.
    const bool singleWeakHit = ! best.exact && ! best.phrase && best.hits <= 1;
    decision.confidence = (singleWeakHit && scores.size() >= 2) ? AssignmentConfidence::review
                                                                : AssignmentConfidence::confident;

    juce::StringArray described;

    for (auto& hit : best.keywordHits)
        described.add (hit.describe());

    auto text = "Matched " + best.stemName + " on " + described.joinIntoString (", ");

    // Names the runner-up and its keywords so the choice can be checked against it.
    if (scores.size() >= 2)
        text << "; ahead of " << scores[1].stemName << " (" << scores[1].matchedKeywords().joinIntoString (", ") << ")";

    text << ".";

    if (decision.confidence == AssignmentConfidence::review)
        text << " Only one keyword matched while another stem also matched, so this is worth a check.";

    decision.explanation = text;
}

} // namespace

//==============================================================================
// The schema's rules in matching form, together with the parts of the schema
// they were made from, against which every later schema is checked.
class AssignmentEngine::RuleCache
{
public:
    struct Prepared
    {
        bool plurals = true;
        // A copy of the stems that isFor compares later schemas against.
        std::vector<StemDefinition> source;
        std::vector<PreparedStem> stems;

        explicit Prepared (const StemSchema& schema) : plurals (schema.matchPlurals), source (schema.stems)
        {
            stems.reserve (source.size());

            for (auto& stem : source)
            {
                PreparedStem prepared;
                prepared.id = stem.id;
                prepared.displayName = stem.displayName;
                prepared.priority = stem.priority;
                // Stem exclusions follow the schema's plural setting whatever mode the stem's
                // rules use.
                prepared.excludes = prepareExclusions (stem.excludeKeywords, plurals);

                for (auto& rule : stem.rules)
                {
                    // Blank patterns and patterns that normalize to no words give no rule at all.
                    if (rule.pattern.trim().isEmpty())
                        continue;

                    const auto words = normalizeKeyword (rule.pattern);

                    if (words.isEmpty())
                        continue;

                    // Exact and fuzzy rules never take plural forms.
                    const bool rulePlurals = plurals && (rule.mode == MatchMode::token || rule.mode == MatchMode::phrase);

                    // The first word's length in code points is kept for the fuzzy minimum-length
                    // test.
                    prepared.rules.push_back ({ rule.pattern, rule.mode, rule.priority,
                                                WordPattern (words, rulePlurals),
                                                words.joinIntoString (" "), codePointCount (words[0]),
                                                prepareExclusions (rule.excludes, plurals) });
                }

                stems.push_back (std::move (prepared));
            }
        }

        bool isFor (const StemSchema& schema) const
        {
            // The comparison goes position by position, so merely reordering stems or rules forces
            // a rebuild.
            if (schema.matchPlurals != plurals || schema.stems.size() != source.size())
                return false;

            for (size_t i = 0; i < source.size(); ++i)
            {
                auto& a = source[i];
                auto& b = schema.stems[i];

                if (! sameText (a.id, b.id) || ! sameText (a.displayName, b.displayName)
                    || a.priority != b.priority || ! sameTexts (a.excludeKeywords, b.excludeKeywords)
                    || a.rules.size() != b.rules.size())
                    return false;

                for (size_t r = 0; r < a.rules.size(); ++r)
                {
                    auto& ra = a.rules[r];
                    auto& rb = b.rules[r];

                    if (ra.mode != rb.mode || ra.priority != rb.priority
                        || ! sameText (ra.pattern, rb.pattern) || ! sameTexts (ra.excludes, rb.excludes))
                        return false;
                }
            }

            return true;
        }
    };

    // The lock is held only while reading or storing the pointer. Building happens outside it, so
    // two callers with different schemas may both build, and the last one stored stays current.
    std::shared_ptr<const Prepared> get (const StemSchema& schema)
    {
        std::shared_ptr<const Prepared> candidate;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            candidate = current;
        }

        if (candidate != nullptr && candidate->isFor (schema))
            return candidate;

        // Each caller keeps its own shared pointer, so a Prepared in use stays alive even after
        // another call replaces current.
        auto prepared = std::make_shared<const Prepared> (schema);

        const std::lock_guard<std::mutex> lock (mutex);
        current = prepared;
        return prepared;
    }

private:
    std::mutex mutex;
    std::shared_ptr<const Prepared> current;
};

//==============================================================================
juce::String KeywordHit::describe() const
{
    const auto quoted = "'" + keyword + "'";

    switch (mode)
    {
        case MatchMode::exact:  return quoted + " (whole name)";
        case MatchMode::phrase: return quoted + " (phrase)";
        case MatchMode::fuzzy:  return quoted + " (approximate)";
        case MatchMode::token:
        default:                return quoted;
    }
}

juce::StringArray StemScore::matchedKeywords() const
{
    juce::StringArray keywords;

    for (auto& hit : keywordHits)
        keywords.addIfNotAlreadyThere (hit.keyword);

    return keywords;
}

bool StemScore::beats (const StemScore& other) const
{
    // Precedence runs exact hit, then phrase hit, then number of hits, then highest keyword
    // priority, then stem priority. A stem with one phrase hit therefore beats one with three
    // token hits.
    if (exact != other.exact)                            return exact;
    if (phrase != other.phrase)                          return phrase;
    if (hits != other.hits)                              return hits > other.hits;
    if (maxKeywordPriority != other.maxKeywordPriority)  return maxKeywordPriority > other.maxKeywordPriority;
    return stemPriority > other.stemPriority;
}

bool StemScore::tiesWith (const StemScore& other) const
{
    // True exactly when neither score beats the other, which is what the sort and explain rely on.
    return exact == other.exact && phrase == other.phrase && hits == other.hits
        && maxKeywordPriority == other.maxKeywordPriority && stemPriority == other.stemPriority;
}

//==============================================================================
AssignmentEngine::AssignmentEngine() : cache (std::make_shared<RuleCache>()) {}

AssignmentDecision AssignmentEngine::assign (const StemSchema& schema, const juce::String& fileName) const
{
    return assign (schema, normalizeFileName (fileName));
}

AssignmentDecision AssignmentEngine::assign (const StemSchema& schema, const NormalizedName& normalizedName) const
{
    const auto prepared = cache->get (schema);
    const NameWords name (normalizedName);
    const FuzzySettings fuzzy { fuzzyEnabled, maxEditDistance, minFuzzyLength };

    AssignmentDecision decision;

    for (auto& stem : prepared->stems)
    {
        StemScore score;

        for (auto& rule : stem.rules)
        {
            const auto hitMode = matchRule (name, rule, fuzzy);
            // A rule's own exclusions are tested only after it has hit, and they cancel that rule
            // alone.
            if (! hitMode.has_value() || anyExclusionMatches (name, rule.excludes))
                continue;

            // Exact and phrase flags stay set once any rule of the stem produced them.
            score.exact = score.exact || *hitMode == MatchMode::exact;
            score.phrase = score.phrase || *hitMode == MatchMode::phrase;
            ++score.hits;
            score.maxKeywordPriority = juce::jmax (score.maxKeywordPriority, rule.priority);
            score.keywordHits.push_back ({ rule.pattern, *hitMode, rule.priority });
        }

        // The stem's own exclusions veto it whatever matched; testing them
        // only for stems that matched gives the same result for less work.
        if (score.hits == 0 || anyExclusionMatches (name, stem.excludes))
            continue;

        score.stemId = stem.id;
        score.stemName = stem.displayName;
        score.stemPriority = stem.priority;
        decision.scores.push_back (std::move (score));
    }

    // Stems that tie on every score come out in case-insensitive name order, so the ranking does
    // not depend on schema order.
    std::sort (decision.scores.begin(), decision.scores.end(),
               [] (const StemScore& a, const StemScore& b)
               {
                   if (a.beats (b)) return true;
                   if (b.beats (a)) return false;
                   return a.stemName.compareIgnoreCase (b.stemName) < 0;
               });

    explain (decision);
    return decision;
}

int AssignmentEngine::editDistance (const juce::String& a, const juce::String& b, int limit)
{
    const auto first = codePointsOf (a);
    const auto second = codePointsOf (b);
    const int lengthA = (int) first.size();
    const int lengthB = (int) second.size();

    // The length difference is a lower bound on the distance; "bass" against "basses" with a limit
    // of 1 returns 2 at once.
    if (std::abs (lengthA - lengthB) > limit)
        return limit + 1;

    // With one side empty the distance is the other's length, which may exceed the limit; callers
    // compare the result with the limit.
    if (lengthA == 0) return lengthB;
    if (lengthB == 0) return lengthA;

    // Only two rows of the table are kept, reused by swapping.
    std::vector<int> previous ((size_t) lengthB + 1), current ((size_t) lengthB + 1);

    for (int j = 0; j <= lengthB; ++j)
        previous[(size_t) j] = j;

    for (int i = 1; i <= lengthA; ++i)
    {
        current[0] = i;
        int rowMinimum = i;

        for (int j = 1; j <= lengthB; ++j)
        {
            const int substitution = previous[(size_t) j - 1] + (first[(size_t) i - 1] == second[(size_t) j - 1] ? 0 : 1);
            const int value = std::min ({ previous[(size_t) j] + 1, current[(size_t) j - 1] + 1, substitution });
            current[(size_t) j] = value;
            rowMinimum = std::min (rowMinimum, value);
        }

        // A row's minimum never falls in later rows, so once it passes the limit the final
        // distance cannot come back within it.
        if (rowMinimum > limit)
            return limit + 1;

        std::swap (previous, current);
    }

    // After the last swap, previous holds the final row.
    return previous[(size_t) lengthB];
}

} // namespace brenlow
