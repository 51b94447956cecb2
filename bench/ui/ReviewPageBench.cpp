#include "../BenchRun.h"

#include "ui/AppState.h"
#include "ui/pages/review/ReviewPage.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr int cueCount = 16;
constexpr int tracksPerCue = 128;

// Sixteen cue folders of 128 short mono WAVs each (2048 tracks), named as
// multitrack exports are, imported into the application state of a home
// folder of its own, with the Review page built over it at window size.
struct LargeReviewSession
{
    LargeReviewSession()
    {
        if (const char* previous = std::getenv ("HOME"))
            previousHome = juce::String::fromUTF8 (previous);

        root.createDirectory();
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        const char* instruments[] = { "Violins", "Violas", "Celli", "Basses", "Horns", "Trumpets", "Trombones",
                                      "Tuba", "Timpani", "Snare", "Harp", "Piano", "Celeste", "Synth Pad",
                                      "Choir", "Guitar" };
        juce::Array<juce::File> folders;
        juce::AudioBuffer<float> buffer (1, 4800);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.5f * (float) std::sin (0.0576 * i));

        for (int cue = 0; cue < cueCount; ++cue)
        {
            const auto folder = root.getChildFile ("Cue " + juce::String (cue + 1).paddedLeft ('0', 2));
            folder.createDirectory();
            folders.add (folder);

            for (int t = 0; t < tracksPerCue; ++t)
            {
                const auto file = folder.getChildFile (juce::String (instruments[t % 16]) + " " + juce::String (t / 16 + 1) + ".wav");
                juce::WavAudioFormat wav;
                std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 16, {}, 0));
                writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
            }
        }

        state = std::make_unique<brenlow::ui::AppState>();
        state->session.setPreset (brenlow::Preset::makeHybridOrchestraExample());
        state->session.importPaths (folders, false);
        page = std::make_unique<brenlow::ui::ReviewPage> (*state);
        page->setBounds (0, 0, 1360, 860);
    }

    ~LargeReviewSession()
    {
        page.reset();
        state.reset();
        root.deleteRecursively();
        home.deleteRecursively();

        if (previousHome.isNotEmpty())
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    }

    void showAllCues (bool all)
    {
        auto* cueBox = dynamic_cast<juce::ComboBox*> (page->findChildWithID ("cueBox"));
        cueBox->setSelectedId (all ? 1 : 2, juce::sendNotificationSync);
    }

    // Waits (on the message loop) until every track's envelope is cached.
    void cacheAllEnvelopes()
    {
        for (int round = 0; round < 2000; ++round)
        {
            bool all = true;

            for (const auto& track : state->session.getTracks())
                all = (state->waveforms.get (track.file) != nullptr) && all;

            if (all)
                return;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
    }

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("corvane-review-bench", "");
    juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("corvane-review-home", "");
    juce::String previousHome;
    std::unique_ptr<brenlow::ui::AppState> state;
    std::unique_ptr<brenlow::ui::ReviewPage> page;
};

// Made once, shared by the benchmarks and deleted, with its folders, when
// they are done.
LargeReviewSession& largeSession()
{
    static auto* session = []
    {
        auto* made = new LargeReviewSession();
        brenlow::bench::atTheEndOfTheRun ([made] { delete made; });
        return made;
    }();
    return *session;
}

// One track moves between two stems, then the tree is rebuilt from the
// session as the page's timer does. Arg 0: the first cue shown (128 rows);
// arg 1: all cues (2048 rows).
void BM_ReviewTreeRebuildAfterAssignment (benchmark::State& benchState)
{
    auto& large = largeSession();
    large.showAllCues (benchState.range (0) == 1);
    auto& session = large.state->session;
    const auto& stems = session.getPreset().schema.stems;
    const juce::StringArray moved (session.getTracks()[5].id);
    int flip = 0;

    for (auto _ : benchState)
    {
        benchState.PauseTiming();
        session.assignTracks (moved, stems[(size_t) (flip++ % 2)].id, false);
        benchState.ResumeTiming();
        large.page->rebuildTree();
    }

    benchState.counters["tracks"] = (double) session.getTracks().size();
}
BENCHMARK (BM_ReviewTreeRebuildAfterAssignment)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// One 60 Hz meter frame while a cue's full mix plays (128 tracks), or while
// all 2048 tracks are selected and played: the targets from the cached
// envelopes, the ballistics, and painting the tree with its meters.
void BM_ReviewMeterFrame (benchmark::State& benchState)
{
    auto& large = largeSession();
    large.showAllCues (benchState.range (0) == 1);
    large.cacheAllEnvelopes();
    auto& page = *large.page;

    juce::String key;

    if (benchState.range (0) == 1)
    {
        juce::StringArray ids;
        for (const auto& track : large.state->session.getTracks())
            ids.add (track.id);
        key = "track:" + ids.joinIntoString ("+");
    }
    else
    {
        key = "mix:" + large.state->session.getGroups().front().id + ":";
    }

    auto& tree = page.getTree();
    juce::Image frame (juce::Image::ARGB, tree.getWidth(), tree.getHeight(), true);
    double now = 1000.0;
    double position = 0.0;

    for (auto _ : benchState)
    {
        now += 1.0 / 60.0;
        position = std::fmod (position + 1.0 / 60.0, 0.1);
        const auto targets = page.meterTargetsFor (key, position);
        page.getMeters().advance (targets, now);
        juce::Graphics g (frame);
        tree.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_ReviewMeterFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

} // namespace
