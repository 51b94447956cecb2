/*
 * Checks how the export page follows the session and its settings: bursts of session changes are
 * planned once on a timer tick, the run buttons and the cue caption react to imported tracks,
 * saving a built-in preset stores a copy that keeps every track's stem and lock, and the page is
 * captured at three window widths. Each test opens the page through the layout fixture, changes
 * the session or preset through the shared state, then pumps the message loop until the page shows
 * the result.
 */
#include "ExportPageLayoutTestSupport.h"

#include "core/model/Preset.h"

namespace brenlow::ui
{
namespace
{
// Adds nothing of its own; open, importCues, content, window, page and home all come from the
// layout fixture.
struct ExportPageBindingTest : test::ExportLayoutFixture {};

// Splits the issues label into one string per line, so a test can check the first message or look
// up a whole message exactly.
juce::StringArray issueLines (ExportPage& page)
{
    return juce::StringArray::fromLines (page.getContent().issuesLabel.getText());
}

// Session notifications only mark the page; the planner's messages follow
// on the next tick of its timer, once for a whole burst.
TEST_F (ExportPageBindingTest, ABurstOfSessionChangesIsPlannedOnceOnTheNextTick)
{
    open();
    state->session.setPreset (Preset::makeHybridOrchestraExample());
    juce::StringArray names;
    // Twenty-one names per cue across 100 cues give the 2100 tracks offered.
    for (int i = 0; i < 21; ++i)
        names.add ("track " + juce::String (i));
    importCues (100, 21, names, 48);   // 2100 offered; the session keeps 2048
    auto& session = state->session;
    ASSERT_EQ ((int) session.getTracks().size(), 2048);

    // Every track in a stem: nothing to complain about.
    juce::StringArray all, firstCue;
    for (const auto& track : session.getTracks())
    {
        all.add (track.id);
        // Only tracks sharing the first track's group count as the first cue; the burst below
        // targets just these.
        if (track.groupId == session.getTracks()[0].groupId)
            firstCue.add (track.id);
    }
    session.assignTracks (all, session.getPreset().schema.stems[0].id, true);
    // Waits for the planner to clear the earlier errors, then keeps that text as the baseline the
    // burst must not change.
    ASSERT_TRUE (test::pumpUntil ([this] { return ! page->getContent().issuesLabel.getText().contains ("ERROR"); }, 5000))
        << page->getContent().issuesLabel.getText().substring (0, 400);
    const auto settled = page->getContent().issuesLabel.getText();

    // Fifty notifications, the last of which leaves the first cue without
    // any assigned track.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < 50; ++i)
        session.assignTracks (firstCue, i % 2 == 1 ? juce::String() : session.getPreset().schema.stems[(size_t) (i % 3)].id, true);
    const auto burst = juce::Time::getMillisecondCounterHiRes() - started;

    // Nothing was planned inside the notifications ...
    EXPECT_EQ (page->getContent().issuesLabel.getText(), settled);
    // ... and the next tick shows the error, in the planner's words.
    const auto tickStarted = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (test::pumpUntil ([this] { return page->getContent().issuesLabel.getText().contains ("ERROR"); }, 5000));
    const auto lines = issueLines (*page);
    EXPECT_TRUE (lines[0].startsWith ("ERROR    1M01 Harbour Lights: ")) << lines[0];
    EXPECT_TRUE (lines.contains ("ERROR    1M01 Harbour Lights: No stem has any track assigned to it."));
    EXPECT_EQ (page->getContent().issuesLabel.findColour (juce::Label::textColourId), detail::activePalette.bad);
    // Reports both timings for information only; nothing here asserts on them.
    std::printf ("[ BURST    ] 50 session notifications with 2048 tracks in 100 cues: %.1f ms in the callbacks, "
                 "refresh within %.1f ms of the next pump\n",
                 burst, juce::Time::getMillisecondCounterHiRes() - tickStarted);
}

TEST_F (ExportPageBindingTest, RunButtonsNeedTracksAndTheCueCaptionCountsCues)
{
    open();
    test::pump (150);
    auto& bar = page->getRenderBar();
    EXPECT_FALSE (bar.analyseButton.isEnabled());
    EXPECT_FALSE (bar.renderButton.isEnabled());
    // Walks the whole component tree depth first and returns the caption of the last CuesBlock it
    // meets, or an empty string if there is none.
    auto captionText = [this]
    {
        juce::String text;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            if (auto* cues = dynamic_cast<CuesBlock*> (&c))
                text = cues->cueCaption.getText();
            for (auto* child : c.getChildren())
                visit (*child);
        };
        visit (*page);
        return text;
    };
    EXPECT_EQ (captionText(), "Nothing imported yet.");

