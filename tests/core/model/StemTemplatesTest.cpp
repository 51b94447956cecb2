/*
 * Checks the built-in stem template library and its helpers against fixed expectations. It covers
 * the library's order, categories and keyword counts, and that its first sixteen entries match the
 * default schema's stems. It also covers case-insensitive lookup by display name, how instantiate
 * turns a template into a plain stem, and the singular and plural wording of summary. Every test
 * reads the shared list through stemTemplateLibrary or findStemTemplate, so the positions used
 * here depend on that list keeping the order written below.
 */
#include "core/model/StemTemplates.h"

#include "support/JucePrinters.h"

#include <gtest/gtest.h>

using namespace brenlow;

TEST (StemTemplates, LibraryOrderCategoriesAndCounts)
{
    const auto& library = stemTemplateLibrary();
    // ASSERT rather than EXPECT, because the loop below indexes the expected table by library
    // position and would read past its 31 rows if the library grew.
    ASSERT_EQ (library.size(), 31u);
    // Comparing addresses shows each call returns the same object rather than a fresh list, which
    // keeps pointers from findStemTemplate valid.
    EXPECT_EQ (&library, &stemTemplateLibrary());  // built once

    EXPECT_EQ (stemTemplateCategories(), juce::StringArray ({ "Default schema", "Combined", "Specialised", "Blank" }));

    struct Expected { const char* name; const char* category; int keywords; int exclusions; };
    // One row per template in library order. Keywords and exclusions are checked as counts only,
    // so an added or removed keyword fails here but a reworded one does not.
    const Expected expected[] = {
        { "Percussion High", "Default schema", 22, 0 }, { "Percussion Low", "Default schema", 12, 0 },
        { "Drums", "Default schema", 22, 1 },           { "Brass", "Default schema", 17, 2 },
        { "Strings", "Default schema", 22, 0 },         { "Woodwinds", "Default schema", 26, 0 },
        { "Piano", "Default schema", 16, 0 },           { "Guitars", "Default schema", 16, 2 },
        { "Synthesizers", "Default schema", 15, 2 },    { "Bass", "Default schema", 12, 6 },
        { "Choir", "Default schema", 12, 0 },           { "Vocals", "Default schema", 14, 2 },
        { "Sound Design", "Default schema", 21, 0 },    { "Signature", "Default schema", 9, 0 },
        { "Drones", "Default schema", 14, 0 },          { "Pulses", "Default schema", 13, 0 },
        { "Percussion", "Combined", 19, 0 },            { "Keys and Synths", "Combined", 18, 2 },
        { "Orchestra", "Combined", 18, 0 },             { "Brass and Winds", "Combined", 14, 0 },
        { "Rhythm Section", "Combined", 8, 0 },         { "Lead Vocal", "Specialised", 5, 3 },
        { "Backing Vocals", "Specialised", 7, 0 },      { "Ambience", "Specialised", 9, 0 },
        { "Foley", "Specialised", 6, 0 },               { "Risers and Transitions", "Specialised", 8, 0 },
        { "Impacts and Hits", "Specialised", 7, 0 },    { "Ethnic and World", "Specialised", 12, 0 },
        { "Solo Instrument", "Specialised", 4, 0 },     { "Click and Reference", "Specialised", 5, 0 },
        { "New stem", "Blank", 0, 0 },
    };

    for (size_t i = 0; i < library.size(); ++i)
    {
        // Tags any failure inside the loop with the template's expected name instead of a bare
        // index.
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (library[i].displayName, expected[i].name);
        EXPECT_EQ (library[i].category, expected[i].category);
        EXPECT_EQ (library[i].keywords.size(), expected[i].keywords);
        EXPECT_EQ (library[i].excludeKeywords.size(), expected[i].exclusions);
    }

    // The first sixteen carry the default schema's stems.
    const auto schema = makeDefaultStemSchema();

    // Only the first schema rule's pattern is compared, against keywords[0]. Every one of these
    // sixteen rows has at least nine keywords, so the index is in range.
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ (library[i].shortCode, schema.stems[i].shortCode);
        EXPECT_EQ (library[i].colour, schema.stems[i].colour);
        EXPECT_EQ (library[i].excludeKeywords, schema.stems[i].excludeKeywords);
        EXPECT_EQ (library[i].keywords[0], schema.stems[i].rules[0].pattern);
    }

    // Index 17 is Keys and Synths, the only combined template with exclusions, so its two entries
    // are checked word for word.
    EXPECT_EQ (library[17].excludeKeywords, juce::StringArray ({ "synth bass", "bass synth" }));
    // Index 29 is Click and Reference. It lies outside the sixteen compared with the schema, so
    // its colour is pinned here.
    EXPECT_EQ (library[29].colour, 0xff62686du);
}

