/*
 * Shows the export settings blocks on cards in a scrolling stack above a render bar and keeps them
 * in step with the session's preset. Control edits go through pushToPreset into
 * Session::updatePresetInPlace, and preset changes made elsewhere come back through
 * sessionPresetChanged and pullFromPreset. Track and assignment changes only set refreshPending,
 * and the 10 Hz timer turns any number of them into one showSession and relayout. The naming
 * vocabulary is kept in the app settings and given to both naming editors.
 */
#include "ui/pages/ExportPage.h"

#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"

namespace brenlow::ui
{
namespace
{
const juce::String blockColumnsKey = "exportBlockColumns";
const juce::String columnWidthsKey = "exportColumnWidths";

// On a page shorter than this, the bar takes the whole height.
constexpr int renderBarHeight = 96;
// Content is never laid out narrower than this, whatever the viewport's width.
constexpr int minimumContentWidth = 880;
constexpr int cardPadding = 12;
} // namespace

ExportPage::BlockStack::BlockStack (ExportSettingsControls& c) : controls (c)
{
    for (auto* block : controls.blocks())
        addAndMakeVisible (*block);
}

// Stacks the blocks and returns the height they need. Example at width 900: cards are 876 wide and
// blocks 852. A block preferring 100 sits at (24, y + 12) in a 124-high card at x 12, and y moves
// on by 136, leaving 12 between cards and under the last one.
int ExportPage::BlockStack::layOut (int width)
{
    // paint draws the cards from this list, so it is rebuilt on every layout.
    cards.clearQuick();
    int y = cardPadding;
    const auto cardWidth = juce::jmax (0, width - 2 * cardPadding);
    for (auto* block : controls.blocks())
    {
        const auto inner = juce::jmax (0, cardWidth - 2 * cardPadding);
        const auto height = block->getPreferredHeight (inner);
        block->setBounds (2 * cardPadding, y + cardPadding, inner, height);
        cards.add ({ cardPadding, y, cardWidth, height + 2 * cardPadding });
        y += height + 3 * cardPadding;
    }
    return y;
}

void ExportPage::BlockStack::paint (juce::Graphics& g)
{
    for (const auto& card : cards)
        drawSubPanel (g, card, detail::activePalette.panelBackground);
}

// ---------------------------------------------------------------------------

ExportPage::ExportPage (AppState& state)
    : appState (state)
{
    addAndMakeVisible (viewport);
    addAndMakeVisible (renderBar);
    // The stack is a member of the page, so the viewport must not own it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);

    // The runs come later; until then the bar only shows the export folder.
    renderBar.savePresetButton.setTooltip (
        "Keep the formats, naming, headroom and cue rules in the preset. Next delivery for this publisher starts here.");
    setAllEnabled ({ &renderBar.analyseButton, &renderBar.renderButton, &renderBar.savePresetButton,
                     &renderBar.chooseFolderButton, &renderBar.openFolderButton },
                   false);

    controls.onEdited = [this] { pushToPreset(); };
    controls.formats.exportFolder = [this] { return appState.outputFolder; };
    controls.naming.stemEditor.onWordAdded = [this] (const juce::String& word) { addToVocabulary (word); };
    controls.naming.stemEditor.onWordForgotten = [this] (const juce::String& word) { removeFromVocabulary (word); };

    loadVocabulary();
    appState.session.addListener (this);
    pullFromPreset();
    startTimerHz (10);
}

ExportPage::~ExportPage()
{
    // Stopping the timer and unregistering first keeps callbacks off a page whose members are
    // going away.
    stopTimer();
    appState.session.removeListener (this);
}

bool ExportPage::isRendering() const
{
    // No render job yet.
    return false;
}

void ExportPage::toggleAudition()
{
    // No cleaned-track list yet, so nothing to audition.
}

bool ExportPage::skipAudition (bool)
{
    return false;
}

void ExportPage::resetBlockArrangement()
{
    if (appState.settings != nullptr)
    {
        appState.settings->setValue (blockColumnsKey, juce::String());
        appState.settings->setValue (columnWidthsKey, juce::String());
        appState.settings->saveIfNeeded();
    }

    resized();
    repaint();
}

void ExportPage::paint (juce::Graphics& g)
{
    g.fillAll (detail::activePalette.windowBackground);
}

void ExportPage::resized()
{
    auto area = getLocalBounds();
    renderBar.setBounds (area.removeFromBottom (juce::jmin (renderBarHeight, area.getHeight())));
    viewport.setBounds (area);
    layOutContent();
}

void ExportPage::layOutContent()
{
    const auto width = juce::jmax (minimumContentWidth, viewport.getMaximumVisibleWidth());
    const auto height = content.layOut (width);
    content.setSize (width, height);
    content.repaint();
}

void ExportPage::pullFromPreset()
{
    const auto& preset = appState.session.getPreset();
    controls.pullFrom (preset);
    renderBar.setFolder (appState.outputFolder);
    refreshPending = true;
    layOutContent();
}

void ExportPage::pushToPreset()
{
    auto preset = appState.session.getPreset();
    controls.pushTo (preset.exportSettings);

    // While the session takes the copy, a sessionPresetChanged from it returns without pulling, so
    // the controls are not overwritten by their own edit. Restoring the old value rather than
    // clearing it keeps a nested push covered.
    const auto wasPushing = pushInProgress;
    pushInProgress = true;
    appState.session.updatePresetInPlace (preset);
    pushInProgress = wasPushing;

    // Read back from the session rather than from the local copy.
    controls.refreshDependents (appState.session.getPreset().exportSettings);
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
    controls.naming.stemEditor.setVocabulary (vocabulary.words());
    controls.naming.mixEditor.setVocabulary (vocabulary.words());
    layOutContent();
}

void ExportPage::addToVocabulary (const juce::String& word)
{
    // When add reports no change, nothing is stored, saved or reapplied.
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
    // Requests made since the last tick collapse into one refresh.
    if (! refreshPending)
        return;
    refreshPending = false;
    controls.showSession (appState.session.getPreset(), appState.session.getGroups());
    renderBar.setFolder (appState.outputFolder);
    layOutContent();
}

void ExportPage::sessionTracksChanged()
{
    refreshPending = true;
}

void ExportPage::sessionAssignmentsChanged()
{
    refreshPending = true;
}

void ExportPage::sessionPresetChanged()
{
    if (pushInProgress)
        return;
    pullFromPreset();
}

} // namespace brenlow::ui
