/*
 * Tests AssignmentEngine::assign, which takes a StemSchema and a file name and returns an
 * AssignmentDecision: the chosen stem id, a confidence level, an explanation sentence, ranked
 * per-stem scores and the winner's matched keywords. Helpers in the anonymous namespace build
 * small schemas from stems and keyword rules, and expectDecisions runs a table of file names
 * through one engine. The cases cover the default schema, the order of the ranking keys, ties,
 * exclusions, and exact, phrase, plural and fuzzy matching. They also cover the edit distance
 * helper, hit descriptions, and one engine reused across schema edits and across threads.
 * Explanations are compared as whole strings, so any change in wording or ranking order shows up
 * here.
 */
#include "core/assign/AssignmentEngine.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace brenlow;
using brenlow::test::utf8;

namespace
{

// Returns the display name of the stem with this id, or an empty string when findById returns
// null; tables can then write "" for "no stem chosen".
juce::String stemNameOf (const StemSchema& schema, const juce::String& id)
{
    const auto* stem = schema.findById (id);
    return stem != nullptr ? stem->displayName : juce::String();
}

// Keeps the order of decision.scores, which is the engine's ranking, so a whole ranking can be
// checked in one assertion.
juce::StringArray rankedNames (const AssignmentDecision& decision)
{
    juce::StringArray names;

    for (auto& score : decision.scores)
        names.add (score.stemName);

    return names;
}

// One table row: a file name, and the exact stem, confidence and explanation expected for it.
struct Expectation
{
    const char* fileName;  // UTF-8
    const char* stem;      // display name of the chosen stem; empty for none
    AssignmentConfidence confidence;
    const char* explanation;
};

// Every row runs on the same const engine, so later rows also run on an engine that has already
// been used with this schema.
void expectDecisions (const StemSchema& schema, std::initializer_list<Expectation> cases)
{
    const AssignmentEngine engine;

    for (auto& c : cases)
    {
        // Rows have no source line of their own, so the file name in the trace identifies a
        // failing row.
        SCOPED_TRACE (c.fileName);
        const auto decision = engine.assign (schema, utf8 (c.fileName));

        // Compares display names rather than ids, so tables need not know the ids the schema
        // holds.
        EXPECT_EQ (stemNameOf (schema, decision.stemId), c.stem);
        EXPECT_EQ (decision.confidence, c.confidence);
        EXPECT_EQ (decision.explanation, utf8 (c.explanation));
    }
}

// Builds a rule that defaults to token mode, keyword priority 0 and no exclusions; the final {}
// leaves the last aggregate member empty.
KeywordRule rule (const juce::String& pattern, MatchMode mode = MatchMode::token, int priority = 0,
                  juce::StringArray excludes = {})
{
    return { pattern, mode, priority, std::move (excludes), {} };
}

// Builds a stem that defaults to stem priority 10; excludeKeywords veto the whole stem, unlike a
// rule's own excludes.
StemDefinition stem (const juce::String& name, std::vector<KeywordRule> rules, int priority = 10,
                     juce::StringArray excludeKeywords = {})
{
    StemDefinition s;
    s.displayName = name;
    s.priority = priority;
    s.rules = std::move (rules);
    s.excludeKeywords = std::move (excludeKeywords);
    return s;
}

// Plural matching is on unless asked otherwise; stems are added in the order listed.
StemSchema schemaOf (std::initializer_list<StemDefinition> stems, bool matchPlurals = true)
{
    StemSchema schema;
    schema.matchPlurals = matchPlurals;

    for (auto& s : stems)
        schema.add (s);

    return schema;
}

// Short aliases that keep the case tables readable.
constexpr auto confident = AssignmentConfidence::confident;
constexpr auto review = AssignmentConfidence::review;
constexpr auto ambiguous = AssignmentConfidence::ambiguous;
constexpr auto unassigned = AssignmentConfidence::unassigned;

} // namespace

