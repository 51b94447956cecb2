#pragma once

#include "core/model/Types.h"

#include <juce_core/juce_core.h>

// What each codec can store, so that a setting the writer would refuse can
// never be chosen or stored. MP3 is known here but never offered.
namespace brenlow::formats
{

bool isCodecAvailable (Codec codec) noexcept;

// WAV, AIFF, FLAC, in the order they are offered.
const juce::Array<Codec>& offeredCodecs();

// Empty for an available codec; otherwise one sentence saying why not.
juce::String unavailableReason (Codec codec);

bool isLossless (Codec codec) noexcept;
bool usesBitDepth (Codec codec) noexcept;
bool usesBitrate (Codec codec) noexcept;

const juce::Array<SampleFormat>& supportedSampleFormats (Codec codec);
bool supportsSampleFormat (Codec codec, SampleFormat format);
// The format itself when the codec stores it, else the codec's default.
SampleFormat coerceSampleFormat (Codec codec, SampleFormat format);
SampleFormat defaultSampleFormat (Codec codec) noexcept;

// The word length a file of this format holds: 32 for float32, else bitsFor.
int writtenBitsPerSample (SampleFormat format) noexcept;

const juce::Array<double>& supportedSampleRates (Codec codec);
// True when a supported rate lies within 0.5 Hz of `rateHz`.
bool supportsSampleRate (Codec codec, double rateHz);
// 48000 for rates of 0 or below; the rate itself when supported; else the
// largest supported rate it is a whole multiple of; else the nearest one
// (the lower on a tie).
double nearestSupportedSampleRate (Codec codec, double rateHz);

const juce::Array<int>& supportedMp3Bitrates();
// The nearest table entry, the lower one on a tie.
int nearestMp3Bitrate (int kbps);

} // namespace brenlow::formats
