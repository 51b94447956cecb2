#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{
class AppState;

// Wizard step 0: bringing audio files into the session.
class ImportPage : public juce::Component
{
public:
    explicit ImportPage (AppState& state);
    ~ImportPage() override;

    // Plays or stops the selected track; nothing without a selection.
    void togglePlayback();

    // -1 when the session holds no tracks or the table shows all of them,
    // else the number of tracks the search filter leaves in the table.
    int filteredTrackCount() const;

private:
    AppState& appState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportPage)
};

} // namespace brenlow::ui