// The explanation has three shapes. A chosen stem gives "Matched X on keywords" plus "ahead of Y
// (keyword)" for the runner-up and a review sentence where it applies. A tie gives the ambiguity
// sentence, and no hit gives the fixed no-keyword sentence. An empty file name ends up unassigned
// like any name without keywords.
TEST (AssignmentEngine, DefaultSchemaDecisionsAndTheirExplanations)
{
    expectDecisions (makeDefaultStemSchema(), {
        // A single keyword with no competitor is confident.
        { "Shaker Loop.wav", "Percussion High", confident, "Matched Percussion High on 'shaker'." },
        // Plural forms: the file word taiko meets both taiko and taikos.
        { "Taiko Ensemble.wav", "Percussion Low", confident, "Matched Percussion Low on 'taiko', 'taikos'." },
        { "Vln1Sus_Long.wav", "Strings", confident, "Matched Strings on 'vln'." },
        { "\xc3\x89" "clat Cello.wav", "Strings", confident, "Matched Strings on 'cello', 'cellos'." },
        { "Cello S\xc3\xbc\xc3\x9f 02.aif", "Strings", confident, "Matched Strings on 'cello', 'cellos'." },
        // Phrases, with the last word in its plural form.
        { "Grand Pianos 01.wav", "Piano", confident, "Matched Piano on 'piano', 'grand piano' (phrase)." },
        { "Sub Drop.wav", "Sound Design", confident, "Matched Sound Design on 'sub drop' (phrase); ahead of Bass (sub)." },
        { "Lead Vocal.wav", "Vocals", confident,
          "Matched Vocals on 'vocal', 'vocals', 'lead vocal' (phrase); ahead of Synthesizers (lead)." },
        // A phrase beats more hits elsewhere.
        { "Bass Drum Hits.wav", "Percussion Low", confident,
          "Matched Percussion Low on 'bass drum' (phrase); ahead of Sound Design (hit)." },
        // Exclusions veto whole stems: Brass ("english horn"), Bass ("bass trombone"),
        // Synthesizers ("synth bass").
        { "English Horn.wav", "Woodwinds", confident, "Matched Woodwinds on 'english horn' (phrase)." },
        { "Bass Trombone.wav", "Brass", confident, "Matched Brass on 'trombone', 'trombones'; ahead of Strings (basses)." },
        { "Synth Bass.wav", "Bass", confident, "Matched Bass on 'bass', 'synth bass' (phrase); ahead of Strings (basses)." },
        { "Choirs Hi.wav", "Choir", confident, "Matched Choir on 'choir'." },
        // More hits win.
        { "Harp Drone.wav", "Drones", confident, "Matched Drones on 'drone', 'drones'; ahead of Strings (harp)." },
        // One token hit while another stem also matched: worth a check. Behind
        // Bass, Sound Design and Strings tie and are ranked by name.
        { "Bass Sweep.wav", "Bass", review,
          "Matched Bass on 'bass'; ahead of Sound Design (sweep). Only one keyword matched while another stem also matched, so this is worth a check." },
        { "Bass.wav", "Bass", review,
          "Matched Bass on 'bass'; ahead of Strings (basses). Only one keyword matched while another stem also matched, so this is worth a check." },
        // Equal in every ranking key: nobody is chosen.
        { "Waterphone Scrapes.wav", "", ambiguous,
          "Equally strong match for Signature, Sound Design on waterphone. Corvane will not choose for you." },
        // Nothing at all; camel-case capitals stay glued (bassdi is no keyword).
        { "Track 07.wav", "", unassigned, "No keyword from the schema appears in this file name." },
        { "BassDI.wav", "", unassigned, "No keyword from the schema appears in this file name." },
        { "", "", unassigned, "No keyword from the schema appears in this file name." },
    });
}

