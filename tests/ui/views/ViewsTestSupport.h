#pragma once

#include "GuiTestSupport.h"
#include "PointerInput.h"
#include "core/audio/Spectrogram.h"
#include "core/audio/WaveformData.h"

#include <functional>
#include <vector>

namespace brenlow::ui::test
{

// An envelope whose buckets reach up to the given levels and down to their
// negatives, with its peak.
WaveformEnvelope symmetricEnvelope (const std::vector<float>& levels, double durationSeconds = 60.0);

// Spectrogram data of the size with every value from the function of
// column and bin.
SpectrogramData spectrogramOf (int columns, int fftSize, double sampleRate,
                               const std::function<float (int column, int bin)>& value);

// Pointer input through the window's peer, as the windowing system delivers
// it. Keys given with the buttons are held for the event. The real pointer
// stays where it is (its own reports would arrive late and replay old
// moves), except for placeRealPointer, which first puts it at the place and
// waits for its reports: a view asks whether the pointer is over it before
// drawing the time readout.
void movePointerTo (juce::Component& component, juce::Point<int> position);
void placeRealPointer (juce::Component& component, juce::Point<int> position);
void movePointerAway();
void pressAt (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttonsAndKeys);
void dragTo (juce::Component& component, juce::Point<int> position, juce::ModifierKeys buttonsAndKeys);
void releaseAt (juce::Component& component, juce::Point<int> position);

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys controlClick { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

// How many pixels of the image's rectangle are near the colour.
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8);

// Whether any pixel of the rectangle differs from the colour by more than the tolerance.
bool anyDifferent (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 8);

// The text as drawn in the font and colour, centred in an area of the size
// on the background: what a view's state text should look like.
juce::Image textAsDrawn (const juce::String& text, const juce::Font& font, juce::Colour colour,
                         juce::Colour background, juce::Rectangle<int> area);

// Whether the image holds the other image at the offset, pixel for pixel
// within the tolerance.
bool holdsImageAt (const juce::Image& image, const juce::Image& part, juce::Point<int> offset, int tolerance = 2);

} // namespace brenlow::ui::test
