/*
 * Tests the preset reader and writer end to end: writing presets to JSON and reading them back
 * unchanged, and the key order of the written document. It also covers loading sample files of
 * every schema version, how lenient values are read, and the exact error sentences for bad input.
 * Most cases edit the parsed JSON of test::smallPreset by path with setAt and removeAt, then load
 * the edited text, so each differs from a valid file by one change. The last tests cover the file
 * layer: size limits, byte-order marks, and saving only what validates and what the reader accepts
 * back.
 */
#include "core/preset/PresetSerializer.h"

#include "PresetTestData.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brenlow;
using test::editedDocument;
using test::removeAt;
using test::setAt;

namespace
{

// Lists a JSON object's property names in stored order, which for a parsed document is the order
// in the text; a value that is not an object gives an empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;

    if (auto* dynamic = object.getDynamicObject())
        for (const auto& property : dynamic->getProperties())
            keys.add (property.name.toString());

    return keys;
}

// Builds an array of count copies of one value, used to push a list one entry past its limit.
juce::var arrayOf (int count, const juce::var& entry)
{
    juce::Array<juce::var> list;

    for (int i = 0; i < count; ++i)
        list.add (entry);

    return list;
}

// Everything Preset equality leaves out, compared as well.
void expectIdentical (const Preset& read, const Preset& written)
{
    EXPECT_TRUE (read == written);
    EXPECT_EQ (read.schema.matchPlurals, written.schema.matchPlurals);
    EXPECT_TRUE (read.schema.submixes == written.schema.submixes);
    EXPECT_EQ (read.modifiedUtcMs, written.modifiedUtcMs);
}

PresetLoadResult loadEdited (const std::function<void (juce::var&)>& edit)
{
    // test::editedDocument applies the edit to the small preset's document, and fromJson reads the
    // resulting text.
    return PresetSerializer::fromJson (editedDocument (test::smallPreset(), edit));
}

} // namespace

TEST (PresetFile, EveryBuiltInAndAFullySetPresetSurviveWritingAndReading)
{
    auto hybrid = Preset::makeHybridOrchestraExample();
    // An alternative mix is added so the round trip also carries a submix.
    hybrid.schema.addSubmix ("Strings Only");

    for (const auto& preset : { Preset::makeBuiltInDefault(), hybrid, test::presetWithEveryFieldSet(), test::smallPreset() })
    {
        SCOPED_TRACE (preset.name);
        // Each preset must validate first, so a failed read back points at the writer and not at
        // the preset.
        ASSERT_TRUE (preset.validate().errors.isEmpty()) << preset.validate().toString();

        const auto text = PresetSerializer::toJson (preset);
        const auto result = PresetSerializer::fromJson (text);
        ASSERT_TRUE (result.ok) << result.validation.toString();
        // A freshly written file carries version 3 and needs no migration.
        EXPECT_EQ (result.schemaVersion, 3);
        EXPECT_FALSE (result.migrated);
        expectIdentical (result.preset, preset);

        // Stable text: what was read writes the very same bytes again.
        EXPECT_EQ (PresetSerializer::toJson (result.preset), text);
    }
}

TEST (PresetFile, TheDocumentHoldsEveryKeyInOrder)
{
    const auto document = test::parseJson (PresetSerializer::toJson (test::presetWithEveryFieldSet()));

    // The root holds only the header and the preset, in that order.
    EXPECT_EQ (keysOf (document), juce::StringArray ({ "brenlow", "preset" }));
    EXPECT_EQ (juce::JSON::toString (document["brenlow"], true), R"({"schemaVersion": 3, "application": "Corvane"})");

    const auto preset = document["preset"];
    // Keys are written in a fixed order; adding, moving or renaming one changes this list and the
    // bytes of every saved file.
    EXPECT_EQ (keysOf (preset), juce::StringArray ({ "id", "name", "description", "kind", "basedOnPresetId",
                                                    "basedOnPresetName", "isBuiltIn", "modifiedUtcMs", "metadata",
                                                    "schema", "export" }));
    EXPECT_EQ (keysOf (preset["metadata"]), juce::StringArray ({ "publisher", "project", "cue", "composer", "version" }));
    EXPECT_EQ (keysOf (preset["schema"]), juce::StringArray ({ "matchPlurals", "publisher", "name", "description",
                                                              "stems", "submixes" }));

    const auto stems = preset["schema"]["stems"];
    EXPECT_EQ (keysOf (stems[0]), juce::StringArray ({ "id", "index", "displayName", "shortCode", "fileNameToken",
                                                      "colour", "required", "priority", "namingTemplate",
                                                      "emptyPolicy", "rules", "excludeKeywords" }));
    // Colours are written as eight lowercase hex digits with alpha first, so 0000ff00 has alpha 00
    // and 80123456 has alpha 80.
    EXPECT_EQ (stems[0]["colour"].toString(), "0000ff00");
    // Policies are written by name, and a stem without its own policy has the key left out, not
    // written as null.
    EXPECT_EQ (stems[0]["emptyPolicy"].toString(), "failExport");
    EXPECT_EQ (stems[1]["colour"].toString(), "80123456");
    EXPECT_FALSE (stems[2].hasProperty ("emptyPolicy"));
    EXPECT_EQ (keysOf (stems[0]["rules"][0]), juce::StringArray ({ "pattern", "mode", "priority", "note", "excludes" }));
    EXPECT_EQ (keysOf (preset["schema"]["submixes"][0]), juce::StringArray ({ "id", "name", "shortCode", "stems" }));

    const auto exportObject = preset["export"];
    EXPECT_EQ (keysOf (exportObject), juce::StringArray ({ "masterSampleRate", "formats", "headroom", "naming", "batch",
                                                          "emptyStemPolicy", "fullMix", "silenceGate", "stemsSubFolder",
                                                          "requireDecisionOnUnassigned", "reconstructionCheck" }));
    EXPECT_EQ (keysOf (exportObject["formats"][0]), juce::StringArray ({ "enabled", "codec", "sampleFormat", "sampleRate",
                                                                        "mp3Bitrate", "dither", "subFolder" }));
    EXPECT_EQ (keysOf (exportObject["fullMix"]), juce::StringArray ({ "export", "exportSubmixes", "name", "code", "index" }));
    // A whole tolerance is still written with a decimal point.
    EXPECT_EQ (juce::JSON::toString (exportObject["reconstructionCheck"], true), R"({"enabled": true, "toleranceDb": -100.0})");
    // The master rate stays a double and the oversampling an int in the written JSON.
    EXPECT_TRUE (exportObject["masterSampleRate"].isDouble());
    EXPECT_TRUE (exportObject["headroom"]["truePeakOversampling"].isInt());
    // The time is a 64-bit millisecond count, beyond what an int holds.
    EXPECT_EQ ((juce::int64) preset["modifiedUtcMs"], 1234567890123);
}

