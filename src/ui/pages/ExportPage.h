#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui
{
class AppState;

// Wizard step 3, "Levels & Export": the export settings, level analysis
// and the render.
class ExportPage : public juce::Component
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

private:
    AppState& appState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportPage)
};

} // namespace brenlow::ui
