/*
 * Unit tests for StemSchema and its StemDefinition, SubmixDefinition and KeywordRule values. They
 * cover defaults, the id format, name clash and similarity lookups, colour rotation, submix limits
 * and membership, equality, the matching signature and the validation messages. The add, remove,
 * duplicate and move tests check that each stem's 1-based index matches its position and that
 * submix stem lists stay consistent. Ids are random uuids, so the helpers add stems in order and
 * collect the ids they were given, and the tests refer to stems through these ids.
 */
#include "core/model/StemSchema.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;

namespace
{

// Sets only the three naming fields and leaves every other field at its default; add replaces the
// default id with a fresh one, as AddGivesIdsOnlyWhenMissingAndNumbers shows.
StemDefinition stemNamed (const juce::String& displayName, const juce::String& token = {},
                          const juce::String& shortCode = {})
{
    StemDefinition stem;
    stem.displayName = displayName;
    stem.fileNameToken = token;
    stem.shortCode = shortCode;
    return stem;
}

// A schema of the given stems, added in order; returns their ids.
StemSchema schemaOf (std::initializer_list<StemDefinition> stems, juce::StringArray* ids = nullptr)
{
    StemSchema schema;

    for (auto& stem : stems)
    {
        // add returns the stored stem, so its id is read from there rather than from the
        // definition that was passed in.
        auto& stored = schema.add (stem);

        if (ids != nullptr)
            ids->add (stored.id);
    }

    return schema;
}

juce::StringArray displayNames (const StemSchema& schema)
{
    juce::StringArray names;

    for (auto& stem : schema.stems)
        names.add (stem.displayName);

    return names;
}

// Indices are 1-based: the stem at position 0 must have index 1, position 1 must have index 2, and
// so on.
void expectIndicesMatchPositions (const StemSchema& schema)
{
    for (size_t i = 0; i < schema.stems.size(); ++i)
        EXPECT_EQ (schema.stems[i].index, (int) i + 1);
}

} // namespace

TEST (StemSchema, NewValuesHoldTheirDefaults)
{
    const StemSchema schema;
    EXPECT_TRUE (schema.matchPlurals);
    EXPECT_TRUE (schema.stems.empty() && schema.submixes.empty());

    const StemDefinition stem;
    EXPECT_EQ (stem.index, 1);
    EXPECT_EQ (stem.colour, 0xff8a8a8au);
    EXPECT_FALSE (stem.emptyPolicy.has_value());

    EXPECT_EQ (SubmixDefinition().name, "Submix");
    EXPECT_EQ (KeywordRule().mode, MatchMode::token);
}

TEST (StemSchema, IdsAreDashedLowerCaseUuids)
{
    // Checks the uuid shape only in part: length 36, lowercase hex and dashes, dashes at offsets 8
    // and 23, and two calls giving different ids.
    const auto id = StemSchema::makeId();
    EXPECT_EQ (id.length(), 36);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef-"));
    EXPECT_EQ (id.substring (8, 9), "-");
    EXPECT_EQ (id.substring (23, 24), "-");
    EXPECT_NE (id, StemSchema::makeId());
    EXPECT_EQ (SubmixDefinition::makeId().length(), 36);
}

TEST (StemSchema, EffectiveTokenFallsBackToTheDisplayName)
{
    // The token is trimmed, and a blank token falls back to the trimmed display name, so " Bass "
    // with an empty token yields "Bass".
    EXPECT_EQ (stemNamed (" Bass ", "").effectiveFileNameToken(), "Bass");
    EXPECT_EQ (stemNamed ("Bass", "  ").effectiveFileNameToken(), "Bass");
    EXPECT_EQ (stemNamed ("Bass", " BASS_LOW ").effectiveFileNameToken(), "BASS_LOW");
}

TEST (StemSchema, AddGivesIdsOnlyWhenMissingAndNumbers)
{
    StemSchema schema;
    auto& first = schema.add (stemNamed ("Drums"));
    EXPECT_EQ (first.id.length(), 36);
    EXPECT_EQ (first.index, 1);

    auto withId = stemNamed ("Bass");
    // A supplied id is kept, but index 40 is overwritten by renumbering to 2, the stem's position.
    withId.id = "my-own-id";
    withId.index = 40;
    EXPECT_EQ (schema.add (withId).id, "my-own-id");
    expectIndicesMatchPositions (schema);
}

