/*
 * Checks cue rendering end to end: the fixture writes four source files into a temporary folder
 * and builds a five-stem preset, each test alters that preset or the planned request, runs the
 * render through RenderJob (or CueRenderer directly), then checks the report, the files on disk
 * and their samples. Expected audio is summed in the test from the buffers the fixture wrote, then
 * scaled by the gain derived from the expected mix. Because plan() reads the preset at call time,
 * every preset change must come before plan() is called.
 */
#include "support/RenderFixtures.h"

#include "core/audio/LevelAnalyser.h"
#include "core/audio/NullTest.h"
#include "core/audio/Resampler.h"
#include "core/render/CueRenderer.h"
#include "core/render/DeliverableWriter.h"
#include "core/render/RenderJob.h"
#include "support/ClaimingSoundFiles.h"
#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
// Linear gain that moves a linear peak to targetDb; for example a peak of 0.5 (about -6.02 dB)
// with a target of -3 gives 10^(3.02/20), about 1.415. The peak must be above zero, or log10
// leaves the result undefined.
double gainTo (double targetDb, double peak)
{
    return std::pow (10.0, (targetDb - 20.0 * std::log10 (peak)) / 20.0);
}

// The buffer is taken by value, so the caller's copy keeps its unscaled samples.
juce::AudioBuffer<double> scaled (juce::AudioBuffer<double> buffer, double gain)
{
    buffer.applyGain (gain);
    return buffer;
}

juce::AudioBuffer<double> silence (int channels, int frames)
{
    // A JUCE AudioBuffer starts with undefined contents, so the clear is what makes this a silent
    // starting point for the sums.
    juce::AudioBuffer<double> buffer (channels, frames);
    buffer.clear();
    return buffer;
}

// Returns the first entry matching both the label and the extension, or nullptr; the pointer
// refers into report.writtenFiles and is only valid while that report lives.
const WrittenFile* findWritten (const RenderReport& report, const juce::String& label, const juce::String& extension)
{
    for (const auto& written : report.writtenFiles)
        if (written.label == label && written.file.hasFileExtension (extension))
            return &written;
    return nullptr;
}

// Four tracks (a 16-bit mono one among them, and one shorter than the rest)
// filed under five stems: Drums (two tracks), Bass, Keys, Vox (empty, not
// written) and FX (empty, written as silence).
class CueRender : public ::testing::Test
{
protected:
    // Length of every source except Snare (20000 frames); the expected stems are all this long, so
    // the shorter track is summed into a buffer whose last 4000 frames stay silent.
    static constexpr int frames = 24000;

    // Each writeWavFixture call returns the buffer it wrote, which is kept as the reference for
    // that track's expected sum.
    void SetUp() override
    {
        kick = writeWavFixture (source ("Kick.wav"), 2, 48000.0, 24, frames, partials (0.30, 1));
        snare = writeWavFixture (source ("Snare.wav"), 2, 48000.0, 24, 20000, partials (0.22, 2));
        bass = writeWavFixture (source ("Bass.wav"), 1, 48000.0, 16, frames, partials (0.25, 3));
        pad = writeWavFixture (source ("Pad.wav"), 2, 48000.0, 24, frames, partials (0.20, 4));

        preset = presetWithStems ({ "Drums", "Bass", "Keys", "Vox", "FX" });
        // Index 4 is FX, which has no tracks but must still be written as silence; Vox, at index
        // 3, also has no tracks and keeps the default policy, which the first test expects to be
        // skipped.
        preset.schema.stems[4].emptyPolicy = EmptyStemPolicy::exportSilence;
        // Kick and Snare both go to s1, so Drums is their sum; s2 and s3 give Bass and Keys one
        // track each.
        tracks = { trackFor (source ("Kick.wav"), "s1"), trackFor (source ("Snare.wav"), "s1"),
                   trackFor (source ("Bass.wav"), "s2"), trackFor (source ("Pad.wav"), "s3") };
    }

    juce::File source (const juce::String& name) const { return folder.child ("sources/" + name); }
    // The fixture never creates this folder, which lets MeasuringWritesNothing check that it is
    // still absent afterwards.
    juce::File output() const { return folder.child ("out"); }

