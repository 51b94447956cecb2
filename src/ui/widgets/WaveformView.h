#pragma once

#include "core/audio/WaveformData.h"
#include "ui/widgets/TimelineOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui
{

// The pages' waveform display: a min/max outline of an envelope with a
// loading state, a placeholder, playhead, split marker and the time under
// the pointer. It knows no files: the page gives it the envelope, the part
// of the source the envelope covers (data range), the part to show (visible
// range) and the source's length, and handles the proportions the view
// reports through its callbacks. All proportions of markers and callbacks
// are of the visible width. Message thread only.
class WaveformView : public juce::Component, public juce::SettableTooltipClient
{
public:
    WaveformView();
    ~WaveformView() override;

    std::function<void (double)> onHover;          // -1 when the pointer leaves
    std::function<void (double)> onSeek;           // left click and every drag step
    std::function<void (double)> onSecondaryClick; // right click or control-click
    std::function<void (float, double)> onWheel;   // vertical delta, proportion

    void setEnvelope (const WaveformEnvelope& newEnvelope);
    void clearEnvelope();
    void setPlaceholderText (const juce::String& text);
    void setBaseColour (juce::Colour colour);
    void setCompact (bool shouldBeCompact);
    void setSplitMarker (double proportion);
    void setPlayheadProportion (double proportion);
    void setHoverProportion (double proportion);
    void setLoading (bool shouldShowLoading);
    void setLoadingText (const juce::String& text);
    // A fraction 0 ... 1 shown as whole percent; negative for no percentage.
    void setLoadingProgress (double fraction);
    void setSourceLengthSeconds (double seconds);
    void setDataRange (double start, double end);
    void setVisibleRange (double start, double end);

    bool hasEnvelope() const noexcept { return holdsEnvelope; }
    const WaveformEnvelope& getEnvelope() const noexcept { return envelope; }
    const juce::String& getPlaceholderText() const noexcept { return placeholderText; }
    juce::Colour getBaseColour() const noexcept { return baseColour; }
    bool isCompact() const noexcept { return compact; }
    bool isLoading() const noexcept { return loading; }
    const juce::String& getLoadingText() const noexcept { return loadingText; }
    double getLoadingProgress() const noexcept { return loadingProgress; }
    double getSourceLengthSeconds() const noexcept { return sourceLength; }
    const timeline::Range& getDataRange() const noexcept { return dataRange; }
    const timeline::Range& getVisibleRange() const noexcept { return visibleRange; }
    double getSplitMarker() const noexcept { return splitMarker; }
    double getPlayheadProportion() const noexcept { return playhead; }
    double getHoverProportion() const noexcept { return hover; }

    // Where the waveform is drawn: the bounds less the margin.
    juce::Rectangle<int> plotArea() const noexcept;
    // The proportion of the plot width at a local x, 0 ... 1.
    double proportionForX (float x) const noexcept;

    // Draws the visible part of an envelope that covers the data range of its
    // source into the area, scaled to its peak, over a centre line; writes
    // "no waveform" or "silence" when there is nothing to draw. Used by table
    // cells and lists without a view.
    static void drawEnvelope (juce::Graphics& g, juce::Rectangle<float> area, const WaveformEnvelope& envelope,
                              juce::Colour colour, bool compact, double dataStart, double dataEnd,
                              double visibleStart, double visibleEnd);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    timeline::Callbacks callbacks();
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
    double sourceLength = 0.0;
    timeline::Range dataRange;
    timeline::Range visibleRange;
    double splitMarker = -1.0;
    double playhead = -1.0;
    double hover = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformView)
};

} // namespace brenlow::ui