// "Bass Sweep" hits three stems, and scores lists all of them, best first. matchedKeywords holds
// only the winner's keywords, not the keywords of every stem that matched.
TEST (AssignmentEngine, DecisionCarriesRankedScoresAndKeywords)
{
    const auto schema = makeDefaultStemSchema();
    const auto decision = AssignmentEngine().assign (schema, "Bass Sweep.wav");

    EXPECT_EQ (rankedNames (decision), juce::StringArray ({ "Bass", "Sound Design", "Strings" }));
    EXPECT_EQ (decision.matchedKeywords, juce::StringArray ({ "bass" }));

    // The third score is Strings, the stem at index 4 of the default schema. Its one hit is the
    // keyword "basses", whose singular form "bass" is the file word; the hit records the keyword
    // as written in the schema, not the word found in the name.
    const auto& strings = decision.scores[2];
    EXPECT_EQ (strings.stemId, schema.stems[4].id);
    EXPECT_EQ (strings.hits, 1);
    EXPECT_EQ (strings.stemPriority, 10);
    ASSERT_EQ (strings.keywordHits.size(), 1u);
    EXPECT_EQ (strings.keywordHits[0].keyword, "basses");
    EXPECT_EQ (strings.keywordHits[0].mode, MatchMode::token);

    // A tie leaves stemId empty, but it still lists the shared keyword and a score for each tied
    // stem, here two.
    const auto ambiguousDecision = AssignmentEngine().assign (schema, "waterphone.wav");
    EXPECT_TRUE (ambiguousDecision.stemId.isEmpty());
    EXPECT_EQ (ambiguousDecision.matchedKeywords, juce::StringArray ({ "waterphone" }));
    EXPECT_EQ (ambiguousDecision.scores.size(), 2u);

    // With no hit, both the scores and the keyword list are empty rather than holding zero entries
    // per stem.
    const auto none = AssignmentEngine().assign (schema, "Track 07.wav");
    EXPECT_TRUE (none.scores.empty() && none.matchedKeywords.isEmpty());
}

// Two stems whose priorities can be varied. With "High Strings Pad" the phrase hit puts Strings
// first whatever the priorities. With "Strings Pad" each stem has one token hit ("string" via its
// plural form, and "pad").
TEST (AssignmentEngine, ExamplesWithTwoStems)
{
    const auto make = [] (int stringsPriority, int synthPriority)
    {
        return schemaOf ({ stem ("Strings", { rule ("string"), rule ("high strings", MatchMode::phrase) }, stringsPriority),
                           stem ("Synthesizers", { rule ("pad") }, synthPriority) });
    };

    // At equal stem priority every ranking key is equal, so the result is ambiguous.
    expectDecisions (make (10, 10), {
        { "High Strings Pad.wav", "Strings", confident, "Matched Strings on 'string', 'high strings' (phrase); ahead of Synthesizers (pad)." },
        { "Strings Pad.wav", "", ambiguous, "Equally strong match for Strings, Synthesizers on string. Corvane will not choose for you." },
    });

    // Stem priority 20 against 10 breaks the tie. The decision is review rather than confident
    // because only one keyword matched while another stem also matched.
    expectDecisions (make (20, 10), {
        { "Strings Pad.wav", "Strings", review,
          "Matched Strings on 'string'; ahead of Synthesizers (pad). Only one keyword matched while another stem also matched, so this is worth a check." },
    });
}