    RenderRequest plan() const
    {
        // The last argument is false for a real render; MeasuringWritesNothing passes true, and
        // nothing is written then.
        const auto result = RenderPlanner::build (preset, tracks, output(), false);
        // EXPECT rather than ASSERT, because a fatal assertion cannot return a value from a
        // non-void function; the request is returned even after a failure, and the test then fails
        // later.
        EXPECT_TRUE (result.ok) << result.validation.toString();
        return result.request;
    }

    // The stems as the render must sum them, before the gain.
    std::vector<juce::AudioBuffer<double>> expectedStems() const
    {
        std::vector<juce::AudioBuffer<double>> stems;
        // One stereo buffer per stem, in preset order, so Vox and FX stay silent.
        for (int i = 0; i < 5; ++i)
            stems.push_back (silence (2, frames));
        addExpected (stems[0], kick);
        addExpected (stems[0], snare);
        addExpected (stems[1], bass);
        addExpected (stems[2], pad);
        return stems;
    }

    juce::AudioBuffer<double> expectedMix() const
    {
        auto mix = silence (2, frames);
        // Adding the per-stem sums gives the same total as adding every track.
        for (const auto& stem : expectedStems())
            addExpected (mix, stem);
        return mix;
    }

    TempFolder folder;
    juce::AudioBuffer<double> kick, snare, bass, pad;
    Preset preset;
    std::vector<TrackItem> tracks;
};

