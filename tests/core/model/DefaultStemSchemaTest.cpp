/*
 * Checks the built-in schema from makeDefaultStemSchema in four areas. It covers the order and
 * fields of its sixteen stems, how each keyword rule's match mode follows from its pattern, and
 * the rule priorities, notes and exclusion lists. It also checks that two calls differ only in
 * stem ids and that validation passes with no errors or warnings. Two local helpers look up a stem
 * by display name and a rule by exact pattern, so each check can name what it inspects instead of
 * relying on positions.
 */
#include "core/model/StemSchema.h"

#include "support/JucePrinters.h"

#include <gtest/gtest.h>

using namespace brenlow;

namespace
{

// Linear search on the exact display name, where the first match wins. With no match it marks the
// test failed without stopping it. It then returns a reference to a function-local static default
// StemDefinition, so the caller still gets a valid object with no rules.
const StemDefinition& stemCalled (const StemSchema& schema, const juce::String& name)
{
    for (auto& stem : schema.stems)
        if (stem.displayName == name)
            return stem;

    static const StemDefinition none;
    ADD_FAILURE() << "no stem " << name;
    return none;
}

// Returns the address of the first rule whose pattern equals the text exactly, or nullptr. The
// pointer points into stem.rules and stays valid only while that schema is alive and unchanged.
const KeywordRule* ruleFor (const StemDefinition& stem, const juce::String& pattern)
{
    for (auto& rule : stem.rules)
        if (rule.pattern == pattern)
            return &rule;

    return nullptr;
}

} // namespace

TEST (DefaultStemSchema, LayoutAndDescription)
{
    const auto schema = makeDefaultStemSchema();

    EXPECT_TRUE (schema.matchPlurals);
    EXPECT_EQ (schema.publisher, "Corvane");
    EXPECT_EQ (schema.name, "Corvane Default (16 stems)");
    EXPECT_TRUE (schema.description.startsWith ("General purpose orchestral / hybrid stem layout."));
    EXPECT_TRUE (schema.description.endsWith ("so it is deliberately not part of this list."));
    EXPECT_TRUE (schema.submixes.empty());

    // One row per stem in schema order, where rules is the expected rule count. Example: Bass is
    // the tenth row, so its index is 10 and its priority is 20, above the usual 10.
    struct Expected { const char* name; const char* code; juce::uint32 colour; int priority; int rules; };
    const Expected expected[] = {
        { "Percussion High", "PRCH", 0xffe0a24a, 10, 22 }, { "Percussion Low", "PRCL", 0xffc77b33, 10, 12 },
        { "Drums", "DRM", 0xffd4623f, 10, 22 },            { "Brass", "BRS", 0xffd9b23c, 10, 17 },
        { "Strings", "STR", 0xff8fbf6b, 10, 22 },          { "Woodwinds", "WWD", 0xff5fb59a, 10, 26 },
        { "Piano", "PNO", 0xff5aa9c7, 10, 16 },            { "Guitars", "GTR", 0xff6e8fd1, 10, 16 },
        { "Synthesizers", "SYN", 0xff8e7dd6, 10, 15 },     { "Bass", "BAS", 0xffb56acb, 20, 12 },
        { "Choir", "CHR", 0xffd46a9f, 15, 12 },            { "Vocals", "VOX", 0xffe0607a, 15, 14 },
        { "Sound Design", "SFX", 0xff7fa3b5, 10, 21 },     { "Signature", "SIG", 0xffa8c64f, 10, 9 },
        { "Drones", "DRN", 0xff6f7f8c, 10, 14 },           { "Pulses", "PLS", 0xff4fbfa8, 10, 13 },
    };

    // ASSERT ends the test on a wrong size, so the fixed bound of 16 in the loop below never
    // indexes past the vector.
    ASSERT_EQ (schema.stems.size(), 16u);
    size_t ruleCount = 0;

    for (size_t i = 0; i < 16; ++i)
    {
        const auto& stem = schema.stems[i];
        SCOPED_TRACE (stem.displayName);

        EXPECT_EQ (stem.displayName, expected[i].name);
        // Every stem's file name token equals its display name.
        EXPECT_EQ (stem.fileNameToken, stem.displayName);
        EXPECT_EQ (stem.shortCode, expected[i].code);
        EXPECT_EQ (stem.colour, expected[i].colour);
        EXPECT_EQ (stem.priority, expected[i].priority);
        EXPECT_EQ ((int) stem.rules.size(), expected[i].rules);
        // Indices are one-based: the first row, Percussion High, has index 1.
        EXPECT_EQ (stem.index, (int) i + 1);
        // Only the length is checked; 36 characters is the length of a hyphenated UUID string.
        EXPECT_EQ (stem.id.length(), 36);
        EXPECT_FALSE (stem.required);
        EXPECT_FALSE (stem.emptyPolicy.has_value());
        EXPECT_TRUE (stem.namingTemplate.isEmpty());
        ruleCount += stem.rules.size();
    }

    // The sum of the table's rule column: 22+12+22+17+22+26+16+16+15+12+12+14+21+9+14+13 = 263.
    EXPECT_EQ (ruleCount, 263u);
}