TEST (StemTemplates, FindIgnoresCase)
{
    ASSERT_NE (findStemTemplate ("orchestra"), nullptr);
    EXPECT_EQ (findStemTemplate ("orchestra")->displayName, "Orchestra");
    EXPECT_EQ (findStemTemplate ("NEW STEM")->shortCode, "NEW");
    // Lookup ignores letter case but not surrounding blanks: a trailing space finds nothing, and
    // so does an empty name.
    EXPECT_EQ (findStemTemplate ("Orchestra "), nullptr);
    EXPECT_EQ (findStemTemplate ({}), nullptr);
}

TEST (StemTemplates, InstantiateMakesAPlainStem)
{
    // The result is dereferenced without a null check, so this test relies on a template named
    // Bass existing.
    const auto stem = findStemTemplate ("Bass")->instantiate();

    // The id has a fixed length of 36 characters, and a second instantiation gets a different one,
    // so each call makes a new id.
    EXPECT_EQ (stem.id.length(), 36);
    EXPECT_NE (stem.id, findStemTemplate ("Bass")->instantiate().id);
    EXPECT_EQ (stem.displayName, "Bass");
    EXPECT_EQ (stem.fileNameToken, "Bass");
    EXPECT_EQ (stem.shortCode, "BAS");
    EXPECT_EQ (stem.colour, 0xffb56acbu);
    EXPECT_EQ (stem.priority, 0);  // the default schema's Bass has 20
    EXPECT_FALSE (stem.required);
    EXPECT_FALSE (stem.emptyPolicy.has_value());
    // Six exclusions and twelve rules match Bass's row in the table above, so each keyword becomes
    // exactly one rule.
    EXPECT_EQ (stem.excludeKeywords.size(), 6);
    ASSERT_EQ (stem.rules.size(), 12u);

    for (auto& rule : stem.rules)
    {
        EXPECT_EQ (rule.priority, 0) << rule.pattern;
        // The mode is derived from the pattern: a keyword containing a space becomes a phrase
        // rule, and any other becomes a token rule. For example, "sub bass" at index 3 is a
        // phrase.
        EXPECT_EQ (rule.mode, rule.pattern.containsChar (' ') ? MatchMode::phrase : MatchMode::token);
        EXPECT_TRUE (rule.excludes.isEmpty() && rule.note.isEmpty());
    }

    EXPECT_EQ (stem.rules[3].pattern, "sub bass");
    EXPECT_EQ (stem.rules[3].mode, MatchMode::phrase);

    // The blank template gives a stem with no rules and the colour 0xff8a8f94, the same value user
    // templates fall back to when they have no colour.
    const auto blank = findStemTemplate ("New stem")->instantiate();
    EXPECT_TRUE (blank.rules.empty());
    EXPECT_EQ (blank.shortCode, "NEW");
    EXPECT_EQ (blank.colour, 0xff8a8f94u);

    // A schema holding only the blank stem validates with no errors and no warnings, so a stem
    // with no rules is not flagged on its own.
    StemSchema schema;
    schema.add (blank);
    const auto result = schema.validate();
    EXPECT_TRUE (result.errors.isEmpty() && result.warnings.isEmpty()) << result.toString();
}

TEST (StemTemplates, Summary)
{
    // The keyword count is always written, even when it is zero. The exclusion part appears only
    // when there is at least one exclusion, and exactly one of either takes the singular form.
    StemTemplate t;
    EXPECT_EQ (t.summary(), "0 keywords");
    t.keywords = { "a" };
    EXPECT_EQ (t.summary(), "1 keyword");
    t.keywords = { "a", "b", "c", "d", "e" };
    t.excludeKeywords = { "x" };
    EXPECT_EQ (t.summary(), "5 keywords, 1 exclusion");
    t.excludeKeywords.add ("y");
    EXPECT_EQ (t.summary(), "5 keywords, 2 exclusions");
}
