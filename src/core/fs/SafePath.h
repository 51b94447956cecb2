#pragma once

#include <juce_core/juce_core.h>

namespace brenlow::paths
{

// The characters never allowed in a file or folder name, besides control
// characters.
inline constexpr const char* invalidNameCharacters = "<>:\"/\\|?*";

// True for a character that changes how text shows without being seen: a
// control character (below 32, DEL, U+0080 to U+009F) or a mark that
// reorders the text around it (U+061C, U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069). Names never hold one: each becomes the replacement.
bool isControlCharacter (juce::juce_wchar c);

// The text with each control character replaced as names replace them, so
// that a line showing a name (a cue's folder) shows it as its files do.
// Malformed UTF-8 becomes U+FFFD.
juce::String withControlCharactersReplaced (const juce::String& text, const juce::String& replacement = "-");

// Full paths longer than this are refused everywhere.
inline constexpr int maximumPathLength = 240;

// File systems limit each name to 255 bytes, not characters.
inline constexpr int maximumNameBytes = 255;

// What the atomic writer's hidden temporary adds to a target's name: the
// leading dot, "_temp" and up to 8 hexadecimal digits.
inline constexpr int temporaryNameExtraBytes = 14;

// The longest name (in UTF-8 bytes) that can still be written through a
// temporary file beside it.
inline constexpr int maximumWritableNameBytes = maximumNameBytes - temporaryNameExtraBytes;

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9, judged on the part before the first
// dot, trimmed and ignoring case.
bool isReservedDeviceName (const juce::String& name);

// A safe single file or folder name made from arbitrary text: at most
// `maxLength` characters (0: no character limit) and, cut at a character
// boundary, short enough that the name, the `reservedBytes` the caller appends
// (an extension, a suffix) and the temporary's additions fit in 255 UTF-8
// bytes. Malformed UTF-8 is measured and kept as U+FFFD. `shortened`, when
// given, tells whether either limit cut the name.
juce::String sanitiseComponent (const juce::String& text,
                                const juce::String& replacement,
                                const juce::String& fallback,
                                int maxLength,
                                int reservedBytes = 0,
                                bool* shortened = nullptr);

// The name's length in UTF-8 bytes once malformed pieces are replaced.
int nameBytesOf (const juce::String& name);

// True when a file of this name can be written through a temporary beside it.
bool isWritableFileName (const juce::String& name);

// True when the candidate is the directory or lies below it, ignoring case.
bool isInsideDirectory (const juce::File& directory, const juce::File& candidate);

// Joins a user-given relative sub-path under a root, refusing anything that
// would leave it. `result` is set only on success.
bool resolveWithin (const juce::File& root, const juce::String& relativePath, juce::File& result);

// The check of an export folder before a render; it changes nothing on disk.
// A missing folder passes when it can be made: the nearest folder above it
// that exists is a writable folder, not a file.
bool isUsableOutputDirectory (const juce::File& folder, juce::String& error);

// The same check, then makes the folder with its parents when it is missing,
// telling why that failed in the check's sentences. For a run about to write
// and a folder the user has just chosen.
bool createOutputDirectory (const juce::File& folder, juce::String& error);

// The system's reason for a failure, ending in exactly one full stop, so it
// can close one of our sentences.
juce::String asSentenceEnd (const juce::String& reason);

// At most 240 characters (not bytes) in the full path.
bool isPathLengthAcceptable (const juce::File& file);

} // namespace brenlow::paths