TEST (DefaultStemSchema, RuleModesFollowTheSpaceInThePattern)
{
    const auto schema = makeDefaultStemSchema();

    for (auto& stem : schema.stems)
        for (auto& rule : stem.rules)
        {
            // A pattern is a phrase exactly when it contains a space, otherwise it is a token. For
            // example, "hi hat" is a phrase and "hihat" is a token. No rule in this schema has its
            // own excludes.
            EXPECT_EQ (rule.mode, rule.pattern.containsChar (' ') ? MatchMode::phrase : MatchMode::token) << rule.pattern;
            EXPECT_TRUE (rule.excludes.isEmpty());
        }

    // Spaced and joined spellings of the same word are paired, so each stem checked holds one rule
    // of each mode.
    EXPECT_EQ (ruleFor (stemCalled (schema, "Drums"), "hi hat")->mode, MatchMode::phrase);
    EXPECT_EQ (ruleFor (stemCalled (schema, "Drums"), "hihat")->mode, MatchMode::token);
    EXPECT_EQ (ruleFor (stemCalled (schema, "Bass"), "808")->mode, MatchMode::token);
    EXPECT_EQ (ruleFor (stemCalled (schema, "Sound Design"), "sounddesign")->mode, MatchMode::token);
    EXPECT_EQ (ruleFor (stemCalled (schema, "Sound Design"), "sound design")->mode, MatchMode::phrase);
}

TEST (DefaultStemSchema, PrioritiesNotesAndExclusions)
{
    const auto schema = makeDefaultStemSchema();

    // "bass drum" belongs to Percussion Low with rule priority 5, and Drums excludes that phrase,
    // so the two stems do not compete for it.
    const auto* bassDrum = ruleFor (stemCalled (schema, "Percussion Low"), "bass drum");
    ASSERT_NE (bassDrum, nullptr);
    EXPECT_EQ (bassDrum->priority, 5);
    EXPECT_EQ (bassDrum->note, "Concert bass drum, not the kick of a drum kit");
    EXPECT_EQ (stemCalled (schema, "Drums").excludeKeywords, juce::StringArray ({ "bass drum" }));

    // StringArray equality compares element by element, so these exclusion lists must match in
    // order as well as in content.
    EXPECT_EQ (stemCalled (schema, "Bass").excludeKeywords,
               juce::StringArray ({ "bass drum", "double bass", "bass flute", "bass clarinet", "bass trombone", "brass" }));
    EXPECT_EQ (stemCalled (schema, "Vocals").excludeKeywords, juce::StringArray ({ "choir", "choral" }));

    int prioritisedBassRules = 0;

    // Counted rather than listed, so the test fixes how many Bass rules carry priority 10 (six of
    // twelve) but not which ones.
    for (auto& rule : stemCalled (schema, "Bass").rules)
        if (rule.priority == 10)
            ++prioritisedBassRules;

    EXPECT_EQ (prioritisedBassRules, 6);
    EXPECT_EQ (ruleFor (stemCalled (schema, "Vocals"), "lead vocal")->priority, 10);
    EXPECT_EQ (ruleFor (stemCalled (schema, "Strings"), "harp")->note, "Some publishers want harp in its own stem");

    // "waterphone" is shared on purpose, with equal priorities on both sides.
    const auto& design = stemCalled (schema, "Sound Design");
    const auto& signature = stemCalled (schema, "Signature");
    EXPECT_EQ (design.priority, signature.priority);
    EXPECT_EQ (ruleFor (design, "waterphone")->priority, ruleFor (signature, "waterphone")->priority);
    // Waterphone is also the last rule of Signature, the stem that follows Sound Design in the
    // schema.
    EXPECT_EQ (signature.rules.back().pattern, "waterphone");
}

TEST (DefaultStemSchema, EachCallGivesFreshIdsAndOtherwiseTheSameSchema)
{
    const auto first = makeDefaultStemSchema();
    auto second = makeDefaultStemSchema();

    ASSERT_EQ (first.stems.size(), second.stems.size());

    for (size_t i = 0; i < first.stems.size(); ++i)
    {
        // The ids must differ between calls. Copying the first id over the second then lets
        // operator== compare every other field of the stem.
        EXPECT_NE (first.stems[i].id, second.stems[i].id);
        second.stems[i].id = first.stems[i].id;
        EXPECT_EQ (first.stems[i], second.stems[i]);
    }

    // The signatures must match even though every stem id differed before the copy above.
    EXPECT_EQ (first.matchingSignature(), second.matchingSignature());
}

TEST (DefaultStemSchema, ValidatesCleanly)
{
    // toString is printed only when a check fails, to show every message found.
    const auto result = makeDefaultStemSchema().validate();
    EXPECT_TRUE (result.errors.isEmpty()) << result.toString();
    EXPECT_TRUE (result.warnings.isEmpty()) << result.toString();
}
