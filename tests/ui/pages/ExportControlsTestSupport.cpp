/*
 * Drives shown components with synthetic mouse and keyboard events for the export page tests. It
 * also counts pixels, writes test tones and measures message-thread stalls. Every mouse helper
 * funnels into sendMouse, which posts one event through the component's window peer and then pumps
 * the message loop. Higher helpers such as exportClickAt and exportDragAndDrop are sequences of
 * move, press, drag and release built on it. The component must already be in a window, or the
 * current test fails.
 */
#include "ExportControlsTestSupport.h"

#include <cmath>

namespace brenlow::ui::test
{
namespace
{
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

// Converts the position from the component's coordinates into those of the peer's top-level
// component, the space the peer's events are given in.
void sendMouse (juce::Component& component, juce::Point<int> position, juce::ModifierKeys modifiers)
{
    auto* peer = component.getPeer();
    // ASSERT_NE returns from this void function on failure, so no event is sent for a component
    // without a window.
    ASSERT_NE (peer, nullptr) << "the component must be shown in a window";
    const auto where = peer->getComponent().getLocalPoint (&component, position.toFloat());
    // The global modifier state matches the event's buttons while it is handled. Buttons are
    // dropped before pumping and everything is cleared afterwards, so later code sees no button
    // still held.
    juce::ModifierKeys::currentModifiers = modifiers;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            pointerEventTime (modifiers));
    juce::ModifierKeys::currentModifiers = modifiers.withoutMouseButtons();
    pump (25);
    juce::ModifierKeys::currentModifiers = {};
}
} // namespace

void exportPressAt (juce::Component& component, juce::Point<int> position)
{
    sendMouse (component, position, leftButton);
}

// Sends the same left-button event as exportPressAt; it is a drag only because a press came before
// it.
void exportDragTo (juce::Component& component, juce::Point<int> position)
{
    sendMouse (component, position, leftButton);
}

void exportReleaseAt (juce::Component& component, juce::Point<int> position)
{
    sendMouse (component, position, {});
}

// A move carries no buttons, as a release does; exportClickAt sends one first so the pointer is
// over the spot before the press.
void exportMoveTo (juce::Component& component, juce::Point<int> position)
{
    sendMouse (component, position, {});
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
    // The path is interpolated in global coordinates so that it can run from the source component
    // into the target.
    const auto start = source.localPointToGlobal (from).toFloat();
    const auto end = target.localPointToGlobal (to).toFloat();
    constexpr int steps = 6;
    // Six evenly spaced drag events; a path from (0, 0) to (60, 30) steps by (10, 5). Each point
    // goes back into the source's coordinates because the drag stays addressed to the component
    // that was pressed.
    for (int i = 1; i <= steps; ++i)
    {
        const auto p = start + (end - start) * ((float) i / (float) steps);
        exportDragTo (source, source.getLocalPoint (nullptr, p.roundToInt()));
    }
    exportReleaseAt (source, source.getLocalPoint (nullptr, end.roundToInt()));
    // A longer pump than single events get, after the drop.
    pump (60);
}

void exportPointerAway()
{
    // A fixed desktop point, converted from global into the coordinates of the peer under the
    // mouse and sent with no buttons; when nothing is under the mouse, only the pump runs.
    const juce::Point<int> away { 1900, 1190 };
    if (auto* over = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse())
        if (auto* peer = over->getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    peer->globalToLocal (away.toFloat()), {},
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    pump (30);
}

void exportScreenshot (juce::Component& component, const juce::String& fileName)
{
    juce::File written;
    juce::String error;
    // A failed write fails the test through EXPECT but lets it continue.
    EXPECT_TRUE (writeScreenshot (snapshot (component), fileName, written, error)) << error;
}

int exportCountNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    // The area is clipped to the image, so a part lying off the image adds nothing and an area
    // wholly outside counts 0.
    const auto clipped = area.getIntersection (image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Red, green and blue must each be within tolerance; alpha is ignored, and a tolerance
            // of 0 asks for an exact match.
            if (std::abs (c.getRed() - colour.getRed()) <= tolerance
                && std::abs (c.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (c.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

void exportType (juce::TextEditor& editor, const juce::String& text)
{
    // Keys go straight to the editor without passing through focus, each character serving as both
    // the key code and the text.
    for (auto c : text)
        editor.keyPressed (juce::KeyPress (c, {}, c));
    pump (20);
}

void exportPressKey (const juce::KeyPress& key)
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
    {
        // The key bubbles from the focused component up through its parents until one handles it;
        // with nothing focused only the pump runs.
        for (auto* c = focused; c != nullptr; c = c->getParentComponent())
            if (c->keyPressed (key))
                break;
    }
    pump (20);
}

void exportWriteTone (const juce::File& file, double frequency, int frames)
{
    juce::AudioBuffer<float> buffer (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        // A sine of amplitude 0.2 at 48 kHz, identical in both channels.
        const auto v = (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / 48000.0));
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }
    // The folder must exist before the file stream is opened.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 2, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, frames));
}

StallProbe::StallProbe()
{
    // Starts from construction time, so the first callback measures the gap since the probe was
    // made.
    last = juce::Time::getMillisecondCounterHiRes();
    startTimer (1);
}

StallProbe::~StallProbe()
{
    stopTimer();
}

// Meant to fire every millisecond on the message thread; the longest gap between two callbacks is
// kept as the worst time the thread was held up.
void StallProbe::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    longest = juce::jmax (longest, now - last);
    last = now;
}

} // namespace brenlow::ui::test
