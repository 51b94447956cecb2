// The export step's "Report" section on the page itself: an analysis fills
// the summary, the cue table and the cleaned-track list; the table's choices
// reach the export; the list plays through the cleaned audition and answers
// Space and Right; the render bar's list buttons drive the list.
#include "ExportAnalysisTestSupport.h"
#include "ExportControlsTestSupport.h"
#include "ExportPageLayoutTestSupport.h"
#include "GuiTestSupport.h"
#include "DialogRecorder.h"

#include "ui/pages/export/AnalysisSummary.h"
#include "ui/pages/export/CueResultList.h"
#include "ui/pages/export/GatedTrackList.h"
#include "ui/pages/export/RenderBar.h"

namespace brenlow::ui
{
namespace
{
struct ExportPageAnalysisWiringTest : test::ExportLayoutFixture
{
    ExportPageAnalysisWiringTest()
    {
        // A null output device, so the preview engine really plays.
        brenlow::test::writeNullAudioConfig (home.home());
    }

    ~ExportPageAnalysisWiringTest() override
    {
        if (state != nullptr)
            state->preview.stop();
    }

    // Two cues of two tracks each, every track with a pause in its middle,
    // imported with the noise-floor cleanup on and every track placed.
    void prepareSession()
    {
        const auto sources = home.home().getChildFile ("Sources");
        for (auto cue : { "1M01 Harbour", "1M02 Storm" })
        {
            const auto folder = sources.getChildFile (cue);
            test::writeTrackWithPauses (folder.getChildFile ("Brass.wav"), 6.0, { { 0.0, 0.3 }, { 2.0, 3.2 } }, 220.0);
            test::writeTrackWithPauses (folder.getChildFile ("Strings.wav"), 6.0, { { 0.0, 0.3 }, { 3.5, 4.6 } }, 440.0);
        }

        open();
        auto& session = state->session;
        auto preset = Preset::makeHybridOrchestraExample();
        preset.exportSettings.silenceGate.enabled = true;
        session.setPreset (preset);
        session.importPaths ({ sources.getChildFile ("1M01 Harbour"), sources.getChildFile ("1M02 Storm") }, true);
        const auto& tracks = session.getTracks();
        ASSERT_EQ (tracks.size(), 4u);
        for (size_t i = 0; i < tracks.size(); ++i)
            session.assignTracks ({ tracks[i].id }, session.getPreset().schema.stems[i % 2].id, true);
        state->setOutputFolder (home.home().getChildFile ("Deliveries"));
        test::pump (200);
    }

    RenderBar& bar() { return page->getRenderBar(); }
    CueResultList& table() { return page->getCueTable(); }
    GatedTrackList& list() { return page->getCleanedList(); }

    // Until what the run leaves behind shows and the run has ended (a short
    // run may end before the test looks).
    void waitForTheRun (std::function<bool()> finished)
    {
        ASSERT_TRUE (test::pumpUntil ([this, finished]
                                      { return finished() && ! page->isRendering() && ! bar().cancelButton.isEnabled(); },
                                      60000));
        test::pump (100);
    }

    void analyse()
    {
        ASSERT_TRUE (bar().analyseButton.isEnabled());
        table().setEntries ({});
        bar().analyseButton.triggerClick();
        waitForTheRun ([this] { return ! table().getEntries().empty(); });
    }

    int tableRowNamed (const juce::String& name)
    {
        const auto& entries = table().getEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return (int) i;
        return -1;
    }

    // Buttons click asynchronously.
    static void click (juce::Button& button)
    {
        button.triggerClick();
        test::pump (50);
    }

