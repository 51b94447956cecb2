/*
 * Scoped test fixtures on POSIX: a uniquely named temporary folder, a HOME pointed at one, and a
 * lowered file size limit. Each destructor restores or removes what its constructor changed.
 */
#include "support/TestSupport.h"

namespace brenlow::test
{

TempFolder::TempFolder()
{
    // A fresh UUID per folder keeps tests running at the same time from sharing files.
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("corvane-test-" + juce::Uuid().toString());
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

juce::StringArray TempFolder::listAll() const
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (folder));

    names.sort (false);
    return names;
}

ScopedHome::ScopedHome()
{
    // Whether HOME was set is kept apart from its value, so the destructor can unset it rather
    // than leave it empty.
    if (const char* value = std::getenv ("HOME"))
    {
        previous = juce::String::fromUTF8 (value);
        hadPrevious = true;
    }

    ::setenv ("HOME", folder.path().getFullPathName().toRawUTF8(), 1);
}

ScopedHome::~ScopedHome()
{
    if (hadPrevious)
        ::setenv ("HOME", previous.toRawUTF8(), 1);
    else
        ::unsetenv ("HOME");
}

void writeNullAudioConfig (const juce::File& home)
{
    home.getChildFile (".asoundrc").replaceWithText ("pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
}

std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

ScopedFileSizeLimit::ScopedFileSizeLimit (rlim_t bytes)
{
    getrlimit (RLIMIT_FSIZE, &previous);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit = previous;
    // Only the soft limit is lowered; the hard limit stays as it was, so the destructor can raise
    // the soft limit back.
    limit.rlim_cur = bytes;
    setrlimit (RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);
}

} // namespace brenlow::test
