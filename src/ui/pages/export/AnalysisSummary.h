#pragma once

// Turning a finished analysis or export into what the export step's
// "Report" section shows, and the cue table's edits into the session.

#include "core/render/RenderReport.h"
#include "core/model/Session.h"
#include "ui/pages/export/CueResultList.h"
#include "ui/pages/export/GatedTrackList.h"

#include <vector>

namespace brenlow::ui
{

// What the Report section shows before the first analysis.
juce::String readyForAnalysisText();

// The plain-text summary of an analysis or an export, labels padded so that
// the values line up in a monospaced font.
juce::String analysisSummaryText (const BatchReport& report, const Session& session);

// One entry per cue of the session that holds tracks, in session order, with
// the measured values of the cue's render report when the batch has one.
std::vector<CueResultList::Entry> cueEntriesFor (const Session& session, const BatchReport& report);

// Every cleaned track of every cue report, cue by cue in report order.
std::vector<GatedTrackList::Row> gatedRowsFor (const BatchReport& report);

// Writes the cue table's edits into the session's cues: included, name (also
// shown by the cleaned-track rows of that cue) and the cut at the start.
void connectCueTable (CueResultList& table, GatedTrackList& cleanedTracks, Session& session);

} // namespace brenlow::ui