TEST (StemSchema, LookUps)
{
    juce::StringArray ids;
    auto schema = schemaOf ({ stemNamed ("Drums"), stemNamed ("Bass") }, &ids);

    EXPECT_EQ (schema.findById (ids[1])->displayName, "Bass");
    // Lookups compare exactly, so an upper-cased id and an empty id both find nothing.
    EXPECT_EQ (schema.findById (ids[1].toUpperCase()), nullptr);  // ids compare exactly
    EXPECT_EQ (schema.findById ({}), nullptr);
    EXPECT_EQ (schema.indexOfId (ids[1]), 1);
    EXPECT_EQ (schema.indexOfId ("missing"), -1);

    const auto mixId = schema.addSubmix ("Rhythm");
    EXPECT_EQ (schema.findSubmix (mixId)->name, "Rhythm");
    // std::as_const makes the call go to the const overload of findSubmix.
    EXPECT_EQ (std::as_const (schema).findSubmix ("missing"), nullptr);
}

TEST (StemSchema, ClashingNamesIgnoreCaseAndBlanks)
{
    juce::StringArray ids;
    const auto schema = schemaOf ({ stemNamed ("Bass"), stemNamed ("Low End", "bass_low") }, &ids);

    // Blank candidates never clash; other names are trimmed and compared without case against both
    // display names and effective file name tokens.
    EXPECT_EQ (schema.findClashingName ("", {}), nullptr);
    EXPECT_EQ (schema.findClashingName ("   ", {}), nullptr);
    EXPECT_EQ (schema.findClashingName ("  BASS  ", {}), &schema.stems[0]);
    EXPECT_EQ (schema.findClashingName ("Bass_Low", {}), &schema.stems[1]);  // the token
    EXPECT_EQ (schema.findClashingName ("low end", {}), &schema.stems[1]);
    EXPECT_EQ (schema.findClashingName ("Drums", {}), nullptr);

    // A stem never clashes with itself.
    EXPECT_EQ (schema.findClashingName ("Bass", ids[0]), nullptr);

    const auto tokenOnly = schemaOf ({ stemNamed ("Low", "bass") });
    EXPECT_EQ (tokenOnly.findClashingName (" BASS ", {}), &tokenOnly.stems[0]);
}

TEST (StemSchema, SimilarNamesDifferOnlyInSpacingPunctuationOrCase)
{
    juce::StringArray ids;
    const auto schema = schemaOf ({ stemNamed ("Low Strings"), stemNamed ("Perc", "Perc_High"),
                                    stemNamed (brenlow::test::utf8 ("Cello Süß")) }, &ids);

    // Similar means equal once spacing, punctuation and case are dropped; an exact
    // case-insensitive match returns nullptr here, because findClashingName reports that case.
    EXPECT_EQ (schema.findSimilarName ("Low-Strings", {}), &schema.stems[0]);
    EXPECT_EQ (schema.findSimilarName ("LOWSTRINGS", {}), &schema.stems[0]);
    EXPECT_EQ (schema.findSimilarName ("low strings", {}), nullptr);  // a clash, reported as such
    // The token Perc_High is compared as well, so "perc high" finds the Perc stem.
    EXPECT_EQ (schema.findSimilarName ("perc high", {}), &schema.stems[1]);
    // ß and SS are not treated as equal, while lower-casing Ü to ü and dropping the underscore do
    // match in the next line.
    EXPECT_EQ (schema.findSimilarName (brenlow::test::utf8 ("CELLO-SÜSS"), {}), nullptr);
    EXPECT_EQ (schema.findSimilarName (brenlow::test::utf8 ("cello_süß"), {}), &schema.stems[2]);
    EXPECT_EQ (schema.findSimilarName ("Low-Strings", ids[0]), nullptr);
    // A name made only of punctuation leaves nothing to compare and matches no stem.
    EXPECT_EQ (schema.findSimilarName ("--", {}), nullptr);
}

TEST (StemSchema, RotatedColours)
{
    // Pins exact ARGB values for n from 0 to 5; n = -5 gives the same colour as n = 0.
    const std::pair<int, juce::uint32> cases[] = {
        { 0, 0xffd17373 }, { 1, 0xff738ed1 }, { 2, 0xffaad173 },
        { 3, 0xffd173c5 }, { 4, 0xff73d1c1 }, { 5, 0xffd1a673 }, { -5, 0xffd17373 },
    };

    for (auto& [n, colour] : cases)
        EXPECT_EQ (StemSchema::rotatedColourFor (n), colour) << "n = " << n;
}

