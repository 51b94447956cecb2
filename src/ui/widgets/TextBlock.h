#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// A few lines of fixed text, drawn line by line. Clicks pass through to
// whatever lies below.
class TextBlock : public juce::Component
{
public:
    TextBlock();

    // The height that shows every line, and at least minimumLines lines.
    int getPreferredHeight (int minimumLines) const;

    void paint (juce::Graphics&) override;

    juce::String text;
    juce::Font font;
    juce::Colour colour;
    float lineSpacing = 1.0f;

private:
    int lineHeight() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextBlock)
};

} // namespace brenlow::ui
