/*
 * Renders the export step's report section after a real analysis and writes three screenshots of
 * it. The first shows the cue table with one cue trimmed and one excluded. The second shows the
 * cleaned tracks with one playing, and the third the same tracks zoomed in. ReportSection stacks
 * the summary, cue table and cleaned-track list and returns the height they need, which sizes it
 * inside a viewport scrolled between shots.
 */
#include "ExportAnalysisTestSupport.h"
#include "ExportControlsTestSupport.h"
#include "GuiTestSupport.h"

#include "ui/pages/export/AnalysisSummary.h"
#include "ui/widgets/TextBlock.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

namespace brenlow::ui::test
{
namespace
{
// The report section as the export step stacks it: the summary, the cue
// table and the cleaned tracks, in a scrolling 1360 x 860 panel.
struct ReportSection : juce::Component
{
    ReportSection()
    {
        addAndMakeVisible (summary);
        summary.lineSpacing = 1.5f;
        summary.text = readyForAnalysisText();
        // The table and list start hidden; layOut places each only once it is visible.
        addChildComponent (table);
        addChildComponent (cleaned);
    }

    // Returns the total height: 16 px margins, a gap of 16 px after the summary and 12 after the
    // table, and no space for hidden parts. The cleaned list is inset only 4 px at the sides.
    int layOut (int width)
    {
        int y = 16;
        summary.setBounds (16, y, width - 32, summary.getPreferredHeight (2));
        y = summary.getBottom() + 16;
        if (table.isVisible())
        {
            table.setBounds (16, y, width - 32, CueResultList::heightFor ((int) table.getEntries().size()));
            y = table.getBottom() + 12;
        }
        if (cleaned.isVisible())
        {
            cleaned.setBounds (4, y, width - 8, cleaned.getPreferredHeight());
            y = cleaned.getBottom();
        }
        return y + 16;
    }

    void paint (juce::Graphics& g) override { g.fillAll (detail::activePalette.panelBackground); }

    TextBlock summary;
    CueResultList table;
    GatedTrackList cleaned;
};
} // namespace

TEST (ExportAnalysisScreenshot, CueTableAndCleanedTracksAfterAnAnalysis)
{
    ScopedDefaultPalette palette;
    AnalysisFixture fixture;
    fixture.writeCues (true);
    fixture.importAll();
    const auto report = fixture.analyse();

    ReportSection section;
    // The table and list are linked to the session before entries are set, so a click in the table
    // reaches the session, as the final expectation checks.
    connectCueTable (section.table, section.cleaned, fixture.session);
    section.summary.text = analysisSummaryText (report, fixture.session);
    section.table.setEntries (cueEntriesFor (fixture.session, report));
    section.cleaned.setRows (gatedRowsFor (report));

    juce::Viewport viewport;
    viewport.setScrollBarsShown (true, false);
    // With false the viewport does not own the section; the section is declared first, so it
    // outlives the viewport.
    viewport.setViewedComponent (&section, false);
    // The width leaves room for the vertical scroll bar, and the height is what layOut needs at
    // that width.
    section.setSize (1360 - viewport.getScrollBarThickness(), section.layOut (1360 - viewport.getScrollBarThickness()));
    ScopedWindow window (viewport, { 0, 0, 1360, 860 });

    // A user left one cue out and cut the start of another.
    section.table.setTrim (0, section.table.getEntries()[0].leadingSilence - 0.1);
    // After the first cue is trimmed to 0.1 s short of its leading silence, this click near the
    // left edge of the row at rowTop(1) is what leaves entries[1] excluded at the end.
    exportClickAt (section.table, { 10, CueResultList::rowTop (1) + 17 });
    // The pointer is left over the name column of the next row when the shot is taken.
    exportMoveTo (section.table, { section.table.columns().nameX + 20, CueResultList::rowTop (2) + 17 });
    pump (100);
    exportScreenshot (viewport, "export-cue-table.png");

    // The cleaned tracks, one playing, then zoomed in on the first seconds.
    section.cleaned.isRowPlaying = [] (int row) { return row == 1; };
    section.cleaned.rowPlayhead = [] (int row) { return row == 1 ? 0.42 : -1.0; };
    // Scrolls so that the cleaned list sits 8 px below the top of the view.
    viewport.setViewPosition (0, section.cleaned.getY() - 8);
    pump (100);
    exportScreenshot (viewport, "export-cleaned-tracks.png");

    section.cleaned.zoomIn();
    section.cleaned.zoomIn();
    section.cleaned.zoomIn();
    section.cleaned.viewScrolled();
    // The shot waits until every detail row has an envelope, giving up after 10000.
    pumpUntil (
        [&] {
            for (const auto& d : section.cleaned.getDetails())
                if (d.envelope.isEmpty())
                    return false;
            return true;
        },
        10000);
    pump (200);
    exportScreenshot (viewport, "export-cleaned-tracks-zoomed.png");

    EXPECT_FALSE (fixture.session.findGroup (section.table.getEntries()[1].cueId)->included);
}
} // namespace brenlow::ui::test
