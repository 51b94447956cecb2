#include "ReviewPageTestSupport.h"

namespace brenlow::ui::test
{
namespace
{
using ReviewPageTree = ReviewPageFixture;

juce::StringArray headingNames (juce::TreeView& tree)
{
    juce::StringArray names;
    auto* root = tree.getRootItem();

    for (int i = 0; i < root->getNumSubItems(); ++i)
        names.add (root->getSubItem (i)->getUniqueName());

    return names;
}

TEST_F (ReviewPageTree, ImportedCuesAreShownUnderTheirStemsWithTheFirstCueChosen)
{
    openPage();

    // "Unassigned" first, then every stem in schema order, each open.
    const juce::StringArray expectedHeadings { juce::String ("stem:unassigned"), "stem:" + stemIdOf ("Strings"),
                                               "stem:" + stemIdOf ("Brass"), "stem:" + stemIdOf ("Percussion"),
                                               "stem:" + stemIdOf ("Synth") };
    EXPECT_EQ (headingNames (page->getTree()), expectedHeadings);

    // Two cues: the first is chosen on its own, so only its tracks show.
    auto& cueBox = comboBox ("cueBox");
    EXPECT_TRUE (cueBox.isVisible());
    EXPECT_EQ (cueBox.getText(), "1m01 Opening  (3)");
    EXPECT_EQ (cueBox.getItemText (0), "All cues");
    EXPECT_EQ (cueBox.getItemText (2), "1m02 Chase  (3)");

    EXPECT_EQ (listedUnder ({}), "Celeste.wav, Horn Pad.wav");
    EXPECT_EQ (listedUnder ("Strings"), "Violin Drum.wav, Violins.wav");
    EXPECT_EQ (listedUnder ("Brass"), "Trumpet.wav");
    EXPECT_EQ (listedUnder ("Percussion"), "Shaker.wav");
    EXPECT_EQ (listedUnder ("Synth"), "");

    // Rows follow the session's track order.
    juce::StringArray sessionOrder;
    for (const auto& t : state->session.getTracks())
        if (t.stemId == stemIdOf ("Strings") && t.groupId == state->session.getGroups().front().id)
            sessionOrder.add (t.file.getFileName());
    EXPECT_EQ (tracksUnderStem ("Strings").joinIntoString (", "), sessionOrder.joinIntoString (", "));

    EXPECT_EQ (summary(), "1m01 Opening   6 usable track(s)   2 unassigned   1 ambiguous   1 to check");

    // Nothing selected: the selection tools wait.
    for (auto text : { "Assign to...", "Lock", "Unlock", "Save as rule..." })
        EXPECT_FALSE (button (text).isEnabled()) << text;
}

TEST_F (ReviewPageTree, FiltersByCueAndByAttention)
{
    openPage();
    auto& cueBox = comboBox ("cueBox");
    auto& filterBox = comboBox ("filterBox");

    cueBox.setSelectedId (1, juce::sendNotificationSync);   // "All cues"
    tick();
    EXPECT_EQ (listedUnder ({}), "Celeste Hi.wav, Celeste.wav, Horn Pad.wav");
    EXPECT_EQ (listedUnder ("Brass"), "Horn.wav, Trumpet.wav");
    EXPECT_EQ (summary(), "10 usable track(s)   3 unassigned   1 ambiguous   1 to check"
                          "      Choose a cue to hear its mix: cues are never summed together.");

    filterBox.setSelectedId (2, juce::sendNotificationSync);   // "Needs attention"
    tick();
    EXPECT_EQ (listedUnder ({}), "Celeste Hi.wav, Celeste.wav, Horn Pad.wav");
    EXPECT_EQ (listedUnder ("Strings"), "Violin Drum.wav");
    EXPECT_EQ (listedUnder ("Brass"), "");

    filterBox.setSelectedId (3, juce::sendNotificationSync);   // "Unassigned only"
    tick();
    EXPECT_EQ (page->getTree().getRootItem()->getNumSubItems(), 5) << "every stem heading stays";
    EXPECT_EQ (listedUnder ("Strings"), "");
    EXPECT_EQ (listedUnder ({}), "Celeste Hi.wav, Celeste.wav, Horn Pad.wav");

    filterBox.setSelectedId (4, juce::sendNotificationSync);   // "Ambiguous only": listed under "Unassigned"
    tick();
    EXPECT_EQ (listedUnder ({}), "Horn Pad.wav");

    filterBox.setSelectedId (1, juce::sendNotificationSync);
    cueBox.setSelectedId (3, juce::sendNotificationSync);      // the second cue alone
    tick();
    EXPECT_EQ (listedUnder ({}), "Celeste Hi.wav");
    EXPECT_EQ (listedUnder ("Synth"), "Arp.wav");
    EXPECT_EQ (summary(), "1m02 Chase   4 usable track(s)   1 unassigned   0 ambiguous   0 to check");
}

TEST_F (ReviewPageTree, AnEmptySessionShowsEveryHeadingAndASecondCueIsChosenUntilTheUserChooses)
{
    openPage (false, false);

    EXPECT_EQ (page->getTree().getRootItem()->getNumSubItems(), 5);
    EXPECT_EQ (summary(), "0 usable track(s)   0 unassigned   0 ambiguous   0 to check");
    EXPECT_FALSE (comboBox ("cueBox").isVisible());

    const auto folders = writeReviewFixtures (media.path());
    state->session.importPaths ({ folders.opening }, false);
    tick();
    EXPECT_FALSE (comboBox ("cueBox").isVisible()) << "one cue needs no choice";
    EXPECT_EQ (summary(), "6 usable track(s)   2 unassigned   1 ambiguous   1 to check");

    // The second cue arrives before the user touched the box: the first is chosen.
    state->session.importPaths ({ folders.chase }, false);
    tick();
    EXPECT_TRUE (comboBox ("cueBox").isVisible());
    EXPECT_EQ (comboBox ("cueBox").getSelectedId(), 2);
    EXPECT_EQ (listedUnder ("Brass"), "Trumpet.wav");
}

TEST_F (ReviewPageTree, OpennessAndSelectionSurviveARebuild)
{
    openPage();
    auto* brass = stemHeading ("Brass");
    ASSERT_NE (brass, nullptr);
    brass->setOpen (false);
    click (*row ("Violins.wav"));
    EXPECT_EQ (page->getSelectedTrackIds(), juce::StringArray (track ("Violins.wav")->id));

    state->session.assignTracks ({ track ("Shaker.wav")->id }, stemIdOf ("Synth"), false);
    tick();

    EXPECT_FALSE (stemHeading ("Brass")->isOpen());
    EXPECT_TRUE (stemHeading ("Synth")->isOpen());
    EXPECT_EQ (page->getSelectedTrackIds(), juce::StringArray (track ("Violins.wav")->id));
    EXPECT_EQ (listedUnder ("Synth"), "Shaker.wav");

    // A selected heading stands for the tracks shown under it.
    click (*stemHeading ("Strings"));
    EXPECT_EQ (page->getSelectedTrackIds().size(), 2);
    EXPECT_TRUE (button ("Lock").isEnabled());
}

// The selection follows the tracks, not the rows: a track moved to another
// stem is still selected under its new heading after the rebuild.
TEST_F (ReviewPageTree, TracksThatMoveStaySelectedUnderTheirNewHeading)
{
    openPage();
    const auto commandClick = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    // The file names of the selected rows, sorted.
    auto selectedRows = [this]
    {
        juce::StringArray names;
        auto& tree = page->getTree();
        for (int i = 0; i < tree.getNumSelectedItems(); ++i)
            if (const auto* t = state->session.findTrack (
                    tree.getSelectedItem (i)->getUniqueName().fromFirstOccurrenceOf ("track:", false, false)))
                names.add (t->file.getFileName());
        names.sort (false);
        return names.joinIntoString (", ");
    };

    // One track by the menu at the pointer.
    rightClick (*row ("Celeste.wav"));
    ASSERT_NE (dialogs.waitForMenu(), nullptr);
    ASSERT_TRUE (dialogs.pickMenuItem ("04  Synth"));
    tick();
    ASSERT_EQ (stemNameOf ("Celeste.wav"), "Synth");
    EXPECT_EQ (selectedRows(), "Celeste.wav");
    EXPECT_EQ (page->getSelectedTrackIds(), juce::StringArray (track ("Celeste.wav")->id));
    EXPECT_TRUE (button ("Lock").isEnabled());

    // Two tracks from two stems by the button's menu, then back by Undo.
    click (*row ("Violins.wav"));
    click (*row ("Trumpet.wav"), commandClick);
    button ("Assign to...").triggerClick();
    ASSERT_NE (dialogs.waitForMenu(), nullptr);
    ASSERT_TRUE (dialogs.pickMenuItem ("03  Percussion"));
    tick();
    ASSERT_EQ (listedUnder ("Percussion"), "Shaker.wav, Trumpet.wav, Violins.wav");
    EXPECT_EQ (selectedRows(), "Trumpet.wav, Violins.wav");

    button ("Undo").triggerClick();
    tick();
    ASSERT_EQ (stemNameOf ("Violins.wav"), "Strings");
    ASSERT_EQ (stemNameOf ("Trumpet.wav"), "Brass");
    EXPECT_EQ (selectedRows(), "Trumpet.wav, Violins.wav");

    // A track the filter no longer shows is no longer selected.
    comboBox ("filterBox").setSelectedId (2, juce::sendNotificationSync);   // needs attention
    tick();
    click (*row ("Horn Pad.wav"));
    state->session.assignTracks ({ track ("Horn Pad.wav")->id }, stemIdOf ("Synth"), false);
    tick();
    EXPECT_EQ (row ("Horn Pad.wav"), nullptr);
    EXPECT_TRUE (page->getSelectedTrackIds().isEmpty());
    EXPECT_FALSE (button ("Lock").isEnabled());
}

// A selected heading stands for what it holds after every rebuild: tracks
// moved into it, none moved out of it.
TEST_F (ReviewPageTree, ASelectedHeadingFollowsTheTracksMovedInAndOut)
{
    openPage();
    // The file names of the selected tracks, sorted.
    auto selectedNames = [this]
    {
        juce::StringArray names;
        for (const auto& id : page->getSelectedTrackIds())
            names.add (state->session.findTrack (id)->file.getFileName());
        names.sort (false);
        return names.joinIntoString (", ");
    };

    click (*stemHeading ("Synth"));
    EXPECT_TRUE (page->getSelectedTrackIds().isEmpty());
    EXPECT_FALSE (button ("Lock").isEnabled());

    state->session.assignTracks ({ track ("Shaker.wav")->id, track ("Celeste.wav")->id }, stemIdOf ("Synth"), false);
    tick();
    EXPECT_EQ (selectedNames(), "Celeste.wav, Shaker.wav");
    EXPECT_TRUE (button ("Lock").isEnabled());

    state->session.assignTracks ({ track ("Celeste.wav")->id }, {}, false);
    tick();
    EXPECT_EQ (selectedNames(), "Shaker.wav");

    // A row picked beside the heading adds only itself.
    click (*row ("Violins.wav"), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));
    EXPECT_EQ (selectedNames(), "Shaker.wav, Violins.wav");
}

} // namespace
} // namespace brenlow::ui::test
