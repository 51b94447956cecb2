#include "ReportPageTestSupport.h"

#include "ui/AppState.h"

using namespace brenlow;
using namespace brenlow::ui;
using namespace brenlow::ui::test;

namespace
{
using Table = ReportPage::DeliveryTable;

// The audition engine plays through ALSA's null device.
struct ReportPageAudition : ReportPageFixture
{
    ReportPageAudition() : ReportPageFixture (true) {}

    void SetUp() override
    {
        if (! state().preview.hasDevice())
            GTEST_SKIP() << "The null ALSA device could not be opened: " << state().preview.getDeviceError();
        exportTwoCues();
    }

    PreviewEngine& engine() { return state().preview; }
    juce::String keyOf (int row) { return "delivered:" + table().getRows()[(size_t) row].file.getFullPathName(); }
};

struct ReportPageWithoutAudio : ReportPageFixture
{
    void SetUp() override
    {
        if (state().preview.hasDevice())
            GTEST_SKIP() << "This display has an audio output.";
        exportTwoCues();
    }
};
} // namespace

TEST_F (ReportPageAudition, AClickPlaysTheFileWithItsPositionShown)
{
    clickCell (1, Table::previewColumn);
    EXPECT_EQ (page().getSelectedRow(), 1);
    EXPECT_EQ (label ("nameLabel").getText(), table().getRows()[1].name);
    ASSERT_TRUE (engine().isActive (keyOf (1))) << "Autoplay starts the clicked file";
    // The null device plays faster than time passes: the file is heard
    // through at once and stays loaded; a seek then puts the position where
    // the page must show it.
    ASSERT_TRUE (pumpUntil ([this] { return ! engine().isLoading() && ! engine().isPlaying(); }, 10000));
    ASSERT_TRUE (engine().isActive (keyOf (1)));
    engine().seekToProportion (0.42);
    // What is heard lags the position by the output's latency.
    ASSERT_TRUE (pumpUntil ([this] { return std::abs (table().getPlayingProportion() - engine().getPlayheadProportion()) < 0.002; }, 3000));
    EXPECT_NEAR (table().getPlayingProportion(), 0.42, 0.05);

    EXPECT_EQ (label ("timeLabel").getText(), describeDuration (engine().getPositionSeconds()) + " / 0:03.0");
    EXPECT_EQ (table().getPlayingFile(), table().getRows()[1].file);
    EXPECT_EQ (dynamic_cast<TransportButton*> (page().findChildWithID ("transportButton"))->isPlaying(),
               engine().isPlaying());
    ASSERT_TRUE (pumpUntil ([this] {
        for (auto* child : page().getChildren())
            if (auto* view = dynamic_cast<SpectrogramView*> (child))
                return ! view->getData().isEmpty() && ! view->isLoading();
        return false;
    }, 10000)) << "the spectrogram arrives";

    // The page after a two-cue export, a delivered file playing.
    juce::File written;
    juce::String error;
    EXPECT_TRUE (writeScreenshot (snapshot (*main), "report-page-playing.png", written, error)) << error;

    // Space stops it when it plays (else plays it again); the row stays the page's.
    const bool wasPlaying = engine().isPlaying() || engine().isLoading();
    page().toggleAudition();
    EXPECT_EQ (engine().isActive (keyOf (1)), ! wasPlaying);
    if (wasPlaying)
        page().toggleAudition();
    EXPECT_TRUE (engine().isActive (keyOf (1)));

    // A new report rebuilds the page, but what plays goes on playing; the
    // page no longer shows it as its own.
    state().setLastReport (state().lastReport);
    pump (150);
    EXPECT_TRUE (engine().isActive (keyOf (1)));
    EXPECT_EQ (page().getSelectedRow(), -1);
    EXPECT_EQ (table().getPlayingFile(), juce::File());
    EXPECT_FALSE (dynamic_cast<TransportButton*> (page().findChildWithID ("transportButton"))->isPlaying());

    // Nothing selected: Space plays the first row with a file.
    page().toggleAudition();
    EXPECT_TRUE (engine().isActive (keyOf (0)));

    // Renaming the playing file stops it before moving it.
    ASSERT_TRUE (page().renameRow (0, "Strings renamed"));
    EXPECT_FALSE (engine().isActive (keyOf (0)));
    engine().stop();
}

TEST_F (ReportPageAudition, ClickingTheWaveformPlaysFromThatPoint)
{
    auto& waveform = *[this]() -> WaveformView* {
        for (auto* child : page().getChildren())
            if (auto* view = dynamic_cast<WaveformView*> (child))
                return view;
        return nullptr;
    }();

    // Nothing selected: a click does nothing.
    waveform.onSeek (0.5);
    EXPECT_EQ (engine().getCurrentKey(), juce::String());

    button ("Autoplay").setToggleState (false, juce::sendNotification);
    clickCell (2, Table::previewColumn);
    EXPECT_FALSE (engine().isActive (keyOf (2)));
    waveform.onSeek (0.5);
    EXPECT_TRUE (engine().isActive (keyOf (2)));
    ASSERT_TRUE (pumpUntil ([this] { return ! engine().isLoading(); }, 10000));
    EXPECT_NEAR (engine().getWindow().startSeconds, 1.5, 0.01) << "half way into the 3 s file";
    engine().stop();
}

TEST_F (ReportPageWithoutAudio, AnExplicitAuditionSaysThereIsNoOutput)
{
    clickCell (0, Table::previewColumn);   // Autoplay walks silently
    EXPECT_TRUE (dialogs.boxes.empty());
    page().toggleAudition();
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "No audio output");
    EXPECT_TRUE (box->message.startsWith ("Corvane could not open an audio device, so auditioning is unavailable.\n\n"));
}
