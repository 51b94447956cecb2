/*
 * Input, pixel and timing helpers for the export page tests. The pointer helpers send single
 * events with or without the left button held, and the click and drag helpers build on them. The
 * other helpers count matching pixels, type or route keys, write tone files and measure
 * message-thread stalls.
 */
#include "ExportControlsTestSupport.h"

#include "support/ToneFiles.h"

#include <cmath>

namespace brenlow::ui::test
{
namespace
{
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
} // namespace

void exportPressAt (juce::Component& component, juce::Point<int> position)
{
    // Pressing and dragging both send the left button as held, while a release or a move sends no
    // buttons.
    sendPointerEvent (component, position, leftButton, 25);
}

void exportDragTo (juce::Component& component, juce::Point<int> position)
{
    sendPointerEvent (component, position, leftButton, 25);
}

void exportReleaseAt (juce::Component& component, juce::Point<int> position)
{
    sendPointerEvent (component, position, {}, 25);
}

void exportMoveTo (juce::Component& component, juce::Point<int> position)
{
    sendPointerEvent (component, position, {}, 25);
}

void exportClickAt (juce::Component& component, juce::Point<int> position)
{
    exportMoveTo (component, position);
    exportPressAt (component, position);
    exportReleaseAt (component, position);
}

void exportDragAndDrop (juce::Component& source, juce::Point<int> from, juce::Component& target,
                        juce::Point<int> to)
{
    exportMoveTo (source, from);
    exportPressAt (source, from);
    // Both ends are worked out in screen coordinates so the path can go into a different
    // component.
    const auto start = source.localPointToGlobal (from).toFloat();
    const auto end = target.localPointToGlobal (to).toFloat();
    constexpr int steps = 6;
    for (int i = 1; i <= steps; ++i)
    {
        // Six evenly spaced steps along the path; for example a 60-pixel drag moves in 10-pixel
        // steps and ends on the target point.
        const auto p = start + (end - start) * ((float) i / (float) steps);
        // Each point is converted back into the source's coordinates because every event of the
        // drag is sent to the source.
        exportDragTo (source, source.getLocalPoint (nullptr, p.roundToInt()));
    }
    exportReleaseAt (source, source.getLocalPoint (nullptr, end.roundToInt()));
    pump (60);
}

void exportPointerAway()
{
    sendPointerOutTo ({ 1900, 1190 });
}

void exportScreenshot (juce::Component& component, const juce::String& fileName)
{
    juce::File written;
    juce::String error;
    EXPECT_TRUE (writeScreenshot (snapshot (component), fileName, written, error)) << error;
}

int exportCountNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    // Clipping to the image bounds keeps the loops inside the image when the area reaches past its
    // edges.
    const auto clipped = area.getIntersection (image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Each colour channel has to be within the tolerance on its own, and alpha is ignored;
            // with tolerance 3, (103, 97, 100) matches (100, 100, 100) but (104, 100, 100) does
            // not.
            if (std::abs (c.getRed() - colour.getRed()) <= tolerance
                && std::abs (c.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (c.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

void exportType (juce::TextEditor& editor, const juce::String& text)
{
    for (auto c : text)
        editor.keyPressed (juce::KeyPress (c, {}, c));
    pump (20);
}

void exportPressKey (const juce::KeyPress& key)
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
    {
        // The key is passed upward from the focused component until one of them takes it; with
        // nothing focused the function only pumps.
        for (auto* c = focused; c != nullptr; c = c->getParentComponent())
            if (c->keyPressed (key))
                break;
    }
    pump (20);
}

void exportWriteTone (const juce::File& file, double frequency, int frames)
{
    // Writes a 48 kHz stereo 24-bit WAV, so 48000 frames make one second.
    brenlow::test::writeAudioFile (file, brenlow::test::AudioFileKind::wav, 48000.0, 2, frames,
                                   brenlow::test::tone (48000.0, frequency, 0.2), 24);
}

StallProbe::StallProbe()
{
    // Taking the first timestamp at construction means the first gap is measured from the moment
    // the probe is created.
    last = juce::Time::getMillisecondCounterHiRes();
    startTimer (1);
}

StallProbe::~StallProbe()
{
    stopTimer();
}

void StallProbe::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // The longest gap between 1 ms timer callbacks shows how long the message thread went without
    // getting a turn.
    longest = juce::jmax (longest, now - last);
    last = now;
}

} // namespace brenlow::ui::test
