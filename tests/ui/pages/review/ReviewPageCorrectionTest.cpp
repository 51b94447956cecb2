/*
 * Tests of the Review page's corrections to stem assignments: the assign menu, drops onto stem
 * headings, locking, re-running auto assign, saving a correction as a keyword rule and the stem
 * heading menu. Each test opens the page through the fixture, acts as a user does, and answers the
 * menus and message boxes that the DialogRecorder catches, always waiting for a menu or box before
 * picking from or answering it. After a change to the session, tick() lets the tree rebuild before
 * listedUnder and stemNameOf read it back.
 */
#include "ReviewPageTestSupport.h"

namespace brenlow::ui::test
{
namespace
{
using ReviewPageCorrections = ReviewPageFixture;

// Left button plus command adds the clicked row to the selection instead of replacing it, so two
// clicks build a two-track selection.
const auto commandClick = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);

// The track rows' drag description as the tree hands it to a drop target.
juce::DragAndDropTarget::SourceDetails dragOf (juce::TreeViewItem& row, juce::Component& source)
{
    // The description comes from the dragged row and the source is the tree, so a heading's drop
    // handling sees what a real drag from the tree would give it; the position is left at zero.
    return { row.getDragSourceDescription(), &source, {} };
}

TEST_F (ReviewPageCorrections, TheAssignMenuMovesTheSelectedTracks)
{
    openPage();

    // A right click on an unselected row selects it alone and opens the menu there.
    click (*row ("Violins.wav"));
    // Violins.wav was selected first, and the right click on Celeste.wav must replace that
    // selection rather than add to it.
    rightClick (*row ("Celeste.wav"));
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (page->getSelectedTrackIds(), juce::StringArray (track ("Celeste.wav")->id));

    const auto texts = DialogRecorder::itemTexts (menu->menu);
    // The menu is a count heading, then Unassigned, then every stem numbered in schema order
    // (Synth is fourth), then New stem, and it ends with Rename file and the sort toggle.
    EXPECT_EQ (texts[0], "1 track(s) selected");
    EXPECT_EQ (texts[1], "Unassigned");
    EXPECT_EQ (texts[2], "01  Strings");
    EXPECT_EQ (texts[5], "04  Synth");
    EXPECT_TRUE (texts.contains ("New stem"));
    EXPECT_EQ (texts[texts.size() - 2], "Rename file");
    EXPECT_EQ (texts[texts.size() - 1], "Sort stems alphabetically");

    ASSERT_TRUE (dialogs.pickMenuItem ("04  Synth"));
    // The assignment reaches the tree only after tick(), so listedUnder would still show the old
    // grouping without it.
    tick();
    EXPECT_EQ (stemNameOf ("Celeste.wav"), "Synth");
    // A stem picked by hand counts as a confident assignment, whatever the automatic pass had
    // decided before.
    EXPECT_EQ (track ("Celeste.wav")->confidence, AssignmentConfidence::confident);
    EXPECT_EQ (listedUnder ("Synth"), "Celeste.wav");

    // Two rows by command-click, then the button's menu: no renaming of two files.
    click (*row ("Violins.wav"));
    click (*row ("Trumpet.wav"), commandClick);
    EXPECT_EQ (page->getSelectedTrackIds().size(), 2);
    button ("Assign to...").triggerClick();
    menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_TRUE (DialogRecorder::itemTexts (menu->menu).contains ("2 track(s) selected"));
    // The recorder marks a disabled item by adding " (disabled)" to its text, and renaming is
    // offered for a single track only.
    EXPECT_TRUE (DialogRecorder::itemTexts (menu->menu).contains ("Rename file (disabled)"));
    ASSERT_TRUE (dialogs.pickMenuItem ("Unassigned"));
    tick();
    EXPECT_EQ (stemNameOf ("Violins.wav"), "");
    EXPECT_EQ (stemNameOf ("Trumpet.wav"), "");
    // Horn Pad.wav was unassigned already; the rows under a heading are listed in name order.
    EXPECT_EQ (listedUnder ({}), "Horn Pad.wav, Trumpet.wav, Violins.wav");

    // A right click inside the selection keeps all of it.
    click (*row ("Violins.wav"));
    click (*row ("Trumpet.wav"), commandClick);
    rightClick (*row ("Trumpet.wav"));
    menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (page->getSelectedTrackIds().size(), 2);
    dialogs.dismissMenu();
}

// With no stems, the tree keeps its Unassigned heading, and the menu offers no placeholder line
// for the missing stems.
TEST_F (ReviewPageCorrections, WithoutStemsOnlyUnassignedIsListedAndTheMenuHasNoPlaceholder)
{
    openPage();
    auto preset = state->session.getPreset();
    preset.schema.submixes.clear();
    preset.schema.stems.clear();
    state->session.setPreset (preset);
    tick();

    // A single heading remains, and it holds all six tracks of the cue.
    EXPECT_EQ (page->getTree().getRootItem()->getNumSubItems(), 1);
    EXPECT_EQ (listedUnder ({}), "Celeste.wav, Horn Pad.wav, Shaker.wav, Trumpet.wav, Violin Drum.wav, Violins.wav");

    click (*row ("Shaker.wav"));
    button ("Assign to...").triggerClick();
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    const auto texts = DialogRecorder::itemTexts (menu->menu);
    EXPECT_EQ (texts[0], "1 track(s) selected");
    EXPECT_EQ (texts[1], "Unassigned");
    EXPECT_FALSE (texts.joinIntoString ("|").contains ("This preset has no stems"));
    EXPECT_TRUE (texts.contains ("New stem"));
    EXPECT_EQ (texts[texts.size() - 1], "Sort stems alphabetically");
    dialogs.dismissMenu();
}

// Sorting changes only the order of the headings; each stem keeps the number of its place in the
// schema.
TEST_F (ReviewPageCorrections, SortingTheStemsAlphabeticallyKeepsTheirNumbers)
{
    openPage();
    click (*row ("Shaker.wav"));
    button ("Assign to...").triggerClick();
    ASSERT_NE (dialogs.waitForMenu(), nullptr);
    ASSERT_TRUE (dialogs.pickMenuItem ("Sort stems alphabetically"));
    pump (40);

    EXPECT_TRUE (state->alphabeticalStems());
    auto* root = page->getTree().getRootItem();
    // Brass moves to the second heading and Synth to the fifth once the headings are sorted by
    // name.
    EXPECT_EQ (root->getSubItem (1)->getUniqueName(), "stem:" + stemIdOf ("Brass"));
    EXPECT_EQ (root->getSubItem (4)->getUniqueName(), "stem:" + stemIdOf ("Synth"));

    button ("Assign to...").triggerClick();
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    const auto texts = DialogRecorder::itemTexts (menu->menu);
    // Brass keeps its number 02 even though it now sits first among the stems; the ticked toggle
    // shows as "(ticked)" in the recorded text.
    EXPECT_EQ (texts[2], "02  Brass");
    EXPECT_EQ (texts[3], "03  Percussion");
    EXPECT_TRUE (texts.contains ("Sort stems alphabetically (ticked)"));
    ASSERT_TRUE (dialogs.pickMenuItem ("02  Brass"));
    tick();
    EXPECT_EQ (stemNameOf ("Shaker.wav"), "Brass");
}

TEST_F (ReviewPageCorrections, DraggingRowsOntoAHeadingAssignsThem)
{
    openPage();
    auto& tree = page->getTree();

    click (*row ("Violins.wav"));
    click (*row ("Trumpet.wav"), commandClick);

    // The dragged row is in the selection: the whole selection travels.
    const auto both = dragOf (*row ("Trumpet.wav"), tree);
    auto* percussion = stemHeading ("Percussion");
    // A heading accepts a track row's drag description; both selected rows travel because the
    // dragged row is one of them.
    ASSERT_TRUE (percussion->isInterestedInDragSource (both));
    percussion->itemDropped (both, 0);
    tick();
    EXPECT_EQ (listedUnder ("Percussion"), "Shaker.wav, Trumpet.wav, Violins.wav");

    // A row outside the selection travels alone.
    const auto alone = dragOf (*row ("Violin Drum.wav"), tree);
    // Violin Drum.wav is outside the selection, so only it moves and Percussion keeps the earlier
    // pair.
    stemHeading ("Synth")->itemDropped (alone, 0);
    tick();
    EXPECT_EQ (listedUnder ("Synth"), "Violin Drum.wav");
    EXPECT_EQ (listedUnder ("Percussion"), "Shaker.wav, Trumpet.wav, Violins.wav");

    // Onto "Unassigned": out of their stem.
    stemHeading ({})->itemDropped (dragOf (*row ("Shaker.wav"), tree), 0);
    tick();
    EXPECT_EQ (stemNameOf ("Shaker.wav"), "");

    // Anything but track rows is not taken.
    const juce::DragAndDropTarget::SourceDetails foreign { juce::var ("brenlow.stemrow:1"), &tree, {} };
    EXPECT_FALSE (stemHeading ("Synth")->isInterestedInDragSource (foreign));
}

TEST_F (ReviewPageCorrections, LockedTracksStayWhenTheAssignmentRunsAgain)
{
    openPage();

    click (*row ("Violins.wav"));
    button ("Assign to...").triggerClick();
    ASSERT_NE (dialogs.waitForMenu(), nullptr);
    ASSERT_TRUE (dialogs.pickMenuItem ("02  Brass"));
    tick();
    click (*row ("Trumpet.wav"));
    button ("Assign to...").triggerClick();
    ASSERT_NE (dialogs.waitForMenu(), nullptr);
    ASSERT_TRUE (dialogs.pickMenuItem ("04  Synth"));
    tick();

    click (*row ("Violins.wav"));
    // Lock marks the selected track's assignment as locked, which the re-run below must leave
    // alone.
    button ("Lock").triggerClick();
    tick();
    EXPECT_EQ (track ("Violins.wav")->source, AssignmentSource::locked);

    button ("Re-run auto assign").triggerClick();
    tick();
    // Violins.wav stays in Brass, where it was put by hand; Trumpet.wav, moved to Synth by hand
    // but not locked, goes back to Brass.
    EXPECT_EQ (stemNameOf ("Violins.wav"), "Brass") << "locked";
    EXPECT_EQ (stemNameOf ("Trumpet.wav"), "Brass") << "back where its keyword puts it";

    click (*row ("Violins.wav"));
    button ("Unlock").triggerClick();
    tick();
    EXPECT_NE (track ("Violins.wav")->source, AssignmentSource::locked);
    button ("Re-run auto assign").triggerClick();
    tick();
    // Once unlocked, the re-run puts Violins.wav back under Strings.
    EXPECT_EQ (stemNameOf ("Violins.wav"), "Strings");
}

TEST_F (ReviewPageCorrections, ACorrectionSavedAsARuleMovesTheOtherTracksOnTheNextRun)
{
    openPage();
    // Item 1 shows both cues, so Horn.wav and Celeste Hi.wav from the second cue are listed too.
    comboBox ("cueBox").setSelectedId (1, juce::sendNotificationSync);   // both cues
    tick();

    // Unassigned: nothing to learn from yet.
    click (*row ("Celeste.wav"));
    // An unassigned track has no correction to learn from, so a box explains this instead of the
    // keyword menu.
    button ("Save as rule...").triggerClick();
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    auto box = dialogs.answerBox (true);
    ASSERT_TRUE (box.has_value());
    EXPECT_EQ (box->title, "Assign it first");
    EXPECT_EQ (box->message, "Assign 'Celeste.wav' to a stem, then save that correction as a rule.");

    // A track whose every word is already a rule.
    click (*row ("Horn.wav"));
    // Horn.wav has no word that is not already a keyword somewhere in the schema, so there is
    // nothing to offer.
    button ("Save as rule...").triggerClick();
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    box = dialogs.answerBox (true);
    ASSERT_TRUE (box.has_value());
    EXPECT_EQ (box->title, "Nothing new to add");
    EXPECT_EQ (box->message, "Every usable word in 'Horn.wav' is already a rule somewhere in this schema.");

    click (*row ("Celeste.wav"));
    rightClick (*row ("Celeste.wav"));
    ASSERT_NE (dialogs.waitForMenu(), nullptr);
    ASSERT_TRUE (dialogs.pickMenuItem ("04  Synth"));
    tick();

    click (*row ("Celeste.wav"));
    // With Celeste.wav assigned to Synth, the menu heads with the target stem and offers the file
    // name's words in lower case.
    button ("Save as rule...").triggerClick();
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    const auto texts = DialogRecorder::itemTexts (menu->menu);
    EXPECT_EQ (texts[0], "Add a keyword to Synth");
    ASSERT_TRUE (dialogs.pickMenuItem ("celeste"));

    auto* question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->title, "Add this rule?");
    EXPECT_EQ (question->message, "'celeste' will be added to Synth in the preset loaded in this session.\n\n"
                                  "The preset library on disk is not changed until you save the preset on the Preset page.");
    // Counts the state's change broadcasts while the rule is added; exactly one must arrive, so
    // that the footer updates.
    struct ChangeCount : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } changes;
    state->addChangeListener (&changes);
    dialogs.answerBox (true);
    tick();
    state->removeChangeListener (&changes);
    EXPECT_EQ (changes.count, 1) << "the footer hears of the changed preset";

    const auto* synth = state->session.getPreset().schema.findById (stemIdOf ("Synth"));
    ASSERT_NE (synth, nullptr);
    EXPECT_EQ (synth->rules.back().pattern, "celeste");
    // Adding a rule does not reassign anything at once; Celeste Hi.wav moves only when auto assign
    // runs again.
    EXPECT_EQ (stemNameOf ("Celeste Hi.wav"), "") << "a rule acts from the next run on";

    button ("Re-run auto assign").triggerClick();
    tick();
    EXPECT_EQ (stemNameOf ("Celeste Hi.wav"), "Synth");
    EXPECT_EQ (listedUnder ("Synth"), "Arp.wav, Celeste Hi.wav, Celeste.wav");

    // The same keyword a second time is refused with the session's reason.
    click (*row ("Celeste Hi.wav"));
    // The session itself refuses a keyword the stem already has and reports why through the error
    // string.
    state->session.assignTracks ({ track ("Celeste Hi.wav")->id }, stemIdOf ("Synth"), false);
    juce::String error;
    EXPECT_FALSE (state->session.addKeywordRule (stemIdOf ("Synth"), "celeste", error));
    EXPECT_EQ (error, "'celeste' is already a rule for Synth.");
}