// The expected order traces the keys in turn. Epsilon is the only exact hit and Delta the only
// phrase hit. Alpha has two token hits, "kick" and "room". Beta has keyword priority 7 and Gamma
// 3. Zeta's keyword priority of -5 counts as 0, so it comes last despite stem priority 50.
TEST (AssignmentEngine, RankingKeysInOrder)
{
    const auto schema = schemaOf ({
        stem ("Alpha", { rule ("kick"), rule ("room") }, 0),
        stem ("Beta", { rule ("kick", MatchMode::token, 7) }, 0),
        stem ("Gamma", { rule ("kick", MatchMode::token, 3) }, 50),
        stem ("Delta", { rule ("kick room", MatchMode::phrase, -4) }, 0),
        stem ("Epsilon", { rule ("kick room", MatchMode::exact) }, -10),
        stem ("Zeta", { rule ("kick", MatchMode::token, -5) }, 50),
    });

    // Exact beats phrase beats hits beats keyword priority beats stem priority.
    const auto decision = AssignmentEngine().assign (schema, "Kick Room.wav");
    EXPECT_EQ (rankedNames (decision), juce::StringArray ({ "Epsilon", "Delta", "Alpha", "Beta", "Gamma", "Zeta" }));
    EXPECT_EQ (decision.confidence, confident);
    // Only the runner-up is named after "ahead of", not every stem below the winner.
    EXPECT_EQ (decision.explanation, "Matched Epsilon on 'kick room' (whole name); ahead of Delta (kick room).");

    // Negative keyword priorities count as 0.
    EXPECT_EQ (decision.scores[1].maxKeywordPriority, 0);
    // In the "Kick Only" row below, only "kick" rules hit. Beta wins on keyword priority 7, ahead
    // of Gamma's 3, and it is review because another stem also matched.
    EXPECT_EQ (decision.scores[5].maxKeywordPriority, 0);

    // A stem priority alone decides, and never makes an ambiguity.
    expectDecisions (schema, {
        { "Kick Only.wav", "Beta", review,
          "Matched Beta on 'kick'; ahead of Gamma (kick). Only one keyword matched while another stem also matched, so this is worth a check." },
    });
}

// Three stems tie at stem priority 10; "Below" ranks lower with priority 5 and is left out of the
// tie. The tied names come out sorted (Brass, choir, strings), not in the schema's order.
TEST (AssignmentEngine, TiesListEveryTiedStemInNameOrderOnly)
{
    const auto schema = schemaOf ({
        stem ("strings", { rule ("ens") }),
        stem ("Brass", { rule ("ens") }),
        stem ("choir", { rule ("ens") }),
        stem ("Below", { rule ("ens") }, 5),
    });

    expectDecisions (schema, {
        { "Ens.wav", "", ambiguous, "Equally strong match for Brass, choir, strings on ens. Corvane will not choose for you." },
    });
}

// "Vox Choirs" shows that a stem exclusion also catches the plural of the word in the name. In
// "Keys Bass Organ" the keys rule is skipped because of "bass", while "organ" still hits. "HiHat"
// is split by camel case into "hi hat", which meets the two-word rule "hi-hat" as a phrase; "Hat
// Hi" has the words in the wrong order.
TEST (AssignmentEngine, ExclusionsVetoStemsAndRules)
{
    const auto schema = schemaOf ({
        // An exclusion of the stem beats even an exact rule.
        stem ("Vocals", { rule ("vox choir", MatchMode::exact), rule ("vox") }, 10, { "choir" }),
        // A rule's own exclusion skips only that rule.
        stem ("Keys", { rule ("keys", MatchMode::token, 0, { "bass" }), rule ("organ") }),
        stem ("Drums", { rule ("hi-hat"), rule ("ride") }),
    });

    expectDecisions (schema, {
        { "Vox Choir.wav", "", unassigned, "No keyword from the schema appears in this file name." },
        { "Vox Choirs.wav", "", unassigned, "No keyword from the schema appears in this file name." },  // plural exclusion
        { "Vox Lead.wav", "Vocals", confident, "Matched Vocals on 'vox'." },
        { "Keys Bass Organ.wav", "Keys", confident, "Matched Keys on 'organ'." },
        { "Keys Organ.wav", "Keys", confident, "Matched Keys on 'keys', 'organ'." },
        // A token rule written hi-hat is a phrase of two words.
        { "Hi Hat Ride.wav", "Drums", confident, "Matched Drums on 'hi-hat' (phrase), 'ride'." },
        { "HiHat.wav", "Drums", confident, "Matched Drums on 'hi-hat' (phrase)." },  // camel case splits it
        { "Hat Hi.wav", "", unassigned, "No keyword from the schema appears in this file name." },
    });

    // The underscore separates the words and "hats" is a plural of the phrase's last word. A token
    // rule of two words is recorded as a phrase hit and sets the score's phrase flag.
    const auto decision = AssignmentEngine().assign (schema, "hi_hats.wav");
    ASSERT_EQ (decision.scores.size(), 1u);
    EXPECT_TRUE (decision.scores[0].phrase);
    EXPECT_EQ (decision.scores[0].keywordHits[0].mode, MatchMode::phrase);
}

