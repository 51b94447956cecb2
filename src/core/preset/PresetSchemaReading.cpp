// Reading the preset object of a document: its own fields, the project
// metadata, and the stem schema with its stems, their keyword rules and the
// alternative mixes; the export settings are read apart.
#include "core/preset/PresetDocument.h"
#include "core/preset/PresetValueReader.h"

namespace brenlow::presetDocument
{
namespace
{

// Accepts a rule either as a bare pattern string or as an object. Each problem is reported through
// the reader, and the rule is returned as far as it was filled, with its defaults for everything
// else.
KeywordRule readRule (ValueReader& reader, const juce::var& entry, const juce::String& path)
{
    KeywordRule rule;
    // Works out the mode from the pattern: one with a space, such as "string pad", is a phrase,
    // and one without, such as "strings", is a token. It is used for bare strings and as the
    // default when an object has no "mode".
    const auto modeForPattern = [] (const juce::String& pattern)
    {
        return pattern.containsChar (' ') ? MatchMode::phrase : MatchMode::token;
    };

    // A bare string sets only the pattern and its inferred mode, so priority, note and excludes
    // keep their default values.
    if (entry.isString())
    {
        // Held to the limit of every other text, so that what is read can be
        // written as a rule object and read again.
        if (entry.toString().length() > Limits::maximumTextLength)
        {
            reader.error (tooLong (path));
            return rule;
        }

        rule.pattern = entry.toString();
        rule.mode = modeForPattern (rule.pattern);
        return rule;
    }

    if (! isJsonObject (entry))
    {
        reader.error (path + " must be a string or an object.");
        return rule;
    }

    // The pattern has to be read before the mode, because the default mode is inferred from the
    // pattern just read.
    rule.pattern = reader.getRequiredString (entry, "pattern", path);
    rule.mode = reader.getEnum (entry, "mode", path, modeForPattern (rule.pattern), parseMatchMode);
    // The priority defaults to 0 and is held to the minimumPriority to maximumPriority range.
    rule.priority = reader.getInt (entry, "priority", path, 0, minimumPriority, maximumPriority);
    rule.note = reader.getString (entry, "note", path, {});
    rule.excludes = reader.getStringArray (entry, "excludes", path);
    return rule;
}

// An entry that is not an object gives a default stem after the error is reported.
StemDefinition readStem (ValueReader& reader, const juce::var& entry, const juce::String& path)
{
    StemDefinition stem;

    if (! isJsonObject (entry))
    {
        reader.error (path + " must be an object.");
        return stem;
    }

    // A blank or whitespace-only id is replaced by a fresh one, so every stem has an id for
    // submixes to refer to. A padded id such as " a " is kept as it is.
    stem.id = reader.getString (entry, "id", path, {});

    if (stem.id.trim().isEmpty())
        stem.id = StemSchema::makeId();

    // The index defaults to 1 and must lie within 0..maximumStemIndex. readSchema renumbers the
    // stems after all of them are read.
    stem.index = reader.getInt (entry, "index", path, 1, 0, maximumStemIndex);
    stem.displayName = reader.getRequiredString (entry, "displayName", path);
    stem.shortCode = reader.getString (entry, "shortCode", path, {});
    stem.fileNameToken = reader.getString (entry, "fileNameToken", path, {});
    stem.required = reader.getBool (entry, "required", path, false);
    stem.priority = reader.getInt (entry, "priority", path, 0, minimumPriority, maximumPriority);
    stem.namingTemplate = reader.getString (entry, "namingTemplate", path, {});
    stem.colour = reader.getColour (entry, path);

    // The enum is read only when the key holds a non-void value, so an absent or void
    // "emptyPolicy" keeps the stem's default policy.
    if (ValueReader::has (entry, "emptyPolicy") && ! ValueReader::property (entry, "emptyPolicy").isVoid())
        stem.emptyPolicy = reader.readEnum<EmptyStemPolicy> (entry, "emptyPolicy", path, parseEmptyStemPolicy);

    stem.excludeKeywords = reader.getStringArray (entry, "excludeKeywords", path);

    // Each rule is read by readRule, with at most Limits::maximumRulesPerStem of them.
    reader.readEntries (entry, "rules", path, Limits::maximumRulesPerStem, stem.rules, readRule);

    return stem;
}

// Unlike readStem, an entry that is not an object is not reported here. It yields a submix with no
// name and no stems, and a fresh id.
SubmixDefinition readSubmix (ValueReader& reader, const juce::var& entry, const juce::String& path)
{
    SubmixDefinition mix;
    mix.name = {};

    if (isJsonObject (entry))
    {
        mix.id = reader.getString (entry, "id", path, {});
        mix.name = reader.getString (entry, "name", path, {});
        mix.shortCode = reader.getString (entry, "shortCode", path, {});

        // Each entry is turned into text, and empty ones are skipped. A repeated id is kept once,
        // in first-seen order, so ["a", "", "a", "b"] gives ["a", "b"].
        for (const auto& stemId : reader.getArray (entry, "stems", path, Limits::maximumStemsPerSubmix))
        {
            const auto text = stemId.toString();

            if (text.isNotEmpty())
                mix.stems.addIfNotAlreadyThere (text);
        }
    }

    // Only an empty id is replaced here. A whitespace-only id stays, unlike a stem's.
    if (mix.id.isEmpty())
        mix.id = SubmixDefinition::makeId();

    return mix;
}

// The order matters. Stems are read and renumbered first, then the submixes, and only then are the
// submix references pruned against the final stem ids.
void readSchema (ValueReader& reader, const juce::var& object, StemSchema& schema)
{
    schema.matchPlurals = reader.getBool (object, "matchPlurals", schemaPath, false);
    schema.publisher = reader.getString (object, "publisher", schemaPath, {});
    schema.name = reader.getString (object, "name", schemaPath, {});
    schema.description = reader.getString (object, "description", schemaPath, {});

    reader.readEntries (object, "stems", schemaPath, Limits::maximumStems, schema.stems, readStem);

    schema.renumber();

    reader.readEntries (object, "submixes", schemaPath, StemSchema::maximumSubmixes, schema.submixes, readSubmix);

    // This must follow the stem reading, because submix stem ids are compared with the stems' ids,
    // including the ones readStem generated.
    schema.dropUnknownStemsFromSubmixes();
}

// Every metadata field is optional and empty by default except the version, which is "v1".
// Messages name presetPath followed by ".metadata".
void readMetadata (ValueReader& reader, const juce::var& object, ProjectMetadata& metadata)
{
    const auto path = presetPath + ".metadata";
    metadata.publisher = reader.getString (object, "publisher", path, {});
    metadata.project = reader.getString (object, "project", path, {});
    metadata.cue = reader.getString (object, "cue", path, {});
    metadata.composer = reader.getString (object, "composer", path, {});
    metadata.version = reader.getString (object, "version", path, "v1");
}

} // namespace

// Returns false only when the schema object is missing. Every other problem goes to the reader and
// still returns true, so callers must also check the reader's errors, as fromJson does.
bool readPreset (ValueReader& reader, const juce::var& object, Preset& preset)
{
    preset.id = reader.getString (object, "id", presetPath, {});

    if (preset.id.trim().isEmpty())
        preset.id = Preset::makeId();

    preset.name = reader.getRequiredString (object, "name", presetPath);
    preset.description = reader.getString (object, "description", presetPath, {});
    // A missing kind means a publisher preset.
    preset.kind = reader.getEnum (object, "kind", presetPath, PresetKind::publisher, parsePresetKind);
    preset.basedOnPresetId = reader.getString (object, "basedOnPresetId", presetPath, {});
    preset.basedOnPresetName = reader.getString (object, "basedOnPresetName", presetPath, {});
    preset.isBuiltIn = reader.getBool (object, "isBuiltIn", presetPath, false);
    preset.modifiedUtcMs = reader.getInt64 (object, "modifiedUtcMs", presetPath);

    if (ValueReader::has (object, "metadata"))
        readMetadata (reader, ValueReader::property (object, "metadata"), preset.metadata);

    const auto schema = ValueReader::property (object, "schema");

    if (! isJsonObject (schema))
    {
        reader.error ("The 'preset.schema' object is missing.");
        return false;
    }

    readSchema (reader, schema, preset.schema);

    // A missing or non-object export section is reported, but reading goes on and still returns
    // true. The preset's export settings then keep their default values.
    const auto exportObject = ValueReader::property (object, "export");

    if (isJsonObject (exportObject))
        preset.exportSettings = readExportSettings (reader, exportObject);
    else
        reader.error (exportPath + " must be an object.");

    return true;
}

} // namespace brenlow::presetDocument
