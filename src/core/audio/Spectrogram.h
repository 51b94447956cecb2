#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace brenlow
{

// Levels in dB per time column and frequency bin, for drawing.
struct SpectrogramData
{
    int columns = 0;
    int bins = 0;                 // fftSize / 2
    std::vector<float> values;    // column c, bin b at c x bins + b; floorDb..0
    double sampleRate = 0.0;      // of the analysed samples, after any decimation
    double durationSeconds = 0.0; // of the source
    int fftSize = 0;
    float floorDb = -90.0f;

    bool isEmpty() const noexcept { return values.empty(); }

    // floorDb for a column or bin out of range.
    float valueAt (int column, int bin) const noexcept;

    // The centre of a bin in Hz; 0 without an FFT size.
    double frequencyForBin (int bin) const noexcept;

    // The nearest bin to a frequency; -1 when there is none.
    int binForFrequency (double hz) const noexcept;
};

// The spectrogram of the channels' average: a Hann-windowed FFT of 2^order
// points (order 6..14) at `columns` (16..4000) evenly spaced times. Empty
// when the rate is not positive or the buffer is shorter than one FFT.
SpectrogramData computeSpectrogram (const juce::AudioBuffer<double>& buffer, double sampleRate, int fftOrder, int columns);

// The same for a whole file, streamed in blocks and decimated so that about
// one FFT length per column is kept, however long the file. On failure the
// result is empty and `error` holds a sentence.
SpectrogramData computeSpectrogramFromFile (const juce::File& file, juce::String& error, int fftOrder, int columns);

// In-place complex forward FFT, radix 2, decimation in time, unscaled. Both
// vectors must have the same power-of-two length of at least 2; otherwise an
// assertion is logged and nothing changes.
void forwardFft (std::vector<double>& real, std::vector<double>& imaginary);

} // namespace brenlow
