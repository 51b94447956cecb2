// Loading, growing and storing the words offered in the file-name template
// palette.
#include "ui/pages/export/NameVocabulary.h"

namespace brenlow::ui
{

// The key under which store writes the list and load reads it back, one word a line.
const char* const NameVocabulary::settingsKey = "nameVocabulary";

void NameVocabulary::load (const juce::PropertiesFile& settings)
{
    // load replaces the list rather than merging into it. The cap is checked before each line is
    // filtered, so once 60 words are kept the remaining stored lines are not read.
    list.clear();
    for (const auto& line : juce::StringArray::fromLines (settings.getValue (settingsKey)))
    {
        if (list.size() >= maximumWords)
            break;
        const auto word = line.trim();
        // Repeats compare ignoring case, so "Drums" after "drums" is skipped and the first
        // spelling kept.
        if (word.isEmpty() || word.length() > maximumWordLength || list.contains (word, true))
            continue;
        list.add (word);
    }
}

bool NameVocabulary::add (const juce::String& word)
{
    const auto trimmed = word.trim();
    if (trimmed.isEmpty() || list.contains (trimmed, true))
        return false;

    list.add (trimmed);
    while (list.size() > maximumWords)
        list.remove (0);
    return true;
}

bool NameVocabulary::remove (const juce::String& word)
{
    const auto index = list.indexOf (word, true);
    if (index < 0)
        return false;
    list.remove (index);
    return true;
}

void NameVocabulary::store (juce::PropertiesFile& settings) const
{
    settings.setValue (settingsKey, list.joinIntoString ("\n"));
    // saveIfNeeded writes the file only when there are unsaved changes, such as the setValue just
    // above.
    settings.saveIfNeeded();
}

} // namespace brenlow::ui
