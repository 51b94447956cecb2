#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// A text button without text that draws a small triangle pointing up or
// down, faded while disabled.
class ArrowStepButton : public juce::TextButton
{
public:
    explicit ArrowStepButton (bool pointsUp) : up (pointsUp) {}

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    const bool up;
};

} // namespace brenlow::ui
