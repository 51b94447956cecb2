/*
 * Runs the preset schema migration functions directly on parsed JSON trees. It covers reading the
 * declared version, the 1->2 step that reshapes stems and export keys, and the 2->3 step. It also
 * covers the driver that chains steps up to a target. Trees are compared as one-line JSON text, so
 * key order and number formatting are checked too. Errors are compared as exact sentences in the
 * ValidationResult each call is given.
 */
#include "core/preset/PresetMigration.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace brenlow;

namespace
{

// Flags a parse failure without stopping, so a broken literal shows as its own failure; the
// document is returned either way.
juce::var parse (const juce::String& json)
{
    juce::var document;
    const auto parsed = juce::JSON::parse (json, document);
    EXPECT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();
    return document;
}

juce::String oneLine (const juce::var& value)
{
    // Passing true writes the value on one line, the compact form the expected strings use.
    return juce::JSON::toString (value, true);
}

} // namespace

TEST (PresetMigration, TheVersionIsFoundInTheHeaderOrAtTheRoot)
{
    struct Case { const char* json; int version; };
    // The header's version wins over the root's. Fractions truncate toward zero, so 2.9 gives 2
    // and -0.5 gives 0. Values beyond int range clamp to its limits. A string, a boolean, a
    // non-object header or a non-object root give 0.
    const Case cases[] = {
        { R"({ "brenlow": { "schemaVersion": 3 } })", 3 },
        { R"({ "brenlow": { "schemaVersion": 2.9 } })", 2 },
        { R"({ "schemaVersion": 1 })", 1 },
        { R"({ "brenlow": { "schemaVersion": 2 }, "schemaVersion": 1 })", 2 },
        { R"({ "brenlow": { "application": "x" }, "schemaVersion": 1 })", 1 },
        { R"({ "brenlow": { "schemaVersion": "3" } })", 0 },
        { R"({ "brenlow": 3, "schemaVersion": true })", 0 },
        { R"({ "preset": {} })", 0 },
        { R"([ 3 ])", 0 },
        { R"({ "schemaVersion": 5000000000 })", std::numeric_limits<int>::max() },
        { R"({ "schemaVersion": 1e300 })", std::numeric_limits<int>::max() },
        { R"({ "schemaVersion": -5000000000 })", std::numeric_limits<int>::min() },
        { R"({ "schemaVersion": -0.5 })", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (migration::readSchemaVersion (parse (c.json)), c.version) << c.json;

    // A void var reads as version 0, the value treated below as having no migration path.
    EXPECT_EQ (migration::readSchemaVersion (juce::var()), 0);
}

TEST (PresetMigration, VersionOneKeywordsBecomeRulesAndExclusionsMove)
{
    auto document = parse (R"({ "schemaVersion": 1, "preset": { "schema": { "stems": [
        { "displayName": "Strings", "keywords": ["string bass", "cello"], "rules": [ { "pattern": "old" } ],
          "exclude": ["synth"] },
        { "displayName": "Empty" } ] } } })");

    ValidationResult result;
    ASSERT_TRUE (migration::migrateV1ToV2 (document, result));
    EXPECT_TRUE (result.errors.isEmpty());

    // The root schemaVersion leaves the root and becomes a header object at version 2 with the
    // application name.
    EXPECT_EQ (oneLine (document["brenlow"]), R"({"schemaVersion": 2, "application": "Corvane"})");
    EXPECT_FALSE (document.hasProperty ("schemaVersion"));

    const auto strings = document["preset"]["schema"]["stems"][0];
    // Each keyword becomes a priority-0 rule: two-word 'string bass' gets phrase mode and 'cello'
    // token mode. The earlier rule 'old' is replaced, not kept.
    EXPECT_EQ (oneLine (strings["rules"]),
               R"([{"pattern": "string bass", "mode": "phrase", "priority": 0}, )"
               R"({"pattern": "cello", "mode": "token", "priority": 0}])");
    EXPECT_FALSE (strings.hasProperty ("keywords"));
    EXPECT_FALSE (strings.hasProperty ("exclude"));
    // 'exclude' is renamed to 'excludeKeywords' with its list unchanged.
    EXPECT_EQ (oneLine (strings["excludeKeywords"]), R"(["synth"])");

    const auto empty = document["preset"]["schema"]["stems"][1];
    // A stem with neither list gains no empty arrays.
    EXPECT_FALSE (empty.hasProperty ("rules"));
    EXPECT_FALSE (empty.hasProperty ("excludeKeywords"));
}

