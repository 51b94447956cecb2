/*
 * Drives the main component directly through keyPressed, step-bar mouse releases, and its footer
 * and preset-label updates, with the main window opened in SetUp for every test. The tests cover
 * several areas. These are page switching by digit keys, alone or with the command modifier; space
 * and arrow handling; and undo and redo keys against one track's stem assignment. They also cover
 * step-bar gating by what the session holds, the footer's summary text, the preset label, and
 * focus moving away from a text editor. Tests that need tracks write audio files under the
 * fixture's home Music folder first and then call importTracks, so the session and footer reflect
 * them.
 */
#include "ShellTestSupport.h"

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

class KeysAndStepsTest : public test::MainWindowFixture
{
protected:
    void SetUp() override { openWindow(); }

    // Imports the folders below Music into the session, with a preset that
    // has stems.
    void importTracks()
    {
        auto& session = main().getAppState().session;
        session.setPreset (Preset::makeHybridOrchestraExample());
        session.importPaths ({ home.home().getChildFile ("Music") }, true);
        // An ASSERT inside this void helper only returns from the helper, not from the calling
        // test.
        ASSERT_FALSE (session.getTracks().empty());
    }

    void clickStep (Page page)
    {
        auto& bar = main().getStepBar();
        // Sends only a release at the centre of the step's bounds, with no press before it.
        const auto centre = bar.boundsForPage (static_cast<int> (page)).getCentre();
        bar.mouseUp (test::mouseAt (bar, centre));
    }

    // Calls keyPressed on the main component itself, so the answer does not depend on which
    // component has the focus; true means the key was used.
    bool press (const juce::KeyPress& key) { return main().keyPressed (key); }
};

TEST_F (KeysAndStepsTest, NumberKeysReachEveryPageEvenWhenItsStepIsDisabled)
{
    // With no tracks imported, Levels & Export starts disabled, so reaching it by key shows that
    // the digit keys ignore the step bar's gating.
    ASSERT_FALSE (main().getStepBar().isStepEnabled (Page::levelsAndExport));

    EXPECT_TRUE (press (juce::KeyPress ('4')));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::levelsAndExport);
    EXPECT_TRUE (main().getExportPage()->isVisible());
    EXPECT_FALSE (main().getImportPage()->isVisible());
    EXPECT_EQ (main().getStepBar().getCurrentPage(), Page::levelsAndExport);

    // Command plus a digit is used too; the key code is '5' with no text character.
    EXPECT_TRUE (press (juce::KeyPress ('5', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::report);

    // Shift or alt with a digit is declined and the page stays, so a typed character such as @ is
    // left to other components.
    EXPECT_FALSE (press (juce::KeyPress ('2', juce::ModifierKeys::shiftModifier, '@')));
    EXPECT_FALSE (press (juce::KeyPress ('3', juce::ModifierKeys::altModifier, 0)));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::report);

    // Digits outside 1 to 5 are declined.
    EXPECT_FALSE (press (juce::KeyPress ('6')));
    EXPECT_FALSE (press (juce::KeyPress ('0')));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::report);

    EXPECT_TRUE (press (juce::KeyPress ('1')));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::importFiles);

    // For every page index, exactly one of the five pages is visible, and it is the one reported
    // as current.
    for (int i = 0; i < pageCount; ++i)
    {
        main().showPage (static_cast<Page> (i));
        int visible = 0;
        for (auto* page : { (juce::Component*) main().getImportPage(), (juce::Component*) main().getPresetPage(),
                            (juce::Component*) main().getReviewPage(), (juce::Component*) main().getExportPage(),
                            (juce::Component*) main().getReportPage() })
            visible += page->isVisible() ? 1 : 0;
        EXPECT_EQ (visible, 1);
        EXPECT_TRUE (main().getCurrentPage()->isVisible());
    }

    // Out-of-range indices are ignored: the page stays where the loop left it, on the report page,
    // which is the last index.
    main().showPage (static_cast<Page> (7));
    main().showPage (static_cast<Page> (-1));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::report);
}

TEST_F (KeysAndStepsTest, SpaceGoesToThePageShownAndArrowsOnlyToTheExportPage)
{
    // Space is used on every page; shift plus space is declined everywhere.
    for (int i = 0; i < pageCount; ++i)
    {
        main().showPage (static_cast<Page> (i));
        EXPECT_TRUE (press (juce::KeyPress (juce::KeyPress::spaceKey))) << "page " << i;
        EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)))
            << "page " << i;
    }

    // Nothing of the cleaned-track list plays, so the export page declines
    // too; elsewhere the arrows are not the main component's at all.
    for (auto page : { Page::importFiles, Page::review, Page::levelsAndExport })
    {
        main().showPage (page);
        EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::leftKey)));
        EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::rightKey)));
        EXPECT_EQ (main().getCurrentPageIndex(), page);
    }
}

