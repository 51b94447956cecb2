/*
 * Helpers for the view tests: they build waveform and spectrogram data of known shape, feed
 * pointer and wheel input to a shown component through its window's peer, and measure the pixels
 * of a rendered image. Pointer helpers convert component-local points to the peer's coordinates,
 * set the global modifier state for the event, then clear it so later events start with no keys or
 * buttons held. Image helpers clip rectangles to the image and compare RGB channels within an
 * inclusive tolerance, ignoring alpha.
 */
#include "ViewsTestSupport.h"

#include <algorithm>
#include <cmath>

namespace brenlow::ui::test
{
namespace
{
// The peer is the window the component sits in; every synthetic event is handed to it, so the
// component must already be shown in a window.
juce::ComponentPeer& peerOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    jassert (peer != nullptr); // the component must be on the desktop
    return *peer;
}

juce::Point<float> peerPosition (juce::Component& component, juce::Point<int> position)
{
    auto& peer = peerOf (component);
    // handleMouseEvent expects positions relative to the peer's own component, so the local point
    // is converted into that component's space, e.g. a child at (20, 10) in its window turns (5,
    // 5) into (25, 15).
    return peer.getComponent().getLocalPoint (&component, position.toFloat());
}

// The event as the window receives it from the windowing system. Keys held
// are read from the global modifier state, as for a real event.
void sendMouse (juce::Component& component, juce::Point<int> position, juce::ModifierKeys modifiers)
{
    juce::ModifierKeys::currentModifiers = modifiers;
    peerOf (component).handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                         peerPosition (component, position), modifiers,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation,
                                         pointerEventTime (modifiers));
    // While the event is processed, buttons are dropped from the global state but held keys stay;
    // after that everything is cleared so no test inherits a held key.
    juce::ModifierKeys::currentModifiers = modifiers.withoutMouseButtons();
    pump (30);
    juce::ModifierKeys::currentModifiers = {};
}

// Moves the real pointer and waits for the windowing system's own reports of
// the move: asking where the pointer is sends the buffered request and waits
// for the server, then the loop takes in its events.
void warpPointer (juce::Point<int> screenPosition)
{
    juce::Desktop::setMousePosition (screenPosition);
    juce::ignoreUnused (juce::Desktop::getMousePosition());
    pump (60);
}

// Alpha is not compared, and the tolerance is inclusive: with tolerance 8, channel values 100 and
// 108 still count as near.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

WaveformEnvelope symmetricEnvelope (const std::vector<float>& levels, double durationSeconds)
{
    WaveformEnvelope envelope;
    envelope.maxs = levels;
    for (auto level : levels)
    {
        envelope.mins.push_back (-level);
        // The peak is the largest absolute level, or the envelope's initial peak if that is
        // larger; e.g. levels {0.2, -0.5} give maxs {0.2, -0.5}, mins {-0.2, 0.5} and a peak of at
        // least 0.5.
        envelope.peak = std::max (envelope.peak, std::abs (level));
    }
    envelope.sampleRate = 48000.0;
    envelope.durationSeconds = durationSeconds;
    envelope.channels = 1;
    return envelope;
}

SpectrogramData spectrogramOf (int columns, int fftSize, double sampleRate,
                               const std::function<float (int column, int bin)>& value)
{
    SpectrogramData data;
    data.columns = columns;
    // Values are stored column by column with bins per column: 3 columns of fftSize 8 give 4 bins,
    // and (column 2, bin 1) lands at index 2 x 4 + 1 = 9.
    data.bins = fftSize / 2;
    data.fftSize = fftSize;
    data.sampleRate = sampleRate;
    // The duration is fixed at 10 seconds whatever the sample rate or column count.
    data.durationSeconds = 10.0;
    data.values.resize ((size_t) columns * (size_t) data.bins);
    for (int c = 0; c < columns; ++c)
        for (int b = 0; b < data.bins; ++b)
            data.values[(size_t) c * (size_t) data.bins + (size_t) b] = value (c, b);
    return data;
}

void movePointerTo (juce::Component& component, juce::Point<int> position)
{
    // No buttons are sent, so the peer treats this as a plain move, or as a release if a button
    // was down.
    sendMouse (component, position, {});
}

void placeRealPointer (juce::Component& component, juce::Point<int> position)
{
    warpPointer (component.localPointToGlobal (position));
    // The synthetic event follows the warp so the component sees the move right away, not only
    // when the system's own reports arrive.
    sendMouse (component, position, {});
}

void movePointerAway()
{
    const juce::Point<int> away { 1900, 1190 };
    // The warp and its wait are skipped when the pointer already sits at the point.
    if (juce::Desktop::getMousePosition() != away)
        warpPointer (away);
    // Leaving goes through the window the pointer was last over.
    if (auto* over = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse())
        if (auto* peer = over->getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    peer->globalToLocal (away.toFloat()), {},
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    // Runs even when nothing was under the pointer, so any pending asynchronous work still gets
    // processed.
    pump (30);
}

void pressAt (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttonsAndKeys)
{
    // A press and a drag send the same event; the peer tells them apart by whether a button was
    // already down from an earlier call.
    sendMouse (component, position, buttonsAndKeys);
}

void dragTo (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttonsAndKeys)
{
    sendMouse (component, position, buttonsAndKeys);
}

void releaseAt (juce::Component& component, juce::Point<int> position)
{
    // Empty modifiers end any button held since pressAt or dragTo.
    sendMouse (component, position, {});
}

void wheelAt (juce::Component& component, juce::Point<int> position, float deltaY)
{
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    // One vertical, non-smooth, non-inertial step, delivered through the peer like sendMouse.
    peerOf (component).handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                         peerPosition (component, position), juce::Time::currentTimeMillis(), wheel);
    pump (30);
}

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    // Only the part inside the image is scanned: an area (-5, -5, 10, 10) on a 100 x 100 image
    // counts at most the 25 pixels of (0, 0, 5, 5).
    const auto clipped = area.getIntersection (image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}

bool anyDifferent (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    const auto clipped = area.getIntersection (image.getBounds());
    // Compares against the clipped pixel count, so an area fully outside the image gives 0 < 0 and
    // reports no difference.
    return countNear (image, clipped, colour, tolerance) < clipped.getWidth() * clipped.getHeight();
}

juce::Image textAsDrawn (const juce::String& text, const juce::Font& font, juce::Colour colour,
                         juce::Colour background, juce::Rectangle<int> area)
{
    // The image has the area's size and the text is drawn at zero origin, so callers compare it at
    // the area's position.
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, area.withZeroOrigin(), juce::Justification::centred, false);
    return image;
}

bool holdsImageAt (const juce::Image& image, const juce::Image& part, juce::Point<int> offset, int tolerance)
{
    // Stops at the first pixel outside the tolerance; an empty part holds everywhere.
    for (int y = 0; y < part.getHeight(); ++y)
        for (int x = 0; x < part.getWidth(); ++x)
            if (! near (image.getPixelAt (offset.x + x, offset.y + y), part.getPixelAt (x, y), tolerance))
                return false;
    return true;
}

} // namespace brenlow::ui::test
