#include "support/RenderFixtures.h"

#include "core/audio/NullTest.h"
#include "core/render/CueRenderer.h"
#include "core/render/RenderJob.h"
#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
constexpr int frames = 48000;

// Full-scale-ish white noise from a hash of (seed, channel, frame), so that a
// fixture can be written channel by channel in any order. 24-bit noise does
// not compress: a FLAC file of it is about three bytes per sample.
std::function<double (int, int)> noiseIn (bool left, bool right, int seed)
{
    return [left, right, seed] (int channel, int frame) {
        if ((channel == 0 && ! left) || (channel == 1 && ! right))
            return 0.0;

        auto x = (std::uint64_t) seed * 0x9e3779b97f4a7c15ull + (std::uint64_t) channel * 0xbf58476d1ce4e5b9ull
                 + (std::uint64_t) frame * 0x94d049bb133111ebull;
        x ^= x >> 31;
        x *= 0xd6e9f07d2f2bd3c5ull;
        x ^= x >> 29;
        return 0.3 * ((double) (x >> 11) / (double) (1ull << 53) * 2.0 - 1.0);
    };
}

// One failure while a cue is written, and what must be on disk and in the
// report afterwards. The cue writes, in this order: the stems Drums, Bass and
// Keys, the full mix, then the alternative mixes Rhythm and Backing.
struct FailureCase
{
    const char* name;
    // Arranges the failure: the preset, and files or folders in the output folder.
    std::function<void (Preset&, const juce::File& out)> arrange;
    // Paths below the output folder of every file committed, in writing order.
    juce::StringArray committed;
    // The cue's only error; with `folderError`, the path below the output
    // folder of the folder that could not be created.
    juce::String error;
    bool folderError = false;
    // Sources of noise and a file size limit that FLAC files of noise on
    // both channels exceed; otherwise tones.
    bool noisySources = false;
    bool bothChannelsNoisy[3] {};
    // Files that were there before the render and must still be, unchanged.
    juce::StringArray existing;
    // Told of the render's progress messages, with the sources folder.
    std::function<void (const juce::String& message, const juce::File& sources)> onProgress;
    // Render in the least memory, building every stem again for writing.
    bool rebuildStems = false;
};

std::ostream& operator<< (std::ostream& out, const FailureCase& failure)
{
    return out << failure.name;
}

const juce::StringArray stems { "Cue1_01_Drums.wav", "Cue1_02_Bass.wav", "Cue1_03_Keys.wav" };
const juce::String fullMix = "Cue1_Full Mix.wav";

// The stems and the full mix, then the given names.
juce::StringArray afterTheFullMix (const juce::StringArray& names)
{
    auto all = stems;
    all.add (fullMix);
    all.addArray (names);
    return all;
}

const juce::String thereBefore = "there before the render";

// Two files of one run never share a name, even under "overwrite" (which
// is for files of earlier deliveries).
void sameStemTemplate (Preset& preset, std::initializer_list<int> stemsSharingIt)
{
    preset.exportSettings.naming.collisionPolicy = CollisionPolicy::overwrite;

    for (const int i : stemsSharingIt)
        preset.schema.stems[(size_t) i].namingTemplate = "{cue}_Stem";
}

void blockWithFile (const juce::File& where)
{
    where.getParentDirectory().createDirectory();
    where.replaceWithText (thereBefore);
}

void existingTarget (Preset& preset, const juce::File& target)
{
    preset.exportSettings.naming.collisionPolicy = CollisionPolicy::abort;
    target.getParentDirectory().createDirectory();
    target.replaceWithText (thereBefore);
}

void sameMixTemplate (Preset& preset)
{
    preset.exportSettings.naming.collisionPolicy = CollisionPolicy::overwrite;
    preset.exportSettings.naming.mixTemplate = "{cue}_Mix";
}

void addSecondFormat (Preset& preset, const juce::String& subFolder)
{
    OutputFormat second;
    second.codec = Codec::wav;
    second.sampleFormat = SampleFormat::pcm16;
    second.subFolder = subFolder;
    preset.exportSettings.formats.push_back (second);
}

const juce::String diskFull = ": Writing failed part-way through; the disk may be full.";

FailureCase failureCase (const char* name, std::function<void (Preset&, const juce::File&)> arrange,
                         juce::StringArray committed, juce::String error)
{
    FailureCase failure;
    failure.name = name;
    failure.arrange = std::move (arrange);
    failure.committed = std::move (committed);
    failure.error = std::move (error);
    return failure;
}

FailureCase folderCase (const char* name, std::function<void (Preset&, const juce::File&)> arrange,
                        juce::StringArray committed, const juce::String& blocked)
{
    auto failure = failureCase (name, std::move (arrange), std::move (committed), blocked);
    failure.folderError = true;
    failure.existing = { blocked };
    return failure;
}

