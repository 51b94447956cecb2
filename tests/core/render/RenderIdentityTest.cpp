// The samples a render delivers are fixed: a small generated cue, rendered
// with every dither mode, both batch gain modes, both ways of levelling the
// alternative mixes, a cut start, the gate and a second format at another
// rate, must give exactly the files recorded in fixtures/render-sample-hashes.txt.
// Each line there is a file's path below the run's folder and a hash of its
// decoded samples (channels, length, rate and every sample's bits).
//
// The hashes follow the floating-point arithmetic of this build. After a
// deliberate change of the delivered sound (or of the compiler's arithmetic),
// write them again from a build known to be right with
//   CORVANE_WRITE_RENDER_HASHES=$PWD/tests/core/render/fixtures/render-sample-hashes.txt
//   build/tests/corvane_tests_core_report --gtest_filter='RenderIdentity.*'
// (both on one line).

#include "support/RenderFixtures.h"

#include "core/render/CueRenderer.h"
#include "core/render/RenderJob.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
constexpr int frames = 12000;

struct IdentityCase
{
    juce::String name;
    std::function<void (Preset&)> configure;
    bool sharedGainBatch = false;
    double leadingCutSeconds = 0.0;
};

juce::String ditherName (DitherMode mode)
{
    switch (mode)
    {
        case DitherMode::none: return "none";
        case DitherMode::tpdf: return "tpdf";
        case DitherMode::tpdfShaped: return "tpdfShaped";
        case DitherMode::tpdfContinuous: return "tpdfContinuous";
        case DitherMode::tpdfShapedContinuous: return "tpdfShapedContinuous";
    }
    return "unknown";
}

OutputFormat formatOf (Codec codec, SampleFormat sampleFormat, double rate, DitherMode dither)
{
    OutputFormat format;
    format.codec = codec;
    format.sampleFormat = sampleFormat;
    format.sampleRate = rate;
    format.dither = dither;
    return format;
}

std::vector<IdentityCase> identityCases()
{
    std::vector<IdentityCase> cases;

    // WAV 16-bit at the project rate and FLAC 16-bit resampled to 44.1 kHz,
    // each dither mode in turn; the alternative mixes reach the target alone.
    for (auto dither : { DitherMode::none, DitherMode::tpdf, DitherMode::tpdfShaped, DitherMode::tpdfContinuous,
                         DitherMode::tpdfShapedContinuous })
    {
        cases.push_back ({ "dither-" + ditherName (dither), [dither] (Preset& preset) {
                              auto& settings = preset.exportSettings;
                              settings.formats = { formatOf (Codec::wav, SampleFormat::pcm16, 0.0, dither),
                                                   formatOf (Codec::flac, SampleFormat::pcm16, 44100.0, dither) };
                              settings.headroom.peakMode = PeakMode::truePeak;
                          } });
    }

    // 24-bit with shaped dither and float WAV at 96 kHz; alternative mixes
    // keep the cue's gain, the gain only attenuates, the gate cleans the
    // tracks, the level is measured again after the gain, and the start is cut.
    IdentityCase held { "attenuate-gate-cut", [] (Preset& preset) {
                           auto& settings = preset.exportSettings;
                           settings.formats = { formatOf (Codec::wav, SampleFormat::pcm24, 0.0, DitherMode::tpdfShaped),
                                                formatOf (Codec::wav, SampleFormat::float32, 96000.0, DitherMode::none) };
                           settings.headroom.gainMode = GainMode::attenuateOnly;
                           settings.headroom.targetDb = -9.0;
                           settings.headroom.submixesReachTargetIndependently = false;
                           settings.headroom.verifyLevelAfterGain = true;
                           settings.silenceGate.enabled = true;
                       } };
    held.leadingCutSeconds = 0.01;
    cases.push_back (held);

    // Two cues under one gain, set by the louder.
    IdentityCase shared { "shared-gain", [] (Preset& preset) {
                             auto& settings = preset.exportSettings;
                             settings.formats = { formatOf (Codec::wav, SampleFormat::pcm24, 0.0, DitherMode::tpdf),
                                                  formatOf (Codec::flac, SampleFormat::pcm16, 44100.0, DitherMode::tpdfShaped) };
                             settings.batch.gainMode = BatchGainMode::sharedAcrossBatch;
                         } };
    shared.sharedGainBatch = true;
    cases.push_back (shared);

    return cases;
}

// FNV-1a over the bytes given.
struct Fnv
{
    juce::uint64 value = 14695981039346656037ull;

