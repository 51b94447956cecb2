#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui::timeline
{

// What the waveform and spectrogram views share: proportions of the visible
// width, zoom ranges, the lines drawn over the picture and the callbacks the
// pages handle. A proportion of -1 means "none".

// A part of the source as proportions; the end stays above the start.
struct Range
{
    double start = 0.0;
    double end = 1.0;

    // Stores the start and max(end, start + 1e-9).
    void set (double newStart, double newEnd) noexcept;
};

// A negative (or undefined) proportion becomes -1, one above 1 becomes 1.
double clampMarker (double proportion) noexcept;

// Stores the clamped proportion when it moved by at least 1e-4; true then.
bool updateMarker (double& stored, double proportion) noexcept;

// (x - area left) / area width within 0 ... 1; 0 for an area without width.
double proportionForX (juce::Rectangle<int> area, float x) noexcept;

// The x of a proportion of the area's width.
float xForProportion (juce::Rectangle<int> area, double proportion) noexcept;

// The bounds inset by the margin on every side, never negative in size.
juce::Rectangle<int> insetArea (juce::Rectangle<int> bounds, int margin) noexcept;

// Right button, or control held.
bool isSecondaryClick (const juce::MouseEvent& event) noexcept;

// A vertical line over the area's height in the warning colour.
void drawHoverLine (juce::Graphics& g, juce::Rectangle<int> area, float x);

// A 2-pixel bar in the warning colour with caps at the top and the bottom.
void drawSplitMarker (juce::Graphics& g, juce::Rectangle<int> area, float x);

// The time under the pointer in a small box beside the hover line (flipped
// to its left at the area's right edge), on the given fill.
void drawTimeReadout (juce::Graphics& g, juce::Rectangle<int> area, float hoverX, const juce::String& text,
                      juce::Colour fill);

// Seconds into the source at a proportion of the visible range.
double timeAt (const Range& visible, double proportion, double sourceSeconds) noexcept;

// The four callbacks of a view, each with proportions of its visible width.
struct Callbacks
{
    std::function<void (double)>& onHover;
    std::function<void (double)>& onSeek;
    std::function<void (double)>& onSecondaryClick;
    std::function<void (float, double)>& onWheel;
};

// Mouse handling shared by both views; each takes the proportion of the
// event's x within the plot area. A left click or drag seeks, a right click
// or control-click is the secondary click, a right-button drag does nothing.
void handleMouseDown (const Callbacks& callbacks, const juce::MouseEvent& event, double proportion);
void handleMouseDrag (const Callbacks& callbacks, const juce::MouseEvent& event, double proportion);
// False when the page takes no wheel turns (the view then passes them on).
bool handleWheel (const Callbacks& callbacks, const juce::MouseWheelDetails& wheel, double proportion);

// The pointer's movement: stores the hover proportion (-1 when it leaves;
// leaving only acts once), repaints the view and tells the page.
void handleMouseMove (const Callbacks& callbacks, juce::Component& view, double& hover, double proportion);
void handleMouseExit (const Callbacks& callbacks, juce::Component& view, double& hover);

} // namespace brenlow::ui::timeline
