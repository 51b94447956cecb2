/*
 * Builds the presets, fixture paths and JSON edits that the preset-file tests share. The two
 * presets are assembled field by field from the local stem helper and the exported rule helper,
 * and renumber is called once the stems are in place. setAt walks a dotted path, split into steps
 * by stepsOf, down through the objects and array entries of a parsed var; removeAt is setAt with
 * removal set. editedDocument combines them: it serializes a preset, parses the text with
 * parseJson, lets the caller change the tree, and writes it back out as text.
 */
#include "PresetTestData.h"

#include "core/preset/PresetSerializer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace brenlow::test
{
namespace
{

// The id comes from StemSchema::makeId, not from the name, so two calls with the same name and
// code still give stems with separate ids.
StemDefinition stem (const juce::String& name, const juce::String& code, std::vector<KeywordRule> rules)
{
    StemDefinition s;
    s.id = StemSchema::makeId();
    s.displayName = name;
    s.shortCode = code;
    s.rules = std::move (rules);
    return s;
}

// One step of a dotted path: a key, optionally followed by an array position.
struct Step
{
    juce::String key;
    // -1 means the step names a plain key with no array position; setAt treats any negative
    // position the same way.
    int position = -1;
};

juce::Array<Step> stepsOf (const juce::String& path)
{
    juce::Array<Step> steps;

    // Splits on '.' only and gives no quote characters, so a key that holds a dot cannot be
    // addressed. Example: "preset.schema.stems[1].priority" gives the steps preset, schema, stems
    // at position 1, and priority.
    for (const auto& part : juce::StringArray::fromTokens (path, ".", {}))
    {
        Step step;
        step.key = part.upToFirstOccurrenceOf ("[", false, false);

        // getIntValue reads the digits after '[' and stops at the closing ']', so "stems[12]"
        // gives key "stems" and position 12.
        if (part.containsChar ('['))
            step.position = part.fromFirstOccurrenceOf ("[", false, false).getIntValue();

        steps.add (step);
    }

    return steps;
}

} // namespace

// Unset arguments take the header defaults: priority 0, no exclusions and an empty note.
KeywordRule rule (const juce::String& pattern, MatchMode mode, int priority, juce::StringArray excludes,
                  const juce::String& note)
{
    KeywordRule r;
    r.pattern = pattern;
    r.mode = mode;
    r.priority = priority;
    r.excludes = excludes;
    r.note = note;
    return r;
}

// Drums gets a token rule and a phrase rule of priority 2, and Strings gets a token rule that
// excludes "synth". The preset id and modification time are fixed literals; only the stem and
// submix ids come from makeId. renumber runs after both stems are pushed and before the submix
// reads a stem id.
Preset smallPreset()
{
    Preset preset;
    preset.id = "0b4c3a1e-7f43-4d35-8d8e-5a0f3e2b6c10";
    preset.name = "Small";
    preset.modifiedUtcMs = 1700000000000;
    preset.schema.stems.push_back (stem ("Drums", "DRM", { rule ("kick", MatchMode::token),
                                                           rule ("drum kit", MatchMode::phrase, 2) }));
    preset.schema.stems.push_back (stem ("Strings", "STR", { rule ("violin", MatchMode::token, 0, { "synth" }) }));
    preset.schema.renumber();

    SubmixDefinition mix;
    mix.id = SubmixDefinition::makeId();
    mix.name = "No Drums";
    // Index 1 is Strings, so the mix called "No Drums" holds only the Strings stem.
    mix.stems.add (preset.schema.stems[1].id);
    preset.schema.submixes.push_back (mix);
    return preset;
}

// Covers rule priorities of 1000 and -1000, a pattern with surrounding spaces, a stem with no
// rules, a stem with no short code, a colour with its top bit set, non-ASCII text, and a submix
// with no members.
Preset presetWithEveryFieldSet()
{
    Preset preset;
    preset.id = "5e1b6b1a-3f2d-4c0a-9a7e-1d2c3b4a5f60";
    preset.name = "Everything Set";
    // utf8 builds the juce::String from UTF-8 source text that includes multi-byte sequences.
    preset.description = utf8 ("A preset with every field changed — façade, 日本, \xf0\x9f\x8e\xbb.");
    preset.kind = PresetKind::project;
    preset.basedOnPresetId = "builtin-hybrid-orchestra-example";
    preset.basedOnPresetName = "Hybrid Orchestra Example";
    preset.isBuiltIn = true;
    preset.modifiedUtcMs = 1234567890123;
    preset.metadata = { "Pub", "Proj", "Cue 7", "Composer", "v9" };

    auto& schema = preset.schema;
    schema.matchPlurals = false;
    schema.publisher = "Schema Publisher";
    schema.name = "Schema Name";
    schema.description = "Schema description\nover two lines";

    // Has one rule for each of the token, phrase, exact and fuzzy modes, plus a padded token
    // pattern. Two of the rules carry notes and one carries two exclusions.
    auto first = stem ("Low Brass", "LBR", { rule ("tuba", MatchMode::token, 1000, { "synth", "fx" }, "a note"),
                                             rule ("low brass", MatchMode::phrase, -1000),
                                             rule ("Tbn", MatchMode::exact, 3),
                                             rule ("trombon", MatchMode::fuzzy, -2, {}, "typo friendly"),
                                             rule ("  padded  ", MatchMode::token) });
    first.fileNameToken = "LowBrass";
    first.colour = 0x0000ff00;  // zero-padded when written
    first.priority = -7;
    first.required = true;
    first.namingTemplate = "{cue}_{stemCode}";
    first.emptyPolicy = EmptyStemPolicy::failExport;
    first.excludeKeywords = juce::StringArray (juce::String ("mute"), utf8 ("bruité"));

    auto second = stem ("Choir", "CHR", {});
    second.colour = 0x80123456;
    second.priority = 1000;
    second.emptyPolicy = EmptyStemPolicy::skip;

    // An empty short code leaves this stem without one.
    auto third = stem ("FX", {}, { rule ("riser", MatchMode::token) });

    // The stems are copied into the schema here. Their ids were set in stem() beforehand, so
    // third.id and first.id, read later from the local copies, still match the schema's stems.
    schema.stems = { first, second, third };
    schema.renumber();

    SubmixDefinition underscore;
    underscore.id = SubmixDefinition::makeId();
    underscore.name = "Underscore";
    underscore.shortCode = "UND";
    // The members are listed in the reverse of schema order: FX comes before Low Brass.
    underscore.stems = juce::StringArray (third.id, first.id);

    // Has no stems and no short code.
    SubmixDefinition empty;
    empty.id = SubmixDefinition::makeId();
    empty.name = "Nothing Yet";
    schema.submixes = { underscore, empty };

    auto& settings = preset.exportSettings;
    settings.masterSampleRate = 96000.0;

    OutputFormat flac;
    flac.codec = Codec::flac;
    flac.sampleFormat = SampleFormat::pcm16;
    flac.sampleRate = 44100.0;
    flac.mp3Bitrate = 256;
    flac.dither = DitherMode::tpdfContinuous;
    flac.subFolder = "FLAC 16";

    OutputFormat aiff;
    aiff.codec = Codec::aiff;
    aiff.sampleFormat = SampleFormat::pcm24;
    aiff.dither = DitherMode::none;

    OutputFormat mp3;
    mp3.enabled = false;
    mp3.codec = Codec::mp3;
    mp3.mp3Bitrate = 192;
    mp3.dither = DitherMode::tpdfShapedContinuous;

    settings.formats = { flac, aiff, mp3 };
    // These are positional initialisers, so each value follows the member order of the headroom,
    // batch and silence-gate structs. Reordering those members would silently move the values.
    settings.headroom = { -1.5, PeakMode::samplePeak, GainMode::attenuateOnly, 8, false, true };
    settings.naming.stemTemplate = "{cue}-{stemCode}";
    settings.naming.mixTemplate = "{cue}-{stemName}-mix";
    settings.naming.indexPadding = 3;
    settings.naming.numbering = StemNumbering::schemaIndex;
    settings.naming.numberMixesFirst = true;
    settings.naming.collisionPolicy = CollisionPolicy::overwrite;
    settings.naming.replacementChar = "+";
    settings.naming.separator = "-";
    settings.batch = { FolderTitleTarget::project, BatchGainMode::sharedAcrossBatch, false, false };
    settings.emptyStemPolicy = EmptyStemPolicy::exportSilence;
    settings.silenceGate = { true, -72.5, 2.25, 0.5, 0.25, -120.0 };
    settings.exportFullMix = true;
    settings.exportSubmixes = false;
    settings.stemsSubFolder = "Stems Here";
    settings.fullMixName = "Everything";
    settings.fullMixCode = "ALL";
    settings.fullMixIndex = 4;
    settings.requireDecisionOnUnassigned = false;
    return preset;
}

// Resolves a name against the folder given by the CORVANE_TEST_FIXTURES macro.
juce::File fixture (const juce::String& name)
{
    return juce::File (CORVANE_TEST_FIXTURES).getChildFile (name);
}

juce::Array<juce::File> allFixtures()
{
    // Lists only the .json files directly in the folder, with no recursion. Sorting makes the
    // order independent of the file system's listing order.
    auto files = juce::File (CORVANE_TEST_FIXTURES).findChildFiles (juce::File::findFiles, false, "*.json");
    files.sort();
    return files;
}

juce::var parseJson (const juce::String& json)
{
    juce::var document;
    const auto parsed = juce::JSON::parse (json, document);
    // EXPECT_TRUE records a failure but lets the test continue, so on bad JSON the caller still
    // gets back whatever document holds.
    EXPECT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();
    return document;
}

void setAt (juce::var& document, const juce::String& path, const juce::var& value, bool remove)
{
    const auto steps = stepsOf (path);
    // current is a copy, but a juce::var shares the objects and arrays it holds, so changes made
    // through current land in document itself.
    auto current = document;

    for (int i = 0; i < steps.size(); ++i)
    {
        const auto& step = steps.getReference (i);
        auto* object = current.getDynamicObject();
        // ASSERT_ in a void helper returns only from setAt: the edit is skipped while the calling
        // test goes on, already marked failed.
        ASSERT_NE (object, nullptr) << path << " at " << step.key;

        const bool last = (i == steps.size() - 1);

        if (step.position < 0)
        {
            if (last)
            {
                if (remove)
                    object->removeProperty (step.key);
                else
                    object->setProperty (step.key, value);
                return;
            }

            // A missing intermediate key gets a new empty object. A missing array is never
            // created; a step with a position fails at the array check instead.
            if (! object->hasProperty (step.key))
                object->setProperty (step.key, new juce::DynamicObject());

            current = object->getProperty (step.key);
            continue;
        }

        auto* array = object->getProperty (step.key).getArray();
        ASSERT_NE (array, nullptr) << path << " at " << step.key;
        // Only the upper bound is checked. The position is non-negative here because negative
        // positions took the plain-key branch.
        ASSERT_LT (step.position, array->size()) << path;

        if (last)
        {
            if (remove)
                array->remove (step.position);
            else
                array->set (step.position, value);
            return;
        }

        // Descends into the array entry, which must itself be an object for the next step to pass
        // the object check.
        current = array->getReference (step.position);
    }
}

void removeAt (juce::var& document, const juce::String& path)
{
    // Passes a void value with remove set, so the key or array entry at the end of the path is
    // deleted.
    setAt (document, path, {}, true);
}

juce::String editedDocument (const Preset& preset, const std::function<void (juce::var&)>& edit)
{
    // The serializer's text becomes a var tree, the callback edits that tree in place, and
    // JSON::toString writes it out, so the result's formatting comes from JUCE's writer rather
    // than from the serializer.
    auto document = parseJson (PresetSerializer::toJson (preset));
    edit (document);
    return juce::JSON::toString (document);
}

} // namespace brenlow::test