// Words every file name of the cue carries would file the whole cue under
// one stem: they are never offered.
TEST_F (ReviewPageCorrections, SaveAsRuleOffersNoWordThatEveryTrackOfTheCueShares)
{
    openPage (false, false);
    const auto cue = media.child ("2m02 Storm");
    // All four names share the "Cue02" prefix, so the word "cue" it yields must never be offered
    // as a keyword.
    for (auto name : { "Cue02_Horn FX", "Cue02_Atmos Pad", "Cue02_Click", "Cue02_Loop Riser" })
        writeToneWav (cue.getChildFile (juce::String (name) + ".wav"), 0.05);
    state->session.importPaths ({ cue }, false);
    tick();
    ASSERT_EQ (stemNameOf ("Cue02_Horn FX.wav"), "Brass");
    ASSERT_EQ (stemNameOf ("Cue02_Atmos Pad.wav"), "Synth");

    // "cue" was all that was left of this name: nothing new.
    click (*row ("Cue02_Horn FX.wav"));
    button ("Save as rule...").triggerClick();
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    auto box = dialogs.answerBox (true);
    ASSERT_TRUE (box.has_value());
    EXPECT_EQ (box->title, "Nothing new to add");
    EXPECT_EQ (box->message, "Every usable word in 'Cue02_Horn FX.wav' is already a rule somewhere in this schema.");
    EXPECT_TRUE (dialogs.menus.empty());

    click (*row ("Cue02_Atmos Pad.wav"));
    button ("Save as rule...").triggerClick();
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    // Only "atmos" is offered for Atmos Pad: "cue" is left out because every name in the cue
    // carries it.
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu), juce::StringArray ("Add a keyword to Synth", "atmos"));
    dialogs.dismissMenu();
}

TEST_F (ReviewPageCorrections, TheStemMenuSortsAndFoldsTheHeadings)
{
    openPage();
    // A right click on a stem heading opens the heading menu: sorting, plus folding or unfolding
    // every heading.
    rightClick (*stemHeading ("Percussion"));
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu),
               juce::StringArray ("Sort stems alphabetically", "Expand all", "Collapse all"));
    ASSERT_TRUE (dialogs.pickMenuItem ("Collapse all"));
    // The picked item runs through the message loop, so a short pump must pass before the headings
    // are checked.
    pump (40);

    auto* root = page->getTree().getRootItem();
    for (int i = 0; i < root->getNumSubItems(); ++i)
        EXPECT_FALSE (root->getSubItem (i)->isOpen());

    button ("Expand all").triggerClick();
    pump (40);
    for (int i = 0; i < root->getNumSubItems(); ++i)
        EXPECT_TRUE (root->getSubItem (i)->isOpen());
}

} // namespace
} // namespace brenlow::ui::test
