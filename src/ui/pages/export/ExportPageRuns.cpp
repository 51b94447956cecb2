// The export step's runs: planning, the level analysis and the export on a
// render thread, their progress, cancelling, and the export folder.
#include "ui/pages/export/ExportPage.h"

#include "core/fs/SafePath.h"
#include "ui/AppState.h"
#include "ui/AsyncDialogs.h"
#include "ui/pages/export/ExportPageContent.h"

namespace brenlow::ui
{

// Builds the batch from the session's current preset, tracks and groups and the chosen output
// folder. The flag tells the planner whether this is the level analysis or the real export, and
// the result carries both the requests and the validation found while planning.
RenderPlanner::BatchResult ExportPage::buildPlan (bool analysis) const
{
    const auto& session = appState.session;
    const auto preset = session.getPreset();
    return RenderPlanner::buildBatch (preset, session.getTracks(), session.getGroups(), appState.outputFolder, analysis);
}

void ExportPage::runAnalysis()
{
    // Only one run at a time: a second press while an analysis or export runs is ignored.
    if (isRendering())
        return;

    const auto plan = buildPlan (true);
    if (! plan.validation.errors.isEmpty())
    {
        // Warnings never stop an analysis; errors are shown where its result
        // would be.
        const auto text = "Cannot analyse:\n" + plan.validation.errors.joinIntoString ("\n");
        auto& summary = content->analysisText;
        // The text is only replaced when it differs, so pressing Analyse again with the same
        // errors does not repaint the summary.
        if (summary.text != text)
        {
            summary.text = text;
            summary.repaint();
        }
        // Old analysis views are cleared so they cannot be read as the result of the current
        // settings.
        clearAnalysisViews();
        layOutContent();
        return;
    }

    // An analysis sends only the requests to the job and skips the warning dialog an export goes
    // through.
    std::vector<RenderRequest> requests;
    for (const auto& result : plan.results)
        requests.push_back (result.request);
    startJob (std::move (requests), true);
}

void ExportPage::startExport()
{
    if (isRendering())
        return;

    // Choosing a folder does not start the export; the user starts it again.
    if (appState.outputFolder == juce::File())
    {
        chooseOutputFolder();
        return;
    }

    const auto plan = buildPlan (false);
    std::vector<RenderRequest> requests;
    for (const auto& result : plan.results)
        requests.push_back (result.request);

    // The requests are moved into a callback that may run later, after a dialog. The SafePointer
    // and the second isRendering check keep a closed page, or a page where a run started
    // meanwhile, from starting a job.
    juce::Component::SafePointer<ExportPage> page (this);
    showBlockingIssues (plan.validation, [page, requests = std::move (requests)]
                        {
                            if (page != nullptr && ! page->isRendering())
                                page->startJob (requests, false);
                        });
}

void ExportPage::showBlockingIssues (const ValidationResult& issues, std::function<void()> proceed)
{
    // Errors always stop here with a notice, and proceed is dropped. With no warnings, proceed
    // runs at once, before this method returns; otherwise it runs only if the user answers yes.
    if (! issues.errors.isEmpty())
    {
        dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The export cannot start",
                             issues.errors.joinIntoString ("\n"), this);
        return;
    }
    if (issues.warnings.isEmpty())
    {
        proceed();
        return;
    }
    dialogs::askYesNo (juce::MessageBoxIconType::QuestionIcon, "Continue with these warnings?",
                       issues.warnings.joinIntoString ("\n"), this,
                       [proceed = std::move (proceed)] (bool yes)
                       {
                           if (yes)
                               proceed();
                       });
}