TEST (StemSchema, RemoveRenumbersAndCleansMixes)
{
    juce::StringArray ids;
    auto schema = schemaOf ({ stemNamed ("Drums"), stemNamed ("Bass"), stemNamed ("Keys") }, &ids);
    const auto bothId = schema.addSubmix ("All");
    const auto bassOnlyId = schema.addSubmix ("Low");
    // The Low submix lists only Bass, so removing Bass empties it, and validate then warns about
    // that mix.
    schema.findSubmix (bassOnlyId)->stems = { ids[1] };

    // An unknown id returns false and leaves the schema unchanged.
    EXPECT_FALSE (schema.remove ("missing"));
    EXPECT_TRUE (schema.remove (ids[1]));

    EXPECT_EQ (displayNames (schema), juce::StringArray ({ "Drums", "Keys" }));
    expectIndicesMatchPositions (schema);
    // Removing a stem also takes its id out of every submix; the remaining ids keep their order.
    EXPECT_EQ (schema.findSubmix (bothId)->stems, juce::StringArray (ids[0], ids[2]));
    EXPECT_TRUE (schema.findSubmix (bassOnlyId)->stems.isEmpty());

    const auto result = schema.validate();
    EXPECT_TRUE (result.errors.isEmpty());
    EXPECT_EQ (result.warnings, juce::StringArray ({ "Submix 'Low': no stems selected, it would be silent and is skipped." }));
}

TEST (StemSchema, DropUnknownStemsKeepsOrder)
{
    juce::StringArray ids;
    auto schema = schemaOf ({ stemNamed ("A"), stemNamed ("B") }, &ids);
    SubmixDefinition mix;
    // Every unknown id is dropped, including repeated ones; the known ids keep their relative
    // order, ids[1] before ids[0].
    mix.stems = { "gone", ids[1], "also gone", ids[0], "gone" };
    schema.submixes.push_back (mix);

    schema.dropUnknownStemsFromSubmixes();
    EXPECT_EQ (schema.submixes[0].stems, juce::StringArray (ids[1], ids[0]));
}

TEST (StemSchema, DuplicateInsertsACopyAfterTheSource)
{
    juce::StringArray ids;
    auto schema = schemaOf ({ stemNamed ("Drums", "", "DRM"), stemNamed ("Bass", "LowEnd", "BAS"),
                              stemNamed ("Keys") }, &ids);
    // Rules, colour and empty policy are set on Drums, so the test can check that the copy carries
    // them over.
    schema.stems[0].rules.push_back ({ "kick", MatchMode::token, 3, { "bass drum" }, "note" });
    schema.stems[0].colour = 0xff112233;
    schema.stems[0].emptyPolicy = EmptyStemPolicy::exportSilence;
    const auto mixId = schema.addSubmix ("All");

    // An unknown id yields an empty string and adds nothing.
    EXPECT_EQ (schema.duplicate ("missing"), juce::String());

    const auto drumsCopy = schema.duplicate (ids[0]);
    const auto bassCopy = schema.duplicate (ids[1]);

    // Each copy goes directly after its source and is named "<name> copy"; the stems after it
    // shift, and all are renumbered.
    EXPECT_EQ (displayNames (schema), juce::StringArray ({ "Drums", "Drums copy", "Bass", "Bass copy", "Keys" }));
    expectIndicesMatchPositions (schema);

    const auto& copy = *schema.findById (drumsCopy);
    EXPECT_NE (drumsCopy, ids[0]);
    EXPECT_EQ (copy.id.length(), 36);
    EXPECT_EQ (copy.fileNameToken, "");  // empty stays empty: files follow "Drums copy"
    EXPECT_EQ (copy.effectiveFileNameToken(), "Drums copy");
    EXPECT_EQ (copy.shortCode, "");
    EXPECT_EQ (copy.rules, schema.stems[0].rules);
    EXPECT_EQ (copy.colour, 0xff112233u);
    EXPECT_EQ (copy.emptyPolicy, std::optional<EmptyStemPolicy> (EmptyStemPolicy::exportSilence));

    // A set token gets " copy" appended, and the short code is cleared in both cases; validate
    // finds no errors afterwards, even though it reports duplicate short codes and tokens as
    // errors.
    EXPECT_EQ (schema.findById (bassCopy)->fileNameToken, "LowEnd copy");
    EXPECT_EQ (schema.findById (bassCopy)->shortCode, "");

    // The All submix ticked every stem when it was made, but the copy is not added to it.
    EXPECT_FALSE (schema.findSubmix (mixId)->stems.contains (drumsCopy));
    EXPECT_TRUE (schema.validate().errors.isEmpty());
}

