#include "core/fs/FileRename.h"

#include "core/fs/SafePath.h"

namespace brenlow::fs
{

bool renameWithinFolder (const juce::File& file, const juce::String& newName, juce::File& renamed,
                         juce::String& error)
{
    const auto baseName = paths::sanitiseComponent (newName.trim(), "-", {}, 120);

    if (baseName.isEmpty())
    {
        error = "That name has nothing in it that can be used for a file name.";
        return false;
    }

    // The user's name never changes the extension.
    const auto folder = file.getParentDirectory();
    const auto target = folder.getChildFile (baseName + file.getFileExtension());

    // Exact comparison: a change of letter case alone is still a rename.
    if (target.getFullPathName() == file.getFullPathName())
    {
        renamed = file;
        return true;
    }

    if (! paths::isInsideDirectory (folder, target) || target.getParentDirectory() != folder)
    {
        error = "That name would put the file outside its own folder.";
        return false;
    }

    if (! paths::isPathLengthAcceptable (target))
    {
        error = "That name makes the path too long for this system.";
        return false;
    }

    // Where names ignore case, the target may be the file itself.
    if (target != file && target.exists())
    {
        error = "There is already a file called '" + target.getFileName() + "' in that folder.";
        return false;
    }

    if (! file.moveFileTo (target))
    {
        error = "The file could not be renamed. It may be open in another program.";
        return false;
    }

    renamed = target;
    return true;
}

} // namespace brenlow::fs
