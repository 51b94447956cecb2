#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui
{

// What the waveform and spectrogram views share: a picture of a source over
// time in a plot area, zoomed through a data range (the part of the source
// the picture covers) and a visible range (the part shown), with a hover
// line and the time under the pointer, a playhead and a split marker. The
// pointer is reported to the page as proportions 0 ... 1 of the visible
// width; the view never moves its own markers or ranges in response, the
// page decides and sets them back. A marker proportion of -1 means none.
// Message thread only.
class TimelineView : public juce::Component
{
public:
    // A part of the source as proportions; the end stays above the start.
    struct Range
    {
        double start = 0.0;
        double end = 1.0;
    };

    ~TimelineView() override;

    std::function<void (double)> onHover;          // -1 when the pointer leaves
    std::function<void (double)> onSeek;           // left click and every step of a left drag
    std::function<void (double)> onSecondaryClick; // right click or control-click
    std::function<void (float, double)> onWheel;   // vertical delta, proportion

    // A negative proportion becomes -1 (hidden), one above 1 becomes 1; a
    // change below 1e-4 is ignored.
    void setSplitMarker (double proportion);
    void setPlayheadProportion (double proportion);
    void setHoverProportion (double proportion);
    void setSourceLengthSeconds (double seconds);
    // Each keeps the end at least 1e-9 above the start.
    void setDataRange (double start, double end);
    void setVisibleRange (double start, double end);

    double getSplitMarker() const noexcept { return splitMarker; }
    double getPlayheadProportion() const noexcept { return playhead; }
    double getHoverProportion() const noexcept { return hover; }
    double getSourceLengthSeconds() const noexcept { return sourceLength; }
    const Range& getDataRange() const noexcept { return dataRange; }
    const Range& getVisibleRange() const noexcept { return visibleRange; }

    // The bounds less the margin on every side, never negative in size.
    juce::Rectangle<int> plotArea() const noexcept;
    // (x - plot left) / plot width within 0 ... 1; 0 without plot width.
    double proportionForX (float x) const noexcept;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

protected:
    explicit TimelineView (int plotMargin);

    void setPlotMargin (int newMargin) noexcept { margin = newMargin; }

    // Whether clicks, moves and wheel turns are handled now; leaving the view
    // always clears the hover line.
    virtual bool takesPointer() const = 0;

    float xForProportion (juce::Rectangle<int> plot, double proportion) const noexcept;
    void drawHoverLine (juce::Graphics& g, juce::Rectangle<int> plot) const;
    void drawSplitMarker (juce::Graphics& g, juce::Rectangle<int> plot) const;
    // The time under the pointer in a box beside the hover line (flipped to
    // its left at the plot's right edge), only while the pointer is over the
    // view and the source has a length.
    void drawTimeReadout (juce::Graphics& g, juce::Rectangle<int> plot, juce::Colour fill) const;

private:
    int margin;
    double sourceLength = 0.0;
    Range dataRange;
    Range visibleRange;
    double splitMarker = -1.0;
    double playhead = -1.0;
    double hover = -1.0;

    JUCE_DECLARE_NON_COPYABLE (TimelineView)
};

} // namespace brenlow::ui
