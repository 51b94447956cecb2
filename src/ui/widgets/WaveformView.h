#pragma once

#include "core/audio/WaveformData.h"
#include "ui/widgets/TimelineView.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The pages' waveform display: a min/max outline of an envelope with a
// loading state and a placeholder, and the timeline's markers and pointer
// handling. It knows no files: the page gives it the envelope, the part of
// the source the envelope covers (data range), the part to show (visible
// range) and the source's length. In compact mode it draws only the outline,
// with a 1-pixel margin, and takes no pointer input. Message thread only.
class WaveformView : public TimelineView, public juce::SettableTooltipClient
{
public:
    WaveformView();
    ~WaveformView() override;

    void setEnvelope (const WaveformEnvelope& newEnvelope);
    void clearEnvelope();
    void setPlaceholderText (const juce::String& text);
    void setBaseColour (juce::Colour colour);
    void setCompact (bool shouldBeCompact);
    void setLoading (bool shouldShowLoading);
    void setLoadingText (const juce::String& text);
    // A fraction 0 ... 1 shown as whole percent; negative for no percentage.
    void setLoadingProgress (double fraction);

    bool hasEnvelope() const noexcept { return holdsEnvelope; }
    const WaveformEnvelope& getEnvelope() const noexcept { return envelope; }
    const juce::String& getPlaceholderText() const noexcept { return placeholderText; }
    juce::Colour getBaseColour() const noexcept { return baseColour; }
    bool isCompact() const noexcept { return compact; }
    bool isLoading() const noexcept { return loading; }
    const juce::String& getLoadingText() const noexcept { return loadingText; }
    double getLoadingProgress() const noexcept { return loadingProgress; }

    // Draws the visible part of an envelope that covers the data range of its
    // source into the area, scaled to its peak, over a centre line; writes
    // "no waveform" or "silence" when there is nothing to draw. Used by table
    // cells and lists without a view.
    static void drawEnvelope (juce::Graphics& g, juce::Rectangle<float> area, const WaveformEnvelope& envelope,
                              juce::Colour colour, bool compact, double dataStart, double dataEnd,
                              double visibleStart, double visibleEnd);

    void paint (juce::Graphics&) override;

private:
    bool takesPointer() const override { return ! compact; }
    void paintLoading (juce::Graphics& g, juce::Rectangle<int> plot);
    void paintOverlays (juce::Graphics& g, juce::Rectangle<int> plot);

    WaveformEnvelope envelope;
    bool holdsEnvelope = false;
    juce::String placeholderText;
    juce::Colour baseColour;
    bool compact = false;
    bool loading = false;
    juce::String loadingText;
    double loadingProgress = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformView)
};

} // namespace brenlow::ui