void ExportPage::startJob (std::vector<RenderRequest> requests, bool analysis)
{
    (analysis ? analysisRunning : exportRunning) = true;
    // The running flag is set before the page turns busy and before refreshValidation, so both see
    // a run in progress. The bar is reset so it starts from empty.
    setBusy (true);
    renderBar.phaseBar.reset();
    renderBar.phaseBar.repaint();
    renderBar.cancelButton.setEnabled (true);
    refreshValidation();

    // Made here, on the message thread, so the result finds the page only
    // while it still exists.
    juce::Component::SafePointer<ExportPage> page (this);
    renderJob = std::make_unique<RenderJob>();
    // The finish callback moves the report to the message thread with callAsync, so runFinished
    // and the UI it touches run there.
    const auto started = renderJob->start (std::move (requests), [page, analysis] (const BatchReport& report)
    {
        juce::MessageManager::callAsync ([page, analysis, report]
                                         {
                                             if (page != nullptr)
                                                 page->runFinished (report, analysis);
                                         });
    });

    // When the job cannot start, the run finishes at once with a default report, so the flag, busy
    // state and cancel button are put back.
    if (! started)
        runFinished ({}, analysis);
}

void ExportPage::runFinished (BatchReport report, bool analysis)
{
    (analysis ? analysisRunning : exportRunning) = false;
    setBusy (false);
    renderBar.cancelButton.setEnabled (false);

    auto& bar = renderBar.phaseBar;
    // A cancelled run leaves nothing behind: segments and fraction are cleared, and no report is
    // stored or shown.
    if (report.cancelled)
    {
        bar.setStatus (analysis ? "Analysis cancelled." : "Export cancelled.");
        bar.segments.clear();
        bar.fraction = 0.0;
        bar.repaint();
        refreshValidation();
        return;
    }

    if (! analysis)
    {
        // The bar is forced full and its last segment stretched to at least 1.0, so it reads
        // complete even if the last progress poll came before the end. Only an export's report is
        // stored and fires onExportFinished.
        bar.fraction = 1.0;
        if (! bar.segments.empty())
            bar.segments.back().end = juce::jmax (1.0, bar.segments.back().end);
        bar.repaint();
        appState.setLastReport (report);
    }
    showAnalysis (report);
    refreshValidation();
    if (! analysis && onExportFinished)
        onExportFinished();
}

void ExportPage::setBusy (bool busy)
{
    // A run reads the files the audition would play, and the settings stay
    // as they are while it reads them.
    if (busy)
        appState.preview.stop();
    content->setEnabled (! busy);
}

void ExportPage::showRunProgress()
{
    if (renderJob == nullptr)
        return;

    const auto progress = renderJob->getProgress();
    auto& bar = renderBar.phaseBar;
    bar.advance (progress.fraction, progress.phase);
    bar.repaint();

    // While the thread runs, the status follows the job's message. Afterwards it is replaced only
    // when no run is flagged, which leaves it alone until runFinished arrives through callAsync.
    if (renderJob->isThreadRunning())
    {
        bar.setStatus (progress.message);
        return;
    }

    // A cancelled run keeps its "cancelled" text until the next run starts.
    if (! analysisRunning && ! exportRunning && ! bar.status.endsWith (" cancelled."))
        bar.setStatus (appState.hasLastReport ? "Last render finished." : juce::String());
}

void ExportPage::cancelExport()
{
    // This only asks the job to stop; flags and controls change when its report comes back through
    // runFinished.
    if (renderJob != nullptr)
        renderJob->cancel();
}

void ExportPage::chooseOutputFolder()
{
    const auto start = appState.outputFolder != juce::File()
                           ? appState.outputFolder
                           : juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    juce::Component::SafePointer<ExportPage> page (this);
    dialogs::choose ("Choose the export folder", start, {},
                     juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                     [page] (const juce::Array<juce::File>& chosen)
                     {
                         if (page == nullptr || chosen.isEmpty())
                             return;
                         const auto folder = chosen.getFirst();
                         juce::String error;
                         // The folder is created if needed before it is stored. On failure, the
                         // reason is shown and the previous folder stays.
                         if (! paths::createOutputDirectory (folder, error))
                         {
                             dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "That folder cannot be used",
                                                  error, page.getComponent());
                             return;
                         }
                         // Validation is refreshed because the plan takes the output folder as
                         // input.
                         page->appState.setOutputFolder (folder);
                         page->renderBar.setFolder (folder);
                         page->refreshValidation();
                     });
}

} // namespace brenlow::ui
