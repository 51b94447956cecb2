#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The play/stop button of an audition transport. It only shows the state
// its page sets; its click goes to the page.
class TransportButton : public juce::Button
{
public:
    explicit TransportButton (const juce::String& label = {});

    void setPlaying (bool shouldShowPlaying);
    void setBusy (bool shouldShowBusy);
    void setLabelText (const juce::String& text);

    bool isPlaying() const noexcept { return playing; }
    bool isBusy() const noexcept { return busy; }
    const juce::String& getLabelText() const noexcept { return labelText; }

    // Where the glyph is drawn, in local coordinates.
    juce::Rectangle<float> glyphArea() const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::String labelText;
    bool playing = false;
    bool busy = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransportButton)
};

// A zoom button drawn as a magnifying glass.
class MagnifierButton : public juce::Button
{
public:
    enum Glyph : int { zoomIn = 0, zoomOut = 1, whole = 2 };

    MagnifierButton (const juce::String& name, Glyph glyph);

    int getGlyph() const noexcept { return glyph; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    int glyph;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MagnifierButton)
};

} // namespace brenlow::ui
