/*
 * Formats the outcome of renders as plain text: a report per cue, a batch report wrapping them,
 * and a short list of delivered files. RenderReport::toText builds its lines top to bottom from
 * the report's fields. The helpers in the anonymous namespace format decibels, lengths and
 * null-test results and drop sections that would be empty. BatchReport decides which cues need
 * attention through RenderReport::needsAttention, so its summary, problem list and counts agree.
 * renameDeliveredFile renames a file on disk and then updates every report entry that points at
 * it, keeping later text in step with the folder.
 */
#include "core/render/RenderReport.h"

#include "core/fs/FileRename.h"
#include "core/fs/SafePath.h"

#include <algorithm>
#include <cmath>

namespace brenlow
{
namespace
{
juce::String applicationTitle()
{
    return juce::String ("Corvane") + " " + "0.97.2";
}

juce::String twoDecimals (double value)
{
    // Two-decimal formatting can give "-0.00" for tiny negatives such as -0.001; that is shown as
    // "0.00".
    const auto text = juce::String (value, 2);
    return text == "-0.00" ? juce::String ("0.00") : text;
}

juce::String oneDecimal (double value)
{
    const auto text = juce::String (value, 1);
    // Same negative-zero cleanup as twoDecimals, at one decimal.
    return text == "-0.0" ? juce::String ("0.0") : text;
}

juce::String timestamp()
{
    // Date and time with seconds, on a 12-hour clock because the last argument is false.
    return juce::Time::getCurrentTime().toString (true, true, true, false);
}

juce::String cueNameOrDelivery (const RenderReport& report)
{
    return report.cueName.isNotEmpty() ? report.cueName : juce::String ("Delivery");
}

// "3:07" for 187 s.
juce::String lengthText (juce::int64 frames, double sampleRate)
{
    // A non-positive rate gives 0:00 instead of dividing by zero, and negative lengths floor at
    // zero; e.g. 8976000 frames at 48000 Hz is 187 s, so 187/60 = 3 and 187 % 60 = 7, padded to
    // "07".
    const auto seconds = sampleRate > 0.0 ? (double) frames / sampleRate : 0.0;
    const auto wholeSeconds = (juce::int64) std::floor (juce::jmax (0.0, seconds));
    return juce::String (wholeSeconds / 60) + ":" + juce::String (wholeSeconds % 60).paddedLeft ('0', 2);
}

juce::String checkText (const NullTest::Result& check)
{
    // notRun leaves the switch and shares the final text with any value outside the enum.
    switch (check.status)
    {
        case NullTest::Status::passed:  return "  PASSED  " + check.message;
        case NullTest::Status::failed:  return "  FAILED  " + check.message;
        case NullTest::Status::skipped: return "  skipped: " + check.message;
        case NullTest::Status::notRun:  break;
    }

    return "  not run";
}

void addSection (juce::StringArray& lines, const juce::String& title, const juce::StringArray& entries)
{
    // An empty list adds nothing, not even the title or the blank line before it, so reports show
    // only sections with content.
    if (entries.isEmpty())
        return;

    lines.add ({});
    lines.add (title);

    for (const auto& entry : entries)
        lines.add ("  " + entry);
}

juce::String stemLine (const StemReport& stem)
{
    // Fixed widths keep the table aligned: a two-digit number, the name padded to 18 characters
    // (longer names are not cut) and the track count padded to 3.
    return "  " + juce::String (stem.number).paddedLeft ('0', 2) + "  " + stem.name.paddedRight (' ', 18)
         + juce::String (stem.trackCount).paddedLeft (' ', 3) + " track(s)  " + "peak "
         + decibelText (stem.peakAfterDb).paddedLeft (' ', 8) + " dB" + (stem.digitalSilence ? "   digital silence" : "");
}

} // namespace

juce::String describe (DeliverableKind kind)
{
    // stem, and any value outside the enum, reach the shared return after the switch.
    switch (kind)
    {
        case DeliverableKind::fullMix:        return "full mix";
        case DeliverableKind::alternativeMix: return "alternative mix";
        case DeliverableKind::stem:           break;
    }

    return "stem";
}

juce::String decibelText (double db)
{
    // Anything at or below -399 dB, and NaN, is shown as "-inf".
    return db <= -399.0 || std::isnan (db) ? juce::String ("-inf") : twoDecimals (db);
}

juce::String linearPeakText (double linear)
{
    // e.g. a linear 0.5 gives about -6.02; zero or a negative value reads "-inf" without calling
    // log10.
    return linear > 0.0 ? decibelText (20.0 * std::log10 (linear)) : juce::String ("-inf");
}

juce::String emptyStemEntry (const StemReport& stem)
{
    // A stem with no positive number is listed by name alone; otherwise number 3 reads "03 "
    // before the name.
    if (stem.number <= 0)
        return stem.name;

    return juce::String (stem.number).paddedLeft ('0', 2) + " " + stem.name;
}

int RenderReport::emptyStemCount() const
{
    // Only noTracks counts as empty here, so a skipped stem still counts as assigned, although
    // toText lists it among the empty stems.
    return (int) std::count_if (stems.begin(), stems.end(), [] (const StemReport& s) { return s.noTracks; });
}

int RenderReport::assignedStemCount() const
{
    return (int) stems.size() - emptyStemCount();
}

juce::String RenderReport::assignedStemsText() const
{
    const auto count = assignedStemCount();
    // Singular only for exactly one, so zero reads "0 stems assigned".
    return juce::String (count) + (count == 1 ? " stem assigned" : " stems assigned");
}

juce::String RenderReport::emptyStemsText() const
{
    const auto count = emptyStemCount();
    return juce::String (count) + (count == 1 ? " empty stem" : " empty stems");
}

bool RenderReport::needsAttention() const
{
    // Any error, a cancel, a missing success flag or a failed null test marks the report; a
    // skipped or unrun check does not.
    return ! errors.isEmpty() || cancelled || ! succeeded || check.status == NullTest::Status::failed;
}

juce::String RenderReport::toText() const
{
    juce::StringArray lines;
    lines.add (applicationTitle() + " render report");
    lines.add (timestamp());

    // The cue's folder name shows as its output folder and files carry it.
    if (cueName.isNotEmpty())
        lines.add ("Cue: " + paths::withControlCharactersReplaced (cueName)
                   + (sourceFolder.isNotEmpty() ? "   (" + paths::withControlCharactersReplaced (sourceFolder) + ")"
                                                : juce::String()));

    // A default-constructed File means no folder was recorded, so the line is left out.
    if (outputFolder != juce::File())
        lines.add ("Output: " + outputFolder.getFullPathName());

    lines.add ({});
    lines.add ("Project");
    lines.add ("  length        " + lengthText (frames, sampleRate) + " (" + juce::String (frames) + " frames)");
    lines.add ("  sample rate   " + oneDecimal (sampleRate / 1000.0) + " kHz");
    lines.add ("  channels      " + juce::String (channels));

    lines.add ({});
    lines.add ("Headroom");
    lines.add ("  mix peak      " + linearPeakText (mixSamplePeak) + " dB");
    lines.add ("  mix true peak " + linearPeakText (mixTruePeak) + " dB");
    lines.add ("  target        " + decibelText (gain.targetDb) + " dB");
    lines.add ("  global gain   " + decibelText (gain.gainDb) + " dB" + (gain.heldAtZero ? "  (attenuate only)" : ""));
    lines.add ("  predicted     " + decibelText (gain.predictedDb) + " dB");
    // Both labels are the same width, so the value column stays aligned whichever is shown.
    lines.add ((remeasured ? "  measured after" : "  after gain   ") + juce::String ("  ") + linearPeakText (afterGainTruePeak)
               + " dB true peak" + (remeasured ? "  (re-measured)" : ""));

    if (clippedSamples > 0)
        lines.add ("  CLIPPING      " + juce::String (clippedSamples) + " samples at or above full scale");

    lines.add ({});
    lines.add (assignedStemsText() + ", " + emptyStemsText());

    juce::StringArray emptyStems;

    for (const auto& stem : stems)
    {
        // Empty and skipped stems are left out of the stem table and gathered into the note
        // section below it.
        if (stem.noTracks || stem.skipped)
        {
            emptyStems.add (emptyStemEntry (stem));
            continue;
        }

        lines.add (stemLine (stem));

        for (const auto& error : stem.errors)
            lines.add ("        error: " + error);
    }

    addSection (lines, "Please note - these stems were in the preset and had nothing assigned:", emptyStems);

    lines.add ({});
    lines.add ("Files written (" + juce::String ((int) writtenFiles.size()) + ")");

    for (const auto& written : writtenFiles)
        lines.add ("  " + written.file.getFileName() + "   [" + written.description + "]");

    addSection (lines, "Unassigned tracks (" + juce::String (unassignedTrackNames.size()) + ")", unassignedTrackNames);

    lines.add ({});
    lines.add ("Reconstruction check");
    lines.add (checkText (check));

    addSection (lines, "Warnings", warnings);
    addSection (lines, "Errors", errors);

    lines.add ({});
    // Cancelled is tested first, so a cancelled run never reads as completed.
    lines.add (cancelled ? "Render cancelled by the user." : succeeded ? "Render completed." : "Render did not complete.");
    lines.add ("Elapsed " + oneDecimal (elapsedSeconds) + " s");

    return lines.joinIntoString ("\r\n");
}

int BatchReport::succeededCount() const
{
    // Counts by needsAttention, so a cue with warnings but no errors still counts as rendered.
    return (int) std::count_if (reports.begin(), reports.end(), [] (const RenderReport& r) { return ! r.needsAttention(); });
}

int BatchReport::failedCount() const
{
    return (int) reports.size() - succeededCount();
}

int BatchReport::totalFilesWritten() const
{
    int total = 0;

    for (const auto& report : reports)
        total += (int) report.writtenFiles.size();

    return total;
}

juce::StringArray BatchReport::problemCues() const
{
    juce::StringArray names;

    for (const auto& report : reports)
        if (report.needsAttention())
            names.add (cueNameOrDelivery (report));

    return names;
}

const RenderReport& BatchReport::first() const
{
    // A function-local static empty report is returned when there are none, so callers always get
    // a valid reference.
    static const RenderReport none;
    return reports.empty() ? none : reports.front();
}

juce::String BatchReport::toText() const
{
    // A single report is returned as its own text, without the batch summary or the run errors.
    if (reports.size() == 1)
        return reports.front().toText();

    juce::StringArray lines;
    lines.add (applicationTitle() + " batch report");
    lines.add (timestamp());

    if (outputRoot != juce::File())
        lines.add ("Output root: " + outputRoot.getFullPathName());

    lines.add ({});
    lines.add ("Summary");
    lines.add ("  cues rendered   " + juce::String (succeededCount()) + " of " + juce::String ((int) reports.size()));
    lines.add ("  files written   " + juce::String (totalFilesWritten()));

    if (sharedGainApplied)
        lines.add ("  shared gain     " + twoDecimals (sharedGain.gainDb) + " dB applied to every cue in this run");

    if (failedCount() > 0)
        lines.add ("  NEEDS ATTENTION " + problemCues().joinIntoString (", "));

    lines.add ("  elapsed         " + oneDecimal (elapsedSeconds) + " s");

    for (const auto& report : reports)
    {
        lines.add ({});
        lines.add (juce::String::repeatedString ("=", 63));
        lines.add (report.toText());
    }

    // Run errors follow all cue reports and appear only when there are any.
    addSection (lines, "Run errors", runErrors);
    return lines.joinIntoString ("\r\n");
}

juce::String BatchReport::deliveryList() const
{
    juce::StringArray lines;
    int cuesWithFiles = 0;

    for (const auto& report : reports)
    {
        // Cues that wrote nothing are left out and are not counted in the heading.
        if (report.writtenFiles.empty())
            continue;

        ++cuesWithFiles;

        // A blank line separates cues, with none before the first.
        if (! lines.isEmpty())
            lines.add ({});

        lines.add (cueNameOrDelivery (report));

        int longestName = 0;

        // File names are padded to the longest in that cue plus three, so each cue's columns line
        // up on their own.
        for (const auto& written : report.writtenFiles)
            longestName = juce::jmax (longestName, written.file.getFileName().length());

        for (const auto& written : report.writtenFiles)
            lines.add ("  " + written.file.getFileName().paddedRight (' ', longestName + 3)
                       + describe (written.kind).paddedRight (' ', 18) + written.description);
    }

    // An empty string comes back when no file was written at all.
    if (lines.isEmpty())
        return {};

    const auto files = totalFilesWritten();
    // The heading is inserted at the top only after the loop, because the cue count is known only
    // then; e.g. "5 files in 2 cues".
    lines.insert (0, juce::String (files) + (files == 1 ? " file in " : " files in ") + juce::String (cuesWithFiles)
                         + (cuesWithFiles == 1 ? " cue" : " cues"));
    lines.insert (1, {});

    // Joined with LF, unlike the reports, which use CRLF.
    return lines.joinIntoString ("\n");
}

bool renameDeliveredFile (BatchReport& report, const juce::File& file, const juce::String& newName, juce::String& error)
{
    // A missing file is refused before any rename is tried, with a message the user can act on.
    if (! file.existsAsFile())
    {
        error = "That file is not where the report says it is. It may have been moved or renamed since it was written.";
        return false;
    }

    juce::File renamed;

    // On failure the error from fs::renameWithinFolder is passed on and the report is left
    // unchanged.
    if (! fs::renameWithinFolder (file, newName, renamed, error))
        return false;

    // Entries are matched by File equality across every cue, so each entry naming the file follows
    // the rename.
    for (auto& cue : report.reports)
        for (auto& written : cue.writtenFiles)
            if (written.file == file)
                written.file = renamed;

    return true;
}

} // namespace brenlow