TEST_F (CueRender, WritesEveryDeliverableInTwoFormatsAndVerifiesTheStems)
{
    // A second format that differs in codec, bit depth, rate and dither, written below its own
    // subfolder.
    OutputFormat flac;
    flac.codec = Codec::flac;
    flac.sampleFormat = SampleFormat::pcm16;
    flac.sampleRate = 44100.0;
    flac.dither = DitherMode::tpdf;
    flac.subFolder = "FLAC";
    preset.exportSettings.formats.push_back (flac);
    addAlternativeMix (preset, "Rhythm", { "s1", "s2" });
    // s5 is the FX stem, which is silence, so Backing sounds as Keys plus Bass.
    addAlternativeMix (preset, "Backing", { "s3", "s2", "s5" });

    const auto report = RenderJob::runSynchronously (plan(), nullptr);
    ASSERT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");

    // Vox has no file in either format, because its empty stem is skipped rather than written as
    // silence.
    EXPECT_EQ (filesBelow (output()), juce::StringArray ({
        "Cue1_Backing.wav", "Cue1_Full Mix.wav", "Cue1_Rhythm.wav",
        "FLAC/Cue1_Backing.flac", "FLAC/Cue1_Full Mix.flac", "FLAC/Cue1_Rhythm.flac",
        "FLAC/STEMS/Cue1_01_Drums.flac", "FLAC/STEMS/Cue1_02_Bass.flac", "FLAC/STEMS/Cue1_03_Keys.flac",
        "FLAC/STEMS/Cue1_04_FX.flac",
        "STEMS/Cue1_01_Drums.wav", "STEMS/Cue1_02_Bass.wav", "STEMS/Cue1_03_Keys.wav", "STEMS/Cue1_04_FX.wav" }));
    // Seven deliverables (four stems, the full mix and two alternative mixes), each in two
    // formats.
    ASSERT_EQ (report.writtenFiles.size(), 14u);

    // Stems, full mix, alternative mixes, each in format order.
    EXPECT_EQ (report.writtenFiles[0].file, output().getChildFile ("STEMS/Cue1_01_Drums.wav"));
    // Both formats of one deliverable sit next to each other: entries 0 to 7 are the stems, 8 and
    // 9 the full mix, and 10 the WAV copy of Rhythm.
    EXPECT_EQ (report.writtenFiles[1].file, output().getChildFile ("FLAC/STEMS/Cue1_01_Drums.flac"));
    EXPECT_EQ (report.writtenFiles[8].kind, DeliverableKind::fullMix);
    EXPECT_EQ (report.writtenFiles[10].label, "Rhythm");
    EXPECT_EQ (report.writtenFiles[1].description, "FLAC 16bit 44.1kHz 2ch");
    EXPECT_TRUE (report.stems[3].skipped);

    // Both copies of a deliverable carry the envelope of what was written, at the project rate.
    EXPECT_EQ (report.writtenFiles[0].envelope.maxs.size(), 1400u);
    // The FLAC copy shares the WAV copy's envelope and reports 48 kHz, so the envelope is measured
    // before the conversion to 44.1 kHz.
    EXPECT_EQ (report.writtenFiles[1].envelope.maxs, report.writtenFiles[0].envelope.maxs);
    EXPECT_DOUBLE_EQ (report.writtenFiles[1].envelope.sampleRate, 48000.0);

    const auto stems = expectedStems();
    const auto mix = expectedMix();
    // A single gain, derived from the full mix reaching -3 dB sample peak, scales every stem, so
    // the stems still add up to the written mix.
    const double gain = gainTo (-3.0, peakOf (mix));
    EXPECT_NEAR (report.gain.gainLinear, gain, 1.0e-12);
    // The reported mix peak is measured before the gain is applied.
    EXPECT_NEAR (report.mixSamplePeak, peakOf (mix), 1.0e-15);

    // Index 3 is left empty because Vox writes no file, and the loop below skips it.
    const char* stemNames[] = { "Drums", "Bass", "Keys", "", "FX" };
    for (int i : { 0, 1, 2, 4 })
    {
        SCOPED_TRACE (stemNames[i]);
        const auto* written = findWritten (report, stemNames[i], "wav");
        ASSERT_NE (written, nullptr);
        // Each stem must equal its expected sum times the cue gain, compared at 24-bit resolution
        // within 1.0.
        EXPECT_LE (largestCodeError (readBack (written->file), scaled (stems[(size_t) i], gain), 24), 1.0);
    }

    const auto gainedMix = scaled (mix, gain);
    EXPECT_LE (largestCodeError (readBack (findWritten (report, "Full Mix", "wav")->file), gainedMix, 24), 1.0);
    EXPECT_NEAR (findWritten (report, "Full Mix", "wav")->peakDb, -3.0, 1.0e-9);

    // Each alternative mix reaches the target on its own.
    auto rhythm = silence (2, frames);
    // The alternative mixes are summed from the already gained stems, and each one is then brought
    // to -3 dB by a gain of its own.
    addExpected (rhythm, scaled (stems[0], gain));
    addExpected (rhythm, scaled (stems[1], gain));
    auto backing = silence (2, frames);
    addExpected (backing, scaled (stems[2], gain));
    addExpected (backing, scaled (stems[1], gain));
    const std::vector<std::pair<juce::String, const juce::AudioBuffer<double>*>> alternatives {
        { "Rhythm", &rhythm }, { "Backing", &backing }
    };
    for (const auto& [name, sum] : alternatives)
    {
        SCOPED_TRACE (name);
        const auto* written = findWritten (report, name, "wav");
        ASSERT_NE (written, nullptr);
        EXPECT_TRUE (written->ownGain);
        EXPECT_NEAR (written->peakDb, -3.0, 1.0e-9);
        // The second gain is derived from the peak of this gained sum, so the written file peaks
        // at exactly -3 dB.
        EXPECT_LE (largestCodeError (readBack (written->file), scaled (*sum, gainTo (-3.0, peakOf (*sum))), 24), 1.0);
    }

    // The FLAC copies are the same deliverables at 44.1 kHz and 16 bits.
    double rate = 0.0;
    const auto flacMix = readBack (findWritten (report, "Full Mix", "flac")->file, &rate);
    EXPECT_EQ (rate, 44100.0);
    // 24000 frames at 48 kHz become 24000 x 44100 / 48000 = 22050 frames at 44.1 kHz.
    const auto resampledMix = SincResampler::resample (gainedMix, 48000.0, 44100.0);
    EXPECT_EQ (flacMix.getNumSamples(), 22050);
    // A looser bound than the 24-bit checks, because this copy is 16-bit with TPDF dither.
    EXPECT_LE (largestCodeError (flacMix, resampledMix, 16), 2.0);

    // Only the WAV files take part in the check, at a 24-bit tolerance.
    EXPECT_EQ (report.check.status, NullTest::Status::passed) << report.check.message;
    // Four files are compared: the WAV copies of Drums, Bass, Keys and FX; no FLAC copy is
    // counted.
    EXPECT_EQ (report.check.filesCompared, 4);
    EXPECT_DOUBLE_EQ (report.check.toleranceDb, NullTest::automaticToleranceDb (24, 4, DitherMode::none));
}