TEST (PresetMigration, VersionOneExportKeysMoveIntoTheirObjects)
{
    struct Case { const char* exportObject; const char* expected; };
    // Flat export keys move into nested objects. fullMixName, exportFullMix and fullMixCode go
    // into fullMix, and headroomDb, gainMode and peakMode go into headroom. There headroomDb
    // overwrites an existing targetDb (-6 becomes -1). masterSampleRate stays put, and peakMode 7
    // is moved without a type check.
    const Case cases[] = {
        { R"({ "fullMixName": "Everything" })", R"({"fullMix": {"name": "Everything"}})" },
        { R"({ "masterSampleRate": 44100 })", R"({"masterSampleRate": 44100})" },
        { R"({ "headroomDb": -1, "gainMode": "attenuateOnly", "headroom": { "targetDb": -6 },
               "exportFullMix": false, "fullMixCode": "FM" })",
          R"({"headroom": {"targetDb": -1, "gainMode": "attenuateOnly"}, "fullMix": {"export": false, "code": "FM"}})" },
        { R"({ "peakMode": 7 })", R"({"headroom": {"peakMode": 7}})" },
    };

    for (const auto& c : cases)
    {
        auto document = parse (juce::String (R"({ "schemaVersion": 1, "preset": { "export": )") + c.exportObject + " } }");
        ValidationResult result;
        ASSERT_TRUE (migration::migrateV1ToV2 (document, result)) << c.exportObject;
        EXPECT_EQ (oneLine (document["preset"]["export"]), c.expected) << c.exportObject;
    }
}

TEST (PresetMigration, BrokenVersionOneDocumentsFailWithOneSentence)
{
    struct Case { const char* json; const char* error; };
    // Each broken shape fails with exactly one sentence; in the stem list {} passes and only the
    // entry 5 is reported.
    const Case cases[] = {
        { R"({ "schemaVersion": 1 })", "Migration 1->2: the 'preset' object is missing." },
        { R"({ "schemaVersion": 1, "preset": [] })", "Migration 1->2: the 'preset' object is missing." },
        { R"({ "schemaVersion": 1, "preset": { "schema": { "stems": [ {}, 5 ] } } })",
          "Migration 1->2: a stem entry is not an object." },
        { R"({ "schemaVersion": 1, "preset": { "schema": { "stems": [ { "keywords": "bass" } ] } } })",
          "Migration 1->2: 'keywords' must be an array of strings." },
        { R"({ "schemaVersion": 1, "preset": { "schema": { "stems": [ { "keywords": ["bass", 3] } ] } } })",
          "Migration 1->2: 'keywords' must contain only strings." },
        { R"([1])", "Migration 1->2: the document root is not an object." },
    };

    for (const auto& c : cases)
    {
        auto document = parse (c.json);
        ValidationResult result;
        EXPECT_FALSE (migration::migrateV1ToV2 (document, result)) << c.json;
        EXPECT_EQ (result.errors, juce::StringArray (c.error)) << c.json;
    }
}

TEST (PresetMigration, SteppingRunsEveryStepUpToTheTarget)
{
    auto v1 = parse (R"({ "schemaVersion": 1, "preset": { "schema": { "stems": [ { "keywords": ["kick"] } ] } } })");
    ValidationResult result;
    // From 1 to 3 both steps run, so the header reads 3 and the keyword has become a rules array.
    ASSERT_TRUE (migration::migrateToCurrent (v1, 1, 3, result));
    EXPECT_EQ (migration::readSchemaVersion (v1), 3);
    EXPECT_TRUE (v1["preset"]["schema"]["stems"][0]["rules"].isArray());

    auto v2 = parse (R"({ "brenlow": { "schemaVersion": 2, "application": "Corvane" }, "preset": {} })");
    ASSERT_TRUE (migration::migrateToCurrent (v2, 2, 3, result));
    // The 2->3 step only raises the header's version.
    EXPECT_EQ (oneLine (v2["brenlow"]), R"({"schemaVersion": 3, "application": "Corvane"})");
    EXPECT_TRUE (result.errors.isEmpty());

    // Version 2 without a header: nothing to change.
    auto bare = parse (R"({ "schemaVersion": 2 })");
    ASSERT_TRUE (migration::migrateV2ToV3 (bare, result));
    EXPECT_EQ (oneLine (bare), R"({"schemaVersion": 2})");

    auto current = parse (R"({ "brenlow": { "schemaVersion": 3 } })");
    // Equal start and target run no step and succeed.
    EXPECT_TRUE (migration::migrateToCurrent (current, 3, 3, result));

    auto unknown = parse (R"({ "schemaVersion": 0 })");
    EXPECT_FALSE (migration::migrateToCurrent (unknown, 0, 3, result));
    // result is shared with the calls above and held no errors, so this one sentence is all that
    // was added.
    EXPECT_EQ (result.errors, juce::StringArray ("No migration path from schema version 0."));

    ValidationResult failed;
    auto broken = parse (R"({ "schemaVersion": 1 })");
    EXPECT_FALSE (migration::migrateToCurrent (broken, 1, 3, failed));
    // When the first step fails the chain stops there, with only that step's sentence.
    EXPECT_EQ (failed.errors, juce::StringArray ("Migration 1->2: the 'preset' object is missing."));

    ValidationResult notAnObject;
    juce::var array = parse ("[]");
    // The 2->3 step still refuses a root that is not an object.
    EXPECT_FALSE (migration::migrateV2ToV3 (array, notAnObject));
    EXPECT_EQ (notAnObject.errors, juce::StringArray ("Migration 2->3: the document root is not an object."));
}
