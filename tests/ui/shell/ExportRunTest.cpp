// The export step end to end in the main window: importing two cues,
// analysing, exporting, cancelling and exporting again into the same folder.
#include "ShellTestSupport.h"

#include "ui/AppState.h"
#include "ui/MainComponent.h"
#include "ui/pages/export/ExportPage.h"
#include "ui/pages/export/ExportPageContent.h"
#include "ui/pages/export/RenderBar.h"
#include "../support/DialogRecorder.h"
#include "support/ToneFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace brenlow::ui
{
namespace
{
// Records the render bar on every message-loop turn of a 5 ms timer: the
// fractions shown and the longest gap between ticks.
class RunWatcher : private juce::Timer
{
public:
    explicit RunWatcher (RenderBar& b) : bar (b) { startTimer (5); }
    ~RunWatcher() override { stopTimer(); }

    std::vector<double> fractions;
    double longestGap = 0.0;

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (last > 0.0)
            longestGap = juce::jmax (longestGap, now - last);
        last = now;
        if (fractions.empty() || fractions.back() != bar.phaseBar.fraction)
            fractions.push_back (bar.phaseBar.fraction);
    }

    RenderBar& bar;
    double last = 0.0;
};

// A stereo 48 kHz 24-bit WAV of a tone, `seconds` long, the right channel
// the left one inverted.
void writeTone (const juce::File& file, double frequency, double seconds)
{
    const auto left = brenlow::test::tone (48000.0, frequency, 0.2);
    brenlow::test::writeAudioFile (file, brenlow::test::AudioFileKind::wav, 48000.0, 2, (juce::int64) (48000 * seconds),
                                   [left] (int channel, juce::int64 frame) { return channel == 0 ? left (0, frame) : -left (0, frame); },
                                   24);
}

juce::AudioBuffer<float> readAll (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    return buffer;
}

juce::Array<juce::File> audioFilesBelow (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*.wav");
}

struct ExportRunTest : test::MainWindowFixture
{
    ExportPage& page() { return *main().getExportPage(); }
    RenderBar& bar() { return page().getRenderBar(); }

    void prepareSession (double seconds)
    {
        auto& state = main().getAppState();
        for (auto cue : { "1M01 Harbour", "1M02 Storm" })
            for (int t = 0; t < 4; ++t)
                writeTone (homeFolder ("Sources").getChildFile (cue).getChildFile ("track " + juce::String (t) + ".wav"),
                           220.0 * (t + 1), seconds);
        auto preset = Preset::makeHybridOrchestraExample();
        preset.exportSettings.formats = { OutputFormat() };
        preset.exportSettings.formats[0].sampleFormat = SampleFormat::float32;
        preset.exportSettings.formats[0].dither = DitherMode::none;
        preset.exportSettings.exportFullMix = true;
        state.session.setPreset (preset);
        state.session.importPaths ({ homeFolder ("Sources") }, true);
        const auto& tracks = state.session.getTracks();
        ASSERT_EQ (tracks.size(), 8u);
        for (size_t i = 0; i < tracks.size(); ++i)
            state.session.assignTracks ({ tracks[i].id }, state.session.getPreset().schema.stems[i % 3].id, true);
        state.setOutputFolder (homeFolder ("Deliveries"));
        main().showPage (Page::levelsAndExport);
        test::pump (200);
    }

    void setCollisionPolicy (CollisionPolicy policy)
    {
        auto& session = main().getAppState().session;
        auto preset = session.getPreset();
        preset.exportSettings.naming.collisionPolicy = policy;
        session.updatePresetInPlace (preset);
    }

    static void answerWarnings (test::DialogRecorder& dialogs)
    {
        if (auto* box = dialogs.waitForBox (300); box != nullptr && box->title == "Continue with these warnings?")
            dialogs.answerBox (true);
    }

    static void screenshot (juce::Component& component, const juce::String& name)
    {
        // The pointer away from the window, so no tooltip or hover shows.
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 1900.0f, 1190.0f });
        test::pump (30);
        juce::File written;
        juce::String error;
        EXPECT_TRUE (test::writeScreenshot (test::snapshot (component), name, written, error)) << error;
    }

    // Clicks "Render and export", says Yes to warnings, waits for the end
    // and for the Report page that follows a finished export.
    void exportAndWait (test::DialogRecorder& dialogs)
    {
        bar().renderButton.triggerClick();
        test::pump (50);
        answerWarnings (dialogs);
        ASSERT_TRUE (test::pumpUntil ([this] { return page().isRendering() || main().getCurrentPageIndex() == Page::report; }));
        ASSERT_TRUE (test::pumpUntil ([this] { return ! page().isRendering() && ! bar().cancelButton.isEnabled(); }, 60000));
        ASSERT_TRUE (test::pumpUntil ([this] { return main().getCurrentPageIndex() == Page::report; }))
            << bar().phaseBar.status;
    }

    // Every cue's stems, read back, sum to its full mix.
    void expectStemsSumToTheMix()
    {
        for (auto cue : { "1M01 Harbour", "1M02 Storm" })
        {
            const auto files = audioFilesBelow (homeFolder ("Deliveries").getChildFile (cue));
            juce::AudioBuffer<float> mix, sum;
            int stems = 0;
            for (const auto& file : files)
            {
                if (file.getFileName().contains ("_v"))
                    continue;   // versions written by a later run
                auto audio = readAll (file);
                if (file.getFileName().contains ("Full Mix"))
                {
                    mix = audio;
                    continue;
                }
                if (sum.getNumSamples() == 0)
                {
                    sum.setSize (audio.getNumChannels(), audio.getNumSamples());
                    sum.clear();
                }
                ASSERT_EQ (audio.getNumSamples(), sum.getNumSamples()) << file.getFullPathName();
                for (int c = 0; c < sum.getNumChannels(); ++c)
                    sum.addFrom (c, 0, audio, c, 0, audio.getNumSamples());
                ++stems;
            }
            ASSERT_EQ (stems, 3) << cue;
            ASSERT_EQ (mix.getNumSamples(), sum.getNumSamples()) << cue;
            double worst = 0.0;
            for (int c = 0; c < mix.getNumChannels(); ++c)
                for (int i = 0; i < mix.getNumSamples(); ++i)
                    worst = juce::jmax (worst, (double) std::abs (mix.getSample (c, i) - sum.getSample (c, i)));
            EXPECT_LT (worst, 1.0e-5) << cue;
        }
    }
};

