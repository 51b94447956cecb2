#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{
class AppState;

// Wizard step 1: choosing and editing the preset.
class PresetPage : public juce::Component
{
public:
    explicit PresetPage (AppState& state);
    ~PresetPage() override;

    // Stops this page's audition, or auditions the selected stem of the
    // chosen cue; nothing when neither applies.
    void toggleAudition();

private:
    AppState& appState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPage)
};

} // namespace brenlow::ui
