#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace brenlow::paths
{

// Names on disk are bytes: a file or folder named in Latin-1 or any other
// legacy encoding reaches us as a juce::String holding malformed UTF-8, and
// JUCE's own string walkers (substring, paddedRight, getFileName, ...) step
// past the end of such a string or cut it in the wrong place. Text shown or
// matched is passed through here first; the juce::File keeps the real bytes.

// The length of the valid UTF-8 sequence starting at `p` (at most `available`
// bytes), or, for a malformed one, minus the number of bytes to replace by
// one U+FFFD: the lead byte and the continuation bytes that were still valid
// (a lone or unexpected byte is replaced on its own).
int utf8SequenceLength (const unsigned char* p, size_t available) noexcept;

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool isValidUtf8 (const char* bytes, size_t size) noexcept;

// The text as well-formed UTF-8, each malformed piece replaced by one U+FFFD
// as utf8SequenceLength measures it (a Latin-1 letter is one byte, so one
// U+FFFD each). Valid text comes back unchanged.
juce::String withValidUtf8 (const char* bytes, size_t size);
juce::String withValidUtf8 (const juce::String& text);

// The file's own name (after the last separator), as valid UTF-8; cut at the
// byte level, because JUCE's getFileName() miscounts malformed names.
juce::String displayNameOf (const juce::File& file);

// The name without its extension (from the last dot on), as valid UTF-8.
juce::String displayNameWithoutExtensionOf (const juce::File& file);

// The whole path as valid UTF-8, for messages.
juce::String displayPathOf (const juce::File& file);

// The folder's entries (not "." and ".."), in the order the system lists
// them: with `folders` the sub-folders, otherwise everything else. Symbolic
// links count as what they point to. Names are kept byte for byte; JUCE's
// own directory iterator writes past its buffer for some malformed names
// (a lone 0x80, the Windows-1252 euro sign, decodes to a terminator there).
juce::Array<juce::File> entriesOf (const juce::File& folder, bool folders);

// The folder holding the file, with the path's bytes kept exactly, so the
// folder can be opened even when its name is not valid UTF-8.
juce::File folderOf (const juce::File& file);

} // namespace brenlow::paths
