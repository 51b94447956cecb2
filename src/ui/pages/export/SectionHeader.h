#pragma once

// The title line of a settings block.

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The title line of a settings block: the title, an optional quiet
// subtitle after it, and a rule to the right edge.
class SectionHeader : public juce::Component
{
public:
    SectionHeader (const juce::String& title, const juce::String& subtitle = {});

    // The height of a capital H above the baseline, in whole pixels.
    static int capHeight (const juce::Font& font);

    void paint (juce::Graphics&) override;

    const juce::String title;
    const juce::String subtitle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionHeader)
};

} // namespace brenlow::ui
