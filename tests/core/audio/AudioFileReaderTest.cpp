#include "core/audio/AudioFileReader.h"

#include "AudioTestFiles.h"
#include "WavHeaderFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using namespace brenlow::test;

TEST (AudioFileReader, RefusesWavHeadersBeforeTheFrameworkParsesThem)
{
    // The framework's reader builds a channel layout from the header's count,
    // which is undefined beyond 128 discrete channels, so such a header must
    // never reach it; nor may a 64-bit float file, which it cannot read.
    struct Case { const char* name; juce::MemoryBlock content; bool opens; const char* refusal; };
    const Case cases[] = {
        { "129.wav", extensibleWavBytes (129, 0), false, "The file has 129 channels, the limit is 64." },
        { "300.wav", extensibleWavBytes (300, 0x3f), false, "The file has 300 channels, the limit is 64." },
        { "65.wav", wavBytes (65, 48000, 16, 130), false, "The file has 65 channels, the limit is 64." },
        { "float64.wav", float64WavBytes (2, 48000, 10, false), false, "64-bit floating-point WAV files are not supported." },
        { "64.wav", extensibleWavBytes (64, 0), true, "" },
        // Not a WAVE file: no format opens it, for no reason known in advance.
        { "text.wav", juce::MemoryBlock ("RIFF but not a WAVE", 19), false, "" },
        // More chunks than any sound file holds: not worth the framework's
        // walk through them, which on a large file of such chunks takes long.
        { "chunks.wav", wavWithChunks (1000), true, "" },
        { "endless-chunks.wav", wavWithChunks (100001), false, "" },
    };

    TempFolder folder;

    for (const auto& c : cases)
    {
        const auto file = folder.child (c.name);
        writeBytes (file, c.content);
        const AudioFileReader reader (file);
        EXPECT_EQ (reader.isOpen(), c.opens) << c.name;
        EXPECT_EQ (reader.refusal(), c.refusal) << c.name;
    }
}

TEST (AudioFileReader, ReadsAreSizedFromWhatTheFileCanHold)
{
    // Sound files of every format, from silence (a compressed stream's
    // smallest frames) to noise, hold no more frames than the bound a read
    // sizes its buffer from; a header claiming more than its bytes carry
    // leaves the bound at what the bytes do carry.
    TempFolder folder;
    const int frames = 48000 * 20;
    juce::AudioBuffer<float> silence (2, frames);
    silence.clear();

    for (const auto kind : { AudioFileKind::wav, AudioFileKind::aiff, AudioFileKind::flac })
    {
        for (const auto* signal : { "silence", "noise" })
        {
            const auto file = folder.child (juce::String (signal) + juce::String ((int) kind));
            const bool quiet = juce::String (signal) == "silence";
            ASSERT_TRUE (writeAudioFile (file, kind, quiet ? silence : randomCodes (2, frames, 24, 3), 48000.0, 24));

            const AudioFileReader reader (file);
            ASSERT_TRUE (reader.isOpen()) << file.getFileName();
            EXPECT_EQ (reader.info().lengthInSamples, frames);
            EXPECT_GE (reader.mostFramesTheFileCanHold(), frames) << file.getFileName();

            if (kind != AudioFileKind::flac)
            {
                EXPECT_EQ (reader.mostFramesTheFileCanHold(), file.getSize() / 6) << file.getFileName();
            }
        }
    }

    const auto claim = folder.child ("claim.wav");
    writeBytes (claim, wavBytes (2, 48000, 16, 0x7ffffff0u, 100));
    const AudioFileReader reader (claim);
    ASSERT_TRUE (reader.isOpen());
    EXPECT_EQ (reader.info().lengthInSamples, 0x7ffffff0 / 4);
    EXPECT_EQ (reader.mostFramesTheFileCanHold(), 144 / 4);
}
