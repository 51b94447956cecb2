/*
 * Turns a render request into the deliverables it writes and the names their files will take. The
 * for* builders fill a Deliverable's naming fields, stemNumbersOf decides each stem's {stemIndex},
 * and deliverablesOf lists stems, full mix and alternative mixes in writing order. checkTargets
 * walks that list against each enabled, available format among the first
 * ExportSettings::maximumWrittenFormats. It expands names through contextFor and subFolderOf and
 * grows a list of planned paths, so each file's collision handling sees every file before it. It
 * refuses the cue at the first name that is too long, that only clashes because it was shortened,
 * or whose path is over the limit.
 */
#include "core/render/DeliveryNames.h"

#include "core/codec/FormatCapabilities.h"
#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"

#include <algorithm>
#include <cstring>

namespace brenlow::deliveryNames
{
namespace
{
// A file the cue will write, as far as naming goes.
struct PlannedName
{
    juce::String label;
    juce::String fullText;  // the expanded template before any limit cut it
    // Set by makeFileName when a limit cut the name; a shared target only counts as an error when
    // at least one of the two names was cut.
    bool shortened = false;
};

// The first path component longer than the file system allows, counted in
// the bytes the path really has; empty when there is none.
juce::String overlongFolderName (const juce::File& folder)
{
    // Works on the raw UTF-8 bytes, so a length counts bytes, not characters: 100 two-byte
    // characters make a 200-byte component.
    const auto* path = folder.getFullPathName().toRawUTF8();
    const auto separator = (char) juce::File::getSeparatorChar();

    // Each pass measures one component, from start to the next separator or the end. A leading
    // separator gives an empty first component of length 0, which passes.
    for (const char* start = path; *start != 0;)
    {
        const char* end = std::strchr (start, separator);
        const auto length = end != nullptr ? (size_t) (end - start) : std::strlen (start);

        if (length > (size_t) paths::maximumNameBytes)
            return paths::withValidUtf8 (start, length);

        if (end == nullptr)
            break;

        start = end + 1;
    }

    return {};
}

// When both files come from the same deliverable (equal labels), the sentence names it once, since
// two of its own files met on one name.
juce::String clashSentence (const PlannedName& earlier, const PlannedName& later, const juce::String& fileName)
{
    if (earlier.label == later.label)
        return "The file name of '" + later.label + "' is too long: shortened to fit the file system, two of its files become '"
             + fileName + "'.";

    return "The file names of '" + earlier.label + "' and '" + later.label
         + "' are too long: shortened to fit the file system, both become '" + fileName + "'.";
}
} // namespace

Deliverable forStem (const StemPlan& plan, int planIndex, int number)
{
    Deliverable deliverable;
    deliverable.nameTemplate = plan.nameTemplate;
    deliverable.nameToken = plan.fileNameToken;
    deliverable.code = plan.code;
    deliverable.number = number;
    deliverable.label = plan.name;
    deliverable.kind = DeliverableKind::stem;
    // planIndex ties the files back to their stem plan, so the reconstruction check can tell apart
    // stems that share a label.
    deliverable.planIndex = planIndex;
    return deliverable;
}

Deliverable forFullMix (const ExportSettings& settings)
{
    Deliverable deliverable;
    deliverable.nameTemplate = settings.naming.mixTemplate;
    deliverable.nameToken = settings.fullMixName;
    deliverable.code = settings.fullMixCode;
    deliverable.number = settings.fullMixIndex;
    deliverable.label = settings.fullMixName;
    deliverable.kind = DeliverableKind::fullMix;
    return deliverable;
}

Deliverable forAlternativeMix (const SubmixDefinition& submix, const ExportSettings& settings, int mixesWrittenBefore)
{
    Deliverable deliverable;
    deliverable.nameTemplate = settings.naming.mixTemplate;
    deliverable.nameToken = submix.name;
    // A blank or whitespace-only short code falls back to the submix name for {stemCode}.
    deliverable.code = submix.shortCode.trim().isNotEmpty() ? submix.shortCode : submix.name;
    // With fullMixIndex 1, the first alternative mix written gets 2 and the third gets 4; only
    // mixes written before it are counted.
    deliverable.number = settings.fullMixIndex + mixesWrittenBefore + 1;
    deliverable.label = submix.name;
    deliverable.kind = DeliverableKind::alternativeMix;
    return deliverable;
}

bool writesStem (const StemPlan& plan)
{
    return ! plan.tracks.empty() || plan.emptyPolicy == EmptyStemPolicy::exportSilence;
}

std::vector<int> stemNumbersOf (const RenderRequest& request)
{
    const auto& settings = request.preset.exportSettings;
    const auto& naming = settings.naming;
    std::vector<int> numbers;

    // Schema numbering keeps each plan's own index, including the indexes of stems that are not
    // written.
    if (naming.numbering == StemNumbering::schemaIndex)
    {
        for (const auto& plan : request.stems)
            numbers.push_back (plan.index);

        return numbers;
    }

    int next = 1;

    // Mixes numbered first push the stems past the full mix and every schema submix, whether or
    // not that submix is written: fullMixIndex 1 and 3 submixes start the stems at 5.
    if (naming.numberMixesFirst && settings.exportFullMix)
    {
        next = settings.fullMixIndex + 1;

        if (settings.exportSubmixes)
            next += (int) request.preset.schema.submixes.size();
    }

    for (const auto& plan : request.stems)
        numbers.push_back (writesStem (plan) ? next++ : 0);

    return numbers;
}

int listedNumberOf (const StemPlan& plan, int stemNumber)
{
    if (! writesStem (plan))
        return stemNumber;

    return plan.nameTemplate.contains ("{stemIndex}") ? stemNumber : plan.index;
}

std::vector<Deliverable> deliverablesOf (const RenderRequest& request)
{
    std::vector<Deliverable> deliverables;
    const auto& settings = request.preset.exportSettings;
    const auto numbers = stemNumbersOf (request);
    // Ids of the stems actually written; a submix is exported only when it names at least one of
    // them.
    juce::StringArray writtenStemIds;

    for (size_t i = 0; i < request.stems.size(); ++i)
    {
        const auto& plan = request.stems[i];

        if (! writesStem (plan))
            continue;

        deliverables.push_back (forStem (plan, (int) i, numbers[i]));
        writtenStemIds.add (plan.id);
    }

    if (settings.exportFullMix)
        deliverables.push_back (forFullMix (settings));

    if (settings.exportSubmixes)
    {
        int written = 0;

        for (const auto& submix : request.preset.schema.submixes)
        {
            const auto hasAudio = std::any_of (submix.stems.begin(), submix.stems.end(),
                                               [&] (const juce::String& id) { return writtenStemIds.contains (id); });

            if (hasAudio)
                deliverables.push_back (forAlternativeMix (submix, settings, written++));
        }
    }

    return deliverables;
}

double outputRateOf (const RenderRequest& request, const OutputFormat& format)
{
    // A format rate of 0 or below means the project rate; either is then moved to the nearest rate
    // the codec supports.
    const double wantedRate = format.sampleRate > 0.0 ? format.sampleRate : request.sampleRate;
    return formats::nearestSupportedSampleRate (format.codec, wantedRate);
}

int fileCountOf (const RenderRequest& request)
{
    const auto& formats = request.preset.exportSettings.formats;
    // Formats past ExportSettings::maximumWrittenFormats are ignored even when they are enabled.
    const auto considered = juce::jmin ((int) formats.size(), ExportSettings::maximumWrittenFormats);
    int enabled = 0;

    for (int position = 0; position < considered; ++position)
        enabled += formats[(size_t) position].enabled ? 1 : 0;

    // For example, 2 enabled formats and 5 deliverables give 10 files.
    return enabled * (int) deliverablesOf (request).size();
}

NamingContext contextFor (const RenderRequest& request, const OutputFormat& format, const Deliverable& deliverable,
                          double outputRate)
{
    const auto& metadata = request.preset.metadata;

    NamingContext context;
    context.publisher = metadata.publisher;
    context.project = metadata.project;
    context.cue = metadata.cue;
    context.composer = metadata.composer;
    context.version = metadata.version;
    context.stemName = deliverable.nameToken;
    context.stemCode = deliverable.code;
    context.stemIndex = deliverable.number;
    context.indexPadding = request.preset.exportSettings.naming.indexPadding;
    context.sampleRate = outputRate;
    context.codec = format.codec;
    context.sampleFormat = format.sampleFormat;
    // The MP3 bitrate token shows the bitrate after it is moved to the nearest supported value.
    context.mp3Bitrate = formats::nearestMp3Bitrate (format.mp3Bitrate);
    return context;
}

juce::String subFolderOf (const RenderRequest& request, const OutputFormat& format, DeliverableKind kind)
{
    juce::StringArray parts;

    // Blank parts are dropped. A stem gets the stems folder after the format's own, so "FLAC" and
    // "STEMS" join as "FLAC/STEMS", while a mix goes only into "FLAC".
    if (format.subFolder.trim().isNotEmpty())
        parts.add (format.subFolder.trim());

    const auto stemsFolder = request.preset.exportSettings.stemsSubFolder.trim();

    if (kind == DeliverableKind::stem && stemsFolder.isNotEmpty())
        parts.add (stemsFolder);

    return parts.joinIntoString ("/");
}

bool checkTargets (const RenderRequest& request, juce::String& error)
{
    const auto& settings = request.preset.exportSettings;
    const auto& naming = settings.naming;
    const int considered = juce::jmin ((int) settings.formats.size(), ExportSettings::maximumWrittenFormats);

    // The writer's own list of the cue's paths, grown the same way.
    juce::StringArray plannedPaths;
    // Runs parallel to plannedPaths, one entry per accepted path, so an index found in one names
    // the entry in the other.
    std::vector<PlannedName> plannedNames;

    for (const auto& deliverable : deliverablesOf (request))
    {
        for (int position = 0; position < considered; ++position)
        {
            const auto& format = settings.formats[(size_t) position];

            if (! format.enabled || ! formats::isCodecAvailable (format.codec))
                continue;

            const double outputRate = outputRateOf (request, format);
            const auto subFolder = subFolderOf (request, format, deliverable.kind);
            auto folder = request.outputFolder;

            // A sub-folder that does not resolve inside the output folder only skips this file
            // here; the header leaves its report to the writer.
            if (subFolder.isNotEmpty() && ! paths::resolveWithin (request.outputFolder, subFolder, folder))
                continue;

            const auto context = contextFor (request, format, deliverable, outputRate);
            // fullText is the expanded template with its separators collapsed, before any length
            // limit, so two files can be compared by what they would be called uncut.
            PlannedName planned { deliverable.label,
                                  FileNameBuilder::collapseSeparators (FileNameBuilder::expand (deliverable.nameTemplate, context),
                                                                       naming.separator),
                                  false };
            const auto fileName = FileNameBuilder::makeFileName (deliverable.nameTemplate, context, naming, nullptr,
                                                                 &planned.shortened);
            auto target = folder.getChildFile (fileName);

            // Two different names that only meet once cut to fit.
            const auto earlier = plannedPaths.indexOf (target.getFullPathName(), true);

            if (earlier >= 0)
            {
                const auto& other = plannedNames[(size_t) earlier];

                // The same target is only refused when a cut caused it: when the uncut texts also
                // match, ignoring case, the names were equal anyway and the collision policy below
                // decides.
                if ((planned.shortened || other.shortened) && ! planned.fullText.equalsIgnoreCase (other.fullText))
                {
                    error = clashSentence (other, planned, fileName);
                    return false;
                }
            }

            juce::String collisionError;

            // Gets the chosen policy and the paths planned so far. When it fails, the file is
            // dropped from the plan and the error is left to the writer.
            if (! FileNameBuilder::resolveCollision (target, naming.collisionPolicy, plannedPaths, collisionError))
                continue;

            if (! paths::isWritableFileName (paths::displayNameOf (target)))
            {
                error = "The file name '" + paths::displayNameOf (target) + "' is too long for the file system.";
                return false;
            }

            // Checked on the final parent folder, which includes any sub-folders the format added.
            const auto folderName = overlongFolderName (target.getParentDirectory());

            if (folderName.isNotEmpty())
            {
                error = "The folder name '" + folderName + "' is too long for the file system.";
                return false;
            }

            if (! paths::isPathLengthAcceptable (target))
            {
                error = "The generated path is too long: " + target.getFullPathName();
                return false;
            }

            // Only files that pass every check are added, so later files are matched and resolved
            // only against those.
            plannedPaths.add (target.getFullPathName());
            plannedNames.push_back (std::move (planned));
        }
    }

    // On success the error comes back empty.
    error.clear();
    return true;
}

} // namespace brenlow::deliveryNames
