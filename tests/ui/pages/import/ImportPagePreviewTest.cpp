#include "ImportPageTestSupport.h"

namespace brenlow::ui::test
{
namespace
{

class ImportPagePreview : public ImportPageFixture
{
protected:
    // Two cues of tones; Strings starts after a second of silence.
    void importTones()
    {
        const auto root = homeFile ("Music/Tones");
        writeAudio (root.getChildFile ("Cue 1/Strings.wav"), 4.0, toneAfterSilence (48000.0, 440.0, 0.5f, 1.0));
        writeAudio (root.getChildFile ("Cue 1/Bass.wav"), 2.0, toneAfterSilence (48000.0, 70.0, 0.5f));
        writeNotAudio (root.getChildFile ("Cue 1/Broken.wav"));
        dropAndWait ({ root.getFullPathName() });
        dialogs.answerBox (true);
    }

    void requireNoDevice()
    {
        if (state->preview.hasDevice())
            GTEST_SKIP() << "this machine has an audio output";
    }
};

TEST_F (ImportPagePreview, SelectingARowShowsItsWaveformSpectrogramAndLength)
{
    openPage();
    importTones();
    selectAndWaitForPreview ("Strings.wav");

    EXPECT_EQ (page->getTitleLabel().getText(), "Strings.wav");
    EXPECT_EQ (page->getTimeReadout().getText(), "0:04.0");
    EXPECT_TRUE (page->getTransportButton().isEnabled());
    EXPECT_DOUBLE_EQ (page->getWaveformView().getSourceLengthSeconds(), 4.0);
    EXPECT_DOUBLE_EQ (page->getSpectrogramView().getSourceLengthSeconds(), 4.0);
    EXPECT_EQ (page->getWaveformView().getEnvelope().numBuckets(), WaveformCache::bucketsPerFile);
    EXPECT_EQ (page->getSpectrogramView().getData().columns, 700);
    EXPECT_EQ (page->getSpectrogramView().getData().fftSize, 1024);

    // Jump silence starts 50 ms before the tone, a second in.
    EXPECT_NEAR (page->auditionStartProportion() * 4.0, 0.95, 0.01);
    page->getJumpSilenceToggle().triggerClick();
    pump (20);
    EXPECT_EQ (page->auditionStartProportion(), 0.0);
    EXPECT_FALSE (state->settings->getBoolValue ("importJumpSilence", true));

    // The hover line is mirrored between the views.
    page->getWaveformView().onHover (0.3);
    EXPECT_DOUBLE_EQ (page->getSpectrogramView().getHoverProportion(), 0.3);
    page->getSpectrogramView().onHover (-1.0);
    EXPECT_LT (page->getWaveformView().getHoverProportion(), 0.0);

    // The same file under a new id (removed and imported again) is a new
    // selection, and is loaded afresh.
    const auto strings = trackNamed ("Strings.wav");
    state->session.removeTracks ({ strings.id });
    pump (20);
    EXPECT_EQ (page->getTitleLabel().getText(), "Nothing selected") << "the previewed track was removed";
    dropAndWait ({ strings.file.getFullPathName() });
    selectAndWaitForPreview ("Strings.wav");
    EXPECT_NE (page->getSelectedTrackId(), strings.id);
    EXPECT_EQ (page->getSelectedTrackId(), trackNamed ("Strings.wav").id);

    // Another file takes its place; an unreadable one empties the panel.
    selectAndWaitForPreview ("Bass.wav");
    EXPECT_EQ (page->getTimeReadout().getText(), "0:02.0");
    clickRow (rowNamed ("Broken.wav"), ImportPage::fileColumn);
    EXPECT_EQ (page->getTitleLabel().getText(), "Nothing selected");
    EXPECT_TRUE (page->getSpectrogramView().getData().isEmpty());
    EXPECT_FALSE (page->getWaveformView().hasEnvelope());
    EXPECT_EQ (page->getTimeReadout().getText(), "");
    EXPECT_FALSE (page->getTransportButton().isEnabled());
}

TEST_F (ImportPagePreview, EveryWayToPlayAsksForAnOutputThatIsNotThere)
{
    openPage();
    requireNoDevice();
    importTones();

    // Nothing selected: silently nothing.
    page->togglePlayback();
    pump (40);
    EXPECT_TRUE (dialogs.boxes.empty());

    selectAndWaitForPreview ("Strings.wav");

    const auto expectNoOutputBox = [this] (const char* how)
    {
        auto* box = dialogs.waitForBox();
        ASSERT_NE (box, nullptr) << how;
        EXPECT_EQ (box->title, "No audio output") << how;
        EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon) << how;
        EXPECT_TRUE (box->message.startsWith ("Corvane could not open an audio device, so auditioning is "
                                              "unavailable.\n\n"))
            << how;
        EXPECT_TRUE (box->message.endsWith (state->preview.getDeviceError())) << how;
        dialogs.answerBox (true);
    };

