// The export step's frame: its children and their wiring, the stored block
// arrangement and column widths, layout, the preset's settings pulled into
// the blocks and pushed back, saving the preset, the name vocabulary and the
// timer that follows the session.
#include "ui/pages/export/ExportPage.h"

#include "core/render/RenderPlan.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/DesktopActions.h"
#include "ui/NamePrompt.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"
#include "ui/pages/export/AnalysisSummary.h"
#include "ui/pages/export/CueResultList.h"
#include "ui/pages/export/ExportPageContent.h"
#include "ui/pages/export/GatedTrackList.h"
#include "ui/pages/export/NamingPreview.h"

namespace brenlow::ui
{
namespace
{
// These settings keys hold the block arrangement as "name:column" lines and the column widths as
// comma-separated fractions.
const juce::String blockColumnsKey = "exportBlockColumns";
const juce::String columnWidthsKey = "exportColumnWidths";

// Only these names are accepted when a stored arrangement is loaded; a line naming any other block
// is dropped.
const juce::StringArray blockNames { "naming", "namingRules", "cues", "cleanup", "rules", "formats", "headroom" };

constexpr int renderBarHeight = 96;
// Content is never laid out narrower than this, even when the viewport is narrower.
constexpr int minimumContentWidth = 880;

// Returns true only for a non-empty string of decimal digits. An empty string or "-1" gives false.
bool isDigitsOnly (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789");
}
} // namespace

// ---------------------------------------------------------------------------

ExportPage::ExportPage (AppState& state)
    : appState (state),
      cueTable (std::make_unique<CueResultList>()),
      cleanedList (std::make_unique<GatedTrackList>()),
      content (std::make_unique<Content> (controls))
{
    addAndMakeVisible (viewport);
    addAndMakeVisible (renderBar);
    // Passing false means the viewport does not delete content, which the unique_ptr member owns.
    // The destructor detaches it before that member goes.
    viewport.setViewedComponent (content.get(), false);
    // Only the vertical scroll bar is shown.
    viewport.setScrollBarsShown (true, false);

    renderBar.savePresetButton.setTooltip (
        "Keep the formats, naming, headroom and cue rules in the preset. Next delivery for this publisher starts here.");
    renderBar.savePresetButton.onClick = [this] { savePresetFromHere(); };
    renderBar.analyseButton.onClick = [this] { runAnalysis(); };
    renderBar.renderButton.onClick = [this] { startExport(); };
    renderBar.cancelButton.onClick = [this] { cancelExport(); };
    renderBar.chooseFolderButton.onClick = [this] { chooseOutputFolder(); };
    renderBar.openFolderButton.onClick = [this]
    {
        if (appState.outputFolder.isDirectory())
            openFolderContents (appState.outputFolder, this);
    };

    // Every control edit is pushed into the session's preset at once, not on a timer tick.
    controls.onEdited = [this] { pushToPreset(); };
    controls.formats.exportFolder = [this] { return appState.outputFolder; };
    controls.naming.stemEditor.onWordAdded = [this] (const juce::String& word) { addToVocabulary (word); };
    controls.naming.stemEditor.onWordForgotten = [this] (const juce::String& word) { removeFromVocabulary (word); };

    // The gate and the sample rate are fetched through lambdas on each use, so the audition
    // follows later preset edits.
    cleanedAudition = std::make_unique<CleanedTrackAudition> (
        appState.preview, [this] { return appState.session.getPreset().exportSettings.silenceGate; },
        [this] { return appState.session.getPreset().exportSettings.masterSampleRate; });
    cleanedAudition->onStatus = [this] (const juce::String& text) { renderBar.phaseBar.setStatus (text); };
    wireAnalysisViews();

    content->onArrangementChanged = [this] (const juce::String& text) { saveBlockArrangement (text); };
    content->onColumnWidthsChanged = [this] (const juce::String& text) { saveColumnWidths (text); };
    content->onLayoutChanged = [this] { layOutContent(); };
    loadBlockArrangement();
    loadColumnWidths();

    loadVocabulary();
    // The session listener, the first pull and the 10 Hz timer (one tick per 100 ms) all start
    // after the children and callbacks are wired.
    appState.session.addListener (this);
    pullFromPreset();
    refreshDeferred();
    startTimerHz (10);
}

ExportPage::~ExportPage()
{
    // The timer and listeners are stopped before the render job and the audition are released, so
    // no callback reaches a half-destroyed page.
    stopTimer();
    viewport.getVerticalScrollBar().removeListener (this);
    appState.session.removeListener (this);
    // Ends a running render: the job stops between files and waits for its
    // thread, so nothing is left half-written.
    renderJob.reset();
    cleanedAudition.reset();
    viewport.setViewedComponent (nullptr, false);
}

bool ExportPage::isRendering() const
{
    // Returns false both when no job exists and when its thread has finished.
    return renderJob != nullptr && renderJob->isThreadRunning();
}

void ExportPage::toggleAudition()
{
    cleanedAudition->toggleAudition();
}

bool ExportPage::skipAudition (bool forward)
{
    return cleanedAudition->skipAudition (forward);
}

// Empties both the stored strings and the live arrangement and widths, so the next load also finds
// nothing.
void ExportPage::resetBlockArrangement()
{
    saveBlockArrangement ({});
    content->setArrangement ({});
    saveColumnWidths ({});
    content->clearColumnWidths();
}

void ExportPage::storeSetting (const juce::String& key, const juce::String& value)
{
    // With no settings object the value is not kept, yet saveSettings is still called.
    if (appState.settings != nullptr)
        appState.settings->setValue (key, value);
    // Layout choices are written at once, not on the file's delayed save.
    appState.saveSettings();
}

void ExportPage::saveBlockArrangement (const juce::String& text)
{
    storeSetting (blockColumnsKey, text);
}

void ExportPage::saveColumnWidths (const juce::String& text)
{
    storeSetting (columnWidthsKey, text);
}

void ExportPage::loadBlockArrangement()
{
    // The stored text is empty when no settings object exists, so nothing is kept.
    const auto stored = appState.settings != nullptr ? appState.settings->getValue (blockColumnsKey) : juce::String();

    // Only well-formed lines survive: a known block once, with a column
    // number, and a column count of at most two digits.
    juce::StringArray kept, seen;
    for (const auto& line : juce::StringArray::fromLines (stored))
    {
        // The name is taken before the first colon and the value after the last. "cues:02" becomes
        // "cues:2", while "a:b:3" reads name "a" and value "3".
        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        const auto value = line.fromLastOccurrenceOf (":", false, false).trim();
        if (name == "@columns")
        {
            // "@columns:3" is kept, but "@columns:100" is dropped (three digits) and so is
            // "@columns:" (empty value).
            if (isDigitsOnly (value) && value.length() <= 2)
                kept.add ("@columns:" + juce::String (value.getIntValue()));
        }
        else if (blockNames.contains (name) && ! seen.contains (name) && isDigitsOnly (value))
        {
            seen.add (name);
            kept.add (name + ":" + juce::String (value.getIntValue()));
        }
    }
    content->setArrangement (kept.joinIntoString ("\r\n"));
}

void ExportPage::loadColumnWidths()
{
    const auto stored = appState.settings != nullptr ? appState.settings->getValue (columnWidthsKey) : juce::String();
    // Splits on commas only, so "0.5, 0.5" yields two trimmed tokens.
    auto tokens = juce::StringArray::fromTokens (stored, ",", {});
    tokens.trim();

    std::vector<double> fractions;
    double sum = 0.0;
    for (const auto& token : tokens)
    {
        const auto value = token.getDoubleValue();
        // Any token outside 0.02 to 0.98 rejects the whole list and keeps the current widths. A
        // non-numeric token reads as 0 and is rejected.
        if (value > 0.98 || value < 0.02)
            return;
        fractions.push_back (value);
        sum += value;
    }
    // Needs 2 to 4 fractions summing to 1 within 0.02. "0.5,0.5" passes; "0.3,0.3" (sum 0.6) and
    // an empty string (no fractions) are rejected.
    if (fractions.size() < 2 || fractions.size() > 4 || std::abs (sum - 1.0) > 0.02)
        return;
    content->setColumnWidths (std::move (fractions));
}

void ExportPage::paint (juce::Graphics& g)
{
    g.fillAll (detail::activePalette.windowBackground);
}

void ExportPage::resized()
{
    auto area = getLocalBounds();
    // The render bar takes 96 px at the bottom and the viewport takes the rest.
    renderBar.setBounds (sliceBottom (area, renderBarHeight));
    viewport.setBounds (area);
    layOutContent();
}

void ExportPage::layOutContent()
{
    // Sized very tall first so every block lays out, then to what it needs.
    const auto width = juce::jmax (minimumContentWidth, viewport.getMaximumVisibleWidth());
    content->setSize (width, 32768);
    // contentHeight is read after the tall pass has laid the blocks out.
    content->setSize (width, content->contentHeight);
}

void ExportPage::pullFromPreset()
{
    const auto& preset = appState.session.getPreset();
    controls.pullFrom (preset);
    renderBar.setFolder (appState.outputFolder);
    refreshDependentControls();
    // The rest of the refresh waits for the next timer tick.
    refreshPending = true;
    layOutContent();
}

void ExportPage::refreshDependentControls()
{
    controls.refreshDependents (appState.session.getPreset().exportSettings);
}

void ExportPage::refreshPresetStrip()
{
    const auto& preset = appState.session.getPreset();
    // Always enabled for a built-in preset, since saving then asks for a new name. For other
    // presets it is enabled only with unsaved changes.
    renderBar.savePresetButton.setEnabled (preset.isBuiltIn || appState.hasUnsavedPresetChanges());
}

void ExportPage::refreshNamingPreview()
{
    const auto& session = appState.session;
    // A track or an assignment can add lines to the preview without any
    // other change that lays the blocks out.
    if (controls.showSession (session.getPreset(), session.getTracks(), session.getGroups()))
        layOutContent();
}

void ExportPage::refreshValidation()
{
    const auto& session = appState.session;
    const auto batch = RenderPlanner::buildBatch (session.getPreset(), session.getTracks(), session.getGroups(),
                                                  appState.outputFolder, true);

    juce::StringArray lines;
    // The prefixes are padded to the same width so the messages line up.
    for (const auto& error : batch.validation.errors)
        lines.add ("ERROR    " + error);
    for (const auto& warning : batch.validation.warnings)
        lines.add ("warning  " + warning);

    auto& label = content->issuesLabel;
    const auto& palette = detail::activePalette;
    // Any error turns the whole label red; warnings alone keep the secondary colour.
    const auto colour = batch.validation.errors.isEmpty() ? palette.textSecondary : palette.bad;
    const auto text = lines.joinIntoString ("\n");
    // The new text's height is measured on a temporary label, so a relayout happens only when the
    // text's line count changes the block height.
    const auto heightChanges = Content::textBlockHeight (label, 1)
                               != Content::textBlockHeight (juce::Label ({}, text), 1);
    // With identical text and colour nothing is touched, so a tick that finds no change neither
    // repaints nor relays out.
    if (label.getText() != text || label.findColour (juce::Label::textColourId) != colour)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, colour);
        if (heightChanges)
            layOutContent();
    }

    // Both buttons stay off with no tracks, or while an analysis or an export runs.
    const auto canRun = ! session.getTracks().empty() && ! analysisRunning && ! exportRunning;
    renderBar.analyseButton.setEnabled (canRun);
    renderBar.renderButton.setEnabled (canRun);
    // The render button invites the export once an analysis shows its cues.
    renderBar.renderButton.setPulsing (canRun && cueTable->isVisible());
}