TEST_F (CueRender, WarnsOncePerCueAndWritesOnlyTheFirstTwoEnabledFormats)
{
    auto& formats = preset.exportSettings.formats;
    // With the WAV entry disabled, the FLAC entry leads the list of enabled formats.
    formats[0].enabled = false;
    OutputFormat flac;
    flac.codec = Codec::flac;
    flac.sampleFormat = SampleFormat::pcm24;
    flac.sampleRate = 32000.0;
    OutputFormat aiff;
    aiff.codec = Codec::aiff;
    formats.push_back (flac);
    formats.push_back (aiff);
    // {take} is an unknown token; the expected names show that the token is dropped along with its
    // extra separator, giving "Cue1_01_Drums" rather than "Cue1__01_Drums".
    preset.exportSettings.naming.stemTemplate = "{cue}_{take}_{stemIndex}_{stemName}";

    const auto report = RenderJob::runSynchronously (plan(), nullptr);
    ASSERT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");

    // Only the FLAC entry is written, at the nearest rate it can store.
    EXPECT_EQ (filesBelow (output()), juce::StringArray ({ "Cue1_Full Mix.flac", "STEMS/Cue1_01_Drums.flac",
                                                           "STEMS/Cue1_02_Bass.flac", "STEMS/Cue1_03_Keys.flac",
                                                           "STEMS/Cue1_04_FX.flac" }));
    for (const auto& written : report.writtenFiles)
        EXPECT_EQ (written.sampleRate, 44100.0);

    // Once per cue, however many files they concern.
    const auto count = [&report] (const juce::String& warning) {
        // Counts exact matches, so a warning repeated for each file would fail the checks below.
        return std::count (report.warnings.begin(), report.warnings.end(), warning);
    };
    EXPECT_EQ (count ("FLAC cannot store 32.0 kHz; written at 44.1 kHz instead."), 1);
    EXPECT_EQ (count ("Unknown naming token {take} was ignored."), 1);

    EXPECT_EQ (report.check.status, NullTest::Status::skipped);
    // The only full mix written is FLAC at 44.1 kHz, not at the 48 kHz project rate, so there is
    // nothing to compare against.
    EXPECT_EQ (report.check.message, "No lossless full mix was written at the project sample rate.");
}

TEST (DeliverableDither, EachFileHasItsOwnReproducibleSeed)
{
    // (position + 1) x 31 + number x 1009 + kind x 7919 + 1
    EXPECT_EQ (DeliverableWriter::ditherSeed (0, 1, DeliverableKind::stem), 31 + 1009 + 1);
    // The arithmetic implies a kind value of 0 for stem and 2 for alternativeMix: 62 + 3027 + 2 x
    // 7919 + 1 = 18928.
    EXPECT_EQ (DeliverableWriter::ditherSeed (1, 3, DeliverableKind::alternativeMix), 62 + 3027 + 15838 + 1);
    // The same number at a different position must still give a different seed.
    EXPECT_NE (DeliverableWriter::ditherSeed (0, 2, DeliverableKind::stem),
               DeliverableWriter::ditherSeed (1, 2, DeliverableKind::stem));
}