    page->getTransportButton().triggerClick();
    expectNoOutputBox ("the transport button");

    page->togglePlayback();  // what Space does on this page
    expectNoOutputBox ("Space");

    auto& view = page->getWaveformView();
    view.mouseDown (mouseAt (view, { view.getWidth() / 2, view.getHeight() / 2 }, false,
                             juce::ModifierKeys::leftButtonModifier));
    expectNoOutputBox ("a click into the waveform");

    clickRow (rowNamed ("Bass.wav"), ImportPage::previewColumn);
    page->cellDoubleClicked (rowNamed ("Bass.wav"), ImportPage::previewColumn, mouseAt (*page, { 0, 0 }));
    expectNoOutputBox ("a double-click on the row");

    // Autoplay stays silent without an output.
    page->getAutoplayToggle().triggerClick();
    pump (20);
    clickRow (rowNamed ("Strings.wav"), ImportPage::fileColumn);
    pump (60);
    EXPECT_TRUE (dialogs.boxes.empty());
    EXPECT_FALSE (state->preview.isActive ("track:" + trackNamed ("Strings.wav").id));
}

TEST_F (ImportPagePreview, ZoomShowsAPartAnalysedOnceItRestsAndTheWholeFileAtOnce)
{
    openPage();
    importTones();

    // Without a file zooming does nothing.
    page->zoomBy (0.5, 0.5);
    EXPECT_EQ (page->getVisibleRange(), juce::Range<double> (0.0, 1.0));

    selectAndWaitForPreview ("Strings.wav");
    const auto wholeSpectrogram = page->getSpectrogramView().getData().values;
    EXPECT_FALSE (page->getWholeFileButton().isEnabled());

    page->getZoomInButton().triggerClick();
    pump (10);
    EXPECT_NEAR (page->getVisibleRange().getStart(), 0.25, 1e-9);
    EXPECT_NEAR (page->getVisibleRange().getEnd(), 0.75, 1e-9);
    EXPECT_TRUE (page->getWholeFileButton().isEnabled());
    EXPECT_NEAR (page->getWaveformView().getVisibleRange().start, 0.25, 1e-9);
    EXPECT_NEAR (page->getSpectrogramView().getVisibleRange().end, 0.75, 1e-9);

    // Markers outside the visible part are hidden.
    EXPECT_EQ (page->toViewProportion (0.1), -1.0);
    EXPECT_DOUBLE_EQ (page->toViewProportion (0.5), 0.5);

    // Once the zoom rests, the visible part is analysed with its own envelope.
    ASSERT_TRUE (pumpUntil (
        [this]
        {
            return page->getDataRange() == page->getVisibleRange() && ! page->getSpectrogramView().isLoading()
                   && page->getSpectrogramView().getDataRange().start > 0.2;
        },
        10000));
    EXPECT_NE (page->getSpectrogramView().getData().values, wholeSpectrogram);
    EXPECT_NEAR (page->getWaveformView().getDataRange().start, 0.25, 1e-9);
    EXPECT_EQ (page->getWaveformView().getEnvelope().numBuckets(), 2000);

    // The wheel zooms about the pointer: the point under it stays put.
    const auto before = page->getVisibleRange();
    const double anchor = 0.2;
    const auto fileAtAnchor = before.getStart() + anchor * before.getLength();
    page->getWaveformView().onWheel (1.0f, anchor);
    const auto after = page->getVisibleRange();
    EXPECT_NEAR (after.getLength(), before.getLength() * 0.8, 1e-9);
    EXPECT_NEAR (after.getStart() + anchor * after.getLength(), fileAtAnchor, 1e-9);
    page->getWaveformView().onWheel (1.0e-7f, anchor);
    EXPECT_EQ (page->getVisibleRange(), after);

    // Zooming in stops at 1 % of the file, zooming out at the whole file.
    for (int i = 0; i < 20; ++i)
        page->zoomBy (0.5, 0.5);
    EXPECT_NEAR (page->getVisibleRange().getLength(), 0.01, 1e-9);
    for (int i = 0; i < 20; ++i)
        page->getZoomOutButton().triggerClick();
    pump (20);
    EXPECT_EQ (page->getVisibleRange(), juce::Range<double> (0.0, 1.0));

    // Back to the whole file: the kept analysis, at once, without a new one.
    EXPECT_FALSE (page->getSpectrogramView().isLoading());
    EXPECT_EQ (page->getSpectrogramView().getData().values, wholeSpectrogram);
    EXPECT_EQ (page->getDataRange(), juce::Range<double> (0.0, 1.0));
    EXPECT_EQ (page->getWaveformView().getEnvelope().numBuckets(), WaveformCache::bucketsPerFile);
    EXPECT_FALSE (page->getWholeFileButton().isEnabled());
    pump (300);
    EXPECT_FALSE (page->getSpectrogramView().isLoading()) << "no analysis may start for the whole file";

    // A new selection starts unzoomed.
    page->getZoomInButton().triggerClick();
    selectAndWaitForPreview ("Bass.wav");
    EXPECT_EQ (page->getVisibleRange(), juce::Range<double> (0.0, 1.0));
    EXPECT_FALSE (page->getWholeFileButton().isEnabled());
}

} // namespace
} // namespace brenlow::ui::test

