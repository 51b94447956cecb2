/*
 * Gives each track a random id and each cue an id derived from its folder path, picks a cue's stem
 * list for an alternative mix, and works out which folder under the export folder receives a cue's
 * files.
 */
#include "core/model/TrackItem.h"

#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"

namespace brenlow
{
namespace
{

// Empty when the text is blank, so a cue without a name keeps its folder.
juce::String safeFolderName (const juce::String& text)
{
    const auto trimmed = text.trim();
    return trimmed.isEmpty() ? juce::String() : paths::sanitiseComponent (trimmed, "-", "untitled", 120);
}

} // namespace

juce::String TrackItem::displayFileName() const
{
    return paths::displayNameOf (file);
}

juce::String TrackItem::makeId()
{
    // A fresh random id on every call, unlike a cue's id, which comes from its folder.
    return juce::Uuid().toDashedString();
}

juce::String TrackGroup::makeIdFor (const juce::File& folder)
{
    auto path = folder.getFullPathName();

    // Two real folders "Cue" and "cue" must stay two cues where the file
    // system tells them apart.
    if (! juce::File::areFileNamesCaseSensitive())
        path = path.toLowerCase();

    // The 64-bit hash of the path text, written in hex, depends only on the characters, so the id
    // is the same in every run.
    return juce::String::toHexString (path.hashCode64());
}

juce::StringArray TrackGroup::stemsForSubmix (const SubmixDefinition& mix) const
{
    const auto found = submixOverrides.find (mix.id);
    // An override replaces the mix's list entirely, so an empty override leaves the cue with no
    // stems in that mix.
    return found != submixOverrides.end() ? found->second : mix.stems;
}

juce::File TrackGroup::outputFolderUnder (const juce::File& exportFolder, bool mirrorFolderStructure, bool folderPerCue) const
{
    // Mirroring takes precedence over folderPerCue. A relativePath of "Act 1/Cue 3" with the name
    // "Arrival" gives roughly export/Act 1/Arrival: the last folder takes the cue's name and each
    // part passes through safeFolderName. If any part comes out empty, the files go straight into
    // the export folder.
    if (mirrorFolderStructure && relativePath.trim().isNotEmpty())
    {
        juce::StringArray parts;
        parts.addTokens (relativePath, "/", "");
        parts.removeEmptyStrings (true);

        if (parts.isEmpty())
            return exportFolder;

        const auto cueName = safeFolderName (name);

        if (cueName.isNotEmpty())
            parts.set (parts.size() - 1, cueName);

        auto folder = exportFolder;

        for (auto& part : parts)
        {
            const auto safePart = safeFolderName (part);

            if (safePart.isEmpty())
                return exportFolder;

            folder = folder.getChildFile (safePart);
        }

        return folder;
    }

    if (folderPerCue)
    {
        const auto cueName = safeFolderName (name);
        return cueName.isNotEmpty() ? exportFolder.getChildFile (cueName) : exportFolder;
    }

    return exportFolder;
}

} // namespace brenlow