void ExportPage::refreshDeferred()
{
    refreshPresetStrip();
    refreshNamingPreview();
    refreshValidation();
}

void ExportPage::savePresetFromHere()
{
    auto preset = appState.session.getPreset();
    // The name prompt answers later, so the save lambda holds a SafePointer and does nothing if
    // the page is gone by then.
    juce::Component::SafePointer<ExportPage> page (this);

    const auto save = [page] (Preset copy, const juce::String& newName)
    {
        if (page == nullptr)
            return;
        auto& store = *page->appState.presetStore;
        juce::String newId, error;
        bool saved = false;
        // A name means saveAs, which fills newId. A plain save leaves newId empty, and presetSaved
        // uses that to tell the two cases apart.
        if (newName.isNotEmpty())
        {
            saved = store.saveAs (copy, newName, copy.kind, newId, error);
        }
        else
        {
            // The library gives a preset without an id a new one without
            // saying which; giving it here lets the page follow it.
            if (copy.id.trim().isEmpty())
                copy.id = Preset::makeId();
            saved = store.save (copy, error);
        }

        if (! saved)
        {
            dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The preset was not saved", error, page.getComponent());
            return;
        }
        page->presetSaved (newId, copy.id);
    };

    // A user preset is saved in place at once, with no prompt.
    if (! preset.isBuiltIn)
    {
        save (preset, {});
        return;
    }

    NamePromptText prompt;
    prompt.title = "Save as a new preset";
    prompt.message = "'" + preset.name + "' is built in and cannot be changed.\nGive these settings a name of their own:";
    prompt.initialName = preset.name + " (edited)";
    prompt.confirmButton = "Save";
    askForName (prompt, this, [save, preset] (int result, const juce::String& name)
                {
                    // Result 1 is the confirm button; a name that is blank after trimming is
                    // ignored.
                    if (result == 1 && name.trim().isNotEmpty())
                        save (preset, name.trim());
                });
}