namespace brenlow::ui::test
{
namespace
{

// Through ALSA's null device the engine has an output: playing, the
// readout, seeking and stopping work as with speakers. The device needs a
// home folder of its own whose ALSA configuration exists before the
// engine opens.
class ImportPageWithOutput : public ImportPagePreview
{
protected:
    void SetUp() override
    {
        state.reset();
        outputHome = std::make_unique<brenlow::test::ScopedHome>();
        outputHome->home().getChildFile (".asoundrc").replaceWithText ("pcm.!default { type null }\n");
        state = std::make_unique<AppState>();
        state->session.setPreset (importTestPreset());
    }

    void TearDown() override
    {
        window.reset();
        page.reset();
        state.reset();
        outputHome.reset();
    }

    std::unique_ptr<brenlow::test::ScopedHome> outputHome;
};

// ALSA's null device takes samples as fast as they come, so a play runs to
// its end at once; what is checked does not depend on how long it lasts.
TEST_F (ImportPageWithOutput, PlaysSeeksAndStopsThroughAnOutput)
{
    if (! state->preview.hasDevice())
        GTEST_SKIP() << "no output, not even ALSA's null device: " << state->preview.getDeviceError();

    openPage();
    const auto root = outputHome->home().getChildFile ("Music/Tones");
    writeAudio (root.getChildFile ("Cue 1/Strings.wav"), 4.0, toneAfterSilence (48000.0, 440.0, 0.5f, 1.0));
    dropAndWait ({ root.getFullPathName() });
    selectAndWaitForPreview ("Strings.wav");
    const auto key = "track:" + trackNamed ("Strings.wav").id;

    // Played from just before the first sound, with the readout counting.
    page->togglePlayback();
    ASSERT_TRUE (pumpUntil ([&] { return state->preview.getLoadedKey() == key; }, 10000));
    EXPECT_TRUE (state->preview.isActive (key));
    EXPECT_NEAR (state->preview.getWindow().startSeconds, 0.95, 0.01) << "jump silence";
    ASSERT_TRUE (pumpUntil ([&] { return page->getTimeReadout().getText().endsWith (" / 0:04.0"); }, 3000))
        << page->getTimeReadout().getText();
    EXPECT_TRUE (dialogs.boxes.empty());

    // A click into a view plays (or seeks) from the clicked point.
    page->getSpectrogramView().onSeek (0.75);
    ASSERT_TRUE (pumpUntil ([&] { return state->preview.getPositionSeconds() >= 2.9; }, 5000));
    EXPECT_TRUE (state->preview.isActive (key));
    ASSERT_TRUE (pumpUntil ([&] { return page->getWaveformView().getPlayheadProportion() >= 0.7; }, 3000));

    // Zoomed away from it, the playhead is hidden.
    page->applyZoom (0.0, 0.1);
    pump (100);
    EXPECT_LT (page->getWaveformView().getPlayheadProportion(), 0.0);
    EXPECT_LT (page->getSpectrogramView().getPlayheadProportion(), 0.0);

    // Clearing the list stops the audition.
    page->getClearButton().triggerClick();
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    pump (60);
    EXPECT_FALSE (state->preview.isActive (key));
    EXPECT_EQ (state->preview.getCurrentKey(), "");
    EXPECT_EQ (page->getTimeReadout().getText(), "");
}

} // namespace
} // namespace brenlow::ui::test
