#pragma once

#include "support/ToneFiles.h"
#include "ui/PreviewEngine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace brenlow::test
{

// Runs the message loop until the condition holds or `timeoutMs` (given for
// a release build, scaled for a checking build) passes; false on the timeout.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000);

// Waits until the engine's loader has finished with the request: the whole
// window is in, or the load failed.
bool waitForLoad (const ui::PreviewEngine& engine, int timeoutMs = 20000);

// Pulls `frames` frames from the engine in blocks of `blockSize`, as an
// output device would, into a stereo buffer.
juce::AudioBuffer<float> pull (ui::PreviewEngine& engine, int frames, int blockSize = 512, int channels = 2);

} // namespace brenlow::test