TEST (PresetFile, SampleFilesOfEveryVersionLoad)
{
    const auto empty = PresetSerializer::loadFile (test::fixture ("builtin-empty.brenlow.json"));
    ASSERT_TRUE (empty.ok) << empty.validation.toString();
    EXPECT_TRUE (empty.preset == Preset::makeBuiltInDefault());
    // The one warning comes from schema validation and carries the 'Stem schema: ' prefix that
    // merge adds.
    EXPECT_EQ (empty.validation.warnings, juce::StringArray ("Stem schema: The schema contains no stems yet."));

    // The example's stem ids are made fresh on every call; the rest must match.
    const auto example = PresetSerializer::loadFile (test::fixture ("builtin-hybrid-orchestra-example.brenlow.json"));
    ASSERT_TRUE (example.ok) << example.validation.toString();
    auto definition = Preset::makeHybridOrchestraExample();
    // The counts must agree before the ids are copied, or the loop below would index past the
    // shorter list.
    ASSERT_EQ (definition.schema.stems.size(), example.preset.schema.stems.size());

    for (size_t i = 0; i < definition.schema.stems.size(); ++i)
        definition.schema.stems[i].id = example.preset.schema.stems[i].id;

    // With ids aligned, every other field of the file must equal the preset built in code.
    EXPECT_TRUE (example.preset == definition);

    const auto v1 = PresetSerializer::loadFile (test::fixture ("trailer-v1.brenlow.json"));
    ASSERT_TRUE (v1.ok) << v1.validation.toString();
    // schemaVersion reports the version found in the file, not the current one, and migrated says
    // migration steps ran.
    EXPECT_EQ (v1.schemaVersion, 1);
    EXPECT_TRUE (v1.migrated);
    const auto& drums = v1.preset.schema.stems[0];
    // The version 1 keywords became four rules. The multi-word 'drum kit' reads as phrase and the
    // next as token.
    ASSERT_EQ (drums.rules.size(), 4u);
    EXPECT_EQ (drums.rules[2].pattern, "drum kit");
    EXPECT_EQ (drums.rules[2].mode, MatchMode::phrase);
    EXPECT_EQ (drums.rules[3].mode, MatchMode::token);
    EXPECT_EQ (drums.excludeKeywords, juce::StringArray ("synth"));
    EXPECT_EQ (drums.colour, 0xffe0a24au);
    // The old flat export keys now fill the headroom and full mix fields.
    EXPECT_EQ (v1.preset.exportSettings.headroom.targetDb, -1.0);
    EXPECT_EQ (v1.preset.exportSettings.headroom.peakMode, PeakMode::samplePeak);
    EXPECT_EQ (v1.preset.exportSettings.headroom.gainMode, GainMode::attenuateOnly);
    EXPECT_FALSE (v1.preset.exportSettings.headroom.submixesReachTargetIndependently);
    EXPECT_EQ (v1.preset.exportSettings.fullMixName, "Main Mix");
    EXPECT_EQ (v1.preset.exportSettings.fullMixCode, "MAIN");

    const auto v2 = PresetSerializer::loadFile (test::fixture ("library-v2.brenlow.json"));
    ASSERT_TRUE (v2.ok) << v2.validation.toString();
    EXPECT_EQ (v2.schemaVersion, 2);
    // A version 2 file is migrated too, on its way to version 3.
    EXPECT_TRUE (v2.migrated);
    const auto& p = v2.preset;
    EXPECT_EQ (p.kind, PresetKind::project);
    EXPECT_EQ (p.metadata.version, "v1");
    EXPECT_EQ (p.metadata.cue, "");
    EXPECT_FALSE (p.schema.matchPlurals);
    EXPECT_EQ (p.schema.stems[0].rules[2].pattern, "perc");
    EXPECT_EQ (p.schema.stems[0].rules[1].excludes, juce::StringArray ("synth"));
    EXPECT_EQ (p.schema.stems[1].emptyPolicy, EmptyStemPolicy::exportSilence);
    EXPECT_FALSE (p.schema.stems[2].emptyPolicy.has_value());
    EXPECT_EQ (p.schema.stems[2].rules[1].mode, MatchMode::phrase);
    ASSERT_EQ (p.schema.submixes.size(), 1u);
    // The submix refers to stems by id, in the order the file lists them.
    EXPECT_EQ (p.schema.submixes[0].stems, juce::StringArray (p.schema.stems[0].id, p.schema.stems[2].id));
    EXPECT_EQ (p.exportSettings.formats[0].dither, DitherMode::tpdf);
    EXPECT_EQ (p.exportSettings.formats[1].subFolder, "FLAC");
    EXPECT_EQ (p.exportSettings.naming.numbering, StemNumbering::schemaIndex);
    EXPECT_EQ (p.exportSettings.naming.mixTemplate, "{project}_{cue}_{stemName}");
    EXPECT_EQ (p.exportSettings.stemsSubFolder, "");
    EXPECT_EQ (p.exportSettings.silenceGate.fadeOutSeconds, 0.3);
    EXPECT_EQ (p.exportSettings.silenceGate.fadeInSeconds, 0.05);
    EXPECT_EQ (p.exportSettings.silenceGate.minimumSeconds, 1.0);
    EXPECT_EQ (p.exportSettings.fullMixCode, "FULL");
}