TEST_F (CueRender, ChecksAgainstTheFormatWhoseFilesAreCompared)
{
    // A 16-bit WAV and a 24-bit FLAC: the WAV files are compared, so the
    // check must allow for 16-bit rounding.
    auto& formats = preset.exportSettings.formats;
    formats[0].sampleFormat = SampleFormat::pcm16;
    // The WAV is compared, so the tolerance must follow its 16 bits and shaped dither rather than
    // the 24-bit FLAC.
    formats[0].dither = DitherMode::tpdfShaped;
    OutputFormat flac;
    flac.codec = Codec::flac;
    flac.sampleFormat = SampleFormat::pcm24;
    flac.subFolder = "FLAC";
    formats.push_back (flac);

    const auto report = RenderJob::runSynchronously (plan(), nullptr);
    EXPECT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");
    EXPECT_EQ (report.check.status, NullTest::Status::passed) << report.check.message;
    EXPECT_DOUBLE_EQ (report.check.toleranceDb, NullTest::automaticToleranceDb (16, 4, DitherMode::tpdfShaped));
}

TEST_F (CueRender, FloatFilesAreCheckedAtTheRoundingOfFloats)
{
    preset.exportSettings.formats[0].sampleFormat = SampleFormat::float32;

    const auto report = RenderJob::runSynchronously (plan(), nullptr);
    EXPECT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");
    EXPECT_EQ (report.check.status, NullTest::Status::passed) << report.check.message;
    // Evaluates to about -133.5 dB, far below any integer-format tolerance here.
    EXPECT_NEAR (report.check.toleranceDb, 20.0 * std::log10 (5.0 * std::ldexp (1.0, -25)) + 3.0, 1.0e-9);
    EXPECT_LT (report.check.residualPeakDb, report.check.toleranceDb);
}

TEST_F (CueRender, BringsTheMixToATruePeakTarget)
{
    auto& headroom = preset.exportSettings.headroom;
    headroom.peakMode = PeakMode::truePeak;
    headroom.targetDb = -1.0;
    headroom.truePeakOversampling = 4;
    addAlternativeMix (preset, "Rhythm", { "s1", "s2" });
    // With this off, alternative mixes keep the cue gain rather than getting one of their own.
    headroom.submixesReachTargetIndependently = false;

    const auto mix = expectedMix();
    const auto measured = LevelAnalyser::measure (mix, PeakMode::truePeak, 4);
    // The test only tells the two peak modes apart if the mix's true peak is above its sample
    // peak.
    ASSERT_GT (measured.truePeak, measured.samplePeak);

    const auto report = RenderJob::runSynchronously (plan(), nullptr);
    ASSERT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");
    // The gain in dB is the target minus the mix's true peak in dB.
    EXPECT_NEAR (report.gain.gainDb, -1.0 - 20.0 * std::log10 (measured.truePeak), 1.0e-9);

    const auto written = readBack (findWritten (report, "Full Mix", "wav")->file);
    EXPECT_LE (largestCodeError (written, scaled (mix, gainTo (-1.0, measured.truePeak)), 24), 1.0);
    const auto after = LevelAnalyser::measure (written, PeakMode::truePeak, 4);
    // Re-measuring the written file confirms the target within a thousandth of a dB.
    EXPECT_NEAR (20.0 * std::log10 (after.truePeak), -1.0, 0.001);

    // Without a gain of its own, the alternative mix keeps the cue's gain.
    const auto* rhythm = findWritten (report, "Rhythm", "wav");
    ASSERT_NE (rhythm, nullptr);
    EXPECT_FALSE (rhythm->ownGain);
    // Rhythm is part of the mix and shares the mix's gain, so it stays below the target.
    EXPECT_LT (rhythm->peakDb, -1.0);
}

TEST_F (CueRender, CutsTheSameFramesFromEveryDeliverable)
{
    auto request = plan();
    // 0.1 s is 4800 frames at 48 kHz; the renderer may cut nearby, within 960 frames (0.02 s).
    request.leadingCutSeconds = 0.1;

    const auto report = RenderJob::runSynchronously (request, nullptr);
    ASSERT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");

    const auto cut = (juce::int64) frames - report.frames;
    EXPECT_NEAR ((double) cut, 4800.0, 0.02 * 48000.0);
    // The reported cut is the number of frames actually removed, not the 0.1 s that was asked for.
    EXPECT_DOUBLE_EQ (report.leadingCutSeconds, (double) cut / 48000.0);

    for (const auto& written : report.writtenFiles)
        EXPECT_EQ (readBack (written.file).getNumSamples(), report.frames) << written.label;

    EXPECT_EQ (report.check.status, NullTest::Status::passed) << report.check.message;
}