FailureCase existingCase (const char* name, juce::StringArray committed, const juce::String& existing)
{
    auto failure = failureCase (name, [existing] (Preset& p, const juce::File& out) {
        existingTarget (p, out.getChildFile (existing));
    }, std::move (committed), "'" + existing + "' already exists.");
    failure.existing = { existing };
    return failure;
}

// A source track is read once to sum the mix and again to write its stem;
// here it turns unreadable in between.
FailureCase unreadableWhileWriting (const char* name, const juce::String& track, juce::StringArray committed,
                                    const juce::String& errorStart)
{
    auto failure = failureCase (name, [] (Preset&, const juce::File&) {}, std::move (committed),
                                errorStart + "Not a readable audio file, or the format is not supported.");
    failure.onProgress = [track] (const juce::String& message, const juce::File& sources) {
        if (message == "Measuring the mix...")
            sources.getChildFile (track).replaceWithText ("not audio");
    };
    failure.rebuildStems = true;
    return failure;
}

// Sources of noise, in FLAC, under a size limit that only noise on both
// channels exceeds. `thenClash` gives the deliverable after the failing one
// the same name, so that the second failure is found while the first file is
// still being encoded.
FailureCase encoderCase (const char* name, int stemNoisyOnBothChannels, juce::StringArray committed,
                         const juce::String& error, std::function<void (Preset&)> thenClash = {})
{
    auto failure = failureCase (name, [thenClash] (Preset& p, const juce::File&) {
        auto& format = p.exportSettings.formats[0];
        format.codec = Codec::flac;
        format.sampleFormat = SampleFormat::pcm24;
        if (thenClash)
            thenClash (p);
    }, std::move (committed), error);
    failure.noisySources = true;
    if (stemNoisyOnBothChannels >= 0)
        failure.bothChannelsNoisy[stemNoisyOnBothChannels] = true;
    return failure;
}

std::vector<FailureCase> failureCases()
{
    const juce::StringArray flacStems { "Cue1_01_Drums.flac", "Cue1_02_Bass.flac", "Cue1_03_Keys.flac" };

    return {
        // Two deliverables whose templates give the same name.
        failureCase ("ClashAtTheSecondStem", [] (Preset& p, const juce::File&) { sameStemTemplate (p, { 0, 1 }); },
                     { "Cue1_Stem.wav" }, "'Cue1_Stem.wav' already exists."),
        failureCase ("ClashAtTheThirdStem", [] (Preset& p, const juce::File&) { sameStemTemplate (p, { 1, 2 }); },
                     { stems[0], "Cue1_Stem.wav" }, "'Cue1_Stem.wav' already exists."),
        failureCase ("ClashOfTheFullMixAndAnAlternativeMix", [] (Preset& p, const juce::File&) { sameMixTemplate (p); },
                     { stems[0], stems[1], stems[2], "Cue1_Mix.wav" }, "'Cue1_Mix.wav' already exists."),

        // "abort", and one target is already there.
        existingCase ("AbortAtTheSecondStem", { stems[0] }, stems[1]),
        existingCase ("AbortAtTheFullMix", stems, fullMix),
        existingCase ("AbortAtTheSecondAlternativeMix", afterTheFullMix ({ "Cue1_Rhythm.wav" }), "Cue1_Backing.wav"),

        // A folder that cannot be created: a file stands where it would go.
        folderCase ("FolderOfTheFirstFile",
                    [] (Preset& p, const juce::File& out) {
                        p.exportSettings.stemsSubFolder = "Stems";
                        blockWithFile (out.getChildFile ("Stems"));
                    },
                    {}, "Stems"),
        folderCase ("FolderOfTheSecondFormat",
                    [] (Preset& p, const juce::File& out) {
                        addSecondFormat (p, "Second");
                        blockWithFile (out.getChildFile ("Second"));
                    },
                    { stems[0] }, "Second"),
        folderCase ("StemsFolderOfTheSecondFormat",
                    [] (Preset& p, const juce::File& out) {
                        addSecondFormat (p, "Second");
                        p.exportSettings.stemsSubFolder = "Stems";
                        blockWithFile (out.getChildFile ("Second/Stems"));
                    },
                    { "Stems/" + stems[0] }, "Second/Stems"),

        // The encoder fails: the file would be larger than the system allows.
        encoderCase ("EncoderAtTheFirstStem", 0, {}, "Drums -> " + flacStems[0] + diskFull),
        encoderCase ("EncoderAtTheThirdStem", 2, { flacStems[0], flacStems[1] }, "Keys -> " + flacStems[2] + diskFull),
        // Every stem is noise on one channel only; the full mix on both.
        encoderCase ("EncoderAtTheFullMix", -1, flacStems, "Full Mix -> Cue1_Full Mix.flac" + diskFull),
        // Nothing after a failed file counts, not even a failure noticed
        // before it: the cue ends with the first file that fails.
        encoderCase ("EncoderAtTheSecondStemThenAClash", 1, { flacStems[0] }, "Bass -> Cue1_Stem.flac" + diskFull,
                     [] (Preset& p) { sameStemTemplate (p, { 1, 2 }); }),
        encoderCase ("EncoderAtTheFullMixThenAClash", -1, flacStems, "Full Mix -> Cue1_Mix.flac" + diskFull,
                     sameMixTemplate),

        // A source that cannot be read the second time.
        unreadableWhileWriting ("TrackUnreadableAtTheSecondStem", "Bass.wav", { stems[0] }, "Bass: Bass.wav: "),
        unreadableWhileWriting ("TrackUnreadableAtTheThirdStem", "Keys.wav", { stems[0], stems[1] }, "Keys: Keys.wav: "),
    };
}

