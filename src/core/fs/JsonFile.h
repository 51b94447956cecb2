#pragma once

#include <juce_core/juce_core.h>

namespace brenlow::fs
{

// Reads and parses a JSON document without trusting it: at most
// `maximumBytes` are read (a larger file, or an endless device, is refused
// before parsing) and arrays and objects may nest at most `maximumDepth`
// deep, since the parser recurses once per level. Numbers too long for the
// parser's integers are read as doubles.
// On failure returns false with `reason` set to a clause such as "it is not
// valid JSON", for the caller to put into its own sentence.
bool readJsonFile (const juce::File& file, juce::int64 maximumBytes, int maximumDepth,
                   juce::var& result, juce::String& reason);

// The text of a file's bytes, decoded as the framework decodes a file: UTF-8
// with or without a byte-order mark, UTF-16 after its mark, otherwise
// Windows-1252. The framework's decoder looks at the byte after the text, so
// it is handed a terminated copy and never reads past the file's bytes.
juce::String textOfFileBytes (const juce::MemoryBlock& bytes);

// The same checks for text already in memory. When the text is not JSON and
// `syntaxError` is given, it receives where and why, as in
// "line 3, column 14: Expected ':'".
bool parseJsonText (const juce::String& text, int maximumDepth, juce::var& result, juce::String& reason,
                    juce::String* syntaxError = nullptr);

} // namespace brenlow::fs
