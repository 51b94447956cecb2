#pragma once

#include <juce_core/juce_core.h>

// A tree of 64 cue folders under four reels, 32 short stereo WAVs in each
// (2048 files), named the way multitrack exports are; written on first use,
// removed when the program ends.
namespace benchdata
{

constexpr int folderCount = 64;
constexpr int filesPerFolder = 32;

const juce::File& importRoot();

} // namespace benchdata
