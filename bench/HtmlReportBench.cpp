/*
 * Times the HTML report for one large synthetic batch, generated with waveforms, generated without
 * them, and written to a file. The batch is built once in a static local the first time
 * largeDelivery is called and is shared by all three benchmarks, so its construction is never
 * timed.
 */
#include "core/report/HtmlReport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace
{

// A large delivery: 50 cues, each with 16 stems and a full mix and an
// alternative mix, all written in two formats (36 files per cue), every file
// with its 1400-bucket waveform.
const brenlow::BatchReport& largeDelivery()
{
    static const brenlow::BatchReport batch = []
    {
        brenlow::BatchReport b;
        b.outputRoot = juce::File ("/deliveries/Season 2");
        b.elapsedSeconds = 1234.5;
        juce::Random random (7);

        for (int c = 0; c < 50; ++c)
        {
            brenlow::RenderReport cue;
            // Cues 4, 14, 24, 34 and 44 (c = 3, 13, …) are marked failed, five out of 50.
            cue.succeeded = c % 10 != 3;
            cue.cueName = "Cue " + juce::String (c + 1) + " & Reprise";
            cue.sourceFolder = "Score/" + cue.cueName;
            cue.outputFolder = b.outputRoot.getChildFile (cue.cueName);
            // 150 seconds at 48 kHz.
            cue.frames = 48000 * 150;
            cue.sampleRate = 48000.0;
            cue.channels = 2;
            cue.mixSamplePeak = 0.7;
            cue.mixTruePeak = 0.72;
            cue.check.status = brenlow::NullTest::Status::passed;
            cue.check.message = "The stems add up to the full mix.";

            for (int s = 1; s <= 16; ++s)
            {
                brenlow::StemReport stem;
                stem.index = s;
                stem.name = "Stem " + juce::String (s);
                stem.trackCount = 3;
                // Peaks fall from −6.5 dB for stem 1 to −14 dB for stem 16, and the after value is
                // 1 dB lower.
                stem.peakBeforeDb = -6.0 - s * 0.5;
                stem.peakAfterDb = stem.peakBeforeDb - 1.0;
                cue.stems.push_back (stem);
            }

            for (int f = 0; f < 36; ++f)
            {
                brenlow::WrittenFile file;
                // Files 0 to 31 are stems (16 stems in two formats), 32 and 33 the full mix, 34
                // and 35 the alternative mix. Even numbers are WAV and odd numbers FLAC.
                const auto kind = f < 32 ? brenlow::DeliverableKind::stem
                                         : (f < 34 ? brenlow::DeliverableKind::fullMix : brenlow::DeliverableKind::alternativeMix);
                file.file = cue.outputFolder.getChildFile ("File " + juce::String (f) + (f % 2 == 0 ? ".wav" : ".flac"));
                file.description = f % 2 == 0 ? "WAV 24bit 48kHz 2ch" : "FLAC 24bit 48kHz 2ch";
                file.kind = kind;
                file.sizeBytes = 43200000;

                for (int k = 0; k < 1400; ++k)
                {
                    // nextFloat lies in [0, 1), so the second factor lies in [0.7, 1.0) and every
                    // level is at most 0.8. mins mirror maxs, and peak keeps their running
                    // maximum.
                    const auto level = (float) (0.8 * std::abs (std::sin (k * 0.01 + f)) * (0.7 + 0.3 * random.nextFloat()));
                    file.envelope.maxs.push_back (level);
                    file.envelope.mins.push_back (-level);
                    file.envelope.peak = juce::jmax (file.envelope.peak, level);
                }

                cue.writtenFiles.push_back (std::move (file));
            }

            b.reports.push_back (std::move (cue));
        }

        return b;
    }();

    return batch;
}

void BM_HtmlReportOf50CuesWith36FilesEach (benchmark::State& state)
{
    const auto& batch = largeDelivery();

    for (auto _ : state)
        benchmark::DoNotOptimize (brenlow::HtmlReport::generate (batch));

    // The report is generated once more after the timed loop just to measure its size in UTF-8
    // bytes (per 10^6), so the measurement adds nothing to the timing.
    state.counters["MB"] = (double) std::strlen (brenlow::HtmlReport::generate (batch).toRawUTF8()) / 1.0e6;
}
BENCHMARK (BM_HtmlReportOf50CuesWith36FilesEach)->Unit (benchmark::kMillisecond);

void BM_HtmlReportOf50CuesWithoutWaveforms (benchmark::State& state)
{
    const auto& batch = largeDelivery();
    // All other options keep their defaults. The first benchmark calls the overload without
    // options.
    brenlow::HtmlReportOptions options;
    options.includeWaveforms = false;

    for (auto _ : state)
        benchmark::DoNotOptimize (brenlow::HtmlReport::generate (batch, options));
}
BENCHMARK (BM_HtmlReportOf50CuesWithoutWaveforms)->Unit (benchmark::kMillisecond);

void BM_HtmlReportWrittenToDisk (benchmark::State& state)
{
    const auto& batch = largeDelivery();
    // A name not yet in use is picked once. Every iteration overwrites the same file, and it is
    // deleted after the loop.
    const auto target = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("corvane-bench-report", ".html");

    for (auto _ : state)
    {
        juce::String error;
        if (! brenlow::HtmlReport::write (batch, target, error))
            state.SkipWithError (error.toRawUTF8());
    }

    target.deleteFile();
}
BENCHMARK (BM_HtmlReportWrittenToDisk)->Unit (benchmark::kMillisecond);

} // namespace
