/*
 * Free helpers for the timeline views. They convert between x positions and proportions of a plot
 * area, clamp markers with a change threshold, draw the hover line, split marker and time readout,
 * and route mouse events into a Callbacks set. The mouse handlers take a proportion the caller has
 * already worked out with proportionForX. handleMouseMove and handleMouseExit write into the hover
 * value the caller keeps. Callbacks holds references, so the std::function objects it names must
 * outlive every call that uses it.
 */
#include "ui/widgets/TimelineOverlay.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

#include <cmath>

namespace brenlow::ui::timeline
{
namespace
{
// Smallest span Range::set allows, so a range never has zero or negative width.
constexpr double minimumSpan = 1.0e-9;
// Changes smaller than this leave a stored marker alone, and the caller can skip a repaint.
constexpr double markerStep = 1.0e-4;
constexpr float readoutHeight = 13.0f;
constexpr float readoutMinimumWidth = 34.0f;
constexpr float readoutGap = 4.0f;
constexpr float splitCapWidth = 9.0f;
constexpr float splitCapHeight = 3.0f;
} // namespace

void Range::set (double newStart, double newEnd) noexcept
{
    start = newStart;
    end = std::max (newEnd, newStart + minimumSpan);
}

double clampMarker (double proportion) noexcept
{
    // Written as a negated >= so that NaN, for which every comparison is false, also lands here.
    if (! (proportion >= 0.0)) // also catches NaN
        return -1.0;
    return std::min (proportion, 1.0);
}

bool updateMarker (double& stored, double proportion) noexcept
{
    const auto clamped = clampMarker (proportion);
    // Example: stored 0.5 and a new 0.50005 differ by 5e-5, so nothing changes; a hidden -1 moving
    // to 0 differs by 1 and is stored.
    if (std::abs (clamped - stored) < markerStep)
        return false;
    stored = clamped;
    return true;
}

double proportionForX (juce::Rectangle<int> area, float x) noexcept
{
    if (area.getWidth() <= 0)
        return 0.0;
    // Example: an area at x 3, 200 wide, puts x 103 at 0.5; points outside it clamp to 0 or 1.
    return juce::jlimit (0.0, 1.0, ((double) x - area.getX()) / area.getWidth());
}

float xForProportion (juce::Rectangle<int> area, double proportion) noexcept
{
    return (float) (area.getX() + proportion * area.getWidth());
}

juce::Rectangle<int> insetArea (juce::Rectangle<int> bounds, int margin) noexcept
{
    // A bounds 4 wide with margin 3 gives width 0, not -2.
    return { bounds.getX() + margin, bounds.getY() + margin, std::max (0, bounds.getWidth() - 2 * margin),
             std::max (0, bounds.getHeight() - 2 * margin) };
}

bool isSecondaryClick (const juce::MouseEvent& event) noexcept
{
    // Control with the left button also counts, and handleMouseDown tests this first, so such a
    // click never seeks.
    return event.mods.isRightButtonDown() || event.mods.isCtrlDown();
}

void drawHoverLine (juce::Graphics& g, juce::Rectangle<int> area, float x)
{
    g.setColour (detail::activePalette.warning.withAlpha (0.9f));
    g.fillRect (juce::Rectangle<float> (x, (float) area.getY(), 1.0f, (float) area.getHeight()));
}

void drawSplitMarker (juce::Graphics& g, juce::Rectangle<int> area, float x)
{
    const auto top = (float) area.getY();
    const auto height = (float) area.getHeight();
    g.setColour (detail::activePalette.warning);
    g.fillRect (juce::Rectangle<float> (x - 1.0f, top, 2.0f, height));
    // The caps span x - 4 to x + 5, and the bar spans x - 1 to x + 1.
    g.fillRect (juce::Rectangle<float> (x - 4.0f, top, splitCapWidth, splitCapHeight));
    g.fillRect (juce::Rectangle<float> (x - 4.0f, top + height - splitCapHeight, splitCapWidth, splitCapHeight));
}

void drawTimeReadout (juce::Graphics& g, juce::Rectangle<int> area, float hoverX, const juce::String& text,
                      juce::Colour fill)
{
    const auto font = AppLookAndFeel::tinyFont();
    // Text width plus 4 pixels of padding on each side, never under 34.
    const auto width = std::max (std::ceil (AppLookAndFeel::textWidth (font, text)) + 8.0f, readoutMinimumWidth);
    auto x = hoverX + readoutGap;
    if (x + width > (float) area.getRight())
        x = hoverX - readoutGap - width;
    const juce::Rectangle<float> box (x, (float) area.getY() + 2.0f, width, readoutHeight);

    g.setColour (fill);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

double timeAt (const Range& visible, double proportion, double sourceSeconds) noexcept
{
    // Example: visible 0.2 to 0.6, proportion 0.5 and 100 seconds give (0.2 + 0.2) * 100 = 40.
    return (visible.start + proportion * (visible.end - visible.start)) * sourceSeconds;
}

void handleMouseDown (const Callbacks& callbacks, const juce::MouseEvent& event, double proportion)
{
    if (isSecondaryClick (event))
    {
        if (callbacks.onSecondaryClick)
            callbacks.onSecondaryClick (proportion);
        return;
    }
    if (event.mods.isLeftButtonDown() && callbacks.onSeek)
        callbacks.onSeek (proportion);
}

void handleMouseDrag (const Callbacks& callbacks, const juce::MouseEvent& event, double proportion)
{
    // A drag begun with control or the right button never seeks.
    if (event.mods.isLeftButtonDown() && ! isSecondaryClick (event) && callbacks.onSeek)
        callbacks.onSeek (proportion);
}

bool handleWheel (const Callbacks& callbacks, const juce::MouseWheelDetails& wheel, double proportion)
{
    // Without a wheel callback the turn is not consumed, and the caller passes it on.
    if (! callbacks.onWheel)
        return false;
    callbacks.onWheel (wheel.deltaY, proportion);
    return true;
}

void handleMouseMove (const Callbacks& callbacks, juce::Component& view, double& hover, double proportion)
{
    hover = proportion;
    view.repaint();
    if (callbacks.onHover)
        callbacks.onHover (proportion);
}

void handleMouseExit (const Callbacks& callbacks, juce::Component& view, double& hover)
{
    // Already hidden, so there is no repaint and no second -1 report.
    if (hover < 0.0)
        return;
    hover = -1.0;
    view.repaint();
    if (callbacks.onHover)
        callbacks.onHover (-1.0);
}

} // namespace brenlow::ui::timeline