TEST (StemSchema, MoveClampsTheTargetAndRenumbers)
{
    struct Case { int from; int to; const char* order; };
    // The target is clamped into the list, so 99 becomes 2 and -1 becomes 0; for example, moving A
    // from 0 to the end gives "B C A".
    const Case cases[] = {
        { 0, 99, "B C A" }, { 2, -1, "C A B" }, { 0, 1, "B A C" }, { 2, 0, "C A B" },
        { 1, 1, "A B C" },  // already there: still true, nothing changes
    };

    for (auto& c : cases)
    {
        juce::StringArray ids;
        auto schema = schemaOf ({ stemNamed ("A"), stemNamed ("B"), stemNamed ("C") }, &ids);

        EXPECT_TRUE (schema.move (ids[c.from], c.to));
        EXPECT_EQ (displayNames (schema).joinIntoString (" "), c.order) << c.from << " -> " << c.to;
        expectIndicesMatchPositions (schema);
    }

    auto schema = schemaOf ({ stemNamed ("A") });
    // An unknown id returns false.
    EXPECT_FALSE (schema.move ("missing", 0));
}

TEST (StemSchema, AddSubmixNamesAndTicksEveryStem)
{
    juce::StringArray ids;
    auto schema = schemaOf ({ stemNamed ("Drums"), stemNamed ("Bass") }, &ids);

    // The name is trimmed, and a new submix ticks every current stem in schema order, so its stems
    // equal ids.
    const auto stringsId = schema.addSubmix ("  Strings  ");
    const auto& strings = *schema.findSubmix (stringsId);
    EXPECT_EQ (strings.name, "Strings");
    EXPECT_EQ (strings.stems, ids);
    EXPECT_EQ (strings.shortCode, "");
    EXPECT_EQ (stringsId.length(), 36);

    // Names that match an existing one without case get a suffix, " 2" and then " 3", while
    // keeping their own spelling.
    EXPECT_EQ (schema.findSubmix (schema.addSubmix ("STRINGS"))->name, "STRINGS 2");
    EXPECT_EQ (schema.findSubmix (schema.addSubmix ("strings"))->name, "strings 3");

    StemSchema numbered;
    // A blank name becomes "Submix N", with N one more than the current count; with no stems, the
    // list stays empty.
    numbered.addSubmix ({});
    EXPECT_EQ (numbered.submixes[0].name, "Submix 1");
    EXPECT_TRUE (numbered.submixes[0].stems.isEmpty());

    // The number comes from the count, then is made unique.
    StemSchema taken;
    // With two mixes present, the blank name becomes "Submix 3", which is already taken and so is
    // made unique as "Submix 3 2".
    taken.addSubmix ("Submix 3");
    taken.addSubmix ("Other");
    taken.addSubmix ("   ");
    EXPECT_EQ (taken.submixes[2].name, "Submix 3 2");
}

TEST (StemSchema, AddSubmixStopsAtTen)
{
    StemSchema schema;

    // Ten mixes are accepted; the eleventh returns an empty id and is not added, and removing one
    // frees a slot again.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (schema.addSubmix ({}).isNotEmpty());

    EXPECT_EQ (schema.addSubmix ("Eleventh"), juce::String());
    EXPECT_EQ (schema.submixes.size(), 10u);

    EXPECT_FALSE (schema.removeSubmix ("missing"));
    EXPECT_TRUE (schema.removeSubmix (schema.submixes[3].id));
    EXPECT_EQ (schema.submixes.size(), 9u);
    EXPECT_TRUE (schema.addSubmix ("Tenth").isNotEmpty());
}

