#pragma once

#include <juce_core/juce_core.h>

namespace brenlow::fs
{

// Renames a file within its own folder to a name made safe from what the user
// typed, keeping the file's extension. On success `renamed` is the file under
// its new name (the file itself when the name is unchanged, in which case
// nothing on disk is touched); on failure the file stays as it was and `error`
// holds one sentence.
bool renameWithinFolder (const juce::File& file, const juce::String& newName, juce::File& renamed,
                         juce::String& error);

} // namespace brenlow::fs