TEST_F (ExportRunTest, AnalyseExportCancelAndExportAgainUnderEachCollisionPolicy)
{
    openWindow();
    prepareSession (60.0);
    test::DialogRecorder dialogs;

    // Analysis: measures, writes nothing, stores no report.
    ASSERT_TRUE (bar().analyseButton.isEnabled());
    bar().analyseButton.triggerClick();
    ASSERT_TRUE (test::pumpUntil ([this] { return page().isRendering(); })) << page().getContent().analysisText.text;
    EXPECT_FALSE (bar().analyseButton.isEnabled());
    ASSERT_TRUE (test::pumpUntil ([this] { return ! page().isRendering() && ! bar().cancelButton.isEnabled(); }, 60000));
    test::pump (150);
    EXPECT_TRUE (audioFilesBelow (homeFolder ("Deliveries")).isEmpty());
    EXPECT_FALSE (main().getAppState().hasLastReport);
    EXPECT_EQ (main().getCurrentPageIndex(), Page::levelsAndExport);

    // Export: the Report page follows with the stored report.
    setCollisionPolicy (CollisionPolicy::overwrite);
    {
        RunWatcher watcher (bar());
        exportAndWait (dialogs);
        std::printf ("[ STALL    ] export of 2 cues: longest message-thread gap %.1f ms\n", watcher.longestGap);
        EXPECT_TRUE (std::is_sorted (watcher.fractions.begin(), watcher.fractions.end()));
        EXPECT_GT (watcher.fractions.size(), 2u);
    }
    EXPECT_EQ (main().getCurrentPageIndex(), Page::report);
    ASSERT_TRUE (main().getAppState().hasLastReport);
    EXPECT_EQ (main().getAppState().lastReport.reports.size(), 2u);
    // The page's timer says so once the render's thread has ended.
    EXPECT_TRUE (test::pumpUntil ([this] { return bar().phaseBar.status == "Last render finished."; }))
        << bar().phaseBar.status;
    expectStemsSumToTheMix();
    const auto firstFiles = audioFilesBelow (homeFolder ("Deliveries"));
    EXPECT_EQ (firstFiles.size(), 8);

    main().showPage (Page::levelsAndExport);
    test::pump (100);
    screenshot (main(), "export-run-finished.png");

    // Cancel in mid-render: nothing new, nothing half-written, the status says so.
    const auto lastReport = main().getAppState().lastReport.elapsedSeconds;
    bar().renderButton.triggerClick();
    answerWarnings (dialogs);
    // Cancelled as soon as the render runs: short tracks render quickly.
    ASSERT_TRUE (test::pumpUntil ([this] { return page().isRendering(); }, 30000));
    bar().cancelButton.triggerClick();
    ASSERT_TRUE (test::pumpUntil ([this] { return ! page().isRendering() && ! bar().cancelButton.isEnabled(); }, 30000));
    test::pump (300);
    EXPECT_EQ (bar().phaseBar.status, "Export cancelled.");
    EXPECT_EQ (main().getCurrentPageIndex(), Page::levelsAndExport);
    EXPECT_EQ (main().getAppState().lastReport.elapsedSeconds, lastReport);
    EXPECT_EQ (homeFolder ("Deliveries").findChildFiles (juce::File::findFiles, true, ".*").size(), 0);
    EXPECT_EQ (audioFilesBelow (homeFolder ("Deliveries")).size(), 8);

    // Again, overwriting: the same eight files.
    exportAndWait (dialogs);
    EXPECT_EQ (main().getCurrentPageIndex(), Page::report);
    EXPECT_EQ (audioFilesBelow (homeFolder ("Deliveries")).size(), 8);
    expectStemsSumToTheMix();

    // Incrementing the version: eight more files beside them.
    main().showPage (Page::levelsAndExport);
    setCollisionPolicy (CollisionPolicy::incrementVersion);
    exportAndWait (dialogs);
    EXPECT_EQ (audioFilesBelow (homeFolder ("Deliveries")).size(), 16);

    // Stop and ask: nothing already there is replaced and nothing is added.
    main().showPage (Page::levelsAndExport);
    setCollisionPolicy (CollisionPolicy::abort);
    bar().renderButton.triggerClick();
    while (dialogs.waitForBox (500) != nullptr)
        dialogs.answerBox (true);
    ASSERT_TRUE (test::pumpUntil ([this] { return ! page().isRendering(); }, 60000));
    test::pump (300);
    EXPECT_EQ (audioFilesBelow (homeFolder ("Deliveries")).size(), 16);
}