TEST_F (CueRender, AnUnreadableTrackEndsTheCueWithItsStemNamed)
{
    const auto request = plan();
    // The file is corrupted after planning, so the plan sees a valid file and the failure comes
    // during the render.
    ASSERT_TRUE (source ("Snare.wav").replaceWithText ("not audio"));

    const auto report = RenderJob::runSynchronously (request, nullptr);
    EXPECT_FALSE (report.succeeded);
    ASSERT_EQ (report.errors.size(), 1);
    // The cue-level error is prefixed with the stem name; the stem's own error (checked below) is
    // not.
    EXPECT_EQ (report.errors[0], "Drums: Snare.wav: Not a readable audio file, or the format is not supported.");
    EXPECT_EQ (report.stems[0].errors, juce::StringArray ("Snare.wav: Not a readable audio file, or the format is not supported."));
    EXPECT_TRUE (report.writtenFiles.empty());
    EXPECT_EQ (report.check.status, NullTest::Status::notRun);
}

// A track whose header claims far more than its file holds (a recording cut
// short, or a header made up) imports, and fails the cue at its read like any
// cut file; no buffer of the render is sized from the claim, so the outcome
// is the same within a small memory budget.
TEST_F (CueRender, ATrackClaimingMoreThanItsFileHoldsFailsAtItsReadWithNoBufferSizedFromTheClaim)
{
    // Each case writes a file holding heldFrames frames whose header claims claimedFrames.
    struct Case
    {
        const char* name;
        int channels;
        juce::uint32 rate;
        int heldFrames;
        juce::uint32 claimedFrames;
        bool aiff;
    };

    const Case cases[] = {
        { "Claims.wav", 4, 48000, 25, 76320000, false },  // 26.5 minutes in 244 bytes
        { "Cut.aif", 2, 48000, 48000, 28800000, true },   // ten minutes claimed, one second held
        { "Cut44.wav", 1, 44100, 44100, 26460000, false }, // the same at another rate
    };

    // Drums renders before Bass fails, so its measured peak must already match its expected sum.
    const auto drumsPeakDb = 20.0 * std::log10 (peakOf (expectedStems()[0]));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = source (c.name);
        ASSERT_TRUE (c.aiff ? writeAiffClaiming (file, c.channels, c.rate, c.heldFrames, c.claimedFrames)
                            : writeWavClaiming (file, c.channels, c.rate, c.heldFrames, c.claimedFrames));

        auto withClaim = tracks;
        // The claiming file joins s2, so the failure is reported under Bass, after Drums has
        // rendered.
        withClaim.push_back (trackFor (file, "s2"));
        const auto planned = RenderPlanner::build (preset, withClaim, output(), false);
        ASSERT_TRUE (planned.ok) << planned.validation.toString();
        const auto& request = planned.request;

        CueRenderer renderer (request, {}, {});
        // Sizing from the claim would overrun this budget; 28,800,000 claimed frames need about
        // 230 MB per channel at 8 bytes a sample.
        renderer.setMemoryBudget (256 * 1024 * 1024);
        const auto report = renderer.run();

        const auto failure = juce::String (c.name) + ": The audio data could not be read; the file may be truncated.";
        EXPECT_FALSE (report.succeeded);
        EXPECT_EQ (report.errors, juce::StringArray ("Bass: " + failure));
        // The report stops at the failing stem, so Keys, Vox and FX have no entries.
        ASSERT_EQ (report.stems.size(), 2u);
        EXPECT_TRUE (report.stems[0].errors.isEmpty());
        EXPECT_NEAR (report.stems[0].peakBeforeDb, drumsPeakDb, 1.0e-9);
        EXPECT_EQ (report.stems[1].errors, juce::StringArray (failure));
        EXPECT_TRUE (report.writtenFiles.empty());
        EXPECT_EQ (report.check.status, NullTest::Status::notRun);

        // A buffer holds every other track whole, and no more frames than
        // the claiming file's bytes could make at the project rate.
        const auto bytesPerFrame = (juce::int64) request.channels * (juce::int64) sizeof (double);
        // Assumes 2 bytes per sample; for Claims.wav, 244 / (4 x 2) = 30 frames with integer
        // division, and at 48 kHz 30 x 48000 / 48000 = 30, so the upper bound stays at frames.
        const auto holdable = (juce::int64) std::ceil ((double) (file.getSize() / (c.channels * 2)) * 48000.0 / c.rate);
        EXPECT_GE (renderer.memoryPlanUsed().bufferBytes, bytesPerFrame * frames);
        // For Cut44.wav, the roughly 44100 held frames become about 48000 at 48 kHz, which raises
        // the upper bound above frames.
        EXPECT_LE (renderer.memoryPlanUsed().bufferBytes, bytesPerFrame * std::max ((juce::int64) frames, holdable));
    }
}