// An exact rule meets the normalized whole name: "BASS" and "bass" agree, and "room_tone" and
// "Room-Tone" both become "room tone". An extra word or a plural form gives no hit.
TEST (AssignmentEngine, ExactRulesMatchTheWholeNameOnly)
{
    const auto schema = schemaOf ({ stem ("Bass", { rule ("bass", MatchMode::exact), rule ("Room-Tone", MatchMode::exact) }) });

    expectDecisions (schema, {
        { "BASS.wav", "Bass", confident, "Matched Bass on 'bass' (whole name)." },
        { "room_tone.aif", "Bass", confident, "Matched Bass on 'Room-Tone' (whole name)." },
        { "Bass 2.wav", "", unassigned, "No keyword from the schema appears in this file name." },
        { "Basses.wav", "", unassigned, "No keyword from the schema appears in this file name." },  // no plural forms
    });
}

// The same rules with matchPlurals on and off. Only the singular name matches when it is off.
TEST (AssignmentEngine, PluralMatchingFollowsTheSchema)
{
    const auto withPlurals = schemaOf ({ stem ("Strings", { rule ("violin"), rule ("grand piano", MatchMode::phrase) }) });
    auto without = withPlurals;
    without.matchPlurals = false;

    const AssignmentEngine engine;
    EXPECT_EQ (engine.assign (withPlurals, "Violins.wav").confidence, confident);
    EXPECT_EQ (engine.assign (without, "Violins.wav").confidence, unassigned);
    EXPECT_EQ (engine.assign (without, "Violin.wav").confidence, confident);

    // Only the last word of a phrase varies.
    EXPECT_EQ (engine.assign (withPlurals, "Grand Pianos.wav").confidence, confident);
    EXPECT_EQ (engine.assign (withPlurals, "Grands Piano.wav").confidence, unassigned);
    EXPECT_EQ (engine.assign (without, "Grand Pianos.wav").confidence, unassigned);
}

// Rules and exclusions that normalize to no words are skipped, so none of them matches or vetoes
// everything. "kick" still matches even with such exclusions on the stem and on its own rule. An
// empty StemSchema assigns nothing.
TEST (AssignmentEngine, SkipsEmptyRulesAndExclusions)
{
    auto s = stem ("Drums", { rule (""), rule ("  "), rule ("!!", MatchMode::phrase), rule ("kick", MatchMode::token, 0, { "", "--" }) },
                   10, { " ", "?" });
    // Mode 42 is none of the enum's named values; "snare" never hits, so only "kick" appears in
    // the explanation.
    s.rules.push_back ({ "snare", (MatchMode) 42, 0, {}, {} });  // an unknown mode matches nothing
    const auto schema = schemaOf ({ s });

    expectDecisions (schema, {
        { "Kick Snare.wav", "Drums", confident, "Matched Drums on 'kick'." },
    });

    expectDecisions (StemSchema(), {
        { "Kick.wav", "", unassigned, "No keyword from the schema appears in this file name." },
    });
}