void ExportPage::presetSaved (const juce::String& newId, const juce::String& savedId)
{
    auto& session = appState.session;
    // A non-empty newId means a new preset was created and becomes the current one.
    if (newId.isNotEmpty())
    {
        appState.presetId = newId;
        // The copy's stems have new ids; every track follows its stem, with
        // manual choices and locks.
        if (auto loaded = appState.presetStore->load (newId); loaded.ok)
            session.adoptSavedCopy (std::move (loaded.preset));
    }
    else
    {
        appState.presetId = savedId;
        // The session preset is updated only when the saved id differs, such as when an id was
        // just generated for it.
        if (session.getPreset().id != savedId)
        {
            auto withId = session.getPreset();
            withId.id = savedId;
            session.updatePresetInPlace (withId);
        }
    }

    // The settings store the preset id and a change message is sent after either branch.
    appState.saveSettings();
    appState.sendChangeMessage();
    refreshPresetStrip();
}

void ExportPage::pushToPreset()
{
    auto preset = appState.session.getPreset();
    controls.pushTo (preset.exportSettings);

    // The flag makes sessionPresetChanged ignore the notification caused by this update, so the
    // controls are not pulled back over the user's edit. The previous value is restored rather
    // than cleared, so a nested push keeps the flag set.
    const auto wasPushing = pushInProgress;
    pushInProgress = true;
    appState.session.updatePresetInPlace (preset);
    pushInProgress = wasPushing;

    refreshDependentControls();
    refreshPending = true;
    // A template editor or a format note may have changed a block's height.
    layOutContent();
}

