#pragma once

// Sources and presets for tests that render a delivery (the render's own and
// the report page's), and ways to read back and measure what was written.

#include "core/render/RenderJob.h"
#include "core/model/Preset.h"
#include "core/model/TrackItem.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

namespace brenlow::test
{

// Writes a real WAV file of integer codes and returns the samples exactly as
// a reader gives them back (code / 2^(bits - 1)).
juce::AudioBuffer<double> writeWavFixture (const juce::File& file, int channels, double rate, int bits, int frames,
                                           const std::function<double (int channel, int frame)>& signal);

// A signal that differs per channel and per seed: a few partials at
// unrelated frequencies, peaking near `level`.
std::function<double (int, int)> partials (double level, int seed);

// Reads a written file back as it lies on disk.
juce::AudioBuffer<double> readBack (const juce::File& file, double* rate = nullptr);

// A track of the given file and stem (and cue, when given), described as
// the import would.
TrackItem trackFor (const juce::File& file, const juce::String& stemId, const juce::String& groupId = {});

// A preset whose stems are named by `names` (ids "s1", "s2", ...), writing
// WAV 24-bit at the project rate without dither, at a -3 dB sample-peak
// target, with names "{cue}_{stemIndex}_{stemName}" and "{cue}_{stemName}".
Preset presetWithStems (const juce::StringArray& names);

// Adds an alternative mix of the given stem ids, ticked in that order.
void addAlternativeMix (Preset& preset, const juce::String& name, const juce::StringArray& stemIds);

// Every file below the folder, relative and sorted, hidden ones included.
juce::StringArray filesBelow (const juce::File& folder);

// The expected sum of tracks into one render buffer (mono feeds every channel).
void addExpected (juce::AudioBuffer<double>& sum, const juce::AudioBuffer<double>& track);

// Largest distance between a written 24-bit file's codes and the expected
// samples, in codes.
double largestCodeError (const juce::AudioBuffer<double>& written, const juce::AudioBuffer<double>& expected, int bits);

double peakOf (const juce::AudioBuffer<double>& buffer);

} // namespace brenlow::test
