/*
 * Handles path names as raw bytes, so that names not in UTF-8 can be shown as text and still be
 * opened. utf8SequenceLength is the one measure of well-formedness: isValidUtf8 walks the bytes
 * with it, and withValidUtf8 uses it to swap each malformed piece for U+FFFD. The display helpers
 * run their text through withValidUtf8. entriesOf and folderOf go the other way: they build
 * juce::File objects from bytes copied straight into string storage by stringOfRawBytes, so the
 * system gets the path back unchanged.
 */
#include "core/fs/NameText.h"

#include <cstring>
#include <memory>
#include <string>

#include <dirent.h>
#include <sys/stat.h>

namespace brenlow::paths
{
namespace
{

constexpr const char* replacementCharacter = "\xef\xbf\xbd";  // U+FFFD in UTF-8

// The path's bytes exactly as stored (toRawUTF8 hands back the string's own
// storage, which JUCE fills byte for byte from the file system).
const char* rawBytesOf (const juce::File& file, size_t& size)
{
    const auto* bytes = file.getFullPathName().toRawUTF8();
    size = std::strlen (bytes);
    return bytes;
}

// Returns the index just after the last separator, or 0 when there is none. For "/a/b.wav" (8
// bytes, separator at index 2) it is 3; for "/x" it is 1.
size_t startOfLastComponent (const char* bytes, size_t size) noexcept
{
    const auto separator = (char) juce::File::getSeparatorChar();

    for (size_t i = size; i > 0; --i)
        if (bytes[i - 1] == separator)
            return i;

    return 0;
}

// A juce::String holding exactly these bytes. Every constructor that takes a
// length re-encodes what it decodes, which would change malformed bytes and
// lose the way back to the file.
juce::String stringOfRawBytes (const char* bytes, size_t size)
{
    juce::String text;

    if (size == 0)
        return text;

    // Writing into preallocated storage and adding the terminator by hand copies the bytes with no
    // decoding step. An empty input returns before any storage is touched.
    text.preallocateBytes (size + 1);
    auto* storage = text.getCharPointer().getAddress();
    std::memcpy (storage, bytes, size);
    storage[size] = 0;
    return text;
}

} // namespace

int utf8SequenceLength (const unsigned char* p, size_t available) noexcept
{
    const auto lead = p[0];

    if (lead < 0x80)
        return 1;

    int length = 0;
    // low and high bound only the second byte, which is where overlong forms (after 0xe0 or 0xf0),
    // surrogates (after 0xed) and values above U+10FFFF (after 0xf4) show themselves. Every later
    // byte takes the plain 0x80 to 0xbf range.
    unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte

    if (lead >= 0xc2 && lead <= 0xdf)       length = 2;
    else if (lead == 0xe0)                  { length = 3; low = 0xa0; }
    else if (lead == 0xed)                  { length = 3; high = 0x9f; }   // no surrogates
    else if (lead >= 0xe1 && lead <= 0xef)  length = 3;
    else if (lead == 0xf0)                  { length = 4; low = 0x90; }
    else if (lead >= 0xf1 && lead <= 0xf3)  length = 4;
    else if (lead == 0xf4)                  { length = 4; high = 0x8f; }   // nothing above U+10FFFF
    else
        return -1;

    for (int i = 1; i < length; ++i)
    {
        // A sequence cut off by the end, or broken by a bad byte, reports the lead byte and the i
        // - 1 continuations before it. For e2 82 41, the 41 fails at i = 2, so two bytes become
        // one U+FFFD and 41 is read next as 'A'.
        if ((size_t) i >= available)
            return -i;

        const auto byte = p[i];
        const auto lowest = i == 1 ? low : (unsigned char) 0x80;
        const auto highest = i == 1 ? high : (unsigned char) 0xbf;

        if (byte < lowest || byte > highest)
            return -i;
    }

    return length;
}

bool isValidUtf8 (const char* bytes, size_t size) noexcept
{
    const auto* at = reinterpret_cast<const unsigned char*> (bytes);

    for (size_t i = 0; i < size;)
    {
        const auto length = utf8SequenceLength (at + i, size - i);

        if (length <= 0)
            return false;

        i += (size_t) length;
    }

    return true;
}

juce::String withValidUtf8 (const char* bytes, size_t size)
{
    if (isValidUtf8 (bytes, size))
        return juce::String::fromUTF8 (bytes, (int) size);

    const auto* at = reinterpret_cast<const unsigned char*> (bytes);
    std::string valid;
    valid.reserve (size + 16);

    for (size_t i = 0; i < size;)
    {
        const auto length = utf8SequenceLength (at + i, size - i);

        if (length > 0)
        {
            valid.append (bytes + i, (size_t) length);
            i += (size_t) length;
        }
        else
        {
            valid += replacementCharacter;
            // Stepping by -length, which is at least 1, always moves forward. In a Latin-1 "café"
            // the final e9 is a lead byte with no continuation after it, which gives -1, so that
            // byte alone becomes U+FFFD.
            i += (size_t) -length;
        }
    }

    return juce::String::fromUTF8 (valid.data(), (int) valid.size());
}

juce::String withValidUtf8 (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);