void ExportPage::loadVocabulary()
{
    if (appState.settings != nullptr)
        vocabulary.load (*appState.settings);
    applyVocabulary();
}

void ExportPage::applyVocabulary()
{
    // Both editors get the same word list.
    controls.naming.stemEditor.setVocabulary (vocabulary.words());
    controls.naming.mixEditor.setVocabulary (vocabulary.words());
    layOutContent();
}

void ExportPage::addToVocabulary (const juce::String& word)
{
    // Nothing is stored or relaid out when add reports no change.
    if (! vocabulary.add (word))
        return;
    if (appState.settings != nullptr)
        vocabulary.store (*appState.settings);
    appState.saveSettings();
    applyVocabulary();
}

void ExportPage::removeFromVocabulary (const juce::String& word)
{
    if (! vocabulary.remove (word))
        return;
    if (appState.settings != nullptr)
        vocabulary.store (*appState.settings);
    appState.saveSettings();
    applyVocabulary();
}

void ExportPage::timerCallback()
{
    // Session changes only set refreshPending, so several changes within one 100 ms tick cause a
    // single refresh.
    if (refreshPending)
    {
        refreshPending = false;
        renderBar.setFolder (appState.outputFolder);
        refreshDeferred();
    }
    // The playhead of a cleaned row moves.
    if (cleanedList->isVisible() && appState.preview.isPlaying())
        cleanedList->repaint();
    showRunProgress();
}

void ExportPage::sessionTracksChanged()
{
    // Only the flag is set; the timer does the work.
    refreshPending = true;
}

void ExportPage::sessionAssignmentsChanged()
{
    refreshPending = true;
}

void ExportPage::sessionPresetChanged()
{
    // Changes caused by this page's own pushToPreset are skipped; any other preset change reloads
    // every control.
    if (pushInProgress)
        return;
    pullFromPreset();
}

} // namespace brenlow::ui
