#include "ExportPageLayoutTestSupport.h"

#include "ui/pages/export/RenderBar.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace brenlow::ui
{
namespace
{
// Stands in for the cleaned-track list: one row per file.
struct FakeList : CleanedTrackAudition::List
{
    bool isListShown() const override { return shown; }
    void playFirstRow() override { ++firstRowPlays; }
    int playingRow() const override { return playing; }
    bool skipWithin (int row, bool forward) override
    {
        skipped.push_back ({ row, forward });
        return true;
    }
    void repaintRows() override { ++repaints; }

    bool shown = true;
    int playing = -1;
    int firstRowPlays = 0;
    int repaints = 0;
    std::vector<std::pair<int, bool>> skipped;
};

struct ExportCleanedAuditionTest : test::ExportLayoutFixture
{
    ExportCleanedAuditionTest()
    {
        // A null output device, so the engine really plays.
        brenlow::test::writeNullAudioConfig (home.home());
        open();
        page->getCleanedAudition().setList (&list);
        source = home.home().getChildFile ("Sources/Cue/room tone.wav");
        test::exportWriteTone (source, 330.0, 48000);
    }

    ~ExportCleanedAuditionTest() override { state->preview.stop(); }

    CleanedTrackAudition& audition() { return page->getCleanedAudition(); }
    juce::String status() { return page->getRenderBar().phaseBar.status; }
    bool playing() { return audition().isPlaying (source); }

    FakeList list;
    juce::File source;
};

TEST_F (ExportCleanedAuditionTest, ACopyIsNamedForItsSourceValuesAndRate)
{
    const silenceGate::Settings defaults;
    const auto copy = CleanedTrackAudition::gatedCopyFor (source, defaults, 48000.0);
    EXPECT_EQ (copy, CleanedTrackAudition::gatedCopyFor (source, defaults, 48000.0));
    EXPECT_EQ (copy.getParentDirectory().getFileName(), "cleanup-preview");
    EXPECT_EQ (copy.getParentDirectory().getParentDirectory().getFileName(), "Corvane");
    EXPECT_TRUE (copy.getFileName().startsWith (juce::String (source.getFullPathName().hashCode64()) + "-"));
    EXPECT_EQ (CleanedTrackAudition::keyFor (source), "cleanup:" + source.getFullPathName());

    auto threshold = defaults;
    threshold.thresholdDb = -89.5;
    auto fade = defaults;
    fade.fadeInSeconds = 0.2;
    juce::StringArray names { copy.getFileName(),
                              CleanedTrackAudition::gatedCopyFor (source, threshold, 48000.0).getFileName(),
                              CleanedTrackAudition::gatedCopyFor (source, fade, 48000.0).getFileName(),
                              CleanedTrackAudition::gatedCopyFor (source, defaults, 44100.0).getFileName() };
    // A path differing only in letter case is another source.
    const auto upper = source.getSiblingFile ("Room Tone.wav");
    test::exportWriteTone (upper, 330.0, 48000);
    names.add (CleanedTrackAudition::gatedCopyFor (upper, defaults, 48000.0).getFileName());
    // A replaced file (another length) must not play the old copy.
    test::exportWriteTone (source, 330.0, 24000);
    names.add (CleanedTrackAudition::gatedCopyFor (source, defaults, 48000.0).getFileName());

    auto distinct = names;
    distinct.removeDuplicates (false);
    EXPECT_EQ (distinct.size(), names.size()) << names.joinIntoString ("\n");
}

TEST_F (ExportCleanedAuditionTest, APlayButtonRendersTheCopyOncePlaysItAndThenToggles)
{
    auto preset = state->session.getPreset();
    preset.exportSettings.silenceGate.enabled = true;
    preset.exportSettings.masterSampleRate = 44100.0;
    state->session.updatePresetInPlace (preset);
    const auto copy = CleanedTrackAudition::gatedCopyFor (source, preset.exportSettings.silenceGate, 44100.0);
    copy.deleteFile();

    audition().toggleRow (source, "room tone.wav", 0.25);
    EXPECT_EQ (status(), "Preparing room tone.wav ...");
    ASSERT_TRUE (test::pumpUntil ([this] { return playing(); }, 5000));
    EXPECT_TRUE (status().isEmpty());
    ASSERT_TRUE (copy.existsAsFile());

    // The copy: 32-bit float WAV at the project rate, the source's channels.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (copy.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->lengthInSamples, 44100);

    // A click into the playing row's waveform seeks instead of restarting.
    audition().playRowAt (source, "room tone.wav", 0.5, 1.0);
    EXPECT_TRUE (playing());

    // The copy exists now: the same button stops at once.
    audition().toggleRow (source, "room tone.wav", 0.25);
    EXPECT_FALSE (playing());
    const auto modified = copy.getLastModificationTime();

    // Space replays the remembered track from its copy; Space again stops.
    page->toggleAudition();
    ASSERT_TRUE (test::pumpUntil ([this] { return playing(); }, 5000));
    EXPECT_EQ (copy.getLastModificationTime(), modified);
    page->toggleAudition();
    EXPECT_FALSE (state->preview.isPlaying() && playing());
}

TEST_F (ExportCleanedAuditionTest, SpaceAndArrowsFollowTheList)
{
    // Nothing remembered: Space plays the list's first row, only while shown.
    page->toggleAudition();
    EXPECT_EQ (list.firstRowPlays, 1);
    list.shown = false;
    page->toggleAudition();
    EXPECT_EQ (list.firstRowPlays, 1);

    // Left and Right are not used unless a row of the shown list plays.
    EXPECT_FALSE (page->skipAudition (true));
    list.shown = true;
    EXPECT_FALSE (page->skipAudition (true));
    list.playing = 2;
    EXPECT_TRUE (page->skipAudition (false));
    ASSERT_EQ (list.skipped.size(), 1u);
    EXPECT_EQ (list.skipped[0], std::make_pair (2, false));

    // A row whose file is gone does nothing.
    audition().toggleRow (source.getSiblingFile ("gone.wav"), "gone.wav", 0.0);
    EXPECT_TRUE (status().isEmpty());
}

} // namespace
} // namespace brenlow::ui