TEST_F (ExportRunTest, ClosingDuringARenderAsksAndYesCancelsLeavingNoPartialFile)
{
    openWindow();
    prepareSession (120.0);
    test::DialogRecorder dialogs;
    bar().renderButton.triggerClick();
    answerWarnings (dialogs);

    // The close comes while the render runs: at once, so that a fast
    // machine does not finish the render first.
    ASSERT_TRUE (test::pumpUntil ([this] { return bar().phaseBar.fraction > 0.05; }, 30000));
    ASSERT_TRUE (page().isRendering());
    bool closed = false;
    main().requestClose ([&] { closed = true; });
    // One question names the render and the preset's unsaved changes (the
    // test's export settings); its answer quits with no second question.
    auto* stop = dialogs.waitForBox();
    ASSERT_NE (stop, nullptr);
    EXPECT_EQ (stop->title, "A render is still running");
    EXPECT_EQ (stop->buttons.act, "Stop the render and quit without saving");
    EXPECT_EQ (stop->buttons.keep, "Keep rendering");
    EXPECT_TRUE (stop->message.contains ("Closing also loses the changes made to the preset")) << stop->message;
    screenshot (main(), "export-run-mid-render.png");
    EXPECT_FALSE (closed);
    dialogs.answerBox (true);
    ASSERT_TRUE (test::pumpUntil ([&] { return closed; }));
    EXPECT_TRUE (dialogs.boxes.empty());
    window.reset();   // as quitting does: the page ends the render
    EXPECT_TRUE (homeFolder ("Deliveries").findChildFiles (juce::File::findFiles, true, ".*").isEmpty());
    for (const auto& file : audioFilesBelow (homeFolder ("Deliveries")))
        EXPECT_GT (readAll (file).getNumSamples(), 0) << file.getFullPathName();
}

} // namespace
} // namespace brenlow::ui
