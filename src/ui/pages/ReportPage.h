#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{
class AppState;

// Wizard step 4: what the last export delivered.
class ReportPage : public juce::Component, private juce::ChangeListener
{
public:
    explicit ReportPage (AppState& state);
    ~ReportPage() override;

    // Stops the audition of the selected delivered file, or auditions the
    // selected row (the first row with a file when none is selected).
    void toggleAudition();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    AppState& appState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReportPage)
};

} // namespace brenlow::ui
