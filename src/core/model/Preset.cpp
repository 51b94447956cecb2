/*
 * Creates, copies, checks and compares presets. Both built-in presets start from one set of shared
 * defaults and differ in id, name, description, schema and publisher. Duplicating gives the copy
 * and each of its stems a fresh id, rewrites the submixes' stem references to the new ids, and
 * records the source when a publisher preset becomes a project preset. Validation merges the
 * schema's and the export settings' results and adds clashes between stems and the full mix.
 */
#include "core/model/Preset.h"

#include <map>

namespace brenlow
{
namespace
{

juce::int64 nowMs()
{
    return juce::Time::getCurrentTime().toMilliseconds();
}

// What both built-in presets share on top of a new preset's defaults.
void applySharedDefaults (Preset& preset)
{
    preset.kind = PresetKind::publisher;
    preset.isBuiltIn = true;
    preset.metadata.version = "v1";

    auto& settings = preset.exportSettings;
    settings.masterSampleRate = 48000.0;

    OutputFormat main;
    main.enabled = true;
    main.codec = Codec::wav;
    main.sampleFormat = SampleFormat::pcm24;
    main.sampleRate = 0.0;
    main.mp3Bitrate = 320;
    main.dither = DitherMode::tpdfShaped;

    // The second format is the first turned into a disabled 32-bit float copy with no dither, so
    // it is listed but off.
    OutputFormat floatCopy = main;
    floatCopy.enabled = false;
    floatCopy.sampleFormat = SampleFormat::float32;
    floatCopy.dither = DitherMode::none;

    settings.formats = { main, floatCopy };
    settings.headroom.targetDb = -3.0;
    settings.headroom.peakMode = PeakMode::truePeak;
    settings.headroom.gainMode = GainMode::alwaysReachTarget;
}

} // namespace

juce::String toString (PresetKind kind)
{
    // Any kind other than project prints as "publisher".
    return kind == PresetKind::project ? "project" : "publisher";
}

bool parsePresetKind (const juce::String& text, PresetKind& out)
{
    // Matching ignores case; unknown text leaves out untouched and returns false.
    if (text.equalsIgnoreCase ("publisher"))
        out = PresetKind::publisher;
    else if (text.equalsIgnoreCase ("project"))
        out = PresetKind::project;
    else
        return false;

    return true;
}

bool ProjectMetadata::operator== (const ProjectMetadata& other) const
{
    return publisher == other.publisher && project == other.project && cue == other.cue
        && composer == other.composer && version == other.version;
}

//==============================================================================
juce::String Preset::makeId()
{
    return juce::Uuid().toDashedString();
}

void Preset::touch()
{
    modifiedUtcMs = nowMs();
}

Preset Preset::duplicatedAs (const juce::String& newName, PresetKind newKind) const
{
    Preset copy = *this;
    copy.id = makeId();
    // A blank or all-space new name gives the source name plus " copy".
    copy.name = newName.trim().isNotEmpty() ? newName.trim() : name + " copy";
    copy.kind = newKind;
    copy.isBuiltIn = false;

    std::map<juce::String, juce::String> newIdFor;

    for (auto& stem : copy.schema.stems)
    {
        const auto fresh = StemSchema::makeId();
        newIdFor.emplace (stem.id, fresh);  // the first stem of an id wins, as look-ups do
        stem.id = fresh;
    }

    for (auto& mix : copy.schema.submixes)
    {
        juce::StringArray remapped;

        // Ids that match no stem of the copy are dropped, so a submix can come out shorter or
        // empty.
        for (auto& stemId : mix.stems)
        {
            const auto found = newIdFor.find (stemId);

            if (found != newIdFor.end())
                remapped.add (found->second);
        }

        mix.stems = remapped;
    }

    // Only publisher to project records the origin; other copies keep whatever origin the source
    // had.
    if (newKind == PresetKind::project && kind == PresetKind::publisher)
    {
        copy.basedOnPresetId = id;
        copy.basedOnPresetName = name;
    }

    copy.modifiedUtcMs = nowMs();
    return copy;
}

Preset Preset::makeProjectCopy (const juce::String& projectName) const
{
    const auto trimmed = projectName.trim();
    // An empty project name names the preset after the source plus " - project", yet
    // metadata.project is still set to the empty string.
    auto copy = duplicatedAs (trimmed.isNotEmpty() ? trimmed : name + " - project", PresetKind::project);
    copy.metadata.project = trimmed;
    return copy;
}

ValidationResult Preset::validate() const
{
    ValidationResult result;

    if (id.trim().isEmpty())
        result.addError ("The preset has no id.");

    if (name.trim().isEmpty())
        result.addError ("The preset has no name.");

    result.merge (schema.validate(), "Stem schema");
    result.merge (exportSettings.validate(), "Export settings");

    if (exportSettings.exportFullMix)
    {
        const auto mixName = exportSettings.fullMixName.trim();
        const auto mixCode = exportSettings.fullMixCode.trim();

        for (auto& stem : schema.stems)
        {
            // Compares case-insensitively against the trimmed full-mix name and code; a stem with
            // no short code skips the code test.
            if (stem.effectiveFileNameToken().equalsIgnoreCase (mixName))
                result.addError ("Stem '" + stem.displayName + "' has the same file name token as the full mix.");

            if (stem.shortCode.isNotEmpty() && stem.shortCode.equalsIgnoreCase (mixCode))
                result.addError ("Stem '" + stem.displayName + "' has the same short code as the full mix.");
        }
    }

    return result;
}

bool Preset::operator== (const Preset& other) const
{
    // modifiedUtcMs is not compared, so touch() alone never makes two presets differ.
    return id == other.id && name == other.name && description == other.description && kind == other.kind
        && basedOnPresetId == other.basedOnPresetId && basedOnPresetName == other.basedOnPresetName
        && isBuiltIn == other.isBuiltIn && exportSettings == other.exportSettings && metadata == other.metadata
        && schema.matchPlurals == other.schema.matchPlurals && schema.publisher == other.schema.publisher
        && schema.name == other.schema.name && schema.description == other.schema.description
        && schema.stems == other.schema.stems && schema.submixes == other.schema.submixes;
}

Preset Preset::makeBuiltInDefault()
{
    Preset preset;
    // Built-in ids are fixed strings, unlike the generated ids of duplicates.
    preset.id = "builtin-empty";
    preset.name = "Empty";
    preset.description = "No stems. Add the ones your publisher asks for, in the order they ask for them.";
    applySharedDefaults (preset);
    // The empty preset clears the publisher after the shared defaults are applied.
    preset.metadata.publisher = {};
    preset.touch();
    return preset;
}

Preset Preset::makeHybridOrchestraExample()
{
    Preset preset;
    preset.id = "builtin-hybrid-orchestra-example";
    preset.name = "Hybrid Orchestra Example";
    preset.description = "A worked 16 stem layout for a hybrid orchestral delivery, with WAV 24-bit at -3 dBTP. "
                         "Duplicate it and change what your publisher wants different.";
    preset.schema = makeDefaultStemSchema();
    applySharedDefaults (preset);
    preset.metadata.publisher = "Orvelle";
    preset.touch();
    return preset;
}

} // namespace brenlow