TEST_F (KeysAndStepsTest, CommandZUndoesAndShiftOrYRedoes)
{
    test::writeTracks (homeFolder ("Music/Cue 1"), { "Kick.wav", "Mystery Pad.wav" });
    importTracks();

    auto& session = main().getAppState().session;
    const auto trackId = session.getTracks().front().id;
    const auto before = session.findTrack (trackId)->stemId;
    const auto& stems = session.getPreset().schema.stems;
    // Picks a stem other than the one import assigned, so undo has a change to revert: the first
    // stem, or the last one if the first is the current one.
    const auto other = stems.front().id == before ? stems.back().id : stems.front().id;

    session.assignTracks ({ trackId }, other, false);
    ASSERT_EQ (session.findTrack (trackId)->stemId, other);

    struct Step
    {
        juce::KeyPress key;
        juce::String expected;
    };
    // Starting from other, command-z reverts to before and command-shift-Z redoes to other.
    // Command-Z without shift undoes again, so the capital letter alone is not redo. Command-y
    // redoes.
    const Step steps[] = {
        { juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0), before },
        { juce::KeyPress ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0), other },
        { juce::KeyPress ('Z', juce::ModifierKeys::commandModifier, 0), before },
        { juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0), other },
    };

    for (const auto& step : steps)
    {
        EXPECT_TRUE (press (step.key)) << step.key.getTextDescription();
        EXPECT_EQ (session.findTrack (trackId)->stemId, step.expected) << step.key.getTextDescription();
    }

    // A plain z is not a command.
    EXPECT_FALSE (press (juce::KeyPress ('z')));
    // The declined plain z leaves the last redo in place.
    EXPECT_EQ (session.findTrack (trackId)->stemId, other);
}

TEST_F (KeysAndStepsTest, StepBarSwitchesPagesOnceItsStepsAreEnabled)
{
    // Preset & Stems is enabled from the start, unlike the three steps after it.
    clickStep (Page::presetAndStems);
    EXPECT_EQ (main().getCurrentPageIndex(), Page::presetAndStems);

    // Without tracks, Review, Levels & Export and Report are not reachable
    // from the step bar.
    for (auto page : { Page::review, Page::levelsAndExport, Page::report })
    {
        EXPECT_FALSE (main().getStepBar().isStepEnabled (page));
        clickStep (page);
        // Clicking a disabled step leaves the page where it was.
        EXPECT_EQ (main().getCurrentPageIndex(), Page::presetAndStems);
    }

    test::writeTracks (homeFolder ("Music/Cue 1"), { "Kick.wav" });
    importTracks();

    // The footer's timer catches up without a change message.
    ASSERT_TRUE (pumpUntil ([this] { return main().getStepBar().isStepEnabled (Page::review); }));
    EXPECT_TRUE (main().getStepBar().isStepEnabled (Page::levelsAndExport));
    // Report stays disabled with tracks alone; it waits for a last report.
    EXPECT_FALSE (main().getStepBar().isStepEnabled (Page::report));

    clickStep (Page::review);
    EXPECT_EQ (main().getCurrentPageIndex(), Page::review);
    EXPECT_TRUE (main().getReviewPage()->isVisible());
    clickStep (Page::levelsAndExport);
    EXPECT_EQ (main().getCurrentPageIndex(), Page::levelsAndExport);

    // An empty report set as the last one is enough to enable the Report step.
    main().getAppState().setLastReport ({});
    ASSERT_TRUE (pumpUntil ([this] { return main().getStepBar().isStepEnabled (Page::report); }));
    clickStep (Page::report);
    EXPECT_EQ (main().getCurrentPageIndex(), Page::report);
}

TEST_F (KeysAndStepsTest, FinishedExportShowsTheReportPage)
{
    // Checks that the main component has set the export page's callback before calling it
    // directly, as a finished export would.
    ASSERT_TRUE (main().getExportPage()->onExportFinished);
    main().getExportPage()->onExportFinished();
    EXPECT_EQ (main().getCurrentPageIndex(), Page::report);
    EXPECT_TRUE (main().getReportPage()->isVisible());
}

