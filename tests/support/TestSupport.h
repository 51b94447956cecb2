#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace brenlow::test
{

// A fresh folder under the system's temporary folder, deleted with everything
// in it when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    const juce::File& path() const noexcept { return folder; }
    juce::File child (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

    // Every file and folder below, as paths relative to this folder, sorted.
    juce::StringArray listAll() const;

private:
    juce::File folder;
};

// Points HOME at a temporary folder for the object's life, so tests never
// touch the user's own settings or libraries.
class ScopedHome
{
public:
    ScopedHome();
    ~ScopedHome();

    const juce::File& home() const noexcept { return folder.path(); }

private:
    TempFolder folder;
    juce::String previous;
    bool hadPrevious = false;
};

// Lets ALSA's default output in that HOME be a null device, so an audio
// engine opens an output that plays nowhere.
void writeNullAudioConfig (const juce::File& home);

// Files can grow no larger than `bytes` while the object lives; writes past
// that fail as on a full disk (as root, permissions would not stop us).
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes);
    ~ScopedFileSizeLimit();

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

// UTF-8 source text as a juce::String (a plain char* would be read as Latin-1).
inline juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// Reads a whole file as bytes (a std::string compares and prints safely, also
// when empty).
std::string readBytes (const juce::File& file);

} // namespace brenlow::test