    static void answerWarnings (test::DialogRecorder& dialogs)
    {
        if (auto* box = dialogs.waitForBox (300); box != nullptr && box->title == "Continue with these warnings?")
            dialogs.answerBox (true);
    }
};

TEST_F (ExportPageAnalysisWiringTest, AnAnalysisFillsTheReportAndTheTableChoosesWhatIsExported)
{
    prepareSession();

    // Before any analysis: the invitation, no table, no list, no list buttons.
    EXPECT_EQ (page->getContent().analysisText.text, readyForAnalysisText());
    EXPECT_FALSE (table().isVisible());
    EXPECT_FALSE (list().isVisible());
    EXPECT_FALSE (bar().zoomInButton.isVisible());
    EXPECT_FALSE (bar().renderButton.isPulsing());

    analyse();
    EXPECT_NE (page->getContent().analysisText.text, readyForAnalysisText());
    EXPECT_TRUE (page->getContent().analysisText.text.startsWith ("Cues                2")) << page->getContent().analysisText.text;

    // One analysed row per cue, one cleaned row per track, all laid out.
    ASSERT_EQ (table().getEntries().size(), 2u);
    for (const auto& entry : table().getEntries())
        EXPECT_TRUE (entry.analysed) << entry.name;
    EXPECT_TRUE (table().isShowing());
    EXPECT_GT (table().getHeight(), 0);
    ASSERT_EQ (list().getRows().size(), 4u);
    EXPECT_TRUE (list().isShowing());
    EXPECT_EQ (list().getHeight(), list().getPreferredHeight());
    EXPECT_GE (list().getY(), table().getBottom());
    for (auto* button : { (juce::Component*) &bar().zoomInButton, (juce::Component*) &bar().zoomOutButton,
                          (juce::Component*) &bar().wholeTakeButton, (juce::Component*) &bar().tallerButton,
                          (juce::Component*) &bar().shorterButton })
        EXPECT_TRUE (button->isShowing());
    // The render button invites the export once the cues are shown.
    EXPECT_TRUE (bar().renderButton.isPulsing());

    // The page scrolled to the report section.
    EXPECT_GT (-page->getContent().getY(), 0);

    // The list buttons drive the list.
    const auto height = list().getRowHeight();
    click (bar().tallerButton);
    EXPECT_GT (list().getRowHeight(), height);
    EXPECT_EQ (list().getHeight(), list().getPreferredHeight());
    click (bar().shorterButton);
    EXPECT_EQ (list().getRowHeight(), height);
    click (bar().zoomInButton);
    EXPECT_LT (list().getViewEnd() - list().getViewStart(), 1.0);
    click (bar().zoomOutButton);
    click (bar().zoomInButton);
    click (bar().wholeTakeButton);
    EXPECT_DOUBLE_EQ (list().getViewStart(), 0.0);
    EXPECT_DOUBLE_EQ (list().getViewEnd(), 1.0);

    // Leave "1M01 Harbour" out with a click on its tick box.
    const auto harbour = tableRowNamed ("1M01 Harbour");
    ASSERT_GE (harbour, 0);
    test::exportClickAt (table(), { 10, CueResultList::rowTop (harbour) + 17 });
    EXPECT_FALSE (table().getEntries()[(size_t) harbour].included);
    for (const auto& cue : state->session.getGroups())
        EXPECT_EQ (cue.included, cue.name != "1M01 Harbour") << cue.name;

    // Export: only "1M02 Storm" is delivered, and the report section shows
    // the export's outcome.
    test::DialogRecorder dialogs;
    bar().renderButton.triggerClick();
    test::pump (50);
    answerWarnings (dialogs);
    for (const auto& box : dialogs.boxes)
        ADD_FAILURE() << box.title << ": " << box.message;
    waitForTheRun ([this] { return state->hasLastReport; });
    ASSERT_TRUE (state->hasLastReport);
    ASSERT_EQ (state->lastReport.reports.size(), 1u);
    EXPECT_EQ (state->lastReport.reports[0].cueName, "1M02 Storm");
    const auto written = home.home().getChildFile ("Deliveries").findChildFiles (juce::File::findFiles, true, "*.wav");
    EXPECT_FALSE (written.isEmpty());
    for (const auto& file : written)
    {
        EXPECT_TRUE (file.getFullPathName().contains ("Storm")) << file.getFullPathName();
        EXPECT_FALSE (file.getFullPathName().contains ("Harbour")) << file.getFullPathName();
    }
    EXPECT_EQ (list().getRows().size(), 2u);
    for (const auto& row : list().getRows())
        EXPECT_EQ (row.cueName, "1M02 Storm");
}

TEST_F (ExportPageAnalysisWiringTest, SpacePlaysTheFirstCleanedRowAndRightSkipsWithinIt)
{
    prepareSession();

    // Before an analysis the list is hidden: Space has nothing to play.
    page->toggleAudition();
    test::pump (100);
    EXPECT_FALSE (state->preview.isPlaying());

    analyse();
    ASSERT_EQ (list().getRows().size(), 4u);
    const auto first = list().getRows()[0];
    auto& audition = page->getCleanedAudition();

    // Space (as the main window forwards it): the first row's cleaned copy
    // renders, then plays; the row shows it plays.
    page->toggleAudition();
    ASSERT_TRUE (test::pumpUntil ([&] { return audition.isPlaying (first.file); }, 10000));
    EXPECT_TRUE (list().isRowPlaying (0));
    EXPECT_FALSE (list().isRowPlaying (1));
    ASSERT_TRUE (test::pumpUntil ([&] { return list().rowPlayhead (0) >= 0.0; }, 3000));
    // It starts before the pause in the middle.
    ASSERT_FALSE (first.spans.empty());
    const auto& pause = first.spans.back();
    EXPECT_LT (list().rowPlayhead (0), pause.innerEnd);

    // Right: on to the come-back point after the pause in the middle.
    EXPECT_TRUE (page->skipAudition (true));
    ASSERT_TRUE (test::pumpUntil ([&] { return list().rowPlayhead (0) > pause.innerEnd + 0.001; }, 3000))
        << list().rowPlayhead (0) << " " << pause.innerEnd;
    EXPECT_TRUE (audition.isPlaying (first.file));
    // Nothing comes back later in this track.
    EXPECT_FALSE (page->skipAudition (true));

    // Stopped, Right has no row to move.
    state->preview.stop();
    EXPECT_FALSE (audition.isPlaying (first.file));
    EXPECT_FALSE (page->skipAudition (true));

    // The list's own Space key replays the remembered row.
    list().keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    ASSERT_TRUE (test::pumpUntil ([&] { return audition.isPlaying (first.file); }, 10000));

    // Starting a run stops the audition (the null output may have played
    // it out already; it stays the engine's request until stopped).
    page->runAnalysis();
    EXPECT_FALSE (audition.isPlaying (first.file));
    waitForTheRun ([] { return true; });
}

TEST_F (ExportPageAnalysisWiringTest, AnAnalysisThatCannotStartEmptiesTheReport)
{
    prepareSession();
    analyse();
    ASSERT_TRUE (table().isVisible());
    ASSERT_TRUE (list().isVisible());

    // A preset without stems: nothing to deliver.
    auto& session = state->session;
    auto preset = session.getPreset();
    preset.schema.stems.clear();
    session.updatePresetInPlace (preset);
    test::pump (200);

    page->runAnalysis();
    EXPECT_TRUE (page->getContent().analysisText.text.startsWith ("Cannot analyse:")) << page->getContent().analysisText.text;
    EXPECT_FALSE (table().isVisible());
    EXPECT_FALSE (list().isVisible());
    EXPECT_FALSE (bar().zoomInButton.isVisible());
    EXPECT_FALSE (bar().renderButton.isPulsing());
}

TEST_F (ExportPageAnalysisWiringTest, ScreenshotAfterAnAnalysis)
{
    prepareSession();
    analyse();
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 1900.0f, 1190.0f });
    test::pump (300);
    juce::File written;
    juce::String error;
    EXPECT_TRUE (test::writeScreenshot (test::snapshot (*page), "export-page-after-analysis.png", written, error)) << error;
}

} // namespace
} // namespace brenlow::ui
