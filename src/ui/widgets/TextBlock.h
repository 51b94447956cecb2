#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// A few lines of fixed text, drawn line by line. A line too long for the
// width is cut at its end, or, once setShortensInTheMiddle is on, in its
// middle. Clicks pass through to whatever lies below, unless lines are
// shortened in the middle: the block then takes the pointer, so the tooltip
// window finds it; a click on it still focuses what one on the component
// below would, and the wheel still goes up to whatever scrolls.
class TextBlock : public juce::Component, public juce::TooltipClient
{
public:
    TextBlock();

    // The height that shows every line, and at least minimumLines lines.
    int getPreferredHeight (int minimumLines) const;

    // Long lines keep their start and end and lose their middle, and the
    // tooltip over a line drawn shortened gives the whole line. Off at first.
    void setShortensInTheMiddle (bool shouldShorten);
    bool shortensInTheMiddle() const noexcept { return middleShortening; }

    // The lines as they are drawn at the current width: shortened in the
    // middle where needed when that is on, as they are otherwise (the
    // drawing then cuts what does not fit).
    juce::StringArray getDisplayLines() const;

    // The whole line under the pointer when it is drawn shortened; nothing
    // otherwise.
    juce::String getTooltip() override;

    void paint (juce::Graphics&) override;

    juce::String text;
    juce::Font font;
    juce::Colour colour;
    float lineSpacing = 1.0f;

private:
    int lineHeight() const;

    bool middleShortening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextBlock)
};

} // namespace brenlow::ui