TEST (PresetFile, ValuesAreReadAsTheRulesSay)
{
    // Each case names one change to the parsed small preset and checks the field it affects after
    // a successful load.
    struct Case
    {
        const char* what;
        std::function<void (juce::var&)> edit;
        std::function<void (const Preset&)> check;
    };

    // Path prefix of the first stem, used to build edit paths.
    const auto stem0 = juce::String ("preset.schema.stems[0]");

    // Reader leniencies. Colours are trimmed, '#' is optional and six digits get alpha ff. An
    // absent colour gives 0xff8a8a8a. The stem policy ignores case and surrounding spaces.
    // Priorities truncate toward zero, so -7.9 gives -7. Oversampling 1 becomes 2 and 12 becomes
    // 8, and a full mix index of 0 becomes 1.
    const Case cases[] = {
        { "rgb colour gets an opaque alpha", [&] (auto& d) { setAt (d, stem0 + ".colour", " 12ab34 "); },
          [] (const Preset& p) { EXPECT_EQ (p.schema.stems[0].colour, 0xff12ab34u); } },
        { "argb colour with #", [&] (auto& d) { setAt (d, stem0 + ".colour", "#80FF0000"); },
          [] (const Preset& p) { EXPECT_EQ (p.schema.stems[0].colour, 0x80ff0000u); } },
        { "absent colour", [&] (auto& d) { removeAt (d, stem0 + ".colour"); },
          [] (const Preset& p) { EXPECT_EQ (p.schema.stems[0].colour, 0xff8a8a8au); } },
        { "null policy", [&] (auto& d) { setAt (d, stem0 + ".emptyPolicy", juce::var()); },
          [] (const Preset& p) { EXPECT_FALSE (p.schema.stems[0].emptyPolicy.has_value()); } },
        { "policy in capitals", [&] (auto& d) { setAt (d, stem0 + ".emptyPolicy", " FAILEXPORT "); },
          [] (const Preset& p) { EXPECT_EQ (p.schema.stems[0].emptyPolicy, EmptyStemPolicy::failExport); } },
        { "priority truncated toward zero", [&] (auto& d) { setAt (d, stem0 + ".priority", -7.9); },
          [] (const Preset& p) { EXPECT_EQ (p.schema.stems[0].priority, -7); } },
        { "oversampling 1 reads as 2", [] (auto& d) { setAt (d, "preset.export.headroom.truePeakOversampling", 1); },
          [] (const Preset& p) { EXPECT_EQ (p.exportSettings.headroom.truePeakOversampling, 2); } },
        { "oversampling 12 reads as 8", [] (auto& d) { setAt (d, "preset.export.headroom.truePeakOversampling", 12); },
          [] (const Preset& p) { EXPECT_EQ (p.exportSettings.headroom.truePeakOversampling, 8); } },
        { "full mix index 0 reads as 1", [] (auto& d) { setAt (d, "preset.export.fullMix.index", 0); },
          [] (const Preset& p) { EXPECT_EQ (p.exportSettings.fullMixIndex, 1); } },
        { "bare string rules", [&] (auto& d) { setAt (d, stem0 + ".rules", juce::Array<juce::var> { " string bass", "bass" }); },
          [] (const Preset& p)
          {
              // A bare string is a rule whose pattern is kept as written, leading space included.
              // Its mode is phrase for more than one word and token for one.
              ASSERT_EQ (p.schema.stems[0].rules.size(), 2u);
              EXPECT_EQ (p.schema.stems[0].rules[0].pattern, " string bass");
              EXPECT_EQ (p.schema.stems[0].rules[0].mode, MatchMode::phrase);
              EXPECT_EQ (p.schema.stems[0].rules[1].mode, MatchMode::token);
          } },
        { "rule mode follows the pattern when absent", [&] (auto& d) { removeAt (d, stem0 + ".rules[1].mode"); },
          [] (const Preset& p) { EXPECT_EQ (p.schema.stems[0].rules[1].mode, MatchMode::phrase); } },
        { "blank exclusions are skipped", [&] (auto& d) { setAt (d, stem0 + ".excludeKeywords", juce::Array<juce::var> { "", "  ", "mute" }); },
          [] (const Preset& p) { EXPECT_EQ (p.schema.stems[0].excludeKeywords, juce::StringArray ("mute")); } },
        { "blank ids are replaced", [&] (auto& d) { setAt (d, stem0 + ".id", "   "); setAt (d, "preset.id", ""); },
          [] (const Preset& p)
          {
              // Blank ids, for the preset as for a stem, are replaced by fresh 36-character ids.
              EXPECT_EQ (p.schema.stems[0].id.length(), 36);
              EXPECT_EQ (p.id.length(), 36);
          } },
        { "stems are renumbered", [&] (auto& d) { setAt (d, stem0 + ".index", 200); removeAt (d, "preset.schema.stems[1].index"); },
          [] (const Preset& p)
          {
              // Stored indexes are ignored and stems are numbered 1, 2, ... by position, so 200
              // and a missing index both give way.
              EXPECT_EQ (p.schema.stems[0].index, 1);
              EXPECT_EQ (p.schema.stems[1].index, 2);
          } },
        { "alternative mix stem lists are cleaned",
          [] (auto& d)
          {
              // The list holds a blank, an unknown id, a repeat of stem 1, and stem 0 last.
              setAt (d, "preset.schema.submixes[0].stems",
                     juce::Array<juce::var> { "", d["preset"]["schema"]["stems"][1]["id"], "unknown",
                                              d["preset"]["schema"]["stems"][1]["id"], d["preset"]["schema"]["stems"][0]["id"] });
          },
          [] (const Preset& p)
          {
              // Blanks, unknown ids and repeats are dropped, and each id keeps the place of its
              // first appearance.
              EXPECT_EQ (p.schema.submixes[0].stems, juce::StringArray (p.schema.stems[1].id, p.schema.stems[0].id));
          } },
        { "a mix id of blanks stays", [] (auto& d) { setAt (d, "preset.schema.submixes[0].id", "  "); },
          [] (const Preset& p) { EXPECT_EQ (p.schema.submixes[0].id, "  "); } },
        { "no formats give one default format", [] (auto& d) { setAt (d, "preset.export.formats", juce::Array<juce::var>()); },
          [] (const Preset& p)
          {
              // An empty formats array is not kept empty: one default OutputFormat is supplied.
              ASSERT_EQ (p.exportSettings.formats.size(), 1u);
              EXPECT_TRUE (p.exportSettings.formats[0] == OutputFormat());
          } },
        { "absent sub-objects keep new settings", [] (auto& d)
          {
              // Removing whole export sub-objects leaves those settings as a fresh ExportSettings
              // has them.
              for (auto* key : { "headroom", "naming", "batch", "fullMix", "silenceGate", "reconstructionCheck" })
                  removeAt (d, juce::String ("preset.export.") + key);
          },
          [] (const Preset& p)
          {
              const ExportSettings fresh;
              EXPECT_TRUE (p.exportSettings.headroom == fresh.headroom);
              EXPECT_TRUE (p.exportSettings.naming == fresh.naming);
              EXPECT_TRUE (p.exportSettings.batch == fresh.batch);
              EXPECT_TRUE (p.exportSettings.silenceGate == fresh.silenceGate);
              // The full mix values sit directly on the settings, so the name is checked on its
              // own.
              EXPECT_EQ (p.exportSettings.fullMixName, "Full Mix");
          } },
        { "present sub-objects use the reader's defaults", [] (auto& d)
          {
              // Sub-objects replaced by a string are not an error; the reader fills their fields
              // with its own defaults, which the checks below pin.
              for (auto* key : { "headroom", "naming", "batch", "fullMix", "silenceGate" })
                  setAt (d, juce::String ("preset.export.") + key, "not an object");
              removeAt (d, "preset.export.stemsSubFolder");
              removeAt (d, "preset.export.formats[0].dither");
              removeAt (d, "preset.schema.matchPlurals");
          },
          [] (const Preset& p)
          {
              const auto& s = p.exportSettings;
              EXPECT_FALSE (s.headroom.submixesReachTargetIndependently);
              EXPECT_EQ (s.naming.numbering, StemNumbering::schemaIndex);
              EXPECT_EQ (s.stemsSubFolder, "");
              EXPECT_EQ (s.formats[0].dither, DitherMode::tpdf);
              EXPECT_FALSE (p.schema.matchPlurals);
              // The reader's fade-in default is 0.15 s.
              EXPECT_EQ (s.silenceGate.fadeInSeconds, 0.15);
          } },
        { "one fade seeds both", [] (auto& d)
          {
              removeAt (d, "preset.export.silenceGate.fadeInSeconds");
              // The single fadeSeconds value fills the missing fade-in, so 0.4 appears there while
              // the fade-out reads 0.15.
              setAt (d, "preset.export.silenceGate.fadeSeconds", 0.4);
          },
          [] (const Preset& p)
          {
              EXPECT_EQ (p.exportSettings.silenceGate.fadeInSeconds, 0.4);
              EXPECT_EQ (p.exportSettings.silenceGate.fadeOutSeconds, 0.15);
          } },
        { "metadata keys absent", [] (auto& d) { setAt (d, "preset.metadata", juce::var (new juce::DynamicObject())); },
          [] (const Preset& p) { EXPECT_TRUE (p.metadata == ProjectMetadata()); } },
        { "time as a floating number", [] (auto& d) { setAt (d, "preset.modifiedUtcMs", 1700000000000.75); },
          [] (const Preset& p) { EXPECT_EQ (p.modifiedUtcMs, 1700000000000); } },
        { "kind in capitals", [] (auto& d) { setAt (d, "preset.kind", "PROJECT"); },
          [] (const Preset& p) { EXPECT_EQ (p.kind, PresetKind::project); } },
    };

    // Cases past the fade show that empty metadata gives defaults, a fractional time truncates to
    // 1700000000000, and kind is accepted in capitals.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = loadEdited (c.edit);
        // On failure every validation line is printed, showing which rule refused the edit.
        ASSERT_TRUE (result.ok) << result.validation.toString();
        c.check (result.preset);
    }
}