    void add (const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < size; ++i)
        {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
};

juce::String sampleHash (const juce::File& file)
{
    double rate = 0.0;
    const auto samples = readBack (file, &rate);
    Fnv hash;
    const int channels = samples.getNumChannels();
    const int length = samples.getNumSamples();
    hash.add (&channels, sizeof (channels));
    hash.add (&length, sizeof (length));
    hash.add (&rate, sizeof (rate));

    for (int channel = 0; channel < channels; ++channel)
        hash.add (samples.getReadPointer (channel), sizeof (double) * (size_t) length);

    return juce::String::toHexString ((juce::int64) hash.value).paddedLeft ('0', 16);
}

// Five stems over four tracks: Drums (two tracks, one shorter), Bass (a
// 16-bit mono track), Keys, Vox (empty, skipped) and FX (empty, written as
// silence); one alternative mix in writing order and one against it.
class RenderIdentity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeWavFixture (source ("Kick.wav"), 2, 48000.0, 24, frames, partials (0.30, 1));
        writeWavFixture (source ("Snare.wav"), 2, 48000.0, 24, frames - 2000, partials (0.22, 2));
        writeWavFixture (source ("Bass.wav"), 1, 48000.0, 16, frames, partials (0.25, 3));
        // Quiet for its first third, so the gate has something to clean.
        writeWavFixture (source ("Pad.wav"), 2, 48000.0, 24, frames, [] (int channel, int frame) {
            return frame < frames / 3 ? 0.00001 * ((frame % 7) - 3) : partials (0.20, 4) (channel, frame);
        });
    }

    juce::File source (const juce::String& name) const { return folder.child ("sources/" + name); }
    juce::File caseFolder (const juce::String& name, const juce::String& root = "out") const
    {
        return folder.child (root + "/" + name);
    }

    std::vector<RenderRequest> requestsFor (const IdentityCase& identityCase, const juce::String& root = "out") const
    {
        auto preset = presetWithStems ({ "Drums", "Bass", "Keys", "Vox", "FX" });
        preset.schema.stems[4].emptyPolicy = EmptyStemPolicy::exportSilence;
        addAlternativeMix (preset, "Underscore", { "s1", "s3" });
        addAlternativeMix (preset, "Low", { "s3", "s2" });
        identityCase.configure (preset);

        std::vector<TrackItem> tracks { trackFor (source ("Kick.wav"), "s1"), trackFor (source ("Snare.wav"), "s1"),
                                        trackFor (source ("Bass.wav"), "s2"), trackFor (source ("Pad.wav"), "s3") };
        std::vector<RenderRequest> requests;

        auto first = RenderPlanner::build (preset, tracks, caseFolder (identityCase.name, root).getChildFile ("Cue1"), false);
        EXPECT_TRUE (first.ok) << first.validation.toString();
        first.request.leadingCutSeconds = identityCase.leadingCutSeconds;
        requests.push_back (first.request);

        if (identityCase.sharedGainBatch)
        {
            // A quieter second cue: the snare, the bass and the keys.
            preset.metadata.cue = "Cue2";
            auto second = RenderPlanner::build (preset, { tracks[1], tracks[2], tracks[3] },
                                                caseFolder (identityCase.name, root).getChildFile ("Cue2"), false);
            EXPECT_TRUE (second.ok) << second.validation.toString();
            requests.push_back (second.request);
        }

        return requests;
    }

    // "case/relative path" to the hash of the file's samples, for every file
    // the case's render wrote.
    std::map<juce::String, juce::String> renderAndHash (const IdentityCase& identityCase) const
    {
        const auto batch = RenderJob::runBatchSynchronously (requestsFor (identityCase), nullptr, {});
        std::map<juce::String, juce::String> hashes;

        EXPECT_TRUE (batch.allSucceeded) << identityCase.name;

        for (const auto& report : batch.reports)
        {
            EXPECT_TRUE (report.succeeded) << identityCase.name << ": " << report.errors.joinIntoString (" ");
            EXPECT_EQ (report.check.status, NullTest::Status::passed) << identityCase.name << ": " << report.check.message;

            for (const auto& written : report.writtenFiles)
                hashes[identityCase.name + "/" + written.file.getRelativePathFrom (caseFolder (identityCase.name))
                                                    .replaceCharacter ('\\', '/')] = sampleHash (written.file);
        }

        return hashes;
    }

    TempFolder folder;
};

std::map<juce::String, juce::String> readHashFile (const juce::File& file)
{
    std::map<juce::String, juce::String> hashes;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());

    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWith ("#"))
            continue;

        hashes[line.upToLastOccurrenceOf (" ", false, false)] = line.fromLastOccurrenceOf (" ", false, false);
    }

    return hashes;
}
} // namespace

