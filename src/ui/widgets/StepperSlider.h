#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// A slider in the increment/decrement-buttons style whose two step buttons
// stand side by side, trading the places the slider gave them.
class StepperSlider : public juce::Slider
{
public:
    StepperSlider();

    void resized() override;
};

} // namespace brenlow::ui