TEST (PresetFile, EveryProblemIsReportedWithItsPlace)
{
    // Each case lists every error the load must report, in order; the comparison is exact, so a
    // missing, extra or reordered sentence fails.
    struct Case
    {
        const char* what;
        std::function<void (juce::var&)> edit;
        juce::StringArray errors;
    };

    const auto stem0 = juce::String ("preset.schema.stems[0]");
    // 4097 characters, one past the 4096 limit for text.
    const auto longText = juce::String::repeatedString ("x", 4097);

    // Messages name the value's path. Oversampling 17 fails the reader's own 1 to 16 range, while
    // 3 passes the reader and fails model validation under 'Export settings: '. A priority of
    // 1e300 reports the range. List counts are checked before entries, so 11 mixes of the number 0
    // give only the count error. Among the exclusions, 3 and null each get a message, the
    // over-long entry another, and 'ok' none.
    const Case cases[] = {
        { "short colour", [&] (auto& d) { setAt (d, stem0 + ".colour", "#fff"); },
          { stem0 + ": colour must be 6 or 8 hexadecimal digits." } },
        { "colour with a g", [&] (auto& d) { setAt (d, stem0 + ".colour", "ff8a8a8g"); },
          { stem0 + ": colour contains a non-hexadecimal character." } },
        { "oversampling out of range", [] (auto& d) { setAt (d, "preset.export.headroom.truePeakOversampling", 17); },
          { "preset.export.headroom.truePeakOversampling must be between 1 and 16." } },
        { "oversampling 3 fails validation", [] (auto& d) { setAt (d, "preset.export.headroom.truePeakOversampling", 3); },
          { "Export settings: True peak oversampling must be 2, 4 or 8." } },
        { "full mix index out of range", [] (auto& d) { setAt (d, "preset.export.fullMix.index", 257); },
          { "preset.export.fullMix.index must be between 0 and 256." } },
        { "priority as text", [&] (auto& d) { setAt (d, stem0 + ".priority", "7"); },
          { stem0 + ".priority must be a number." } },
        { "priority beyond every integer", [&] (auto& d) { setAt (d, stem0 + ".rules[0].priority", 1.0e300); },
          { stem0 + ".rules[0].priority must be between -1000 and 1000." } },
        { "rule that is a number", [&] (auto& d) { setAt (d, stem0 + ".rules[1]", 5); },
          { stem0 + ".rules[1] must be a string or an object." } },
        { "bare string rule too long", [&] (auto& d) { setAt (d, stem0 + ".rules[1]", longText); },
          { stem0 + ".rules[1] is longer than the 4096 character limit." } },
        { "rule without pattern", [&] (auto& d) { removeAt (d, stem0 + ".rules[0].pattern"); },
          { stem0 + ".rules[0].pattern is missing." } },
        { "a mix that is not an object has no name and no message of its own",
          [] (auto& d) { setAt (d, "preset.schema.submixes[0]", 5); },
          { "Stem schema: An alternative mix has no name." } },
        { "stem that is not an object", [] (auto& d) { setAt (d, "preset.schema.stems[1]", true); },
          { "preset.schema.stems[1] must be an object." } },
        { "257 stems", [] (auto& d) { setAt (d, "preset.schema.stems", arrayOf (257, d["preset"]["schema"]["stems"][0])); },
          { "preset.schema.stems has 257 entries, the limit is 256." } },
        { "2001 rules", [&] (auto& d) { setAt (d, stem0 + ".rules", arrayOf (2001, "kick")); },
          { stem0 + ".rules has 2001 entries, the limit is 2000." } },
        { "11 mixes", [] (auto& d) { setAt (d, "preset.schema.submixes", arrayOf (11, 0)); },
          { "preset.schema.submixes has 11 entries, the limit is 10." } },
        { "33 formats", [] (auto& d) { setAt (d, "preset.export.formats", arrayOf (33, d["preset"]["export"]["formats"][0])); },
          { "preset.export.formats has 33 entries, the limit is 32." } },
        { "exclusion list problems", [&] (auto& d)
          {
              setAt (d, stem0 + ".excludeKeywords", juce::Array<juce::var> { 3, longText, "ok", juce::var() });
          },
          { stem0 + ".excludeKeywords must contain only strings.", stem0 + ".excludeKeywords contains an over-long entry.",
            stem0 + ".excludeKeywords must contain only strings." } },
        { "257 excluded words", [&] (auto& d) { setAt (d, stem0 + ".rules[0].excludes", arrayOf (257, "w")); },
          { stem0 + ".rules[0].excludes has 257 entries, the limit is 256." } },
        { "list that is not an array", [&] (auto& d) { setAt (d, stem0 + ".rules", "kick"); },
          { stem0 + ".rules must be an array." } },
        { "text too long", [&] (auto& d) { setAt (d, "preset.description", longText); },
          { "preset.description is longer than the 4096 character limit." } },
        { "name not a string", [] (auto& d) { setAt (d, "preset.name", 5); },
          { "preset.name must be a string.", "preset.name must not be empty." } },
        { "name missing", [] (auto& d) { removeAt (d, "preset.name"); }, { "preset.name is missing." } },
        { "name blank", [] (auto& d) { setAt (d, "preset.name", " \t"); }, { "preset.name must not be empty." } },
        { "enum not understood", [] (auto& d) { setAt (d, "preset.export.formats[0].codec", "ogg"); },
          { "preset.export.formats[0].codec: 'ogg' is not a value this version understands." } },
        { "kind is not trimmed", [] (auto& d) { setAt (d, "preset.kind", " project"); },
          { "preset.kind: ' project' is not a value this version understands." } },
        { "enum not a string", [] (auto& d) { setAt (d, "preset.export.emptyStemPolicy", juce::var()); },
          { "preset.export.emptyStemPolicy must be a string." } },
        { "boolean as number", [] (auto& d) { setAt (d, "preset.isBuiltIn", 1); },
          { "preset.isBuiltIn must be true or false." } },
        { "number out of range", [] (auto& d) { setAt (d, "preset.export.masterSampleRate", 7999.0); },
          { "preset.export.masterSampleRate is out of range." } },
        { "negative format rate", [] (auto& d) { setAt (d, "preset.export.formats[0].sampleRate", -1.0); },
          { "preset.export.formats[0].sampleRate is out of range." } },
        { "time not a number", [] (auto& d) { setAt (d, "preset.modifiedUtcMs", "yesterday"); },
          { "preset.modifiedUtcMs must be a number." } },
        { "time beyond 64 bits", [] (auto& d) { setAt (d, "preset.modifiedUtcMs", 1.0e19); },
          { "preset.modifiedUtcMs is out of range." } },
        { "tolerance checked then dropped", [] (auto& d) { setAt (d, "preset.export.reconstructionCheck.toleranceDb", 3.0); },
          { "preset.export.reconstructionCheck.toleranceDb is out of range." } },
        { "format entry not an object", [] (auto& d) { setAt (d, "preset.export.formats[0]", "wav"); },
          { "preset.export.formats[0] must be an object." } },
        { "export missing", [] (auto& d) { removeAt (d, "preset.export"); }, { "preset.export must be an object." } },
        { "export an array", [] (auto& d) { setAt (d, "preset.export", juce::Array<juce::var>()); },
          { "preset.export must be an object." } },
        { "schema missing", [] (auto& d) { removeAt (d, "preset.schema"); setAt (d, "preset.name", 5); },
          { "preset.name must be a string.", "preset.name must not be empty.", "The 'preset.schema' object is missing." } },
        { "preset missing", [] (auto& d) { removeAt (d, "preset"); }, { "The 'preset' object is missing." } },
        { "no version", [] (auto& d) { removeAt (d, "brenlow"); }, { "The preset file does not declare a schema version." } },
        { "version as text", [] (auto& d) { setAt (d, "brenlow.schemaVersion", "3"); },
          { "The preset file does not declare a schema version." } },
        { "newer version", [] (auto& d) { setAt (d, "brenlow.schemaVersion", 4); },
          { "This preset was written by a newer version of Corvane (schema version 4, this build understands up to 3)." } },
        { "oversized version", [] (auto& d) { setAt (d, "brenlow.schemaVersion", 1.0e40); },
          { "This preset was written by a newer version of Corvane (schema version 2147483647, this build understands up to 3)." } },
        { "failed migration", [] (auto& d) { setAt (d, "brenlow.schemaVersion", 1); setAt (d, "preset.schema.stems[0].keywords", 1); },
          { "Migration 1->2: 'keywords' must be an array of strings." } },
        { "every problem at once", [&] (auto& d)
          {
              setAt (d, stem0 + ".priority", 5000);
              setAt (d, "preset.schema.stems[1].displayName", "");
              setAt (d, "preset.export.naming.indexPadding", 9);
          },
          { stem0 + ".priority must be between -1000 and 1000.", "preset.schema.stems[1].displayName must not be empty.",
            "preset.export.naming.indexPadding must be between 1 and 6." } },
    };

    // A name of 5 yields two sentences, its type and then its emptiness. A missing schema still
    // lets other fields be read first. A textual version counts as undeclared, and 1e40 is
    // reported as 2147483647.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = loadEdited (c.edit);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.validation.errors, c.errors);
        // Any error leaves ok false and the preset at its default, never partly filled.
        EXPECT_TRUE (result.preset == Preset());
    }
}

