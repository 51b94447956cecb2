#pragma once

#include "GuiTestSupport.h"
#include "PointerInput.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui::test
{

// Pointer input for the export controls' tests, delivered through the
// window's peer as the windowing system would, so the framework's own
// mouse source (and with it drag and drop) sees a real press, drag and
// release.
void exportPressAt (juce::Component& component, juce::Point<int> position);
void exportDragTo (juce::Component& component, juce::Point<int> position);
void exportReleaseAt (juce::Component& component, juce::Point<int> position);
void exportMoveTo (juce::Component& component, juce::Point<int> position);

// A press and release at one point.
void exportClickAt (juce::Component& component, juce::Point<int> position);

// Presses at `from`, drags in a few steps to `to` (in the coordinates of
// `target`) and releases there.
void exportDragAndDrop (juce::Component& source, juce::Point<int> from, juce::Component& target,
                        juce::Point<int> to);

// Moves the pointer away from every window, so hover states clear.
void exportPointerAway();

// Writes a screenshot into the screenshot folder, failing the test when it
// cannot.
void exportScreenshot (juce::Component& component, const juce::String& fileName);

// The number of pixels of the area within the tolerance of the colour.
int exportCountNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6);

// Types the text into the editor as keystrokes, as a user would.
void exportType (juce::TextEditor& editor, const juce::String& text);

// Sends one key press to the component that has the keyboard focus.
void exportPressKey (const juce::KeyPress& key);

// A stereo 48 kHz WAV of a quiet tone, 0.1 s long (folders made as needed).
void exportWriteTone (const juce::File& file, double frequency, int frames = 4800);

// Measures the longest gap between ticks of a 1 ms timer while it lives:
// how long the message thread was kept from its loop.
class StallProbe : private juce::Timer
{
public:
    StallProbe();
    ~StallProbe() override;

    double longestMilliseconds() const noexcept { return longest; }

private:
    void timerCallback() override;

    double last = 0.0;
    double longest = 0.0;
};

} // namespace brenlow::ui::test
