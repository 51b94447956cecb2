#pragma once

// The "Levels & Export" step: the export settings, level analysis and render.

#include "core/render/RenderJob.h"
#include "core/render/RenderPlan.h"
#include "core/model/Session.h"
#include "ui/pages/export/CleanedTrackAudition.h"
#include "ui/pages/export/NameVocabulary.h"
#include "ui/pages/export/RenderBar.h"
#include "ui/pages/export/SettingsBlocks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brenlow::ui
{
class AppState;
class CueResultList;
class GatedTrackList;

// Wizard step 4, "Levels & Export": the export settings, level analysis
// and the render.
class ExportPage : public juce::Component,
                   private juce::Timer,
                   private Session::Listener,
                   private juce::ScrollBar::Listener,
                   private CleanedTrackAudition::List
{
public:
    explicit ExportPage (AppState& state);
    ~ExportPage() override;

    // Called on the message thread after an export's report was stored
    // (also when some cues failed); never after a cancelled export.
    std::function<void()> onExportFinished;

    // True while a level analysis or an export runs.
    bool isRendering() const;

    // Stops the audition, or auditions the current cleaned-track copy.
    void toggleAudition();

    // Moves a cleaned-track audition to the next (forward) or previous
    // cleaned span; false when nothing of the list plays or no span is left.
    bool skipAudition (bool forward);

    // Forgets the stored block arrangement and column widths and puts every
    // settings block back in its default place.
    void resetBlockArrangement();

    void resized() override;
    void paint (juce::Graphics&) override;

    // The scrolling content with the blocks in columns, and the pieces of
    // its layout (defined in export/ExportPageContent.h).
    class Content;
    class BlockHandle;
    class ColumnSplitter;

    Content& getContent() noexcept { return *content; }
    // The cleaned-track list plays its rows through this.
    CleanedTrackAudition& getCleanedAudition() noexcept { return *cleanedAudition; }
    RenderBar& getRenderBar() noexcept { return renderBar; }
    // The analysis views in the "Report" section.
    CueResultList& getCueTable() noexcept { return *cueTable; }
    GatedTrackList& getCleanedList() noexcept { return *cleanedList; }

    // Fills the summary text, the cue table and the cleaned-track list from
    // a finished analysis or export, and scrolls to them.
    void showAnalysis (const BatchReport& report);
    // Shows the "Report" header near the top of the visible area.
    void scrollToReport();

    // Saves the session preset into the library, asking for a name of its
    // own when it is built in.
    void savePresetFromHere();

    // The render bar's actions.
    void runAnalysis();
    void startExport();
    void cancelExport();
    void chooseOutputFolder();

private:
    void pullFromPreset();
    void pushToPreset();
    void layOutContent();

    void refreshDependentControls();
    void refreshPresetStrip();
    void refreshNamingPreview();
    void refreshValidation();
    void refreshDeferred();

    RenderPlanner::BatchResult buildPlan (bool analysis) const;
    void showBlockingIssues (const ValidationResult& issues, std::function<void()> proceed);
    void startJob (std::vector<RenderRequest> requests, bool analysis);
    void runFinished (BatchReport report, bool analysis);
    void setBusy (bool busy);
    void showRunProgress();

    void loadBlockArrangement();
    void loadColumnWidths();
    void saveBlockArrangement (const juce::String& text);
    void saveColumnWidths (const juce::String& text);
    void storeSetting (const juce::String& key, const juce::String& value);
    void presetSaved (const juce::String& newId, const juce::String& savedId);

    void loadVocabulary();
    void applyVocabulary();
    void addToVocabulary (const juce::String& word);
    void removeFromVocabulary (const juce::String& word);

    void wireAnalysisViews();
    void clearAnalysisViews();

    // The cleaned-track list as the audition sees it.
    bool isListShown() const override;
    void playFirstRow() override;
    int playingRow() const override;
    bool skipWithin (int row, bool forward) override;
    void repaintRows() override;

    void scrollBarMoved (juce::ScrollBar*, double) override;

    void timerCallback() override;
    void sessionTracksChanged() override;
    void sessionAssignmentsChanged() override;
    void sessionPresetChanged() override;

    AppState& appState;
    ExportSettingsControls controls;
    // Children of the content, so they outlive it.
    std::unique_ptr<CueResultList> cueTable;
    std::unique_ptr<GatedTrackList> cleanedList;
    std::unique_ptr<Content> content;
    RenderBar renderBar;
    juce::Viewport viewport;
    NameVocabulary vocabulary;
    std::unique_ptr<CleanedTrackAudition> cleanedAudition;
    std::unique_ptr<RenderJob> renderJob;
    bool analysisRunning = false;
    bool exportRunning = false;
    bool pushInProgress = false;
    // Session notifications and pushes only set this; the timer refreshes
    // the preview, the validation and the strip once per tick.
    bool refreshPending = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportPage)
};

} // namespace brenlow::ui
