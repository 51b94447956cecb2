#include "core/fs/FileRename.h"

#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"

namespace brenlow::fs
{

bool renameWithinFolder (const juce::File& file, const juce::String& newName, juce::File& renamed,
                         juce::String& error)
{
    // The user's name never changes the extension. The folder is cut from the
    // path's bytes, so a folder named in a legacy encoding stays the folder.
    const auto oldName = paths::displayNameOf (file);
    const auto extension = oldName.containsChar ('.') ? oldName.fromLastOccurrenceOf (".", true, false) : juce::String();
    const auto folder = paths::folderOf (file);

    // A long name is shortened so that, with the extension, the file system
    // takes it.
    const auto baseName = paths::sanitiseComponent (newName.trim(), "-", {}, 120, paths::nameBytesOf (extension));

    if (baseName.isEmpty())
    {
        // Only an extension too long to leave room for any name gets here
        // with usable text.
        error = paths::sanitiseComponent (newName.trim(), "-", {}, 120).isEmpty()
                    ? "That name has nothing in it that can be used for a file name."
                    : "That name is too long for a file name.";
        return false;
    }

    const auto target = folder.getChildFile (baseName + extension);

    // Exact comparison: a change of letter case alone is still a rename.
    if (target.getFullPathName() == file.getFullPathName())
    {
        renamed = file;
        return true;
    }

    if (! paths::isInsideDirectory (folder, target) || paths::folderOf (target) != folder)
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
        error = "There is already a file called '" + paths::displayNameOf (target) + "' in that folder.";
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