TEST_F (CueRender, ACueTooLargeForTheMachineFailsBeforeAllocating)
{
    auto request = plan();
    request.cueName = "Huge";
    request.channels = 64;
    // 64 channels x 1,000,000,000 frames x 8 bytes is about 512 GB, so the estimate must fail
    // before any buffer is allocated.
    request.frames = 1000000000;

    const auto report = RenderJob::runSynchronously (request, nullptr);
    EXPECT_FALSE (report.succeeded);
    ASSERT_EQ (report.errors.size(), 1);
    EXPECT_TRUE (report.errors[0].startsWith ("Rendering 'Huge' needs about ")) << report.errors[0];
    // The cue fails before any stem starts, so no stem entries exist.
    EXPECT_TRUE (report.stems.empty());
    EXPECT_TRUE (report.writtenFiles.empty());
}

TEST_F (CueRender, StoppingAtTheThirdStemKeepsOnlyWhatWasCompleteBefore)
{
    std::atomic<bool> stop { false };
    const auto batch = RenderJob::runBatchSynchronously ({ plan() }, &stop, [&] (double, const juce::String& message, RenderJob::Phase) {
        // Keys is the third stem; setting the flag from its progress message stops the run while
        // Keys is being written.
        if (message == "Writing Keys...")
            stop = true;
    });

    const auto& report = batch.first();
    EXPECT_TRUE (report.cancelled);
    EXPECT_EQ (report.check.status, NullTest::Status::notRun);

    // Only files of the first two stems may have been complete by then; the
    // disk holds exactly those the report lists, and nothing half-written.
    juce::StringArray listed;
    for (const auto& written : report.writtenFiles)
    {
        EXPECT_TRUE (written.label == "Drums" || written.label == "Bass") << written.label;
        listed.add (written.file.getRelativePathFrom (output()));
    }
    // The files on disk must match the report's list exactly, so no partly written file may
    // remain.
    EXPECT_EQ (filesBelow (output()), listed);
}

TEST_F (CueRender, MeasuringWritesNothing)
{
    // true selects measuring: the mix peak is computed, and neither files nor the output folder
    // are created.
    const auto result = RenderPlanner::build (preset, tracks, output(), true);
    const auto report = RenderJob::runSynchronously (result.request, nullptr);

    EXPECT_TRUE (report.succeeded);
    EXPECT_NEAR (report.mixSamplePeak, peakOf (expectedMix()), 1.0e-15);
    EXPECT_TRUE (report.writtenFiles.empty());
    EXPECT_FALSE (output().exists());
    EXPECT_EQ (report.check.status, NullTest::Status::notRun);
}

