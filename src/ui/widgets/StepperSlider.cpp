/*
 * After juce::Slider::resized, moves the slider's two buttons side by side within the area they
 * were given together. It splits that area into halves with a 2-pixel gap between them, and then
 * draws both buttons unjoined.
 */
#include "ui/widgets/StepperSlider.h"

namespace brenlow::ui
{

StepperSlider::StepperSlider()
    : juce::Slider (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft)
{
}

void StepperSlider::resized()
{
    juce::Slider::resized();

    // Takes the first two Button children; if there are fewer than two, the default layout stays.
    juce::Array<juce::Component*> buttons;
    for (auto* child : getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr && buttons.size() < 2)
            buttons.add (child);

    if (buttons.size() < 2)
        return;

    auto* first = buttons[0];
    auto* second = buttons[1];
    const auto area = first->getBounds().getUnion (second->getBounds());
    const auto sideBySide = first->getY() == second->getY() && first->getX() != second->getX();

    // Side by side: the one laid out on the right (increment) moves left;
    // stacked: the second child (decrement) takes the left part.
    juce::Component* leftButton = second;
    juce::Component* rightButton = first;

    if (sideBySide && first->getX() > second->getX())
        std::swap (leftButton, rightButton);

    // An area 40 wide gives 19 on the left, a 2-pixel gap and 19 on the right. At a width of 1,
    // both sides get 0.
    const auto leftWidth = juce::jmin (area.getWidth(), (area.getWidth() - 2) / 2);
    const auto gap = juce::jmin (2, area.getWidth() - leftWidth);
    leftButton->setBounds (area.getX(), area.getY(), leftWidth, area.getHeight());
    rightButton->setBounds (area.getX() + leftWidth + gap, area.getY(), area.getWidth() - leftWidth - gap,
                            area.getHeight());

    for (auto* button : buttons)
        if (auto* asButton = dynamic_cast<juce::Button*> (button))
            asButton->setConnectedEdges (0);
}

} // namespace brenlow::ui
