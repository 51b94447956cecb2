/*
 * Turns arbitrary text into file names and paths that can be written, and checks output folders
 * before anything is written. sanitiseComponent first makes the text valid UTF-8 and replaces
 * forbidden characters. It then strips dots and blanks from both ends and cuts the name to a
 * character limit, then to a byte budget. If nothing meaningful is left it returns the fallback,
 * and it marks reserved device names with an underscore. resolveWithin sanitises each part of a
 * relative path this way, and createOutputDirectory runs the disk-free check of
 * isUsableOutputDirectory before it creates anything.
 */
#include "core/fs/SafePath.h"

#include "core/fs/NameText.h"

#include <cstring>

namespace brenlow::paths
{
namespace
{
bool isForbiddenCharacter (juce::juce_wchar c)
{
    // The c > 0 test keeps strchr from matching the terminator of invalidNameCharacters, which
    // strchr counts as part of the string.
    return isControlCharacter (c) || (c < 128 && c > 0 && std::strchr (invalidNameCharacters, (int) c) != nullptr);
}

bool containsForbiddenCharacter (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (isForbiddenCharacter (p.getAndAdvance()))
            return true;

    return false;
}

// Drops trailing, then leading, dots and blanks, trimming as it goes.
juce::String stripDotsAndBlanks (juce::String text)
{
    text = text.trim();

    // Each step trims again, so " ..name. " becomes "name", and the result never starts with a dot
    // or ends with a dot or a blank.
    while (text.endsWithChar ('.') || text.endsWithChar (' '))
        text = text.dropLastCharacters (1).trim();

    while (text.startsWithChar ('.') || text.startsWithChar (' '))
        text = text.substring (1).trim();

    return text;
}

bool consistsOnlyOfFillers (const juce::String& text)
{
    return text.containsOnly ("-_. ");
}

// The longest run of whole characters from the start of valid text that
// takes at most `budget` bytes in UTF-8.
juce::String leadingBytes (const juce::String& text, int budget)
{
    if (budget <= 0)
        return {};

    const auto start = text.getCharPointer();
    auto end = start;
    int used = 0;

    while (! end.isEmpty())
    {
        // The text must be valid UTF-8 so that the bytes counted for each character match the
        // bytes stored. With "añb" and a budget of 2, 'a' uses 1 byte and 'ñ' would bring the
        // total to 3, so only "a" is returned.
        const auto size = (int) juce::CharPointer_UTF8::getBytesRequiredFor (*end);

        if (used + size > budget)
            break;

        used += size;
        ++end;
    }

    return juce::String (start, end);
}
} // namespace

bool isControlCharacter (juce::juce_wchar c)
{
    return c < 32 || (c >= 127 && c < 160) || c == 0x61c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2066 && c <= 0x2069);
}

juce::String withControlCharactersReplaced (const juce::String& text, const juce::String& replacement)
{
    const auto validText = withValidUtf8 (text);
    juce::String result;
    result.preallocateBytes (validText.getNumBytesAsUTF8() + 1);

    for (auto p = validText.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result += isControlCharacter (c) ? replacement : juce::String::charToString (c);
    }

    return result;
}

bool isReservedDeviceName (const juce::String& name)
{
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trim().toUpperCase();

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;

    // Only a four-character stem can be a numbered device: "com1.txt" gives "COM1" and matches,
    // while "COM0" and "COM10" do not.
    if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
        return stem[3] >= '1' && stem[3] <= '9';

    return false;
}

juce::String sanitiseComponent (const juce::String& text,
                                const juce::String& replacement,
                                const juce::String& fallback,
                                int maxLength,
                                int reservedBytes,
                                bool* shortened)
{
    if (shortened != nullptr)
        *shortened = false;

    // A replacement that is itself forbidden would put the forbidden character back, so "-" is
    // used instead.
    const auto safeReplacement = withValidUtf8 (containsForbiddenCharacter (replacement) ? juce::String ("-") : replacement);

    // Malformed bytes are decoded, measured and kept as U+FFFD: the name
    // written is always valid text, so its size is known before writing.
    const auto validText = withValidUtf8 (text);
    // The budget is 241 bytes less what the caller will append. With reservedBytes 4 for ".wav", a
    // name may take 237 bytes; a negative reservation counts as 0.
    const auto byteBudget = maximumWritableNameBytes - juce::jmax (0, reservedBytes);

    juce::String result;
    result.preallocateBytes (validText.getNumBytesAsUTF8() + 1);

    for (auto p = validText.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isForbiddenCharacter (c))
            result += safeReplacement;
        else
            result += juce::String::charToString (c);
    }

    result = stripDotsAndBlanks (result);

    // Taken after the first strip, so removing dots and blanks alone never reports the name as
    // shortened.
    const auto uncut = result;

    // The character limit applies first and the byte budget second. Each cut is stripped again,
    // because it can leave a dot or a blank at the end.
    if (maxLength > 0 && result.length() > maxLength)
        result = stripDotsAndBlanks (result.substring (0, maxLength));

    if ((int) result.getNumBytesAsUTF8() > byteBudget)
        result = stripDotsAndBlanks (leadingBytes (result, byteBudget));

    if (shortened != nullptr)
        *shortened = result != uncut;

    // The flag is already set, so a fallback still reports whether a cut happened. The fallback is
    // returned as given, without being sanitised.
    if (result.isEmpty() || consistsOnlyOfFillers (result))
        return fallback;

    if (isReservedDeviceName (result))
    {
        // Appending "_" costs one byte, so a device name already at the budget is first cut one
        // byte shorter; "nul" simply becomes "nul_".
        if ((int) result.getNumBytesAsUTF8() + 1 > byteBudget)
            result = stripDotsAndBlanks (leadingBytes (result, byteBudget - 1));

        result += "_";
    }

    return result;
}