TEST (PresetFile, DocumentsThatAreNotPresetsAreRefusedEarly)
{
    // Each input fails before any preset field is read, with one sentence. Syntax errors carry
    // line and column, and 40 nested arrays pass the 32-level limit. An array, empty text and an
    // object without a version are each refused.
    struct Case { juce::String json; juce::String error; };
    const Case cases[] = {
        { "{ \"brenlow\": ", "This is not valid JSON: line 1, column 14: Syntax error." },
        { "[-", "This is not valid JSON: line 1, column 3: Expected a digit after '-'." },
        { juce::String::repeatedString ("[", 40) + juce::String::repeatedString ("]", 40),
          "This is not valid JSON: it is nested more than 32 levels deep." },
        { "[ 1, 2 ]", "The preset file must contain a JSON object." },
        { "", "The preset file must contain a JSON object." },
        { "{}", "The preset file does not declare a schema version." },
    };

    for (const auto& c : cases)
    {
        const auto result = PresetSerializer::fromJson (c.json);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.validation.errors, juce::StringArray (c.error)) << c.json;
        // No version was read in any of these, so schemaVersion stays 0.
        EXPECT_EQ (result.schemaVersion, 0);
    }

    // A newer file is refused but still reports its declared 4, and migrated stays false since no
    // step ran.
    const auto v4 = PresetSerializer::fromJson (R"({ "brenlow": { "schemaVersion": 4 }, "preset": {} })");
    EXPECT_EQ (v4.schemaVersion, 4);
    EXPECT_FALSE (v4.migrated);
}

