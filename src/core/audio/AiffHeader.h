#pragma once

#include <juce_core/juce_core.h>

namespace brenlow
{

// What the chunks of an AIFF or AIFF-C file claim, read before the
// framework's AIFF reader parses the header.
struct AiffDeclaration
{
    // A chunk other than the sound data declares more bytes than the file
    // holds after its header, or a chunk's own records run past its end: a
    // marker or comment chunk counts more entries than its bytes can hold,
    // or the sound data chunk's offset lies beyond its length. The
    // framework's reader sizes buffers from such claims and reads up to
    // 65535 markers or comments, whatever the chunk holds, which takes
    // seconds per open. A sound data chunk may run past the end of the file:
    // that is what a cut recording looks like, and its read reports the cut.
    bool chunkRunsPastEnd = false;
};

// Walks the chunks of the file the way the framework's AIFF reader does, on
// a stream of its own. A file that is not AIFF declares nothing.
AiffDeclaration readAiffDeclaration (const juce::File& file);

} // namespace brenlow
