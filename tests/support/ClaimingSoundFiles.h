#pragma once

#include <juce_core/juce_core.h>

// Sound files whose headers claim more frames than their bytes hold: what a
// recording cut short by a crash or a full disk looks like, or a header
// made up to make a reader size its buffers from the claim. Built byte by
// byte, 16-bit PCM, every frame held at a quarter of full scale.
namespace brenlow::test
{

// A WAV of `channels` channels at `rate` that holds `heldFrames` frames and
// whose data chunk (and RIFF size) claim `claimedFrames`. False when the
// file could not be written.
bool writeWavClaiming (const juce::File& file, int channels, juce::uint32 rate, int heldFrames,
                       juce::uint32 claimedFrames);

// The same as an AIFF: its COMM chunk and sound data chunk claim
// `claimedFrames`.
bool writeAiffClaiming (const juce::File& file, int channels, juce::uint32 rate, int heldFrames,
                        juce::uint32 claimedFrames);

// The value every held sample reads as.
constexpr double claimingFileLevel = 0.25;

} // namespace brenlow::test
