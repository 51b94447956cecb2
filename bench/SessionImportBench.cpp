#include "core/codec/JuceFileEncoder.h"
#include "core/model/Session.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int folderCount = 64;
constexpr int filesPerFolder = 32;  // 2048 in all

// 64 cue folders under four reels, 32 short stereo 24-bit WAVs in each, named
// the way multitrack exports are; written once, removed when the program ends.
class ImportTree
{
public:
    ImportTree()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("corvane_import_bench", {}, false);

        const char* instruments[] = { "Violins", "Celli", "Basses", "Horns", "Trumpets", "Taiko", "Timpani",
                                      "Kick", "Snare", "Synth Pad", "Sub Bass", "Choir", "Piano", "Guitar",
                                      "Riser", "Drone" };
        const char* details[] = { "Long", "Short", "Close", "Room", "Wide", "Hi", "Lo", "FX" };

        // One encoded file, copied under every name.
        const auto source = root.getChildFile ("source.wav");
        root.createDirectory();
        juce::AudioBuffer<double> samples (2, 480);
        samples.clear();
        brenlow::EncoderSpec spec;
        juce::String error;
        brenlow::JuceFileEncoder (brenlow::Codec::wav).encode (samples, source, spec, error);

        for (int folder = 0; folder < folderCount; ++folder)
        {
            const auto cue = root.getChildFile ("Reel " + juce::String (folder % 4 + 1))
                                 .getChildFile ("1M" + juce::String (folder + 1).paddedLeft ('0', 2));
            cue.createDirectory();

            for (int i = 0; i < filesPerFolder; ++i)
            {
                const auto name = juce::String (instruments[i % 16]) + "_" + details[(i + folder) % 8] + "_"
                                + juce::String (i).paddedLeft ('0', 2) + ".wav";
                source.copyFileTo (cue.getChildFile (name));
            }
        }

        source.deleteFile();
    }

    ~ImportTree() { root.deleteRecursively(); }

    juce::File root;
};

const juce::File& importRoot()
{
    static const ImportTree tree;
    return tree.root;
}

brenlow::Preset defaultSchemaPreset()
{
    auto preset = brenlow::Preset::makeBuiltInDefault();
    preset.schema = brenlow::makeDefaultStemSchema();
    return preset;
}

// A whole import into a fresh session: the scan, one header read per file,
// the cues, and the assignment pass over every track.
void importTwoThousandFilesInSixtyFourFolders (benchmark::State& state)
{
    const auto preset = defaultSchemaPreset();

    for (auto _ : state)
    {
        brenlow::Session session;
        session.setPreset (preset);
        const auto summary = session.importPaths ({ importRoot() }, true);

        if (summary.imported != folderCount * filesPerFolder)
            state.SkipWithError ("the import did not read every file");

        benchmark::DoNotOptimize (session.getTracks().data());
    }

    state.SetItemsProcessed (state.iterations() * folderCount * filesPerFolder);
}

} // namespace

BENCHMARK (importTwoThousandFilesInSixtyFourFolders)->Unit (benchmark::kMillisecond);
