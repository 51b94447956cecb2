#pragma once

#include "core/model/StemTemplates.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow
{

// The user's own stem templates, kept in one JSON file that is rewritten
// (atomically) after every change.
class UserStemTemplates
{
public:
    static constexpr int maximumTemplates = 500;
    static constexpr int maximumKeywordsPerList = 2000;
    static constexpr int maximumTextLength = 4096;
    static constexpr juce::int64 maximumFileBytes = 16 * 1024 * 1024;

    // Keeps the file and reads it at once.
    explicit UserStemTemplates (const juce::File& templatesFile);

    // StemTemplates.json in the folder "Corvane" of the user's application data.
    static juce::File defaultFile();

    // Replaces the list with the file's templates. A missing file gives an
    // empty list; an unusable one gives an empty list and a load problem, and
    // is left untouched.
    void load();

    bool save (juce::String& error) const;

    // Adds the template under category "User", or replaces the one with the
    // same name ignoring case, keeps the list sorted by name and saves.
    bool addOrReplace (StemTemplate newTemplate, juce::String& error);

    // Removes every template of that name, ignoring case; saves only when one
    // was removed.
    bool remove (const juce::String& name, juce::String& error);

    // Why the last load found nothing usable in an existing file (one
    // sentence), or empty.
    const juce::String& getLoadProblem() const noexcept { return loadProblem; }

    juce::File file;
    std::vector<StemTemplate> templates;

private:
    bool keepUnreadableFileAside (juce::String& error);

    juce::String loadProblem;
};

} // namespace brenlow
