// The Report section's views of a finished run: the summary text, the cue
// table's entries, the cleaned-track rows, and the cue table's edits written
// back into the session's cues.
#include "ui/pages/export/AnalysisSummary.h"

#include "core/model/Types.h"
#include "core/render/DeliveryNames.h"
#include "core/render/RenderPlan.h"

#include <algorithm>
#include <cmath>

namespace brenlow::ui
{
namespace
{
juce::String label (const char* text)
{
    // Pads to 20 columns so the values line up; a longer label is not cut.
    return juce::String (text).paddedRight (' ', 20);
}

juce::String levelText (double db)
{
    // Values at or below -399 dB show as -inf.
    return db <= -399.0 ? juce::String ("-inf") : decibelText (db) + " dB";
}

juce::String linearLevelText (double linear)
{
    // Example: 0.5 gives about -6.02 dB. Zero or less gives -inf without taking a logarithm.
    return linear > 0.0 ? levelText (20.0 * std::log10 (linear)) : juce::String ("-inf");
}

const RenderReport* reportForCue (const BatchReport& batch, const juce::String& cueId)
{
    // Returns the first report of the cue, or null when the cue was not analysed.
    for (const auto& r : batch.reports)
        if (r.groupId == cueId)
            return &r;
    return nullptr;
}

// The request the export plans for an analysed cue, matched by its cue.
const RenderRequest* requestFor (const RenderPlanner::BatchResult& plan, const RenderReport& report)
{
    for (const auto& result : plan.results)
        if (result.request.groupId == report.groupId)
            return &result.request;
    // Null when the plan holds no request for the cue; such a report adds no stems or files to the
    // counts.
    return nullptr;
}
} // namespace

juce::String readyForAnalysisText()
{
    return "Ready for analysis.\n"
           "Analyse levels to see the gain, the peaks and the cue names before anything is written.";
}

juce::String analysisSummaryText (const BatchReport& batch, const Session& session)
{
    const auto& preset = session.getPreset();
    const auto& settings = preset.exportSettings;

    // Only the first two formats are ever written.
    int formats = 0;
    // Example: formats on, off, on count 1.
    for (size_t i = 0; i < settings.formats.size() && i < 2; ++i)
        formats += settings.formats[i].enabled ? 1 : 0;

    // Counted from what the export plans for each analysed cue, by the
    // render's own rules, so they are the files it writes.
    const auto plan = RenderPlanner::buildBatch (preset, session.getTracks(), session.getGroups(), {}, true);
    int totalStems = 0;
    int files = 0;
    for (const auto& report : batch.reports)
    {
        const auto* request = requestFor (plan, report);
        if (request == nullptr)
            continue;
        const auto deliverables = deliveryNames::deliverablesOf (*request);
        // Only deliverables of the stem kind count as stems, while fileCountOf gives every file of
        // the request.
        totalStems += (int) std::count_if (deliverables.begin(), deliverables.end(),
                                           [] (const Deliverable& d) { return d.kind == DeliverableKind::stem; });
        files += deliveryNames::fileCountOf (*request);
    }

    juce::StringArray lines;
    // With no report or one, the stem count is set against the schema's size. With several
    // reports, the cue count leads.
    if (batch.reports.size() <= 1)
        lines.add (label ("Stems to export") + juce::String (totalStems) + " of "
                   + juce::String ((int) preset.schema.stems.size()) + " in the schema");
    else
    {
        lines.add (label ("Cues") + juce::String ((int) batch.reports.size()));
        lines.add (label ("Stems to export") + juce::String (totalStems) + " across all cues");
    }

    lines.add (label ("Files to write") + juce::String (files) + "  (" + juce::String (formats) + " format(s)"
               + (settings.exportFullMix ? ", full mix included)" : ")"));

    // Shown only when the batch reports sharedGainApplied.
    if (batch.sharedGainApplied)
        lines.add (label ("Shared gain") + levelText (batch.sharedGain.gainDb));

    int unassigned = 0;
    for (const auto& report : batch.reports)
        unassigned += report.unassignedTrackNames.size();
    // Unassigned tracks are summed over all reports, but the note appears only while the preset
    // demands a decision on them.
    if (settings.requireDecisionOnUnassigned && unassigned > 0)
    {
        lines.add ({});
        lines.add (label ("Note") + juce::String (unassigned)
                   + " track(s) are unassigned. The export will refuse until they are placed, or until 'refuse to "
                     "export while tracks are unassigned' is off.");
    }

    // The mix figures are shown for a single cue only.
    if (batch.reports.size() == 1)
    {
        const auto& r = batch.reports.front();
        lines.add ({});
        lines.add (label ("Mix peak") + linearLevelText (r.mixSamplePeak));
        lines.add (label ("Mix true peak") + linearLevelText (r.mixTruePeak));
        lines.add (label ("Target") + levelText (r.gain.targetDb));
        lines.add (label ("Global gain") + levelText (r.gain.gainDb)
                   + (r.gain.heldAtZero ? "   (held at 0 dB: attenuate only)" : ""));
        lines.add (label ("Predicted peak") + levelText (r.gain.predictedDb));
        lines.add (label ("Unassigned tracks") + juce::String (r.unassignedTrackNames.size()));
        // Example: 4,410,000 frames at 44100 Hz give 100 s; a zero sample rate gives 0.
        const double seconds = r.sampleRate > 0.0 ? (double) r.frames / r.sampleRate : 0.0;
        lines.add (label ("Length") + describeDuration (seconds) + ", " + juce::String (r.channels) + " ch");
    }

    return lines.joinIntoString ("\n");
}

std::vector<CueResultList::Entry> cueEntriesFor (const Session& session, const BatchReport& batch)
{
    std::vector<CueResultList::Entry> entries;
    // One entry per cue of the session, in session order. A cue without a report keeps analysed
    // false and the entry's defaults for the figures.
    for (const auto& cue : session.getGroups())
    {
        CueResultList::Entry e;
        e.cueId = cue.id;
        e.name = cue.name;
        e.included = cue.included;
        e.trimSeconds = cue.trimStartSeconds;

        if (const auto* r = reportForCue (batch, cue.id))
        {
            e.analysed = true;
            // Any error, cancellation, failed run, failed null test or unassigned track marks the
            // cue as a problem.
            e.problem = ! r->errors.isEmpty() || r->cancelled || ! r->succeeded || r->check.status == NullTest::Status::failed
                        || ! r->unassignedTrackNames.isEmpty();
            e.seconds = r->sampleRate > 0.0 ? (double) r->frames / r->sampleRate : 0.0;
            // A silent mix gets -400, which levelText would show as -inf.
            e.peakDb = r->mixTruePeak > 0.0 ? std::max (-400.0, 20.0 * std::log10 (r->mixTruePeak)) : -400.0;
            e.gainDb = r->gain.gainDb;
            e.assignedStems = r->assignedStemCount();
            e.emptyStems = r->emptyStemCount();
            e.leadingSilence = r->leadingSilenceSeconds;
        }
        entries.push_back (std::move (e));
    }
    return entries;
}

std::vector<GatedTrackList::Row> gatedRowsFor (const BatchReport& batch)
{
    std::vector<GatedTrackList::Row> rows;
    // Rows follow the reports' order and, within a report, the order of its gates.
    for (const auto& report : batch.reports)
    {
        // A report without a cue name is labelled Delivery.
        const auto cueName = report.cueName.isNotEmpty() ? report.cueName : juce::String ("Delivery");
        for (const auto& gate : report.trackGates)
        {
            GatedTrackList::Row row;
            row.file = gate.file;
            row.cueId = report.groupId;
            row.cueName = cueName;
            row.fileName = gate.fileName;
            row.stemName = gate.stemName;
            row.secondsTakenDown = gate.gatedSeconds;
            row.durationSeconds = gate.trackSeconds;
            row.runs = gate.runs;
            row.wholeTrack = gate.wholeTrackSilenced;
            row.spans = gate.spans;
            row.envelope = gate.envelope;
            rows.push_back (std::move (row));
        }
    }
    return rows;
}

void connectCueTable (CueResultList& table, GatedTrackList& cleanedTracks, Session& session)
{
    // The SafePointer lets a rename that arrives after the cleaned-track list is gone still rename
    // the cue in the session. The session is captured by reference, so it must outlive the table's
    // callbacks.
    juce::Component::SafePointer<GatedTrackList> list (&cleanedTracks);
    table.onRename = [&session, list] (juce::String cueId, juce::String name) {
        // The list's rows are touched only when the session accepts the rename, and repainted only
        // when one of them changed. The table gets the session's answer.
        const bool renamed = session.renameGroup (cueId, name);
        if (renamed && list != nullptr)
        {
            bool changed = false;
            for (auto& row : list->getRowsForEditing())
                if (row.cueId == cueId && row.cueName != name)
                {
                    row.cueName = name;
                    changed = true;
                }
            if (changed)
                list->repaint();
        }
        return renamed;
    };
    // Inclusion and trim go straight to the session.
    table.onIncludedChanged = [&session] (juce::String cueId, bool included) {
        session.setGroupIncluded (cueId, included);
    };
    table.onTrimChanged = [&session] (juce::String cueId, double seconds) { session.setGroupTrim (cueId, seconds); };
}

} // namespace brenlow::ui
