#include "ui/pages/export/NamingPreview.h"

#include "core/codec/FormatCapabilities.h"
#include "core/fs/FileNameBuilder.h"

namespace brenlow::ui
{
namespace
{
OutputFormat previewFormat (const ExportSettings& settings)
{
    for (const auto& format : settings.formats)
        if (format.enabled)
            return format;
    if (! settings.formats.empty())
        return settings.formats.front();

    OutputFormat fallback;
    fallback.codec = Codec::wav;
    fallback.sampleFormat = SampleFormat::pcm24;
    fallback.sampleRate = 0.0;
    return fallback;
}
} // namespace

juce::String namingPreviewText (const Preset& preset, const std::vector<TrackGroup>& cues)
{
    const auto& settings = preset.exportSettings;
    const auto& naming = settings.naming;
    const auto& schema = preset.schema;

    const auto format = previewFormat (settings);
    const auto rate = format.sampleRate > 0.0 ? format.sampleRate : settings.masterSampleRate;

    NamingContext base;
    base.publisher = preset.metadata.publisher;
    base.project = preset.metadata.project;
    base.cue = preset.metadata.cue;
    base.composer = preset.metadata.composer;
    base.version = preset.metadata.version;
    if (! cues.empty())
    {
        if (settings.batch.folderNameTarget == FolderTitleTarget::cue)
            base.cue = cues.front().name;
        else if (settings.batch.folderNameTarget == FolderTitleTarget::project)
            base.project = cues.front().name;
    }
    base.indexPadding = naming.indexPadding;
    base.sampleRate = formats::nearestSupportedSampleRate (format.codec, rate);
    base.codec = format.codec;
    base.sampleFormat = format.sampleFormat;
    base.mp3Bitrate = format.mp3Bitrate;

    juce::StringArray unknownTokens;
    juce::StringArray lines;
    const auto line = [&] (const juce::String& nameTemplate, const juce::String& name, const juce::String& code, int index)
    {
        auto context = base;
        context.stemName = name;
        context.stemCode = code;
        context.stemIndex = index;
        lines.add (FileNameBuilder::makeFileName (nameTemplate, context, naming, &unknownTokens));
    };

    int counter = 1;
    if (naming.numberMixesFirst && settings.exportFullMix)
        counter = settings.fullMixIndex + 1 + (settings.exportSubmixes ? (int) schema.submixes.size() : 0);

    for (size_t i = 0; i < juce::jmin ((size_t) 3, schema.stems.size()); ++i)
    {
        const auto& stem = schema.stems[i];
        const auto own = stem.namingTemplate.trim();
        const auto index = naming.numbering == StemNumbering::consecutiveExported ? counter++ : stem.index;
        line (own.isNotEmpty() ? own : naming.stemTemplate, stem.effectiveFileNameToken(), stem.shortCode, index);
    }

    if (settings.exportFullMix)
        line (naming.mixTemplate, settings.fullMixName, settings.fullMixCode, settings.fullMixIndex);

    if (settings.exportSubmixes)
    {
        const auto& mixes = schema.submixes;
        for (size_t i = 0; i < juce::jmin ((size_t) 2, mixes.size()); ++i)
        {
            const auto& mix = mixes[i];
            const auto code = mix.shortCode.trim().isNotEmpty() ? mix.shortCode : mix.name;
            line (naming.mixTemplate, mix.name, code, settings.fullMixIndex + 1 + (int) i);
        }
        if (mixes.size() >= 3)
            lines.add ("... and " + juce::String ((int) mixes.size() - 2) + " more alternative mix(es)");
    }

    if (! unknownTokens.isEmpty())
        lines.add ("unknown token(s): " + unknownTokens.joinIntoString (", "));

    return lines.joinIntoString ("\n");
}

} // namespace brenlow::ui