TEST_F (KeysAndStepsTest, FooterSummarisesTracksCuesLevelsAndTheExportFolder)
{
    const auto groupText = [this] (int kind)
    {
        for (const auto& group : main().getFooterSummary().getGroups())
            if (group.kind == kind)
                return group.text;
        return juce::String ("<none>");
    };

    main().updateFooter();
    // With no tracks and no export folder, the destination group is absent, and the levels group
    // shows the preset's sample rate, headroom target and peak mode.
    EXPECT_EQ (groupText (FooterSummary::levels), "48.0 kHz   target -3.0 dB true peak");
    EXPECT_EQ (groupText (FooterSummary::destination), "<none>");
    EXPECT_TRUE (groupText (FooterSummary::tracks).startsWith ("0 track(s)   "));

    test::writeTracks (homeFolder ("Music/Cue 1"), { "Kick.wav", "Mystery Pad.wav" });
    // A text file with a .wav name is imported but counted as unreadable: three tracks, two of
    // them usable.
    homeFolder ("Music/Cue 1").getChildFile ("Broken.wav").replaceWithText ("not audio");
    importTracks();
    main().updateFooter();

    const auto& session = main().getAppState().session;
    const auto stems = (int) session.getPreset().schema.stems.size();
    const auto unassigned = (int) session.unassignedTracks().size();
    const auto ambiguous = session.countWithConfidence (AssignmentConfidence::ambiguous);
    ASSERT_EQ (session.countUsableTracks(), 2);
    // Stem, unassigned and ambiguous counts are read from the session rather than fixed, since
    // they depend on how import matched the names. The ambiguous part appears only when its count
    // is above zero.
    EXPECT_EQ (groupText (FooterSummary::tracks),
               "3 track(s)   " + juce::String (stems) + " stem(s)   " + juce::String (unassigned) + " unassigned"
                   + (ambiguous > 0 ? "   " + juce::String (ambiguous) + " ambiguous" : juce::String())
                   + "   1 unreadable");

    test::writeTracks (homeFolder ("Music/Cue 2"), { "Bass.wav" });
    auto& state = main().getAppState();
    state.session.importPaths ({ home.home().getChildFile ("Music/Cue 2") }, true);
    main().updateFooter();
    // A second cue folder adds the "in 2 cues" part to the track count.
    EXPECT_TRUE (groupText (FooterSummary::tracks).startsWith ("4 track(s) in 2 cues   ")) << groupText (FooterSummary::tracks);

    auto edited = state.session.getPreset();
    edited.exportSettings.masterSampleRate = 44100.0;
    edited.exportSettings.headroom.targetDb = -0.5;
    edited.exportSettings.headroom.peakMode = PeakMode::samplePeak;
    state.session.updatePresetInPlace (edited);
    main().updateFooter();
    // 44100 shows as 44.1 kHz, and samplePeak as "sample peak", once updateFooter is called after
    // the in-place edit.
    EXPECT_EQ (groupText (FooterSummary::levels), "44.1 kHz   target -0.5 dB sample peak");

    // The export folder arrives with the (asynchronous) change message.
    state.setOutputFolder (homeFolder ("Deliveries/Final Mixes"));
    ASSERT_TRUE (pumpUntil ([&] { return groupText (FooterSummary::destination) == "Final Mixes"; }));
    // The destination group comes last among the footer's groups.
    EXPECT_EQ (main().getFooterSummary().getGroups().back().kind, (int) FooterSummary::destination);
}

TEST_F (KeysAndStepsTest, PresetLabelNamesThePresetItsKindAndUnsavedChanges)
{
    auto& state = main().getAppState();
    const auto& preset = state.session.getPreset();
    ASSERT_FALSE (state.presetId.isEmpty());

    main().updateFooter();
    // The label is the preset name, three spaces, then its kind in brackets.
    EXPECT_EQ (main().getPresetLabel().getText(), preset.name + "   [" + toString (preset.kind) + "]");

    auto edited = preset;
    edited.name = "Edited here";
    state.session.updatePresetInPlace (edited);
    // Polled because nothing here calls updateFooter; an edited preset adds two spaces and an
    // asterisk.
    ASSERT_TRUE (pumpUntil ([this] { return main().getPresetLabel().getText() == "Edited here   [publisher]  *"; }))
        << main().getPresetLabel().getText();
}

TEST_F (KeysAndStepsTest, PressOutsideTheEditedTextEndsTheEdit)
{
    juce::TextEditor editor;
    main().getPresetPage()->addAndMakeVisible (editor);
    editor.setBounds (20, 20, 200, 28);
    main().showPage (Page::presetAndStems);
    pump (50);

    editor.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&editor] { return editor.hasKeyboardFocus (false); }));

    // A press inside the editor keeps it.
    main().mouseDown (test::mouseAt (editor, { 10, 10 }));
    EXPECT_TRUE (editor.hasKeyboardFocus (false));

    auto& label = main().getPresetLabel();
    // A press on the preset label, outside the editor, moves the focus to the main component and
    // so ends the edit.
    main().mouseDown (test::mouseAt (label, { 5, 5 }));
    EXPECT_FALSE (editor.hasKeyboardFocus (false));
    EXPECT_TRUE (main().hasKeyboardFocus (false));

    main().getPresetPage()->removeChildComponent (&editor);
}

// Without a click into the window first: the window gives the main
// component the focus when it opens.
TEST_F (KeysAndStepsTest, KeysTypedIntoTheWindowReachTheMainComponent)
{
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    // Sends the key through the native peer, as the display would, with no focus grab or click
    // beforehand.
    peer->handleKeyPress (juce::KeyPress ('3'));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::review);

    // A focused child that does not use the key passes it on.
    main().getMenuButton().grabKeyboardFocus();
    // The menu button has the focus but does not use '2', so the key reaches the main component.
    peer->handleKeyPress (juce::KeyPress ('2'));
    EXPECT_EQ (main().getCurrentPageIndex(), Page::presetAndStems);
}

} // namespace
} // namespace brenlow::ui
