// The writer's check that the reader accepts every value of a preset: texts,
// word lists, entry counts and numbers held to the limits the reader holds
// them to, the first refusal worded as the reader would word it.
#include "core/preset/PresetDocument.h"

namespace brenlow::presetDocument
{
namespace
{

// Keeps the first value the reader would refuse, in the order of the checks.
class ReaderLimits
{
public:
    // Stays empty until the first refusal, and later refusals are ignored. The result is therefore
    // the first failure in check order.
    juce::String firstProblem;

    void text (const juce::String& place, const juce::String& value)
    {
        if (value.length() > Limits::maximumTextLength)
            note (tooLong (place));
    }

    void words (const juce::String& place, const juce::StringArray& list)
    {
        // The count is checked before entry lengths. Only the first of these refusals is kept.
        entries (place, list.size(), Limits::maximumListEntries);

        for (const auto& word : list)
            if (word.length() > Limits::maximumTextLength)
                return note (overLongEntry (place));
    }

    void entries (const juce::String& place, size_t count, int limit)
    {
        // Compared as size_t, so large counts are tested without narrowing. For example, place "x"
        // with count 3 and limit 2 gives "x has 3 entries, the limit is 2."
        if (count > (size_t) limit)
            note (tooManyEntries (place, (int) count, limit));
    }

    void integer (const juce::String& place, int value, int minimum, int maximum)
    {
        if (value < minimum || value > maximum)
            note (outsideIntegerRange (place, minimum, maximum));
    }

