// The naming preview: the file names the render of the first cue would
// write.
#include "ui/pages/export/NamingPreview.h"

#include "core/fs/FileNameBuilder.h"
#include "core/render/DeliveryNames.h"
#include "core/render/RenderPlan.h"

#include <algorithm>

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

// The request of the first cue the render would write, as the render plans
// it. Before any of its stems has a track, every stem counts as written, so
// the preview still shows what the rules give.
RenderRequest firstCueRequest (const Preset& preset, const std::vector<TrackItem>& tracks,
                               const std::vector<TrackGroup>& cues)
{
    auto batch = RenderPlanner::buildBatch (preset, tracks, cues, {}, true);
    auto request = ! batch.results.empty() ? std::move (batch.results.front().request)
                                           : RenderPlanner::build (preset, {}, {}, true).request;

    const auto hasTracks = [] (const StemPlan& plan) { return ! plan.tracks.empty(); };

    if (std::none_of (request.stems.begin(), request.stems.end(), hasTracks))
        for (auto& plan : request.stems)
            plan.emptyPolicy = EmptyStemPolicy::exportSilence;

    return request;
}
} // namespace

juce::String namingPreviewText (const Preset& preset, const std::vector<TrackItem>& tracks,
                                const std::vector<TrackGroup>& cues)
{
    const auto request = firstCueRequest (preset, tracks, cues);
    const auto& naming = request.preset.exportSettings.naming;
    const auto format = previewFormat (request.preset.exportSettings);
    const auto rate = deliveryNames::outputRateOf (request, format);

    juce::StringArray unknownTokens;
    juce::StringArray lines, mixLines;
    int stems = 0, alternativeMixes = 0;

    // The stems come first in writing order; the mixes follow the count of
    // stems left out.
    for (const auto& deliverable : deliveryNames::deliverablesOf (request))
    {
        const auto kind = deliverable.kind;

        if ((kind == DeliverableKind::stem && ++stems > 3)
            || (kind == DeliverableKind::alternativeMix && ++alternativeMixes > 2))
            continue;

        const auto context = deliveryNames::contextFor (request, format, deliverable, rate);
        (kind == DeliverableKind::stem ? lines : mixLines)
            .add (FileNameBuilder::makeFileName (deliverable.nameTemplate, context, naming, &unknownTokens));
    }

    if (stems >= 4)
        lines.add ("... and " + juce::String (stems - 3) + " more stem(s)");

    lines.addArray (mixLines);

    if (alternativeMixes >= 3)
        lines.add ("... and " + juce::String (alternativeMixes - 2) + " more alternative mix(es)");

    if (! unknownTokens.isEmpty())
        lines.add ("unknown token(s): " + unknownTokens.joinIntoString (", "));

    return lines.joinIntoString ("\n");
}

} // namespace brenlow::ui