TEST (StemSchema, SubmixMembershipReportsOnlyChanges)
{
    juce::StringArray ids;
    auto schema = schemaOf ({ stemNamed ("A"), stemNamed ("B"), stemNamed ("C") }, &ids);
    const auto mixId = schema.addSubmix ("Mix");
    auto& mix = *schema.findSubmix (mixId);

    // The call returns true only when the list actually changed; re-adding a stem appends it after
    // the others.
    EXPECT_FALSE (schema.setSubmixMembership (mixId, ids[0], true));  // already in
    EXPECT_TRUE (schema.setSubmixMembership (mixId, ids[0], false));
    EXPECT_FALSE (schema.setSubmixMembership (mixId, ids[0], false));
    EXPECT_TRUE (schema.setSubmixMembership (mixId, ids[0], true));
    EXPECT_EQ (mix.stems, juce::StringArray (ids[1], ids[2], ids[0]));  // appended at the end

    // An unknown submix id returns false.
    EXPECT_FALSE (schema.setSubmixMembership ("missing", ids[0], false));

    // A listed id that is no stem of the schema cannot be changed.
    mix.stems.add ("stranger");
    EXPECT_FALSE (schema.setSubmixMembership (mixId, "stranger", false));
    EXPECT_TRUE (mix.stems.contains ("stranger"));

    // Removal takes every occurrence.
    mix.stems.add (ids[1]);
    EXPECT_TRUE (schema.setSubmixMembership (mixId, ids[1], false));
    EXPECT_FALSE (mix.stems.contains (ids[1]));
}

TEST (StemSchema, EqualityComparesEveryField)
{
    // Equality covers every field, including the rule note, the required flag and whether
    // emptyPolicy is set and with which value.
    StemDefinition a = stemNamed ("Bass", "", "BAS");
    a.id = "x";
    a.rules.push_back ({ "bass", MatchMode::token, 0, {}, {} });
    auto b = a;
    EXPECT_EQ (a, b);

    b.rules[0].note = "changed";
    EXPECT_NE (a, b);

    b = a;
    b.emptyPolicy = EmptyStemPolicy::skip;  // set never equals unset
    EXPECT_NE (a, b);
    a.emptyPolicy = EmptyStemPolicy::skip;
    EXPECT_EQ (a, b);
    a.emptyPolicy = EmptyStemPolicy::failExport;
    EXPECT_NE (a, b);

    b = a;
    b.required = true;
    EXPECT_NE (a, b);

    SubmixDefinition m1, m2;
    m1.stems = { "a", "b" };
    m2.stems = { "b", "a" };
    // Submix stem lists compare in order, so the same ids in a different order are not equal.
    EXPECT_NE (m1, m2);
    m2.stems = m1.stems;
    EXPECT_EQ (m1, m2);
}

TEST (StemSchema, SignatureFollowsOnlyWhatMatchingUses)
{
    juce::StringArray ids;
    auto base = schemaOf ({ stemNamed ("Drums"), stemNamed ("Bass") }, &ids);
    base.stems[0].rules.push_back ({ "kick", MatchMode::token, 0, {}, {} });
    const auto signature = base.matchingSignature();

    // Naming, display fields, colour, policy, required flag, rule notes, schema metadata and
    // submixes are all changed here, and none of them may alter the signature.
    auto unchanged = base;
    unchanged.stems[0].displayName = "Drum Kit";
    unchanged.stems[0].shortCode = "DK";
    unchanged.stems[0].fileNameToken = "kit";
    unchanged.stems[0].colour = 0xff000000;
    unchanged.stems[0].required = true;
    unchanged.stems[0].emptyPolicy = EmptyStemPolicy::failExport;
    unchanged.stems[0].namingTemplate = "{stemName}";
    unchanged.stems[0].rules[0].note = "a note";
    unchanged.publisher = "Someone";
    unchanged.name = "Other";
    unchanged.description = "Text";
    unchanged.addSubmix ("Mix");
    EXPECT_EQ (unchanged.matchingSignature(), signature);

    using Change = std::function<void (StemSchema&)>;
    // Each of these changes affects matching (the plural flag, stem order, ids, priorities,
    // exclusions, rule fields or the rule count), so each must change the signature.
    const std::pair<const char*, Change> changes[] = {
        { "plural flag", [] (StemSchema& s) { s.matchPlurals = false; } },
        { "order", [&] (StemSchema& s) { s.move (ids[1], 0); } },
        { "stem id", [] (StemSchema& s) { s.stems[1].id = "other"; } },
        { "stem priority", [] (StemSchema& s) { s.stems[1].priority = 1; } },
        { "stem exclusions", [] (StemSchema& s) { s.stems[1].excludeKeywords.add ("drum"); } },
        { "rule pattern", [] (StemSchema& s) { s.stems[0].rules[0].pattern = "kicks"; } },
        { "rule mode", [] (StemSchema& s) { s.stems[0].rules[0].mode = MatchMode::exact; } },
        { "rule priority", [] (StemSchema& s) { s.stems[0].rules[0].priority = 2; } },
        { "rule exclusions", [] (StemSchema& s) { s.stems[0].rules[0].excludes.add ("sub"); } },
        { "added rule", [] (StemSchema& s) { s.stems[1].rules.push_back ({}); } },
        // Delimiters keep field boundaries apart.
        { "exclusions regrouped", [] (StemSchema& s) { s.stems[0].excludeKeywords = { "a", "b" }; } },
    };

    for (auto& [what, change] : changes)
    {
        auto changed = base;
        change (changed);
        EXPECT_NE (changed.matchingSignature(), signature) << what;
    }

    // {"ab"} and {"a","b"} must differ, because list items are written with a separator between
    // them.
    auto ab = base, aAndB = base;
    ab.stems[0].excludeKeywords = { "ab" };
    aAndB.stems[0].excludeKeywords = { "a", "b" };
    EXPECT_NE (ab.matchingSignature(), aAndB.matchingSignature());
}

