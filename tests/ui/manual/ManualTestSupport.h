#pragma once

#include "GuiTestSupport.h"
#include "MainWindowFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui::test
{

// The repository's folder, found from this source file's place in it.
juce::File repositoryFolder();

// The manual the repository ships.
juce::File repositoryManual();

// Where the manual's screenshots go: the folder named by
// CORVANE_MANUAL_SCREENSHOTS when it is set (docs/manual to refresh the
// manual's own images), else the build's screenshot folder.
juce::File manualScreenshotFolder();

// Writes the image as a PNG under 300 KB: scaled down in steps until it
// fits. False with the error set when it cannot be written or never fits.
bool writeManualScreenshot (const juce::Image& image, const juce::File& target, juce::String& error);

// A stereo 48 kHz 24-bit WAV of a tone that swells and fades, `seconds`
// long, with its own pitch and shape so each track's waveform differs.
void writeManualTrack (const juce::File& file, double frequency, double seconds, int shape);

} // namespace brenlow::ui::test
