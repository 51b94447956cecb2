#pragma once

#include "core/model/Session.h"
#include "ui/pages/export/NameVocabulary.h"
#include "ui/pages/export/RenderBar.h"
#include "ui/pages/export/SettingsBlocks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui
{
class AppState;

// Wizard step 3, "Levels & Export": the export settings, level analysis
// and the render.
class ExportPage : public juce::Component,
                   private juce::Timer,
                   private Session::Listener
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

private:
    // The settings blocks one under another, each on a card.
    class BlockStack : public juce::Component,
                       public juce::DragAndDropContainer
    {
    public:
        explicit BlockStack (ExportSettingsControls& controls);
        int layOut (int width);
        void paint (juce::Graphics&) override;

    private:
        ExportSettingsControls& controls;
        juce::Array<juce::Rectangle<int>> cards;
    };

    void pullFromPreset();
    void pushToPreset();
    void layOutContent();

    void loadVocabulary();
    void applyVocabulary();
    void addToVocabulary (const juce::String& word);
    void removeFromVocabulary (const juce::String& word);

    void timerCallback() override;
    void sessionTracksChanged() override;
    void sessionAssignmentsChanged() override;
    void sessionPresetChanged() override;

    AppState& appState;
    ExportSettingsControls controls;
    BlockStack content { controls };
    RenderBar renderBar;
    juce::Viewport viewport;
    NameVocabulary vocabulary;
    bool pushInProgress = false;
    bool refreshPending = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportPage)
};

} // namespace brenlow::ui
