#include "core/fs/AtomicWrite.h"

#include "core/fs/SafePath.h"

#include <cstdio>
#include <memory>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brenlow::fs
{
namespace
{
// One atomic rename within the target's folder. The framework's own
// replacement retries for half a second and then falls back to copying over
// the target, which is not atomic; here a refused rename is simply a failure
// and the target stays as it was.
bool replaceTarget (const juce::File& temporary, const juce::File& target)
{
    return std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

bool isLowerHexDigit (char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isDecimalDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isNumber (const std::string& text) noexcept
{
    if (text.empty())
        return false;

    for (const auto c : text)
        if (! isDecimalDigit (c))
            return false;

    return true;
}

bool sameName (const std::string& a, const std::string& b)
{
    if (juce::File::areFileNamesCaseSensitive())
        return a == b;

    return juce::String::fromUTF8 (a.data(), (int) a.size())
        .equalsIgnoreCase (juce::String::fromUTF8 (b.data(), (int) b.size()));
}

// Whether `name` is one the framework's TemporaryFile gives a hidden
// temporary of `targetName`: "." + the target's name up to its last dot +
// "_temp" + a random number in lower-case hex (1 to 8 digits, no padding) +
// the target's extension. When that name was taken, a number follows the hex
// digits ("_2" after a digit, "2" after a letter). Other targets' temporaries
// differ in the part before "_temp" or in the extension.
bool isTemporaryOf (const std::string& name, const std::string& targetName)
{
    const auto dot = targetName.rfind ('.');
    const auto extension = dot == std::string::npos ? std::string() : targetName.substr (dot);
    const auto base = dot == std::string::npos || dot == 0 ? targetName : targetName.substr (0, dot);
    const auto prefix = "." + base + "_temp";

    if (name.size() <= prefix.size() + extension.size()
        || ! sameName (name.substr (0, prefix.size()), prefix)
        || ! sameName (name.substr (name.size() - extension.size()), extension))
        return false;

    const auto middle = name.substr (prefix.size(), name.size() - prefix.size() - extension.size());

    for (size_t digits = 1; digits <= juce::jmin ((size_t) 8, middle.size()) && isLowerHexDigit (middle[digits - 1]); ++digits)
    {
        const auto rest = middle.substr (digits);

        if (rest.empty())
            return true;

        if (isDecimalDigit (middle[digits - 1]) ? rest[0] == '_' && isNumber (rest.substr (1)) : isNumber (rest))
            return true;
    }

    return false;
}

bool modifiedAtOrBefore (const struct stat& info, const timespec& moment) noexcept
{
   #if JUCE_MAC
    const auto& modified = info.st_mtimespec;
   #else
    const auto& modified = info.st_mtim;
   #endif
    return modified.tv_sec < moment.tv_sec || (modified.tv_sec == moment.tv_sec && modified.tv_nsec <= moment.tv_nsec);
}

// Removes the temporaries of `target` that writes killed before finishing
// left beside it. One untouched since `startedAt` (when this write began)
// cannot belong to a write still running in another process; one written to
// since then may, and stays. Works on the path's bytes, which need not be
// valid UTF-8.
void removeLeftoverTemporaries (const juce::File& target, const timespec& startedAt)
{
    const std::string path = target.getFullPathName().toRawUTF8();
    const auto slash = path.rfind ('/');

    if (slash == std::string::npos)
        return;

    const auto folder = path.substr (0, juce::jmax ((size_t) 1, slash));
    const auto targetName = path.substr (slash + 1);
    const std::unique_ptr<DIR, int (*) (DIR*)> listing (opendir (folder.c_str()), &closedir);

    if (listing == nullptr)
        return;

    while (const auto* entry = readdir (listing.get()))
    {
        const std::string name = entry->d_name;

        if (name.empty() || name[0] != '.' || ! isTemporaryOf (name, targetName))
            continue;

        const auto leftover = path.substr (0, slash + 1) + name;
        struct stat info {};

        if (lstat (leftover.c_str(), &info) == 0 && S_ISREG (info.st_mode) && modifiedAtOrBefore (info, startedAt))
            unlink (leftover.c_str());
    }
}

// CR LF and lone CR become LF, in one pass: String::replace rescans and
// copies the whole text for every line, which takes minutes on a few MB.
juce::String withUnixLineBreaks (const juce::String& text)
{
    if (! text.containsChar ('\r'))
        return text;

    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8());

    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        if (*p != '\r')
            out.writeByte (*p);
        else if (out.writeByte ('\n') && p[1] == '\n')
            ++p;
    }

    return out.toUTF8();
}
} // namespace

AtomicOutput::AtomicOutput (const juce::File& targetFile) : target (targetFile)
{
    if (target == juce::File() || target.getFullPathName().isEmpty())
    {
        error = "No destination file was given.";
        return;
    }

    if (! paths::isPathLengthAcceptable (target))
    {
        error = "The destination path is too long.";
        return;
    }

    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
    {
        const auto created = folder.createDirectory();

        if (created.failed() || ! folder.isDirectory())
        {
            const auto reason = created.failed() ? created.getErrorMessage()
                                                 : juce::String ("a file of that name is in the way");
            error = "Could not create '" + folder.getFullPathName() + "': " + paths::asSentenceEnd (reason);
            return;
        }
    }

    // Hidden and in the target's own folder, so the final rename never
    // crosses volumes.
    clock_gettime (CLOCK_REALTIME, &startedAt);
    temp = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);
}

AtomicOutput::~AtomicOutput()
{
    if (! committed)
        abandon();
}

juce::File AtomicOutput::file() const
{
    return temp != nullptr ? temp->getFile() : juce::File();
}

bool AtomicOutput::commit()
{
    if (temp == nullptr)
    {
        if (error.isEmpty())
            error = "The temporary file was never created.";
        return false;
    }

    if (! temp->getFile().existsAsFile())
    {
        error = "Nothing was written to the temporary file.";
        temp.reset();
        return false;
    }

    if (! replaceTarget (temp->getFile(), target))
    {
        error = "Could not replace '" + target.getFullPathName() + "'.";
        abandon();
        return false;
    }

    // The temporary file is now the target; nothing is left to delete.
    temp.reset();
    committed = true;
    error.clear();
    removeLeftoverTemporaries (target, startedAt);
    return true;
}

void AtomicOutput::abandon()
{
    if (temp != nullptr)
    {
        temp->getFile().deleteFile();
        temp.reset();
    }
}

bool writeAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writeContent, juce::String& error)
{
    AtomicOutput output (target);

    if (output.file() == juce::File())
    {
        error = output.getError();
        return false;
    }

    {
        juce::FileOutputStream stream (output.file(), 16384);

        if (! stream.openedOk())
        {
            error = "Could not open a temporary file for writing.";
            return false;
        }

        if (! writeContent (stream))
        {
            error = "Writing failed, the disk may be full.";
            return false;
        }

        stream.flush();

        if (stream.getStatus().failed())
        {
            error = stream.getStatus().getErrorMessage();
            if (error.isEmpty())
                error = "Writing failed, the disk may be full.";
            return false;
        }
    }

    if (! output.commit())
    {
        error = output.getError();
        return false;
    }

    error.clear();
    return true;
}

bool writeTextAtomically (const juce::File& target, const juce::String& text, juce::String& error)
{
    return writeAtomically (target, [&] (juce::OutputStream& stream)
    {
        return stream.writeText (withUnixLineBreaks (text), false, false, nullptr);
    }, error);
}

} // namespace brenlow::fs