// Fuzzy rules do nothing until fuzzyEnabled is set. "Trumpit" is one substitution from "trumpet",
// which the default edit limit allows, while "Trmpt" needs two insertions and only matches once
// maxEditDistance is 2. A fuzzy hit sets neither the phrase nor the exact flag.
TEST (AssignmentEngine, FuzzyRulesMatchOnlyWhenEnabled)
{
    const auto schema = schemaOf ({ stem ("Brass", { rule ("trumpet", MatchMode::fuzzy), rule ("horn", MatchMode::fuzzy) }) });

    AssignmentEngine engine;
    EXPECT_EQ (engine.assign (schema, "Trumpet.wav").confidence, unassigned);

    engine.fuzzyEnabled = true;
    // Two edits away (a swap, a longer word); plural forms are never tried.
    EXPECT_EQ (engine.assign (schema, "Trumpte Trompette.wav").confidence, unassigned);

    const auto near = engine.assign (schema, "Trumpit.wav");
    EXPECT_EQ (near.explanation, "Matched Brass on 'trumpet' (approximate).");
    EXPECT_EQ (near.confidence, confident);
    EXPECT_FALSE (near.scores[0].phrase || near.scores[0].exact);

    // Keywords and name words shorter than the minimum are left out.
    EXPECT_EQ (engine.assign (schema, "Horn.wav").confidence, unassigned);
    EXPECT_EQ (engine.assign (schema, "Tpet Trumpe.wav").confidence, confident);
    EXPECT_EQ (engine.assign (schema, "Trumpe.wav").scores.size(), 1u);

    EXPECT_EQ (engine.assign (schema, "Trmpt.wav").confidence, unassigned);
    engine.maxEditDistance = 2;
    EXPECT_EQ (engine.assign (schema, "Trmpt.wav").confidence, confident);
    engine.minFuzzyLength = 8;
    EXPECT_EQ (engine.assign (schema, "Trumpit.wav").confidence, unassigned);
}

// editDistance returns the exact distance while it is within the limit. Beyond the limit it
// returns a value above it: horns/piano gives 4 with limit 9 but 2 with limit 1, and ab/abcdef
// gives 3 with limit 2. Callers may therefore only compare the result with the limit.
TEST (AssignmentEngine, EditDistance)
{
    struct Case { const char* a; const char* b; int limit; int expected; };
    const Case cases[] = {
        { "brass", "brass", 1, 0 },
        { "brass", "grass", 1, 1 },
        { "horns", "piano", 9, 4 },
        { "horns", "piano", 1, 2 },   // a row exceeds the limit
        { "horn", "horns", 0, 1 },    // lengths differ by more than the limit
        { "", "abc", 5, 3 },
        { "abc", "", 5, 3 },
        { "", "", 0, 0 },
        { "ab", "abcdef", 2, 3 },
        { "kitten", "sitting", 5, 3 },
        { "s\xc3\xbc\xc3\x9f", "su\xc3\x9f", 1, 1 },  // code points, not bytes
    };

    for (auto& c : cases)
        EXPECT_EQ (AssignmentEngine::editDistance (utf8 (c.a), utf8 (c.b), c.limit), c.expected)
            << c.a << " / " << c.b << " limit " << c.limit;
}

// describe() quotes the keyword and adds a suffix per mode; token mode adds none.
// matchedKeywords() drops repeated keywords and keeps the order in which they were first seen.
TEST (AssignmentEngine, HitDescriptions)
{
    EXPECT_EQ ((KeywordHit { "kick", MatchMode::token, 0 }).describe(), "'kick'");
    EXPECT_EQ ((KeywordHit { "hi hat", MatchMode::phrase, 0 }).describe(), "'hi hat' (phrase)");
    EXPECT_EQ ((KeywordHit { "Bass", MatchMode::exact, 0 }).describe(), "'Bass' (whole name)");
    EXPECT_EQ ((KeywordHit { "trumpet", MatchMode::fuzzy, 0 }).describe(), "'trumpet' (approximate)");

    StemScore score;
    score.keywordHits = { { "kick", MatchMode::token, 0 }, { "hat", MatchMode::token, 0 }, { "kick", MatchMode::token, 0 } };
    EXPECT_EQ (score.matchedKeywords(), juce::StringArray ({ "kick", "hat" }));
}

