#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace brenlow::ui
{
class AppState;

// Wizard step 2: every track placed in a stem, with corrections.
class ReviewPage : public juce::Component
{
public:
    explicit ReviewPage (AppState& state);
    ~ReviewPage() override;

    // Toggles the audition of the selected tracks; without a start (a
    // proportion of the file) it plays from the first audible sound.
    // Nothing without a selected track.
    void auditionSelection (std::optional<double> startProportion);

private:
    AppState& appState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReviewPage)
};

} // namespace brenlow::ui