class DeliverableFailure : public ::testing::TestWithParam<FailureCase>
{
protected:
    juce::File out() const { return folder.child ("out"); }
    juce::File source (const juce::String& name) const { return folder.child ("sources/" + name); }

    RenderRequest arrange (const FailureCase& failure)
    {
        const char* names[] { "Drums.wav", "Bass.wav", "Keys.wav" };
        std::vector<TrackItem> tracks;

        for (int i = 0; i < 3; ++i)
        {
            // Noise on one channel, alternating, unless the case wants both.
            const bool both = failure.bothChannelsNoisy[i];
            const auto signal = failure.noisySources ? noiseIn (both || i % 2 == 0, both || i % 2 == 1, i + 1)
                                                     : partials (0.25, i + 1);
            writeWavFixture (source (names[i]), 2, 48000.0, 24, frames, signal);
            tracks.push_back (trackFor (source (names[i]), "s" + juce::String (i + 1)));
        }

        auto preset = presetWithStems ({ "Drums", "Bass", "Keys" });
        preset.exportSettings.stemsSubFolder = {};
        addAlternativeMix (preset, "Rhythm", { "s1", "s2" });
        addAlternativeMix (preset, "Backing", { "s2", "s3" });
        out().createDirectory();
        failure.arrange (preset, out());

        const auto result = RenderPlanner::build (preset, tracks, out(), false);
        EXPECT_TRUE (result.ok) << result.validation.toString();
        return result.request;
    }

    TempFolder folder;
};

TEST_P (DeliverableFailure, CommitsAndReportsEveryFileBeforeTheFailureAndNothingAfter)
{
    const auto& failure = GetParam();
    const auto request = arrange (failure);

    RenderReport report;
    {
        // Stereo noise in 24-bit FLAC needs about 288 kB, noise on one channel about half.
        std::unique_ptr<ScopedFileSizeLimit> limit;
        if (failure.noisySources)
            limit = std::make_unique<ScopedFileSizeLimit> (210 * 1024);

        const auto progress = [&] (double, const juce::String& message, RenderJob::Phase) {
            if (failure.onProgress)
                failure.onProgress (message, folder.child ("sources"));
        };
        CueRenderer renderer (request, {}, progress);

        if (failure.rebuildStems)
        {
            renderMemory::Plan least;
            juce::String error;
            ASSERT_TRUE (CueRenderer::planMemoryFor (request, 0, least, error)) << error;
            renderer.setMemoryBudget (least.minimumBytes);
        }

        report = renderer.run();
        ASSERT_EQ (renderer.memoryPlanUsed().holdStems, ! failure.rebuildStems);
    }

    EXPECT_FALSE (report.succeeded);
    EXPECT_FALSE (report.cancelled);
    EXPECT_EQ (report.check.status, NullTest::Status::notRun);

    ASSERT_EQ (report.errors.size(), 1) << report.errors.joinIntoString (" | ");

    if (failure.folderError)
        EXPECT_TRUE (report.errors[0].startsWith ("Could not create '" + out().getChildFile (failure.error).getFullPathName() + "': "))
            << report.errors[0];
    else
        EXPECT_EQ (report.errors[0], failure.error);

    juce::StringArray reported;
    for (const auto& written : report.writtenFiles)
    {
        reported.add (written.file.getRelativePathFrom (out()));
        EXPECT_EQ (written.sizeBytes, written.file.getSize()) << written.file.getFullPathName();
    }
    EXPECT_EQ (reported, failure.committed);

    // The disk holds what the report lists and what was there before: no
    // temporary file and nothing written after the failure.
    auto onDisk = failure.committed;
    onDisk.addArray (failure.existing);
    onDisk.sort (false);
    EXPECT_EQ (filesBelow (out()), onDisk);

    for (const auto& name : failure.existing)
        EXPECT_EQ (out().getChildFile (name).loadFileAsString(), thereBefore) << name;

    for (const auto& written : report.writtenFiles)
        EXPECT_EQ (readBack (written.file).getNumSamples(), frames) << written.file.getFullPathName();
}

INSTANTIATE_TEST_SUITE_P (EachFailureAtSeveralPositions, DeliverableFailure, ::testing::ValuesIn (failureCases()),
                          [] (const ::testing::TestParamInfo<FailureCase>& info) { return std::string (info.param.name); });

} // namespace
