/*
 * Builds the benchmark import tree on the first call to importRoot. It encodes one silent stereo
 * WAV of 480 frames, copies it under 2048 names into 64 cue folders spread over four reel folders,
 * and then deletes the source. The whole tree is removed recursively when the static is destroyed
 * at program end.
 */
#include "ImportTree.h"

#include "core/codec/JuceFileEncoder.h"

namespace benchdata
{
namespace
{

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
        // The root folder must exist before the encoder writes source.wav into it.
        root.createDirectory();
        juce::AudioBuffer<double> samples (2, 480);
        samples.clear();
        brenlow::EncoderSpec spec;
        juce::String error;
        brenlow::JuceFileEncoder (brenlow::Codec::wav).encode (samples, source, spec, error);

        for (int folder = 0; folder < folderCount; ++folder)
        {
            // folder % 4 deals the cues out across the reels: folder 0 goes to Reel 1/1M01 and
            // folder 5 to Reel 2/1M06.
            const auto cue = root.getChildFile ("Reel " + juce::String (folder % 4 + 1))
                                 .getChildFile ("1M" + juce::String (folder + 1).paddedLeft ('0', 2));
            cue.createDirectory();

            for (int i = 0; i < filesPerFolder; ++i)
            {
                // With folder 1 and i = 3 the name is "Horns_Hi_03.wav". The two-digit index
                // suffix keeps all 32 names in a folder distinct.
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

} // namespace

const juce::File& importRoot()
{
    static const ImportTree tree;
    return tree.root;
}

} // namespace benchdata
