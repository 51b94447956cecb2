/*
 * Tests the one-line rule text: ruleText::toText writes rules as a comma-separated list with a
 * mode marker, an '@' priority and '!' exclusions, and ruleText::fromText reads that text back.
 * The cases cover exact round trips, the reading syntax case by case, the clamping of priorities,
 * and what a round trip loses. The local describe helper flattens rules into strings, so a failed
 * comparison shows which fields differ.
 */
#include "core/preset/RuleTextFormat.h"

#include "PresetTestData.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using test::rule;

namespace
{

// "pattern|mode|priority|excludes" per rule, for readable comparisons.
juce::StringArray describe (const std::vector<KeywordRule>& rules)
{
    juce::StringArray lines;

    // A note adds only a "|note" marker and not its text, so two rules with different notes
    // describe the same.
    for (const auto& r : rules)
        lines.add (r.pattern + "|" + toString (r.mode) + "|" + juce::String (r.priority) + "|"
                   + r.excludes.joinIntoString (";") + (r.note.isEmpty() ? "" : "|note"));

    return lines;
}

} // namespace

TEST (RuleText, WritesMarkersPriorityAndExclusionsAndReadsThemBack)
{
    const std::vector<KeywordRule> rules { rule ("bass", MatchMode::token),
                                           rule ("double bass", MatchMode::exact, 5, { "synth", "sub" }),
                                           rule ("string section", MatchMode::phrase) };

    const auto text = ruleText::toText (rules);
    // The expected text shows the markers. An unmarked pattern without a space reads as token, an
    // unmarked one with a space reads as phrase, '~' marks exact, and '?' marks fuzzy.
    EXPECT_EQ (text, "bass, ~double bass @5 !synth !sub, string section");

    const auto back = ruleText::fromText (text);
    EXPECT_EQ (describe (back), describe (rules));
    // describe gives a readable diff, and operator== then checks every field of every rule.
    EXPECT_TRUE (back == rules);

    EXPECT_EQ (ruleText::toText ({ rule ("cello", MatchMode::fuzzy, -2) }), "?cello @-2");
    EXPECT_EQ (ruleText::toText ({}), "");
}

TEST (RuleText, NotesAreNotPartOfTheText)
{
    auto withNote = rule ("kick", MatchMode::token);
    withNote.note = "from the review page";

    EXPECT_EQ (ruleText::toText ({ withNote }), "kick");
    EXPECT_EQ (describe (ruleText::fromText ("kick")), juce::StringArray ({ "kick|token|0|" }));
}

TEST (RuleText, ReadingFollowsTheSyntax)
{
    struct Case { const char* text; std::vector<const char*> expected; };

    // Empty entries are skipped, and '#' comments out the rest of its line. CR, LF and CRLF each
    // separate rules, the same as commas. An exclusion runs to the end of its rule and swallows a
    // later "@5". A marker or option with no pattern gives no rule. Inner double spaces are kept.
    // An unparsable priority stays 0, while "@+7up" reads its leading 7.
    const Case cases[] = {
        { "bass, , ,pad", { "bass|token|0|", "pad|token|0|" } },
        { "kick # drums\nsnare", { "kick|token|0|", "snare|token|0|" } },
        { "kick\r\nsnare\rtom", { "kick|token|0|", "snare|token|0|", "tom|token|0|" } },
        { "bass !synth @5", { "bass|token|0|synth @5" } },
        { "bass @5 !synth", { "bass|token|5|synth" } },
        { "@4", {} },
        { "!x", {} },
        { "~", {} },
        { "~ Low Brass", { "Low Brass|exact|0|" } },
        { "?  violin  @ -3 ! a !! b ! ", { "violin|fuzzy|-3|a;b" } },
        { "low  brass", { "low  brass|phrase|0|" } },
        { "pad @x", { "pad|token|0|" } },
        { "pad @+7up", { "pad|token|7|" } },
        { "pad @--7", { "pad|token|0|" } },
        { "\tlead vox\t", { "lead vox|phrase|0|" } },
        { "# only a comment, with, commas", {} },
        { "a#b,c", { "a|token|0|" } },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        juce::StringArray expected;

        for (auto* line : c.expected)
            expected.add (line);

        EXPECT_EQ (describe (ruleText::fromText (c.text)), expected) << "text: " << c.text;
    }
}

TEST (RuleText, PrioritiesAreClampedToTheRangeARuleMayHold)
{
    // Five thousand nines overflow every integer type, so these cases show that clamping does not
    // rely on the number fitting in an int.
    const auto longDigits = juce::String::repeatedString ("9", 5000);

    struct Case { juce::String text; int priority; };
    const Case cases[] = {
        { "x @1000", 1000 },
        { "x @1001", 1000 },
        { "x @-1000", -1000 },
        { "x @-99999999999999999999", -1000 },
        { "x @" + longDigits, 1000 },
        { "x @-" + longDigits, -1000 },
        { "x @0000000000000000000000012", 12 },
    };

    for (const auto& c : cases)
    {
        const auto rules = ruleText::fromText (c.text);
        // substring keeps each failure message short for the 5000-digit cases.
        ASSERT_EQ (rules.size(), 1u) << c.text.substring (0, 40);
        EXPECT_EQ (rules[0].priority, c.priority) << c.text.substring (0, 40);
    }
}

TEST (RuleText, WhatTheTextCannotCarryComesBackChanged)
{
    // Mode follows the space in the pattern for unmarked rules.
    EXPECT_EQ (describe (ruleText::fromText (ruleText::toText ({ rule ("double bass", MatchMode::token) }))),
               juce::StringArray ({ "double bass|phrase|0|" }));
    EXPECT_EQ (describe (ruleText::fromText (ruleText::toText ({ rule ("bass", MatchMode::phrase) }))),
               juce::StringArray ({ "bass|token|0|" }));

    // Characters with a meaning in the syntax are not escaped.
    for (auto* pattern : { "a,b", "a!b", "a@b", "a#b", "~ab", "?ab" })
    {
        const std::vector<KeywordRule> original { rule (pattern, MatchMode::token) };
        // Checks only that each rule differs after the round trip, not how it differs.
        EXPECT_FALSE (ruleText::fromText (ruleText::toText (original)) == original) << pattern;
    }

    const std::vector<KeywordRule> excludingComma { rule ("pad", MatchMode::token, 0, { "a,b" }) };
    // An exclusion holding a comma is written out unchanged as well, so reading it back does not
    // give the same rule.
    EXPECT_FALSE (ruleText::fromText (ruleText::toText (excludingComma)) == excludingComma);
}

TEST (RuleText, NonAsciiPatternsSurvive)
{
    const std::vector<KeywordRule> rules { rule (test::utf8 ("violoncelle à cordes"), MatchMode::exact, 3,
                                                 { test::utf8 ("synthé") }),
                                           rule (test::utf8 ("日本"), MatchMode::token) };

    // The whole rule list must come back equal, with non-ASCII characters in patterns and
    // exclusions intact.
    EXPECT_TRUE (ruleText::fromText (ruleText::toText (rules)) == rules);
}
