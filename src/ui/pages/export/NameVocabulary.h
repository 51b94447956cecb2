#pragma once

// The words offered in the file-name template editor's palette.

#include <juce_data_structures/juce_data_structures.h>

namespace brenlow::ui
{

// The words the user typed into the stem file-name template, offered in the
// template editor's palette from then on. Kept in the settings under
// "nameVocabulary", one word a line, oldest first.
class NameVocabulary
{
public:
    static constexpr int maximumWords = 60;
    static constexpr int maximumWordLength = 64;
    static const char* const settingsKey;

    // Reads the stored words: trimmed, without empty lines, repeats (any
    // case) or words over 64 characters, and at most 60 of them. Nothing is
    // written back.
    void load (const juce::PropertiesFile& settings);

    // Appends a trimmed word the list does not hold (any case), dropping the
    // oldest beyond 60; true when the list changed.
    bool add (const juce::String& word);

    // Removes the word (any case); true when it was there.
    bool remove (const juce::String& word);

    // Writes the list into the settings and has the file written now.
    void store (juce::PropertiesFile& settings) const;

    const juce::StringArray& words() const noexcept { return list; }

private:
    juce::StringArray list;
};

} // namespace brenlow::ui
