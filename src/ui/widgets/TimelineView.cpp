/*
 * Base component for timeline pictures. It keeps the source length, the data and visible ranges
 * and three marker proportions, and turns pointer events in the plot area into onHover, onSeek,
 * onSecondaryClick and onWheel calls. The setters filter and clamp their values and then repaint.
 * The protected draw helpers read the stored state, so a subclass's paint only picks the plot
 * rectangle and the order of layers. Every handler but mouseExit first asks the subclass's
 * takesPointer.
 */
#include "ui/widgets/TimelineView.h"

#include "core/model/Types.h"
#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
constexpr double minimumSpan = 1.0e-9;
constexpr double markerStep = 1.0e-4;
constexpr float readoutHeight = 13.0f;
constexpr float readoutMinimumWidth = 34.0f;
constexpr float readoutGap = 4.0f;
constexpr float splitCapWidth = 9.0f;
constexpr float splitCapHeight = 3.0f;

// Stores the clamped proportion when it moved by at least 1e-4; true then.
bool updateMarker (double& stored, double proportion) noexcept
{
    // Example: 1.3 becomes 1 and -0.2 becomes -1.
    const auto clamped = proportion >= 0.0 ? std::min (proportion, 1.0) : -1.0; // NaN hides it too
    if (std::abs (clamped - stored) < markerStep)
        return false;
    stored = clamped;
    return true;
}

void setRange (TimelineView::Range& range, double start, double end) noexcept
{
    range.start = start;
    // Example: start 0.5 with end 0.4 stores end 0.500000001.
    range.end = std::max (end, start + minimumSpan);
}

bool isSecondaryClick (const juce::MouseEvent& event) noexcept
{
    return event.mods.isRightButtonDown() || event.mods.isCtrlDown();
}
} // namespace

TimelineView::TimelineView (int plotMargin) : margin (plotMargin)
{
    // Children get no clicks, so every pointer event in the bounds reaches these handlers.
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

TimelineView::~TimelineView() = default;

void TimelineView::setSplitMarker (double proportion)
{
    if (updateMarker (splitMarker, proportion))
        repaint();
}

void TimelineView::setPlayheadProportion (double proportion)
{
    if (updateMarker (playhead, proportion))
        repaint();
}

void TimelineView::setHoverProportion (double proportion)
{
    if (updateMarker (hover, proportion))
        repaint();
}

void TimelineView::setSourceLengthSeconds (double seconds)
{
    // Negative and NaN lengths become 0, which keeps the time readout off.
    sourceLength = seconds > 0.0 ? seconds : 0.0;
    repaint();
}

void TimelineView::setDataRange (double start, double end)
{
    setRange (dataRange, start, end);
    repaint();
}

void TimelineView::setVisibleRange (double start, double end)
{
    setRange (visibleRange, start, end);
    repaint();
}

juce::Rectangle<int> TimelineView::plotArea() const noexcept
{
    // Example: a 100 by 40 view with margin 3 gives a plot at (3, 3), 94 by 34.
    return { margin, margin, std::max (0, getWidth() - 2 * margin), std::max (0, getHeight() - 2 * margin) };
}

double TimelineView::proportionForX (float x) const noexcept
{
    const auto plot = plotArea();
    if (plot.getWidth() <= 0)
        return 0.0;
    return juce::jlimit (0.0, 1.0, ((double) x - plot.getX()) / plot.getWidth());
}

float TimelineView::xForProportion (juce::Rectangle<int> plot, double proportion) const noexcept
{
    return (float) (plot.getX() + proportion * plot.getWidth());
}

void TimelineView::drawHoverLine (juce::Graphics& g, juce::Rectangle<int> plot) const
{
    if (hover < 0.0)
        return;
    g.setColour (detail::activePalette.warning.withAlpha (0.9f));
    g.fillRect (juce::Rectangle<float> (xForProportion (plot, hover), (float) plot.getY(), 1.0f, (float) plot.getHeight()));
}

void TimelineView::drawSplitMarker (juce::Graphics& g, juce::Rectangle<int> plot) const
{
    if (splitMarker < 0.0)
        return;
    const auto x = xForProportion (plot, splitMarker);
    const auto top = (float) plot.getY();
    const auto height = (float) plot.getHeight();
    g.setColour (detail::activePalette.warning);
    g.fillRect (juce::Rectangle<float> (x - 1.0f, top, 2.0f, height));
    g.fillRect (juce::Rectangle<float> (x - 4.0f, top, splitCapWidth, splitCapHeight));
    g.fillRect (juce::Rectangle<float> (x - 4.0f, top + height - splitCapHeight, splitCapWidth, splitCapHeight));
}

void TimelineView::drawTimeReadout (juce::Graphics& g, juce::Rectangle<int> plot, juce::Colour fill) const
{
    // isMouseOver keeps the readout hidden when the hover was set through setHoverProportion while
    // the pointer is elsewhere.
    if (hover < 0.0 || sourceLength <= 0.0 || ! isMouseOver())
        return;

    // Visible start plus the hover's share of the visible span, times the length: visible 0.2 to
    // 0.6, hover 0.5 and 100 seconds give 40 seconds.
    const auto text = describeDuration ((visibleRange.start + hover * (visibleRange.end - visibleRange.start)) * sourceLength);
    const auto font = AppLookAndFeel::tinyFont();
    const auto width = std::max (std::ceil (AppLookAndFeel::textWidth (font, text)) + 8.0f, readoutMinimumWidth);
    const auto hoverX = xForProportion (plot, hover);
    auto x = hoverX + readoutGap;
    // The box is text width plus 8, at least 34. It flips to the left of the line when it would
    // cross the plot's right edge.
    if (x + width > (float) plot.getRight())
        x = hoverX - readoutGap - width;
    const juce::Rectangle<float> box (x, (float) plot.getY() + 2.0f, width, readoutHeight);

    g.setColour (fill);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

void TimelineView::mouseMove (const juce::MouseEvent& event)
{
    if (! takesPointer())
        return;
    // Written directly rather than through updateMarker, so every move repaints and is reported,
    // even one below 1e-4.
    hover = proportionForX (event.position.x);
    repaint();
    if (onHover)
        onHover (hover);
}

void TimelineView::mouseExit (const juce::MouseEvent&)
{
    // Runs whether or not takesPointer is true, and reports -1 only once per exit.
    if (hover < 0.0)
        return;
    hover = -1.0;
    repaint();
    if (onHover)
        onHover (-1.0);
}

void TimelineView::mouseDown (const juce::MouseEvent& event)
{
    if (! takesPointer())
        return;
    const auto proportion = proportionForX (event.position.x);
    // Tested before the left button, so control with the left button is a secondary click and
    // never seeks.
    if (isSecondaryClick (event))
    {
        if (onSecondaryClick)
            onSecondaryClick (proportion);
    }
    else if (event.mods.isLeftButtonDown() && onSeek)
    {
        onSeek (proportion);
    }
}

void TimelineView::mouseDrag (const juce::MouseEvent& event)
{
    // A drag begun with control or the right button never seeks.
    if (takesPointer() && event.mods.isLeftButtonDown() && ! isSecondaryClick (event) && onSeek)
        onSeek (proportionForX (event.position.x));
}

void TimelineView::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A handled turn is consumed here and does not reach the parent.
    if (takesPointer() && onWheel)
        onWheel (wheel.deltaY, proportionForX (event.position.x));
    else
        juce::Component::mouseWheelMove (event, wheel); // a list around the view still scrolls
}

} // namespace brenlow::ui
