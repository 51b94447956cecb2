// The export step's "Report" section: the analysis summary, the cue table and
// the cleaned-track list, and how the list meets the cleaned audition and the
// render bar's list buttons.
#include "ui/pages/export/ExportPage.h"

#include "ui/AppState.h"
#include "ui/pages/export/AnalysisSummary.h"
#include "ui/pages/export/CueResultList.h"
#include "ui/pages/export/ExportPageContent.h"
#include "ui/pages/export/GatedTrackList.h"

namespace brenlow::ui
{

// Hooks the page-owned cue table and cleaned-track list into the content, the cleaned audition and
// the render bar. Every callback set here captures this page, so none may run after the page is
// gone.
void ExportPage::wireAnalysisViews()
{
    content->analysisText.text = readyForAnalysisText();

    // The height is recomputed from the current entry count on every layout, so the table grows or
    // shrinks after each setEntries once the content lays out again.
    content->attachCueTable (cueTable.get(), [this] { return CueResultList::heightFor ((int) cueTable->getEntries().size()); });
    // The content passes the width it offers, but the list's own preferred height is used as it
    // is.
    content->attachCleanedList (cleanedList.get(), [this] (int) { return cleanedList->getPreferredHeight(); });
    connectCueTable (*cueTable, *cleanedList, appState.session);

    // A row whose file has gone since the analysis plays nothing.
    const auto rowFile = [this] (int row) -> const GatedTrackList::Row*
    {
        const auto& rows = cleanedList->getRows();
        // Out-of-range rows and rows whose file no longer exists both give nullptr, so the
        // audition callbacks below do nothing for them.
        if (row < 0 || (size_t) row >= rows.size() || ! rows[(size_t) row].file.existsAsFile())
            return nullptr;
        return &rows[(size_t) row];
    };

    cleanedList->onToggleRow = [this, rowFile] (int row, double second)
    {
        if (const auto* r = rowFile (row))
            cleanedAudition->toggleRow (r->file, r->fileName, second);
    };
    cleanedList->onPlayRowAt = [this, rowFile] (int row, double second)
    {
        // Seeking needs a known length; a row with zero or negative duration is ignored.
        if (const auto* r = rowFile (row); r != nullptr && r->durationSeconds > 0.0)
            cleanedAudition->playRowAt (r->file, r->fileName, second, r->durationSeconds);
    };
    cleanedList->isRowPlaying = [this] (int row)
    {
        const auto& rows = cleanedList->getRows();
        return row >= 0 && (size_t) row < rows.size() && cleanedAudition->isPlaying (rows[(size_t) row].file);
    };
    cleanedList->rowPlayhead = [this] (int row)
    {
        const auto& rows = cleanedList->getRows();
        // -1.0 marks a row outside the list.
        return row >= 0 && (size_t) row < rows.size() ? cleanedAudition->playhead (rows[(size_t) row].file) : -1.0;
    };
    cleanedList->onToggleAudition = [this] { toggleAudition(); };
    cleanedList->onLayoutChanged = [this] { layOutContent(); };
    // The audition reaches the list back through this page's List overrides (isListShown,
    // playFirstRow, playingRow, skipWithin, repaintRows).
    cleanedAudition->setList (this);

    renderBar.zoomInButton.onClick = [this] { cleanedList->zoomIn(); };
    renderBar.zoomOutButton.onClick = [this] { cleanedList->zoomOut(); };
    renderBar.wholeTakeButton.onClick = [this] { cleanedList->showWholeTake(); };
    renderBar.tallerButton.onClick = [this] { cleanedList->makeTaller(); };
    renderBar.shorterButton.onClick = [this] { cleanedList->makeShorter(); };
    // Hidden until showAnalysis finds the cleaned list visible.
    renderBar.setListButtonsVisible (false);

    // Detail envelopes follow the rows that scroll into view.
    viewport.getVerticalScrollBar().addListener (this);
}

void ExportPage::showAnalysis (const BatchReport& report)
{
    const auto& session = appState.session;
    auto& summary = content->analysisText;
    const auto text = analysisSummaryText (report, session);
    // Repaints only when the summary text actually changed.
    if (summary.text != text)
    {
        summary.text = text;
        summary.repaint();
    }

    cueTable->setEntries (cueEntriesFor (session, report));
    cleanedList->setRows (gatedRowsFor (report));
    // The buttons follow the list's visibility once its new rows are set.
    renderBar.setListButtonsVisible (cleanedList->isVisible());
    // Lays out before scrolling so reportTop and the content height are current.
    layOutContent();
    scrollToReport();
}

void ExportPage::clearAnalysisViews()
{
    cueTable->setEntries ({});
    cleanedList->setRows ({});
    renderBar.setListButtonsVisible (false);
    // Nothing left to invite an export with.
    renderBar.renderButton.setPulsing (false);
}

void ExportPage::scrollToReport()
{
    // The view never scrolls past the content's end. For example, with a content height of 2000
    // and a visible height of 800, lowest is 1200; a reportTop of 900 gives position 888, and a
    // reportTop of 1500 gives 1200.
    const auto lowest = juce::jmax (0, content->getHeight() - viewport.getMaximumVisibleHeight());
    viewport.setViewPosition (0, juce::jmin (lowest, juce::jmax (0, content->reportTop - 12)));
}

bool ExportPage::isListShown() const
{
    return cleanedList->isVisible();
}

void ExportPage::playFirstRow()
{
    cleanedList->playFirstRow();
}

int ExportPage::playingRow() const
{
    // Linear scan; returns the first row whose file the audition plays, or -1 when none does.
    const auto& rows = cleanedList->getRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (cleanedAudition->isPlaying (rows[i].file))
            return (int) i;
    return -1;
}

bool ExportPage::skipWithin (int row, bool forward)
{
    const auto& rows = cleanedList->getRows();
    // Rows outside the list cannot skip.
    if (row < 0 || (size_t) row >= rows.size())
        return false;
    return cleanedList->skipWithin (rows[(size_t) row], forward);
}

void ExportPage::repaintRows()
{
    cleanedList->repaint();
}

void ExportPage::scrollBarMoved (juce::ScrollBar*, double)
{
    // Lets the list update the rows that scrolled into view.
    cleanedList->viewScrolled();
}

} // namespace brenlow::ui