TEST (AssignmentEngine, ReusedEngineFollowsEveryChangeOfTheSchema)
{
    // The engine keeps the prepared rules of the last schema; every edit that
    // matters to matching must still be seen.
    auto schema = schemaOf ({ stem ("Strings", { rule ("violin") }), stem ("Brass", { rule ("horn") }) });
    const AssignmentEngine engine;
    // The copy is taken before any call, and it is checked below against the edited schema too.
    const auto copyOfEngine = engine;

    EXPECT_EQ (stemNameOf (schema, engine.assign (schema, "Violins.wav").stemId), "Strings");

    // After "violin" becomes "viola", a cached rule would still match "Violins"; the unassigned
    // result shows the edit is seen.
    schema.stems[0].rules[0].pattern = "viola";
    EXPECT_EQ (engine.assign (schema, "Violins.wav").confidence, unassigned);

    // Strings now has "viola" and Brass has "violin", so the copied engine must pick Brass.
    schema.stems[1].rules[0].pattern = "violin";
    EXPECT_EQ (stemNameOf (schema, copyOfEngine.assign (schema, "Violins.wav").stemId), "Brass");

    schema.matchPlurals = false;
    EXPECT_EQ (engine.assign (schema, "Violins.wav").confidence, unassigned);
    schema.matchPlurals = true;

    // A stem exclusion added, then cleared so that the next edit is tested alone; the same holds
    // for the rule exclusion below.
    schema.stems[1].excludeKeywords.add ("violins");
    EXPECT_EQ (engine.assign (schema, "Violins.wav").confidence, unassigned);
    schema.stems[1].excludeKeywords.clear();

    schema.stems[1].rules[0].excludes.add ("violin");
    EXPECT_EQ (engine.assign (schema, "Violins.wav").confidence, unassigned);
    schema.stems[1].rules[0].excludes.clear();

    // In exact mode "violin" no longer meets "violins", since exact rules get no plural forms, but
    // it meets "Violin" as a whole name.
    schema.stems[1].rules[0].mode = MatchMode::exact;
    EXPECT_EQ (engine.assign (schema, "Violins.wav").confidence, unassigned);
    EXPECT_EQ (engine.assign (schema, "Violin.wav").scores[0].keywordHits[0].mode, MatchMode::exact);

    // Display name, both priorities and the id are each changed in turn, and every change must
    // appear in the next decision.
    schema.stems[1].displayName = "Horns";
    EXPECT_EQ (engine.assign (schema, "Violin.wav").scores[0].stemName, "Horns");

    schema.stems[1].priority = 3;
    EXPECT_EQ (engine.assign (schema, "Violin.wav").scores[0].stemPriority, 3);

    schema.stems[1].rules[0].priority = 4;
    EXPECT_EQ (engine.assign (schema, "Violin.wav").scores[0].maxKeywordPriority, 4);

    const auto oldId = schema.stems[1].id;
    schema.stems[1].id = "new";
    EXPECT_EQ (engine.assign (schema, "Violin.wav").stemId, "new");

    // Alternating between two schemas gives each its own result.
    const auto other = makeDefaultStemSchema();

    // Repeated switching between two schemas: each call must use the rules of the schema it is
    // given, not those of the previous call. Index 4 of the default schema is the stem that holds
    // "violin".
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (engine.assign (schema, "Violin.wav").stemId, "new");
        EXPECT_EQ (engine.assign (other, "Violin.wav").stemId, other.stems[4].id);
    }
}

// The expected explanations come from fresh engines. Four threads then share one const engine, and
// the parity of round plus t sends neighbouring threads to different schemas in the same round, so
// calls with both schemas overlap.
TEST (AssignmentEngine, ConcurrentCallsAgree)
{
    const auto first = makeDefaultStemSchema();
    auto second = first;
    second.matchPlurals = false;

    const AssignmentEngine engine;
    const juce::StringArray names { "Taiko Ensemble.wav", "Violins A.wav", "Bass Sweep.wav", "Choirs Hi.wav" };

    std::vector<juce::String> expectedFirst, expectedSecond;

    for (auto& name : names)
    {
        expectedFirst.push_back (AssignmentEngine().assign (first, name).explanation);
        expectedSecond.push_back (AssignmentEngine().assign (second, name).explanation);
    }

    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&, t]
        {
            for (int round = 0; round < 200; ++round)
            {
                const bool useFirst = (round + t) % 2 == 0;
                // names has four entries, so each thread walks through all of them 50 times.
                const int index = round % names.size();
                const auto decision = engine.assign (useFirst ? first : second, names[index]);

                if (decision.explanation != (useFirst ? expectedFirst : expectedSecond)[(size_t) index])
                    ++mismatches;
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (mismatches.load(), 0);
}
