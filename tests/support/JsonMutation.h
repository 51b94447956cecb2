#pragma once

#include <juce_core/juce_core.h>

// Random damage to JSON documents, for mutation tests of the readers of
// files that come from other people. Seeded by the caller, so a failure
// repeats.
namespace brenlow::test
{

// Byte-level damage, one to four changes: what a truncated download, a bad
// editor or a flipped bit do to a file. `extraTokens` join the built-in list
// of troublesome text that may be inserted.
juce::MemoryBlock mutateBytes (juce::MemoryBlock bytes, juce::Random& random, const juce::StringArray& extraTokens = {});

// What a reader's documents are made of, to make structural damage likely
// to reach its checks.
struct JsonVocabulary
{
    juce::StringArray words;  // string values that mean something to the reader
    juce::StringArray keys;   // keys of objects put in place of a value
    int manyCopies = 256;     // how many copies pass the reader's entry limits
};

// Structure-level damage, one to three changes, to a parsed document: values
// of the wrong kind, out of range, over-long, removed, or copied past the
// entry limits, where the reader has to judge every one.
void mutateTree (juce::var& document, juce::Random& random, const JsonVocabulary& vocabulary);

} // namespace brenlow::test