int nameBytesOf (const juce::String& name)
{
    // Measured after replacement, so a lone Latin-1 byte counts as the three bytes of the U+FFFD
    // it will be written as.
    return (int) withValidUtf8 (name).getNumBytesAsUTF8();
}

bool isWritableFileName (const juce::String& name)
{
    return nameBytesOf (name) <= maximumWritableNameBytes;
}

bool isInsideDirectory (const juce::File& directory, const juce::File& candidate)
{
    auto dirPath = directory.getFullPathName();
    const auto candidatePath = candidate.getFullPathName();

    if (dirPath.isEmpty() || candidatePath.isEmpty())
        return false;

    const auto separator = juce::File::getSeparatorString();

    // A path that is nothing but a separator (the root) is already a prefix.
    if (dirPath.length() > 1 && dirPath.endsWith (separator))
    {
        // Trailing separators are dropped so that "/a/" and "/a" compare alike.
        while (dirPath.length() > 1 && dirPath.endsWith (separator))
            dirPath = dirPath.dropLastCharacters (1);
    }

    if (candidatePath.equalsIgnoreCase (dirPath))
        return true;

    // The separator in the prefix keeps "/ab" from counting as inside "/a".
    const auto prefix = dirPath.endsWith (separator) ? dirPath : dirPath + separator;
    return candidatePath.startsWithIgnoreCase (prefix);
}

bool resolveWithin (const juce::File& root, const juce::String& relativePath, juce::File& result)
{
    if (root == juce::File() || root.getFullPathName().isEmpty())
        return false;

    const auto path = relativePath.trim();

    if (path.isEmpty())
    {
        result = root;
        return true;
    }

    // A path anchored anywhere else is refused: an absolute path, a leading slash or backslash, or
    // a drive letter such as "C:" in second place.
    if (juce::File::isAbsolutePath (path) || path.startsWithChar ('/') || path.startsWithChar ('\\')
        || (path.length() >= 2 && path[1] == ':'))
        return false;

    auto joined = root;
    const auto parts = juce::StringArray::fromTokens (path, "/\\", "");

    for (const auto& rawPart : parts)
    {
        const auto part = rawPart.trim();

        if (rawPart.isEmpty() || part == ".")
            continue;

        // A ".." part is refused outright, wherever it appears, rather than resolved.
        if (part == "..")
            return false;

        // Each part is sanitised on its own. "..." or a part of only blanks becomes "untitled",
        // forbidden characters become "-", and each part is kept to 120 characters.
        joined = joined.getChildFile (sanitiseComponent (part, "-", "untitled", 120));
    }

    if (! isInsideDirectory (root, joined))
        return false;

    result = joined;
    return true;
}

bool isUsableOutputDirectory (const juce::File& folder, juce::String& error)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty())
    {
        error = "No output folder has been chosen.";
        return false;
    }

    if (! juce::File::isAbsolutePath (path))
    {
        error = "The output folder must be an absolute path.";
        return false;
    }

    if (folder.getParentDirectory() == folder)
    {
        error = "Writing a delivery to the root of a volume is not allowed.";
        return false;
    }

    if (folder.existsAsFile())
    {
        error = "The output folder is an existing file.";
        return false;
    }

    if (! folder.isDirectory())
    {
        // A missing folder can be made when the nearest folder above it that
        // exists is a folder we may write into.
        auto existing = folder.getParentDirectory();

        // Climbs until something exists or the root is reached. For a missing "/a/b/c" under an
        // existing "/a", the check falls on "/a".
        while (! existing.exists() && existing.getParentDirectory() != existing)
            existing = existing.getParentDirectory();

        const auto reason = ! existing.isDirectory()  ? "'" + existing.getFullPathName() + "' is not a folder"
                          : ! existing.hasWriteAccess() ? "'" + existing.getFullPathName() + "' is not writable"
                                                        : juce::String();

        if (reason.isNotEmpty())
        {
            error = "The output folder could not be created: " + asSentenceEnd (reason);
            return false;
        }
    }
    else if (! folder.hasWriteAccess())
    {
        error = "The output folder is not writable.";
        return false;
    }

    error.clear();
    return true;
}

bool createOutputDirectory (const juce::File& folder, juce::String& error)
{
    if (! isUsableOutputDirectory (folder, error))
        return false;

    // An existing folder has already passed the check, so nothing is created and error stays
    // empty.
    if (folder.isDirectory())
        return true;

    const auto created = folder.createDirectory();

    // A reported success is also checked against the disk. When the system gave no message, a
    // stock reason is used.
    if (created.failed() || ! folder.isDirectory())
    {
        error = "The output folder could not be created: "
              + asSentenceEnd (created.failed() ? created.getErrorMessage() : juce::String ("the system refused it"));
        return false;
    }

    if (! folder.hasWriteAccess())
    {
        error = "The output folder is not writable.";
        return false;
    }

    error.clear();
    return true;
}

juce::String asSentenceEnd (const juce::String& reason)
{
    // Trailing full stops and blanks are removed before exactly one full stop is added. " Disk
    // full.. " ends as "Disk full.", and an empty reason as "the system gave no reason.".
    const auto text = reason.trim().trimCharactersAtEnd (".").trimEnd();
    return (text.isEmpty() ? juce::String ("the system gave no reason") : text) + ".";
}

bool isPathLengthAcceptable (const juce::File& file)
{
    return file.getFullPathName().length() <= maximumPathLength;
}

} // namespace brenlow::paths