TEST (StemSchema, SignatureLayout)
{
    // The layout is: the plural flag ("-" when false), then per stem the id, priority and
    // exclusions joined by \x1e, each ended by \x1f; each rule is pattern, mode number, priority
    // and excludes joined by \x1d and ended by \x1e; \x1c closes the stem, and the rule note is
    // omitted.
    StemSchema schema;
    schema.matchPlurals = false;
    auto stem = stemNamed ("S");
    stem.id = "s1";
    stem.priority = -3;
    stem.excludeKeywords = { "x", "y" };
    stem.rules.push_back ({ "hi hat", MatchMode::phrase, 4, { "ride" }, "ignored" });
    schema.add (stem);

    const juce::String expected = juce::String ("-\x1f") + "s1\x1f" "-3\x1f" "x\x1ey\x1f"
                                + "hi hat\x1d" "2\x1d" "4\x1d" "ride\x1e" + "\x1c";
    EXPECT_EQ (schema.matchingSignature(), expected);
}

TEST (StemSchema, ValidationOfAnEmptySchemaWarnsOnce)
{
    // An empty schema gives no errors and exactly one warning.
    const auto result = StemSchema().validate();
    EXPECT_TRUE (result.errors.isEmpty());
    EXPECT_EQ (result.warnings, juce::StringArray ({ "The schema contains no stems yet." }));
}