    importCues (2, 2, { "strings", "brass" });
    // The buttons enable only after the page refreshes asynchronously, so the test pumps until the
    // render button turns on.
    ASSERT_TRUE (test::pumpUntil ([&] { return bar.renderButton.isEnabled(); }));
    EXPECT_TRUE (bar.analyseButton.isEnabled());
    EXPECT_EQ (captionText(), "2 cues will be rendered one after the other, never summed together.");
}

// Saving a built-in preset from the page asks for a name, stores a copy and
// moves every track to the copy's stem, keeping manual choices and locks.
TEST_F (ExportPageBindingTest, SavingABuiltInPresetKeepsEveryTracksChoice)
{
    open();
    state->session.setPreset (Preset::makeHybridOrchestraExample());
    importCues (1, 3, { "strings", "brass", "taiko" });
    auto& session = state->session;
    const auto lockedTrack = session.getTracks()[1].id;
    // Position 3 must exist in the example preset's stems; after saving, the locked track must sit
    // on the copy's stem at this same position.
    const auto chosenPosition = (size_t) 3;
    session.assignTracks ({ lockedTrack }, session.getPreset().schema.stems[chosenPosition].id, true);
    test::pump (150);

    auto& save = page->getRenderBar().savePresetButton;
    ASSERT_TRUE (save.isEnabled());

    // Cancel, and Save with only blanks, save nothing.
    const auto entriesBefore = state->presetStore->getEntries().size();
    // The "x" pass closes the box with result 0, which cancels; the blank pass closes it with
    // result 1, a Save the page must refuse. Neither may add a store entry.
    for (auto typed : { juce::String ("x"), juce::String ("   ") })
    {
        save.triggerClick();
        auto* alert = test::waitForAlert ("Save as a new preset");
        ASSERT_NE (alert, nullptr);
        // The suggested name is the current preset's name with " (edited)" appended.
        EXPECT_EQ (alert->getTextEditorContents ("name"), session.getPreset().name + " (edited)");
        alert->getTextEditor ("name")->setText (typed);
        alert->exitModalState (typed == "x" ? 0 : 1);
        test::pump (60);
    }
    EXPECT_EQ (state->presetStore->getEntries().size(), entriesBefore);

    save.triggerClick();
    auto* alert = test::waitForAlert ("Save as a new preset");
    ASSERT_NE (alert, nullptr);
    alert->getTextEditor ("name")->setText ("Harbour delivery");
    alert->exitModalState (1);
    // The save lands after the modal box closes, so the test waits until the session carries the
    // new name.
    ASSERT_TRUE (test::pumpUntil ([&] { return session.getPreset().name == "Harbour delivery"; }));

    EXPECT_FALSE (session.getPreset().isBuiltIn);
    EXPECT_EQ (state->presetId, session.getPreset().id);
    EXPECT_EQ (state->settings->getValue ("presetId"), session.getPreset().id);
    const auto& track = *std::find_if (session.getTracks().begin(), session.getTracks().end(),
                                       [&] (const TrackItem& t) { return t.id == lockedTrack; });
    EXPECT_EQ (track.stemId, session.getPreset().schema.stems[chosenPosition].id);
    EXPECT_EQ (track.source, AssignmentSource::locked);
    // Nothing unsaved any more, so the button rests.
    EXPECT_TRUE (test::pumpUntil ([&] { return ! save.isEnabled(); }));

    // An edit makes it savable again; a plain save keeps the id.
    auto& padding = *[this]
    {
        juce::ComboBox* found = nullptr;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            if (auto* box = dynamic_cast<juce::ComboBox*> (&c); box != nullptr && box->getItemText (0) == "1 digit")
                found = box;
            for (auto* child : c.getChildren())
                visit (*child);
        };
        visit (*page);
        return found;
    }();
    // Id 4 is the value later read back as an index padding of 4.
    padding.setSelectedId (4, juce::sendNotificationSync);
    ASSERT_TRUE (test::pumpUntil ([&] { return save.isEnabled(); }));
    const auto id = session.getPreset().id;
    // The preset is no longer built in, so this save answers no name prompt and must keep the same
    // id.
    save.triggerClick();
    EXPECT_TRUE (test::pumpUntil ([&] { return ! save.isEnabled(); }));
    EXPECT_EQ (state->presetStore->load (id).preset.exportSettings.naming.indexPadding, 4);
    EXPECT_EQ (session.getPreset().id, id);
}

TEST_F (ExportPageBindingTest, Screenshots)
{
    open();
    state->session.setPreset (Preset::makeHybridOrchestraExample());
    importCues (3, 6, { "Strings Hi", "Strings Lo", "Brass", "Taiko", "Synth Pad", "Choir" });
    state->setOutputFolder (home.home().getChildFile ("Deliveries/Harbour Lights"));
    auto preset = state->session.getPreset();
    preset.metadata.project = "Seaside";
    preset.exportSettings.silenceGate.enabled = true;
    preset.exportSettings.requireDecisionOnUnassigned = true;
    state->session.updatePresetInPlace (preset);
    for (auto width : { 1100, 1360, 2400 })
    {
        // Both are dropped before open builds a fresh window and page at the next width.
        window.reset();
        page.reset();
        open (width);
        test::pump (300);
        test::exportPointerAway();
        test::exportScreenshot (*page, "export-page-" + juce::String (width) + ".png");
    }
    // The whole scrolling content, report section included.
    test::exportScreenshot (content(), "export-page-content-2400.png");
}

} // namespace
} // namespace brenlow::ui
