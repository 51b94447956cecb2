#pragma once

#include "core/audio/NullTest.h"
#include "core/render/DeliverableWriter.h"

#include <functional>
#include <vector>

// The proof that a cue's written stems add back up to its written full mix.
namespace brenlow::reconstructionCheck
{

// The files one check compares: the first lossless full mix written at the
// project rate, and one stem file per stem plan in that same format.
struct Selection
{
    int formatPosition = -1;  // -1: no full mix qualifies
    juce::File mix;
    std::vector<juce::File> stems;
};

Selection select (const RenderRequest& request, const RenderReport& report,
                  const std::vector<WrittenFileOrigin>& origins);

// The tolerance for files of one format: the quantisation floor of its word
// length and dither plus 3 dB; for 32-bit float files the floor of float
// rounding alone, 20 log10 (n 2^-25), plus 3 dB.
double toleranceFor (const OutputFormat& format, int stemFiles);

// Selects, reads back and compares, in the memory lent. `shouldStop` is
// asked between blocks of the reads; a stopped check comes back skipped.
NullTest::Result run (const RenderRequest& request, const RenderReport& report,
                      const std::vector<WrittenFileOrigin>& origins, const std::function<bool()>& shouldStop,
                      NullTest::FileBuffers& buffers);

} // namespace brenlow::reconstructionCheck
