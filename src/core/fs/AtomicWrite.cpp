#include "core/fs/AtomicWrite.h"

#include "core/fs/SafePath.h"

#include <cstdio>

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