TEST_F (RenderIdentity, EveryDeliveredFileHasTheRecordedSamples)
{
    std::map<juce::String, juce::String> hashes;

    for (const auto& identityCase : identityCases())
        for (const auto& entry : renderAndHash (identityCase))
            hashes.insert (entry);

    // Every case writes stems, the full mix and both alternative mixes in two formats.
    ASSERT_GE (hashes.size(), (size_t) 7 * 2 * 6);

    const auto rewrite = juce::SystemStats::getEnvironmentVariable ("CORVANE_WRITE_RENDER_HASHES", {});

    if (rewrite.isNotEmpty())
    {
        juce::String text ("# Path below the case's folder, and the hash of the file's decoded samples.\n");
        for (const auto& [path, hash] : hashes)
            text << path << " " << hash << "\n";

        ASSERT_TRUE (juce::File::getCurrentWorkingDirectory().getChildFile (rewrite).replaceWithText (text));
        GTEST_SKIP() << "Wrote " << hashes.size() << " hashes to " << rewrite;
    }

    const auto recorded = readHashFile (juce::File (CORVANE_TEST_FIXTURES).getChildFile ("render-sample-hashes.txt"));
    ASSERT_FALSE (recorded.empty());

    for (const auto& [path, hash] : recorded)
    {
        const auto found = hashes.find (path);
        if (found == hashes.end())
            ADD_FAILURE() << path << " was not written.";
        else
            EXPECT_EQ (found->second, hash) << path << " has other samples than recorded.";
    }

    for (const auto& [path, hash] : hashes)
        EXPECT_TRUE (recorded.count (path) > 0) << path << " was written but is not recorded.";
}

// Holding the stems and building them again from the files deliver the same
// samples and the same report, cue for cue and file for file.
TEST_F (RenderIdentity, HoldingTheStemsAndBuildingThemTwiceWriteTheSameFiles)
{
    for (const auto& identityCase : identityCases())
    {
        SCOPED_TRACE (identityCase.name.toStdString());
        auto held = requestsFor (identityCase, "held");
        auto rebuilt = requestsFor (identityCase, "rebuilt");

        for (size_t cue = 0; cue < held.size(); ++cue)
        {
            if (identityCase.sharedGainBatch)
                for (auto* request : { &held[cue], &rebuilt[cue] })
                {
                    request->useSharedGain = true;
                    request->sharedGainDb = -6.0;
                }

            CueRenderer holding (held[cue], {}, {});
            const auto heldReport = holding.run();
            EXPECT_TRUE (holding.memoryPlanUsed().holdStems);

            renderMemory::Plan least;
            juce::String error;
            ASSERT_TRUE (CueRenderer::planMemoryFor (rebuilt[cue], 0, least, error)) << error;
            CueRenderer building (rebuilt[cue], {}, {});
            building.setMemoryBudget (least.minimumBytes);
            const auto rebuiltReport = building.run();
            EXPECT_FALSE (building.memoryPlanUsed().holdStems);

            ASSERT_TRUE (heldReport.succeeded) << heldReport.errors.joinIntoString (" ");
            ASSERT_TRUE (rebuiltReport.succeeded) << rebuiltReport.errors.joinIntoString (" ");
            EXPECT_EQ (heldReport.warnings, rebuiltReport.warnings);
            EXPECT_EQ (heldReport.gain.gainDb, rebuiltReport.gain.gainDb);
            EXPECT_EQ (heldReport.frames, rebuiltReport.frames);
            EXPECT_EQ (heldReport.trackGates.size(), rebuiltReport.trackGates.size());
            EXPECT_EQ (heldReport.check.status, rebuiltReport.check.status);
            EXPECT_EQ (heldReport.check.message, rebuiltReport.check.message);

            ASSERT_EQ (heldReport.stems.size(), rebuiltReport.stems.size());
            for (size_t i = 0; i < heldReport.stems.size(); ++i)
            {
                EXPECT_EQ (heldReport.stems[i].peakBeforeDb, rebuiltReport.stems[i].peakBeforeDb);
                EXPECT_EQ (heldReport.stems[i].skipped, rebuiltReport.stems[i].skipped);
            }

            ASSERT_EQ (heldReport.writtenFiles.size(), rebuiltReport.writtenFiles.size());
            for (size_t i = 0; i < heldReport.writtenFiles.size(); ++i)
            {
                const auto& a = heldReport.writtenFiles[i];
                const auto& b = rebuiltReport.writtenFiles[i];
                EXPECT_EQ (a.file.getRelativePathFrom (held[cue].outputFolder),
                           b.file.getRelativePathFrom (rebuilt[cue].outputFolder));
                EXPECT_EQ (a.peakDb, b.peakDb);

                const auto first = readBack (a.file);
                const auto second = readBack (b.file);
                ASSERT_EQ (first.getNumChannels(), second.getNumChannels()) << a.file.getFullPathName();
                ASSERT_EQ (first.getNumSamples(), second.getNumSamples()) << a.file.getFullPathName();

                for (int channel = 0; channel < first.getNumChannels(); ++channel)
                    EXPECT_EQ (std::memcmp (first.getReadPointer (channel), second.getReadPointer (channel),
                                            sizeof (double) * (size_t) first.getNumSamples()),
                               0)
                        << a.file.getFullPathName() << ", channel " << channel;
            }
        }
    }
}
