/*
 * Unit tests of the render bar and its parts. PhaseBar folds progress polls into phase segments
 * and paints them with a two-toned status. RenderBar's texts and two-row layout are checked, along
 * with the pulse of PrimaryButton, and each phase colour is screenshotted. The table-driven cases
 * feed Poll sequences through advance on a fresh bar and compare the whole segment list; the
 * painting, layout and pulse tests set fields or call the timer directly and check pixels, bounds
 * or phase.
 */
#include "ExportControlsTestSupport.h"

#include "ui/Palette.h"
#include "ui/pages/export/RenderBar.h"

namespace brenlow::ui
{
namespace
{
using Phase = RenderJob::Phase;
using Segment = RenderBar::PhaseBar::Segment;

// One progress report, in the form advance receives it.
struct Poll
{
    double fraction;
    Phase phase;
};

// A named sequence of polls and the exact segments expected once all of them have been fed in.
struct AdvanceCase
{
    const char* name;
    std::vector<Poll> polls;
    std::vector<Segment> expected;
};

void expectSegments (const std::vector<Segment>& actual, const std::vector<Segment>& expected, const char* name)
{
    // An ASSERT returns only from this helper, so a size mismatch skips the element checks for
    // that case while the loop goes on to the next one.
    ASSERT_EQ (actual.size(), expected.size()) << name;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ (actual[i].phase, expected[i].phase) << name << " segment " << i;
        EXPECT_DOUBLE_EQ (actual[i].start, expected[i].start) << name << " segment " << i;
        EXPECT_DOUBLE_EQ (actual[i].end, expected[i].end) << name << " segment " << i;
    }
}

TEST (ExportPhaseBar, SegmentsFollowThePhasesAndNeverGoBack)
{
    // In "phases in order" summing starts at 0.0 although its first poll came at 0.1, and
    // verifying ends at 1.0 because finished stretches it. In the merge case, summing 0–0.3, a
    // measuring sliver to 0.303, then summing again to 0.5 become one summing segment from 0.0 to
    // 0.5.
    const std::vector<AdvanceCase> cases {
        { "idle polls make no segment", { { 0.0, Phase::starting }, { 0.3, Phase::starting } }, {} },
        { "phases in order",
          { { 0.0, Phase::starting }, { 0.1, Phase::summing }, { 0.4, Phase::summing }, { 0.5, Phase::measuring },
            { 0.8, Phase::writing }, { 0.95, Phase::verifying }, { 1.0, Phase::finished } },
          { { Phase::summing, 0.0, 0.4 }, { Phase::measuring, 0.4, 0.5 }, { Phase::writing, 0.5, 0.8 },
            { Phase::verifying, 0.8, 1.0 } } },
        { "a fraction going down never shortens a segment",
          { { 0.5, Phase::summing }, { 0.2, Phase::summing }, { 0.1, Phase::writing } },
          { { Phase::summing, 0.0, 0.5 }, { Phase::writing, 0.5, 0.5 } } },
        { "a sliver is absorbed by its predecessor",
          { { 0.3, Phase::summing }, { 0.302, Phase::measuring }, { 0.6, Phase::writing } },
          { { Phase::summing, 0.0, 0.302 }, { Phase::writing, 0.302, 0.6 } } },
        { "a sliver between two equal phases merges them",
          { { 0.3, Phase::summing }, { 0.303, Phase::measuring }, { 0.5, Phase::summing } },
          { { Phase::summing, 0.0, 0.5 } } },
        { "a first sliver stays (nothing before it to take it)",
          { { 0.001, Phase::summing }, { 0.4, Phase::writing } },
          { { Phase::summing, 0.0, 0.001 }, { Phase::writing, 0.001, 0.4 } } },
        { "fractions are clamped",
          { { -1.0, Phase::summing }, { 7.0, Phase::summing } },
          { { Phase::summing, 0.0, 1.0 } } },
        { "finished stretches the last segment",
          { { 0.2, Phase::writing }, { 0.9, Phase::finished } },
          { { Phase::writing, 0.0, 0.9 } } },
    };

    for (const auto& c : cases)
    {
        // A fresh bar for each case, so segments from one case never carry into the next.
        RenderBar::PhaseBar bar;
        for (const auto& poll : c.polls)
            bar.advance (poll.fraction, poll.phase);
        expectSegments (bar.segments, c.expected, c.name);
    }

    // The stored fraction is clamped to 0..1 even for starting polls, which make no segment.
    RenderBar::PhaseBar bar;
    bar.advance (1.4, Phase::starting);
    EXPECT_DOUBLE_EQ (bar.fraction, 1.0);
    bar.advance (-0.5, Phase::starting);
    EXPECT_DOUBLE_EQ (bar.fraction, 0.0);
}

// The colour of each phase shows where its segment lies; the status text is
// dark over the fill and light over the empty track.
TEST (ExportPhaseBar, PaintsEachPhaseInItsColourAndTheStatusInTwoTones)
{
    test::ScopedDefaultPalette palette;
    RenderBar::PhaseBar bar;
    bar.setSize (800, 30);
    bar.segments = { { Phase::summing, 0.0, 0.2 }, { Phase::measuring, 0.2, 0.3 },
                     { Phase::writing, 0.3, 0.6 }, { Phase::verifying, 0.6, 0.75 } };
    bar.fraction = 0.75;

    auto image = test::snapshot (bar);
    // Samples the middle row at a proportion of the 800 px width: 0.45 gives x=360, inside the
    // writing segment (0.3–0.6).
    const auto at = [&image] (double proportion) { return image.getPixelAt ((int) (proportion * 800.0), 15); };
    // Positions 0.1 and 0.25 fall in summing and measuring, which the test expects in the same
    // colour.
    EXPECT_TRUE (test::coloursNear (at (0.1), juce::Colour (0xff9fd0ee)));
    EXPECT_TRUE (test::coloursNear (at (0.25), juce::Colour (0xff9fd0ee)));
    EXPECT_TRUE (test::coloursNear (at (0.45), juce::Colour (0xff4f97d9)));
    EXPECT_TRUE (test::coloursNear (at (0.7), juce::Colour (0xff2559c4)));
    // Position 0.9 lies past the fill at 0.75, where only the empty track is drawn.
    EXPECT_TRUE (test::coloursNear (at (0.9), detail::activePalette.controlBackground));

    // Without a status only the track and the segments are drawn.
    EXPECT_EQ (test::exportCountNear (image, { 0, 0, 800, 30 }, detail::activePalette.textSecondary, 10), 0);

    // A status that crosses the end of the fill: dark over it, light after it.
    bar.setSize (400, 30);
    // At 400 px wide the fill ends at 0.3 × 400 = 120 px. The counts below test x<118 and x>122,
    // so the 2 px on each side of that edge are left out.
    bar.segments = { { Phase::writing, 0.0, 0.3 } };
    bar.fraction = 0.3;
    bar.setStatus ("Cue 4 of 6: writing Harbour_Lights_04_Strings.wav");
    image = test::snapshot (bar);
    int darkOverFill = 0, lightOverTrack = 0;
    // Rows 4 to 25 only, which leaves out the bar's top and bottom edges.
    for (int y = 4; y < 26; ++y)
        for (int x = 0; x < 400; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (x < 118 && c.getBrightness() < 0.2f)
                ++darkOverFill;
            if (x > 122 && c.getBrightness() > 0.4f)
                ++lightOverTrack;
        }
    EXPECT_GT (darkOverFill, 20);
    EXPECT_GT (lightOverTrack, 20);

    // reset clears segments, status and fraction together.
    bar.reset();
    EXPECT_TRUE (bar.segments.empty());
    EXPECT_TRUE (bar.status.isEmpty());
    EXPECT_EQ (bar.fraction, 0.0);
}

TEST (ExportRenderBar, StartsWithItsTextsHiddenListButtonsAndCancelDisabled)
{
    RenderBar bar;
    EXPECT_EQ (bar.analyseButton.getButtonText(), "Analyse levels");
    EXPECT_EQ (bar.renderButton.getButtonText(), "Render and export");
    EXPECT_EQ (bar.cancelButton.getButtonText(), "Cancel");
    EXPECT_FALSE (bar.cancelButton.isEnabled());
    EXPECT_EQ (bar.savePresetButton.getButtonText(), "Save to preset");
    EXPECT_EQ (bar.chooseFolderButton.getButtonText(), "Choose render folder");
    EXPECT_EQ (bar.openFolderButton.getButtonText(), "Open folder");
    EXPECT_EQ (bar.folderLabel.getText(), "No folder chosen yet");
    EXPECT_EQ (bar.folderLabel.getTooltip(), "Where the delivery is written.");
    // The five list buttons stay hidden until setListButtonsVisible is called.
    for (auto* b : { (juce::Button*) &bar.zoomOutButton, (juce::Button*) &bar.zoomInButton,
                     (juce::Button*) &bar.wholeTakeButton, (juce::Button*) &bar.shorterButton,
                     (juce::Button*) &bar.tallerButton })
        EXPECT_FALSE (b->isVisible()) << b->getName();
    EXPECT_EQ (bar.zoomInButton.getTooltip(), "Show less of the take, in more detail.");
    EXPECT_EQ (bar.tallerButton.getTooltip(), "Draw the tracks taller.");
    EXPECT_TRUE (bar.tallerButton.makesTaller);
    EXPECT_FALSE (bar.shorterButton.makesTaller);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Delivery");
    bar.setFolder (folder);
    EXPECT_EQ (bar.folderLabel.getText(), folder.getFullPathName());
    EXPECT_EQ (bar.folderLabel.getTooltip(), folder.getFullPathName());
    // An empty File brings the placeholder text back.
    bar.setFolder ({});
    EXPECT_EQ (bar.folderLabel.getText(), "No folder chosen yet");
}

TEST (ExportRenderBar, LaysOutTwoRowsAndShrinksTheLastControlsFirst)
{
    RenderBar bar;
    // A 12 px margin with 5 px gaps between buttons (12+150+5=167). The label starts 12 px after
    // the open button (342+110+12=464) and ends at 1360−12=1348. The second row sits at
    // 12+30+12=54.
    bar.setBounds (0, 0, 1360, 96);
    EXPECT_EQ (bar.savePresetButton.getBounds(), juce::Rectangle<int> (12, 12, 150, 30));
    EXPECT_EQ (bar.chooseFolderButton.getBounds(), juce::Rectangle<int> (167, 12, 170, 30));
    EXPECT_EQ (bar.openFolderButton.getBounds(), juce::Rectangle<int> (342, 12, 110, 30));
    EXPECT_EQ (bar.folderLabel.getBounds(), juce::Rectangle<int> (464, 12, 1348 - 464, 30));
    EXPECT_EQ (bar.analyseButton.getBounds(), juce::Rectangle<int> (12, 54, 150, 30));
    EXPECT_EQ (bar.renderButton.getBounds(), juce::Rectangle<int> (167, 54, 170, 30));
    EXPECT_EQ (bar.cancelButton.getBounds(), juce::Rectangle<int> (342, 54, 110, 30));
    EXPECT_EQ (bar.phaseBar.getBounds(), juce::Rectangle<int> (464, 54, 1348 - 464, 30));

    bar.setListButtonsVisible (true);
    // The list buttons line up from the right edge in two pairs and one single, 3 px apart inside
    // a pair and 15 px between groups. The folder label then ends 15 px before zoom-in.
    EXPECT_EQ (bar.tallerButton.getBounds(), juce::Rectangle<int> (1318, 12, 30, 30));
    EXPECT_EQ (bar.shorterButton.getBounds(), juce::Rectangle<int> (1285, 12, 30, 30));
    EXPECT_EQ (bar.wholeTakeButton.getBounds(), juce::Rectangle<int> (1240, 12, 30, 30));
    EXPECT_EQ (bar.zoomOutButton.getBounds(), juce::Rectangle<int> (1207, 12, 30, 30));
    EXPECT_EQ (bar.zoomInButton.getBounds(), juce::Rectangle<int> (1174, 12, 30, 30));
    EXPECT_EQ (bar.folderLabel.getRight(), 1174 - 15);

    // Narrower than the fixed widths: the right-most controls give way, and
    // nothing overlaps or leaves the bar.
    bar.setListButtonsVisible (false);
    // With 300 px there are 276 px inside the margins. Save keeps its 150 px, and choose-folder
    // takes what remains after the 5 px gap (121 px, ending at 288). Everything after it gets zero
    // width.
    bar.setBounds (0, 0, 300, 96);
    EXPECT_EQ (bar.savePresetButton.getWidth(), 150);
    EXPECT_EQ (bar.chooseFolderButton.getWidth(), 276 - 155);
    EXPECT_EQ (bar.openFolderButton.getWidth(), 0);
    EXPECT_EQ (bar.folderLabel.getWidth(), 0);
    EXPECT_EQ (bar.phaseBar.getWidth(), 0);
    const juce::Component* row[] = { &bar.savePresetButton, &bar.chooseFolderButton, &bar.openFolderButton,
                                     &bar.folderLabel };
    for (size_t i = 1; i < std::size (row); ++i)
        EXPECT_LE (row[i - 1]->getRight(), row[i]->getX());
    for (auto* c : row)
        EXPECT_LE (c->getRight(), 288);

    // A bar lower than its rows squeezes the second row first.
    bar.setBounds (0, 0, 1360, 50);
    EXPECT_EQ (bar.savePresetButton.getHeight(), 26);
    EXPECT_EQ (bar.analyseButton.getHeight(), 0);
}

TEST (ExportPrimaryButton, PulseRestartsFromTheDimStateAndLooksDifferent)
{
    test::ScopedDefaultPalette palette;
    PrimaryButton button ("Render and export");
    button.setSize (170, 30);
    const auto plain = test::snapshot (button);

    button.setPulsing (true);
    EXPECT_TRUE (button.isPulsing());
    // Switching pulsing on from off starts the phase at zero.
    EXPECT_EQ (button.getPulsePhase(), 0.0f);
    // Ticks are driven by hand, so the test does not depend on real time. Each tick adds 1/75 of a
    // cycle, so ten ticks give 10/75.
    for (int i = 0; i < 10; ++i)
        button.timerCallback();
    EXPECT_NEAR (button.getPulsePhase(), 10.0f / 75.0f, 1e-5);
    const auto pulsing = test::snapshot (button);
    // The pulsing face is filled with the darkened accent.
    const auto face = detail::activePalette.accent.darker (0.25f);
    EXPECT_GT (test::exportCountNear (pulsing, { 5, 5, 160, 20 }, face, 4), 1000);
    EXPECT_LT (test::exportCountNear (plain, { 5, 5, 160, 20 }, face, 4), 50);

    // A full pulse (75 ticks, 2.5 s) wraps back round.
    for (int i = 0; i < 75; ++i)
        button.timerCallback();
    // 75 more ticks make one whole cycle and come back to 10/75; the wider tolerance allows for
    // rounding that builds up over the ticks.
    EXPECT_NEAR (button.getPulsePhase(), 10.0f / 75.0f, 1e-4);

    // Turning pulsing off and then on again resets the phase. Calling setPulsing(true) while
    // already pulsing keeps the phase, so the tick in between leaves it above zero.
    button.setPulsing (false);
    button.timerCallback();
    button.setPulsing (true);
    EXPECT_EQ (button.getPulsePhase(), 0.0f);
    button.setPulsing (true);   // unchanged: the phase is left alone
    button.timerCallback();
    button.setPulsing (true);
    EXPECT_GT (button.getPulsePhase(), 0.0f);
}

TEST (ExportRenderBar, ScreenshotsOfEveryPhaseColour)
{
    test::ScopedDefaultPalette palette;
    RenderBar bar;
    bar.setFolder (juce::File ("/Users/composer/Deliveries/Harbour Lights - Season 2"));
    bar.setListButtonsVisible (true);
    test::ScopedWindow window (bar, { 60, 60, 1360, 96 });

    struct Shot
    {
        const char* file;
        std::vector<Poll> polls;
        const char* status;
    };
    const std::vector<Shot> shots {
        { "export-renderbar-idle.png", {}, "" },
        { "export-renderbar-summing.png", { { 0.18, Phase::summing } }, "Cue 2 of 6: summing the stems (14 of 40 tracks)" },
        { "export-renderbar-measuring.png", { { 0.2, Phase::summing }, { 0.34, Phase::measuring } },
          "Measuring the full mix of every cue for one shared gain" },
        { "export-renderbar-writing.png",
          { { 0.2, Phase::summing }, { 0.35, Phase::measuring }, { 0.62, Phase::writing } },
          "Cue 4 of 6: writing Harbour_Lights_04_Strings.wav (WAV 24-bit 48 kHz)" },
        { "export-renderbar-verifying.png",
          { { 0.2, Phase::summing }, { 0.35, Phase::measuring }, { 0.7, Phase::writing }, { 0.93, Phase::verifying } },
          "Cue 6 of 6: checking that the stems add up to the full mix" },
    };
    for (const auto& shot : shots)
    {
        // The bar is cleared between shots so that no earlier shot's segments or status remain.
        bar.phaseBar.reset();
        for (const auto& poll : shot.polls)
            bar.phaseBar.advance (poll.fraction, poll.phase);
        bar.phaseBar.setStatus (shot.status);
        // Cancel is enabled only in the running shots; analyse and render only in the idle one.
        bar.cancelButton.setEnabled (! shot.polls.empty());
        bar.analyseButton.setEnabled (shot.polls.empty());
        bar.renderButton.setEnabled (shot.polls.empty());
        // The page pulses the render button only while it is enabled.
        bar.renderButton.setPulsing (shot.polls.empty());
        // Only the idle shot is advanced, by 37 of the 75 ticks, so its screenshot catches the
        // pulse about halfway through its cycle.
        for (int i = 0; i < 37 && shot.polls.empty(); ++i)
            bar.renderButton.timerCallback();
        // Lets the window repaint with the new state before the capture.
        test::pump (40);
        test::exportScreenshot (bar, shot.file);
    }
}

} // namespace
} // namespace brenlow::ui
