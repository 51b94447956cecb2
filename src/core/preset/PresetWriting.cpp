// Writing a preset as its document: every part of the preset as the JSON
// object the reader expects, values as they are; what the reader would
// refuse is checked apart (see firstValueTheReaderRefuses).
#include "core/preset/PresetDocument.h"

namespace brenlow::presetDocument
{
namespace
{

// Each word becomes a string entry in order; empty words are kept. Storage is reserved once for
// all of them.
juce::var makeArray (const juce::StringArray& words)
{
    juce::Array<juce::var> list;
    list.ensureStorageAllocated (words.size());

    for (const auto& word : words)
        list.add (word);

    return list;
}

juce::var colourText (juce::uint32 colour)
{
    // toHexString drops leading zeros, so 0x00ff0000 gives "ff0000"; padding makes it "00ff0000".
    // Six digits would be read back by getColour as opaque rgb and change the alpha.
    return juce::String::toHexString (colour).paddedLeft ('0', 8);
}

juce::var toVar (const KeywordRule& rule)
{
    // The returned var takes a reference to the new object, which lives as long as some var refers
    // to it; the same holds for every object made in this file.
    auto* object = new juce::DynamicObject();
    object->setProperty ("pattern", rule.pattern);
    // Enumerations are written as their text names, not as numbers.
    object->setProperty ("mode", toString (rule.mode));
    object->setProperty ("priority", rule.priority);
    object->setProperty ("note", rule.note);
    object->setProperty ("excludes", makeArray (rule.excludes));
    return object;
}

juce::var toVar (const StemDefinition& stem)
{
    juce::Array<juce::var> rules;

    // The rules are converted before the stem's own object is made; the keys appear in the
    // document in the order they are set.
    for (const auto& rule : stem.rules)
        rules.add (toVar (rule));

    auto* object = new juce::DynamicObject();
    object->setProperty ("id", stem.id);
    object->setProperty ("index", stem.index);
    object->setProperty ("displayName", stem.displayName);
    object->setProperty ("shortCode", stem.shortCode);
    object->setProperty ("fileNameToken", stem.fileNameToken);
    object->setProperty ("colour", colourText (stem.colour));
    object->setProperty ("required", stem.required);
    object->setProperty ("priority", stem.priority);
    object->setProperty ("namingTemplate", stem.namingTemplate);

    // An unset policy leaves the key out rather than writing a placeholder value.
    if (stem.emptyPolicy.has_value())
        object->setProperty ("emptyPolicy", toString (*stem.emptyPolicy));

    object->setProperty ("rules", rules);
    object->setProperty ("excludeKeywords", makeArray (stem.excludeKeywords));
    return object;
}

juce::var toVar (const SubmixDefinition& mix)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("id", mix.id);
    object->setProperty ("name", mix.name);
    object->setProperty ("shortCode", mix.shortCode);
    // The mix's stems are written as the plain word list it holds.
    object->setProperty ("stems", makeArray (mix.stems));
    return object;
}

juce::var toVar (const StemSchema& schema)
{
    // Stems and submixes keep the schema's order.
    juce::Array<juce::var> stems, mixes;

    for (const auto& stem : schema.stems)
        stems.add (toVar (stem));

    for (const auto& mix : schema.submixes)
        mixes.add (toVar (mix));

    auto* object = new juce::DynamicObject();
    object->setProperty ("matchPlurals", schema.matchPlurals);
    object->setProperty ("publisher", schema.publisher);
    object->setProperty ("name", schema.name);
    object->setProperty ("description", schema.description);
    object->setProperty ("stems", stems);
    object->setProperty ("submixes", mixes);
    return object;
}

juce::var toVar (const OutputFormat& format)
{
    auto* object = new juce::DynamicObject();
    // Every field is written whatever the codec, so the MP3 bitrate appears for other codecs too.
    object->setProperty ("enabled", format.enabled);
    object->setProperty ("codec", toString (format.codec));
    object->setProperty ("sampleFormat", toString (format.sampleFormat));
    object->setProperty ("sampleRate", format.sampleRate);
    object->setProperty ("mp3Bitrate", format.mp3Bitrate);
    object->setProperty ("dither", toString (format.dither));
    object->setProperty ("subFolder", format.subFolder);
    return object;
}

juce::var toVar (const ExportSettings& settings)
{
    juce::Array<juce::var> formats;

    for (const auto& format : settings.formats)
        formats.add (toVar (format));

    // Headroom, naming, batch, full mix and silence gate each become a nested object under their
    // own key.
    auto* headroom = new juce::DynamicObject();
    headroom->setProperty ("targetDb", settings.headroom.targetDb);
    headroom->setProperty ("peakMode", toString (settings.headroom.peakMode));
    headroom->setProperty ("gainMode", toString (settings.headroom.gainMode));
    headroom->setProperty ("truePeakOversampling", settings.headroom.truePeakOversampling);
    headroom->setProperty ("submixesReachTargetIndependently", settings.headroom.submixesReachTargetIndependently);
    headroom->setProperty ("verifyLevelAfterGain", settings.headroom.verifyLevelAfterGain);

    auto* naming = new juce::DynamicObject();
    naming->setProperty ("stemTemplate", settings.naming.stemTemplate);
    naming->setProperty ("mixTemplate", settings.naming.mixTemplate);
    naming->setProperty ("indexPadding", settings.naming.indexPadding);
    naming->setProperty ("numbering", toString (settings.naming.numbering));
    naming->setProperty ("numberMixesFirst", settings.naming.numberMixesFirst);
    naming->setProperty ("collisionPolicy", toString (settings.naming.collisionPolicy));
    naming->setProperty ("replacementChar", settings.naming.replacementChar);
    naming->setProperty ("separator", settings.naming.separator);

    auto* batch = new juce::DynamicObject();
    batch->setProperty ("folderNameTarget", toString (settings.batch.folderNameTarget));
    batch->setProperty ("gainMode", toString (settings.batch.gainMode));
    batch->setProperty ("mirrorFolderStructure", settings.batch.mirrorFolderStructure);
    batch->setProperty ("folderPerCue", settings.batch.folderPerCue);

    // Flat fields of the settings are grouped here under shorter keys: exportFullMix is "export",
    // fullMixName "name", fullMixCode "code", fullMixIndex "index".
    auto* fullMix = new juce::DynamicObject();
    fullMix->setProperty ("export", settings.exportFullMix);
    fullMix->setProperty ("exportSubmixes", settings.exportSubmixes);
    fullMix->setProperty ("name", settings.fullMixName);
    fullMix->setProperty ("code", settings.fullMixCode);
    fullMix->setProperty ("index", settings.fullMixIndex);

    const auto& gate = settings.silenceGate;
    auto* silenceGate = new juce::DynamicObject();
    silenceGate->setProperty ("enabled", gate.enabled);
    silenceGate->setProperty ("thresholdDb", gate.thresholdDb);
    silenceGate->setProperty ("minimumSeconds", gate.minimumSeconds);
    silenceGate->setProperty ("fadeOutSeconds", gate.fadeOutSeconds);
    silenceGate->setProperty ("fadeInSeconds", gate.fadeInSeconds);
    silenceGate->setProperty ("floorDb", gate.floorDb);

    // Kept for readers of earlier files; this build always checks.
    auto* reconstructionCheck = new juce::DynamicObject();
    // Both values are fixed; nothing in the settings feeds them.
    reconstructionCheck->setProperty ("enabled", true);
    reconstructionCheck->setProperty ("toleranceDb", -100.0);

    // The top-level keys follow this order, with the nested objects built above.
    auto* object = new juce::DynamicObject();
    object->setProperty ("masterSampleRate", settings.masterSampleRate);
    object->setProperty ("formats", formats);
    object->setProperty ("headroom", headroom);
    object->setProperty ("naming", naming);
    object->setProperty ("batch", batch);
    object->setProperty ("emptyStemPolicy", toString (settings.emptyStemPolicy));
    object->setProperty ("fullMix", fullMix);
    object->setProperty ("silenceGate", silenceGate);
    object->setProperty ("stemsSubFolder", settings.stemsSubFolder);
    object->setProperty ("requireDecisionOnUnassigned", settings.requireDecisionOnUnassigned);
    object->setProperty ("reconstructionCheck", reconstructionCheck);
    return object;
}

juce::var toVar (const ProjectMetadata& metadata)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("publisher", metadata.publisher);
    object->setProperty ("project", metadata.project);
    object->setProperty ("cue", metadata.cue);
    object->setProperty ("composer", metadata.composer);
    object->setProperty ("version", metadata.version);
    return object;
}

} // namespace

// The one function here outside the anonymous namespace. Metadata, schema and export settings nest
// under "metadata", "schema" and "export"; the last holds the preset's exportSettings.
juce::var toVar (const Preset& preset)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("id", preset.id);
    object->setProperty ("name", preset.name);
    object->setProperty ("description", preset.description);
    // The kind goes in by its text name like the other enumerations.
    object->setProperty ("kind", toString (preset.kind));
    object->setProperty ("basedOnPresetId", preset.basedOnPresetId);
    object->setProperty ("basedOnPresetName", preset.basedOnPresetName);
    object->setProperty ("isBuiltIn", preset.isBuiltIn);
    object->setProperty ("modifiedUtcMs", preset.modifiedUtcMs);
    object->setProperty ("metadata", toVar (preset.metadata));
    object->setProperty ("schema", toVar (preset.schema));
    object->setProperty ("export", toVar (preset.exportSettings));
    return object;
}

} // namespace brenlow::presetDocument