TEST_F (CueRender, GatedTracksAreListedOnceAndCleanedInBothPasses)
{
    auto& gate = preset.exportSettings.silenceGate;
    gate.enabled = true;
    gate.thresholdDb = -60.0;
    gate.minimumSeconds = 0.05;
    gate.fadeOutSeconds = 0.01;
    gate.fadeInSeconds = 0.01;

    // A quiet hum between two bursts, which the gate takes down to silence.
    const auto hum = writeWavFixture (source ("Pad.wav"), 2, 48000.0, 24, frames, [] (int, int i) {
        // The quiet part runs from frame 6000 to 18000, which is 0.25 s at an amplitude of 0.0001
        // (-80 dB), below the -60 dB threshold and longer than the 0.05 s minimum, so it gives one
        // run.
        const bool loud = i < 6000 || i >= 18000;
        return (loud ? 0.4 : 0.0001) * std::sin (i * 0.05);
    });

    const auto report = RenderJob::runSynchronously (plan(), nullptr);
    ASSERT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");
    // One gate entry per track, in track order, so Pad is at index 3.
    ASSERT_EQ (report.trackGates.size(), 4u);
    EXPECT_EQ (report.trackGates[3].fileName, "Pad.wav");
    EXPECT_EQ (report.trackGates[3].stemName, "Keys");
    EXPECT_EQ (report.trackGates[3].runs, 1);
    ASSERT_EQ (report.trackGates[3].envelope.maxs.size(), 3000u);
    // Index 1500 is the middle of the 3000-point envelope, inside the silenced run.
    EXPECT_EQ (report.trackGates[3].envelope.maxs[1500], 0.0f);

    const auto keys = readBack (findWritten (report, "Keys", "wav")->file);
    // Frame 12000 lies in the middle of the gated run, and frame 3000 in the loud first burst.
    EXPECT_EQ (keys.getSample (0, 12000), 0.0);
    EXPECT_NE (keys.getSample (0, 3000), 0.0);
    EXPECT_EQ (report.check.status, NullTest::Status::passed) << report.check.message;
}

// A second run into the same folder, under each collision policy.
struct CollisionCase
{
    // The policy to set, whether the second run must succeed, the file count afterwards, the
    // expected name of the second Drums file, and the expected error when it fails.
    CollisionPolicy policy;
    bool succeeds;
    int filesAfterSecondRun;
    const char* secondDrumsName;
    const char* error;
};

class CueRenderCollisions : public CueRender, public ::testing::WithParamInterface<CollisionCase>
{
};

TEST_P (CueRenderCollisions, SecondRunIntoTheSameFolder)
{
    const auto& param = GetParam();
    preset.exportSettings.naming.collisionPolicy = param.policy;

    const auto first = RenderJob::runSynchronously (plan(), nullptr);
    ASSERT_TRUE (first.succeeded) << first.errors.joinIntoString (" | ");
    // Five files: four stems and the full mix, as Vox is skipped.
    ASSERT_EQ (filesBelow (output()).size(), 5);

    const auto second = RenderJob::runSynchronously (plan(), nullptr);
    EXPECT_EQ (second.succeeded, param.succeeds) << second.errors.joinIntoString (" | ");
    EXPECT_EQ (filesBelow (output()).size(), param.filesAfterSecondRun);

    if (param.succeeds)
    {
        ASSERT_FALSE (second.writtenFiles.empty());
        EXPECT_EQ (second.writtenFiles[0].file.getFileName(), param.secondDrumsName);
        EXPECT_EQ (second.check.status, NullTest::Status::passed) << second.check.message;
    }
    else
    {
        EXPECT_TRUE (second.writtenFiles.empty());
        EXPECT_EQ (second.errors, juce::StringArray (param.error));
    }
}

// Overwrite keeps 5 files, incrementVersion adds a second set named with "-2" (10 in all), and
// abort fails without writing, leaving the first 5.
INSTANTIATE_TEST_SUITE_P (Policies, CueRenderCollisions,
                          ::testing::Values (CollisionCase { CollisionPolicy::overwrite, true, 5, "Cue1_01_Drums.wav", "" },
                                             CollisionCase { CollisionPolicy::incrementVersion, true, 10,
                                                             "Cue1_01_Drums-2.wav", "" },
                                             CollisionCase { CollisionPolicy::abort, false, 5, "",
                                                             "'Cue1_01_Drums.wav' already exists." }));

} // namespace