TEST (StemSchema, ValidationOfStems)
{
    struct Case
    {
        const char* what;
        std::function<void (StemSchema&)> build;
        juce::StringArray errors;
        juce::StringArray warnings;
    };

    // Names that differ only in case give the same token, which is an error, and the same display
    // name, which is a warning; a difference of punctuation alone is only a warning; a blank stem
    // is named "stem #N" by its index.
    const Case cases[] = {
        { "same name in another case",
          [] (StemSchema& s) { s.add (stemNamed ("Bass")); s.add (stemNamed ("bass")); },
          { "bass: another stem produces the same file name token 'bass'." },
          { "bass: another stem uses the same display name." } },
        { "same name apart from punctuation",
          [] (StemSchema& s) { s.add (stemNamed ("Low Strings")); s.add (stemNamed ("Low-Strings")); },
          {},
          { "Low-Strings: another stem has the same name apart from spacing or punctuation. Both will be written, as two files." } },
        { "nameless and tokenless",
          [] (StemSchema& s) { s.add (stemNamed ("A")); s.add (stemNamed ("  ")); },
          { "stem #2: display name is empty.", "stem #2: nothing to expand {stemName} to." },
          {} },
        { "missing and duplicate ids",
          [] (StemSchema& s)
          {
              s.add (stemNamed ("A"));
              // Stems are pushed directly so that add does not give them ids; renumber then fixes
              // the indices, so only the id errors remain.
              s.stems.push_back (stemNamed ("B"));
              s.stems.back().id = s.stems[0].id;
              s.stems.push_back (stemNamed ("C"));
              s.stems.back().id = "  ";
              s.renumber();
          },
          { "B: duplicate id '" + juce::String() + "'.", "C: missing id." },  // id filled below
          {} },
        { "short codes",
          [] (StemSchema& s)
          {
              // Short codes are compared trimmed and without case, blank ones are ignored, and the
              // message quotes the raw value.
              s.add (stemNamed ("A", {}, "prc"));
              s.add (stemNamed ("B", {}, " PRC "));
              s.add (stemNamed ("C", {}, ""));
              s.add (stemNamed ("D", {}, " "));
          },
          { "B: duplicate short code ' PRC '." },
          {} },
        { "token clash with another name",
          [] (StemSchema& s) { s.add (stemNamed ("Bass")); s.add (stemNamed ("Low", " BASS ")); },
          { "Low: another stem produces the same file name token 'BASS'." },
          {} },
        { "empty rule patterns",
          [] (StemSchema& s)
          {
              auto stem = stemNamed ("A");
              // Both the blank pattern and the default-constructed rule give the empty-pattern
              // error, once per rule.
              stem.rules = { { " ", MatchMode::token, 0, {}, {} }, { "ok", MatchMode::token, 0, {}, {} }, {} };
              s.add (stem);
          },
          { "A: a keyword rule has an empty pattern.", "A: a keyword rule has an empty pattern." },
          {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StemSchema schema;
        c.build (schema);
        auto expectedErrors = c.errors;

        // The duplicated id is random, so the expected message can only be built after build has
        // run.
        if (juce::String (c.what) == "missing and duplicate ids")
            expectedErrors.set (0, "B: duplicate id '" + schema.stems[0].id + "'.");

        const auto result = schema.validate();
        EXPECT_EQ (result.errors, expectedErrors);
        EXPECT_EQ (result.warnings, c.warnings);
    }
}

TEST (StemSchema, ValidationOfAlternativeMixes)
{
    juce::StringArray ids;
    auto schema = schemaOf ({ stemNamed ("Drums"), stemNamed ("Bass", "Low End") }, &ids);

    // Mix names are compared trimmed and without case; a name equal to a stem's token ("Low End")
    // is an error; each unknown stem id gives its own error; a blank name is reported without
    // quoting.
    schema.addSubmix ("Rhythm");
    schema.submixes.push_back (schema.submixes[0]);
    schema.submixes.back().name = " rhythm ";
    schema.addSubmix ("LOW END");
    schema.addSubmix ("Odd");
    schema.submixes.back().stems.add ("stranger");
    schema.submixes.back().stems.add ("stranger2");
    schema.submixes.push_back ({});
    schema.submixes.back().name = " ";
    schema.submixes.back().stems = ids;

    const auto result = schema.validate();
    EXPECT_EQ (result.errors, juce::StringArray ({
        "Submix ' rhythm ': another alternative mix has the same name.",
        "Submix 'LOW END': a stem already produces this file name.",
        "Submix 'Odd': refers to a stem that is not in the schema.",
        "Submix 'Odd': refers to a stem that is not in the schema.",
        "An alternative mix has no name." }));
    EXPECT_TRUE (result.warnings.isEmpty());

    // Beyond ten mixes: one error, and the extra mixes are still checked.
    StemSchema crowded;
    crowded.add (stemNamed ("A"));

    // With 11 mixes, the count gives one error, yet each mix is still checked: none has stems, so
    // there are 11 warnings, the last for "Mix 10".
    for (int i = 0; i < 11; ++i)
    {
        SubmixDefinition mix;
        mix.id = SubmixDefinition::makeId();
        mix.name = "Mix " + juce::String (i);
        crowded.submixes.push_back (mix);
    }

    const auto crowdedResult = crowded.validate();
    EXPECT_EQ (crowdedResult.errors, juce::StringArray ({ "A schema may define at most 10 alternative mixes." }));
    EXPECT_EQ (crowdedResult.warnings.size(), 11);
    EXPECT_EQ (crowdedResult.warnings[10], "Submix 'Mix 10': no stems selected, it would be silent and is skipped.");
}