TEST (PresetFile, FilesAreCheckedBeforeTheyAreRead)
{
    test::TempFolder folder;

    const auto missing = PresetSerializer::loadFile (folder.child ("missing.json"));
    // A missing file and a folder alike report that the file does not exist, with its full path.
    EXPECT_EQ (missing.validation.errors,
               juce::StringArray ("The preset file does not exist: " + folder.child ("missing.json").getFullPathName() + "."));

    EXPECT_EQ (PresetSerializer::loadFile (folder.path()).validation.errors,
               juce::StringArray ("The preset file does not exist: " + folder.path().getFullPathName() + "."));

    const auto empty = folder.child ("empty.json");
    ASSERT_TRUE (empty.create());
    // A zero-byte file gets its own sentence instead of a JSON error.
    EXPECT_EQ (PresetSerializer::loadFile (empty).validation.errors, juce::StringArray ("The preset file is empty."));

    // Exactly at the limit is read; one byte more is refused unread.
    auto text = PresetSerializer::toJson (test::smallPreset());
    // Trailing spaces are valid after the object, so padding brings the file to exactly
    // maximumFileBytes without changing what it holds.
    const auto padding = (int) PresetSerializer::maximumFileBytes - (int) text.getNumBytesAsUTF8();
    ASSERT_GT (padding, 0);
    const auto atLimit = folder.child ("at-limit.json");
    ASSERT_TRUE (atLimit.replaceWithText (text + juce::String::repeatedString (" ", padding)));
    ASSERT_EQ (atLimit.getSize(), PresetSerializer::maximumFileBytes);
    const auto read = PresetSerializer::loadFile (atLimit);
    EXPECT_TRUE (read.ok) << read.validation.toString();

    const auto overLimit = folder.child ("over-limit.json");
    ASSERT_TRUE (overLimit.replaceWithText (text + juce::String::repeatedString (" ", padding + 1)));
    const auto refused = PresetSerializer::loadFile (overLimit);
    // One byte over is refused on size alone, so no version is read.
    EXPECT_EQ (refused.validation.errors, juce::StringArray ("The preset file is larger than the 4096 kB limit."));
    EXPECT_EQ (refused.schemaVersion, 0);

    // A byte-order mark and Windows line ends are fine.
    const auto withBom = folder.child ("bom.json");
    // The three-byte UTF-8 mark, then the text with every line end turned into CR LF.
    juce::MemoryBlock bytes ("\xef\xbb\xbf", 3);
    bytes.append (text.replace ("\n", "\r\n").toRawUTF8(), text.replace ("\n", "\r\n").getNumBytesAsUTF8());
    ASSERT_TRUE (withBom.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_TRUE (PresetSerializer::loadFile (withBom).ok);

    // A mark and nothing else holds no object; reading it stays inside the file.
    const auto markOnly = folder.child ("mark-only.json");
    ASSERT_TRUE (markOnly.replaceWithData ("\xef\xbb\xbf", 3));
    // Without the mark nothing is left, which reads as a document with no object.
    EXPECT_EQ (PresetSerializer::loadFile (markOnly).validation.errors,
               juce::StringArray ("The preset file must contain a JSON object."));
}

TEST (PresetFile, SavingWritesOnlyWhatValidatesAndCanBeReadBack)
{
    test::TempFolder folder;
    const auto file = folder.child ("preset.brenlow.json");
    juce::String error;

    const auto preset = test::presetWithEveryFieldSet();
    ASSERT_TRUE (PresetSerializer::saveFile (preset, file, error)) << error;
    const auto loaded = PresetSerializer::loadFile (file);
    ASSERT_TRUE (loaded.ok) << loaded.validation.toString();
    // The fully set preset comes back identical, including the fields that == ignores.
    expectIdentical (loaded.preset, preset);

    // Invalid: every validation line, nothing written.
    auto invalid = test::smallPreset();
    // A blank name and a changed stem name together make validate() refuse the preset.
    invalid.name = " ";
    invalid.schema.stems[1].displayName = "Drums";
    const auto other = folder.child ("other.json");
    EXPECT_FALSE (PresetSerializer::saveFile (invalid, other, error));
    // The error is a fixed first line followed by the whole validate() text, and the file is not
    // created.
    EXPECT_EQ (error, "The preset is not valid and was not saved:\n" + invalid.validate().toString());
    EXPECT_TRUE (error.contains ("The preset has no name."));
    EXPECT_FALSE (other.exists());

    // Values the reader would refuse: named, nothing written.
    struct Case { const char* what; std::function<void (Preset&)> change; juce::String field; };
    // Each change passes model validation but breaks a reader limit. saveFile refuses with the
    // reader's sentence after a fixed lead. Limits: priorities -1000 to 1000, 256 excluded words,
    // 4096 characters, 2000 rules, 32 formats, bit rates 8 to 640, full mix index 0 to 256. NaN
    // counts as out of range.
    const Case cases[] = {
        { "rule priority", [] (Preset& p) { p.schema.stems[0].rules[1].priority = 5000; },
          "preset.schema.stems[0].rules[1].priority must be between -1000 and 1000." },
        { "stem priority", [] (Preset& p) { p.schema.stems[1].priority = -1001; },
          "preset.schema.stems[1].priority must be between -1000 and 1000." },
        { "excluded words", [] (Preset& p) { for (int i = 0; i < 257; ++i) p.schema.stems[0].excludeKeywords.add ("w" + juce::String (i)); },
          "preset.schema.stems[0].excludeKeywords has 257 entries, the limit is 256." },
        { "long exclusion", [] (Preset& p) { p.schema.stems[1].rules[0].excludes.add (juce::String::repeatedString ("y", 4097)); },
          "preset.schema.stems[1].rules[0].excludes contains an over-long entry." },
        { "long description", [] (Preset& p) { p.description = juce::String::repeatedString ("d", 4097); },
          "preset.description is longer than the 4096 character limit." },
        { "long rule pattern", [] (Preset& p) { p.schema.stems[0].rules[0].pattern = juce::String::repeatedString ("p", 4097); },
          "preset.schema.stems[0].rules[0].pattern is longer than the 4096 character limit." },
        { "2001 rules", [] (Preset& p) { p.schema.stems[0].rules.resize (2001, p.schema.stems[0].rules[0]); },
          "preset.schema.stems[0].rules has 2001 entries, the limit is 2000." },
        { "33 formats", [] (Preset& p) { p.exportSettings.formats.resize (33); },
          "preset.export.formats has 33 entries, the limit is 32." },
        { "negative format rate", [] (Preset& p) { p.exportSettings.formats[0].sampleRate = -1.0; },
          "preset.export.formats[0].sampleRate is out of range." },
        { "negative fade", [] (Preset& p) { p.exportSettings.silenceGate.fadeInSeconds = -0.1; },
          "preset.export.silenceGate.fadeInSeconds is out of range." },
        { "gate threshold not a number", [] (Preset& p) { p.exportSettings.silenceGate.thresholdDb = std::nan (""); },
          "preset.export.silenceGate.thresholdDb is out of range." },
        { "bit rate", [] (Preset& p) { p.exportSettings.formats[0].mp3Bitrate = 4; },
          "preset.export.formats[0].mp3Bitrate must be between 8 and 640." },
        { "full mix index", [] (Preset& p) { p.exportSettings.fullMixIndex = 300; },
          "preset.export.fullMix.index must be between 0 and 256." },
        { "metadata text", [] (Preset& p) { p.metadata.composer = juce::String::repeatedString ("c", 5000); },
          "preset.metadata.composer is longer than the 4096 character limit." },
        { "mix name", [] (Preset& p) { p.schema.submixes[0].name = juce::String::repeatedString ("m", 4097); },
          "preset.schema.submixes[0].name is longer than the 4096 character limit." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto changed = test::smallPreset();
        c.change (changed);
        // Checked first, so the refusal below can only come from reading back.
        ASSERT_TRUE (changed.validate().errors.isEmpty()) << changed.validate().toString();

        EXPECT_FALSE (PresetSerializer::saveFile (changed, other, error));
        EXPECT_EQ (error, "The preset was not saved because it could not be read back: " + c.field);
        // A refused preset leaves no file behind.
        EXPECT_FALSE (other.exists());

        // The reader indeed refuses what was refused.
        EXPECT_FALSE (PresetSerializer::fromJson (PresetSerializer::toJson (changed)).ok);
    }

    // A failed write leaves the previous file as it was.
    const auto before = test::readBytes (file);
    // A plain file named blocker means blocker/preset.json cannot be created.
    ASSERT_TRUE (folder.child ("blocker").replaceWithText ("a file, not a folder"));
    EXPECT_FALSE (PresetSerializer::saveFile (test::smallPreset(), folder.child ("blocker/preset.json"), error));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_TRUE (test::readBytes (file) == before);
}