    void number (const juce::String& place, double value, double minimum, double maximum)
    {
        // isWithin is false for NaN, so a NaN value is refused like one out of range.
        if (! isWithin (value, minimum, maximum))
            note (outOfRange (place));
    }

private:
    void note (const juce::String& sentence)
    {
        if (firstProblem.isEmpty())
            firstProblem = sentence;
    }
};

void checkStem (ReaderLimits& check, const StemDefinition& stem, const juce::String& path)
{
    check.text (path + ".id", stem.id);
    check.integer (path + ".index", stem.index, 0, maximumStemIndex);
    check.text (path + ".displayName", stem.displayName);
    check.text (path + ".shortCode", stem.shortCode);
    check.text (path + ".fileNameToken", stem.fileNameToken);
    check.integer (path + ".priority", stem.priority, minimumPriority, maximumPriority);
    check.text (path + ".namingTemplate", stem.namingTemplate);
    check.words (path + ".excludeKeywords", stem.excludeKeywords);
    check.entries (path + ".rules", stem.rules.size(), Limits::maximumRulesPerStem);

    for (size_t j = 0; j < stem.rules.size(); ++j)
    {
        const auto& rule = stem.rules[j];
        // Builds paths such as "preset.schema.stems[0].rules[2]", and the field names are appended
        // to them.
        const auto rulePath = indexed (path, "rules", (int) j);
        check.text (rulePath + ".pattern", rule.pattern);
        check.integer (rulePath + ".priority", rule.priority, minimumPriority, maximumPriority);
        check.text (rulePath + ".note", rule.note);
        check.words (rulePath + ".excludes", rule.excludes);
    }
}

void checkExport (ReaderLimits& check, const ExportSettings& settings)
{
    const auto& path = exportPath;
    check.number (path + ".masterSampleRate", settings.masterSampleRate, minimumProjectRate, maximumRate);
    check.entries (path + ".formats", settings.formats.size(), Limits::maximumFormats);

    for (size_t i = 0; i < settings.formats.size(); ++i)
    {
        const auto& format = settings.formats[i];
        const auto formatPath = indexed (path, "formats", (int) i);
        // Uses the same 0-to-maximum range that readFormat gives the reader, so a rate of 0.0
        // passes.
        check.number (formatPath + ".sampleRate", format.sampleRate, 0.0, maximumRate);
        check.integer (formatPath + ".mp3Bitrate", format.mp3Bitrate, minimumBitrate, maximumBitrate);
        check.text (formatPath + ".subFolder", format.subFolder);
    }

    check.number (path + ".headroom.targetDb", settings.headroom.targetDb, minimumTargetDb, 0.0);
    // Checks the reader's 1..16 getter range, not the values 2, 4 and 8 that the reader pulls odd
    // values toward.
    check.integer (path + ".headroom.truePeakOversampling", settings.headroom.truePeakOversampling,
                   minimumOversampling, maximumOversampling);

    check.text (path + ".naming.stemTemplate", settings.naming.stemTemplate);
    check.text (path + ".naming.mixTemplate", settings.naming.mixTemplate);
    check.integer (path + ".naming.indexPadding", settings.naming.indexPadding, minimumIndexPadding, maximumIndexPadding);
    check.text (path + ".naming.replacementChar", settings.naming.replacementChar);
    check.text (path + ".naming.separator", settings.naming.separator);

    const auto& gate = settings.silenceGate;
    check.number (path + ".silenceGate.thresholdDb", gate.thresholdDb, minimumGateThresholdDb, 0.0);
    check.number (path + ".silenceGate.minimumSeconds", gate.minimumSeconds, 0.0, maximumGateSeconds);
    check.number (path + ".silenceGate.fadeOutSeconds", gate.fadeOutSeconds, 0.0, maximumFadeSeconds);
    check.number (path + ".silenceGate.fadeInSeconds", gate.fadeInSeconds, 0.0, maximumFadeSeconds);
    check.number (path + ".silenceGate.floorDb", gate.floorDb, minimumFloorDb, 0.0);

    check.text (path + ".fullMix.name", settings.fullMixName);
    check.text (path + ".fullMix.code", settings.fullMixCode);
    // Allows 0 as the reader does, although reading turns 0 into 1.
    check.integer (path + ".fullMix.index", settings.fullMixIndex, 0, maximumFullMixIndex);
    check.text (path + ".stemsSubFolder", settings.stemsSubFolder);
}

} // namespace

// Checks run in this order: preset texts, metadata, schema texts, stems, submixes, then export
// settings. An empty result means every value passed.
juce::String firstValueTheReaderRefuses (const Preset& preset)
{
    ReaderLimits check;
    check.text (presetPath + ".id", preset.id);
    check.text (presetPath + ".name", preset.name);
    check.text (presetPath + ".description", preset.description);
    check.text (presetPath + ".basedOnPresetId", preset.basedOnPresetId);
    check.text (presetPath + ".basedOnPresetName", preset.basedOnPresetName);

    const auto& metadata = preset.metadata;
    check.text (presetPath + ".metadata.publisher", metadata.publisher);
    check.text (presetPath + ".metadata.project", metadata.project);
    check.text (presetPath + ".metadata.cue", metadata.cue);
    check.text (presetPath + ".metadata.composer", metadata.composer);
    check.text (presetPath + ".metadata.version", metadata.version);

    const auto& schema = preset.schema;
    check.text (schemaPath + ".publisher", schema.publisher);
    check.text (schemaPath + ".name", schema.name);
    check.text (schemaPath + ".description", schema.description);
    check.entries (schemaPath + ".stems", schema.stems.size(), Limits::maximumStems);

    for (size_t i = 0; i < schema.stems.size(); ++i)
        checkStem (check, schema.stems[i], indexed (schemaPath, "stems", (int) i));

    check.entries (schemaPath + ".submixes", schema.submixes.size(), StemSchema::maximumSubmixes);

    for (size_t i = 0; i < schema.submixes.size(); ++i)
    {
        const auto& mix = schema.submixes[i];
        const auto mixPath = indexed (schemaPath, "submixes", (int) i);
        check.text (mixPath + ".id", mix.id);
        check.text (mixPath + ".name", mix.name);
        check.text (mixPath + ".shortCode", mix.shortCode);
        // For submix stems, only the number of entries is checked here, not the entries
        // themselves.
        check.entries (mixPath + ".stems", (size_t) mix.stems.size(), Limits::maximumStemsPerSubmix);
    }

    checkExport (check, preset.exportSettings);
    return check.firstProblem;
}

} // namespace brenlow::presetDocument