    // The common case costs one scan and no copy.
    return isValidUtf8 (bytes, size) ? text : withValidUtf8 (bytes, size);
}

juce::String displayNameOf (const juce::File& file)
{
    size_t size = 0;
    const auto* bytes = rawBytesOf (file, size);
    // Cutting at a byte offset finds the name even in a malformed path; only the cut piece is then
    // made valid for display.
    const auto start = startOfLastComponent (bytes, size);
    return withValidUtf8 (bytes + start, size - start);
}

juce::String displayNameWithoutExtensionOf (const juce::File& file)
{
    const auto name = displayNameOf (file);
    const auto lastDot = name.lastIndexOfChar ('.');
    // lastDot > 0 keeps a name whose only dot is its first character, such as ".cue", whole, just
    // as it keeps a name with no dot.
    return lastDot > 0 ? name.substring (0, lastDot) : name;
}

juce::String displayPathOf (const juce::File& file)
{
    return withValidUtf8 (file.getFullPathName());
}

juce::Array<juce::File> entriesOf (const juce::File& folder, bool folders)
{
    juce::Array<juce::File> entries;
    const std::string folderPath (folder.getFullPathName().toRawUTF8());
    // The deleter closes the listing on every return. A folder that cannot be opened yields an
    // empty list.
    const std::unique_ptr<DIR, int (*) (DIR*)> listing (opendir (folderPath.c_str()), &closedir);

    if (listing == nullptr)
        return entries;

    const auto prefix = folderPath.empty() || folderPath.back() == '/' ? folderPath : folderPath + "/";

    while (const auto* entry = readdir (listing.get()))
    {
        if (std::strcmp (entry->d_name, ".") == 0 || std::strcmp (entry->d_name, "..") == 0)
            continue;

        const auto path = prefix + entry->d_name;
        struct stat info {};
        // stat follows symbolic links. An entry that stat cannot read counts as not a folder, so
        // it is listed among the non-folders.
        const auto isFolder = stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode);

        if (isFolder == folders)
            entries.add (juce::File (stringOfRawBytes (path.data(), path.size())));
    }

    return entries;
}

juce::File folderOf (const juce::File& file)
{
    size_t size = 0;
    const auto* bytes = rawBytesOf (file, size);

    if (isValidUtf8 (bytes, size))
        return file.getParentDirectory();

    // For "/a/b", start is 3 and the first two bytes, "/a", remain. For "/name", start is 1 and
    // "/" remains.
    const auto start = startOfLastComponent (bytes, size);

    if (start == 0)
        return {};

    // The file-system root keeps its separator.
    return juce::File (stringOfRawBytes (bytes, start > 1 ? start - 1 : 1));
}

} // namespace brenlow::paths
