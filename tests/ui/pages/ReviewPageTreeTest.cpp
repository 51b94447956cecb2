/*
 * Tests the review page's tree of stem headings and tracks on a fixture session with two cues.
 * Each test opens the page, then changes the session or the cue and filter boxes and calls tick()
 * before reading the headings, rows and summary line again. Together they pin the heading order,
 * the default cue choice and the filters. They also check which openness and selection state
 * outlives a rebuild.
 */
#include "ReviewPageTestSupport.h"

namespace brenlow::ui::test
{
namespace
{
using ReviewPageTree = ReviewPageFixture;

// Lists the unique names of the root's direct children, the stem headings; the tree must have a
// root item.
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
    // The first cue is chosen without user input; item 0 of the box is "All cues", so the cues
    // follow it.
    EXPECT_EQ (cueBox.getText(), "1m01 Opening  (3)");
    EXPECT_EQ (cueBox.getItemText (0), "All cues");
    EXPECT_EQ (cueBox.getItemText (2), "1m02 Chase  (3)");

    // An empty stem name reads the "Unassigned" heading; an empty string means a heading lists no
    // tracks.
    EXPECT_EQ (listedUnder ({}), "Celeste.wav, Horn Pad.wav");
    EXPECT_EQ (listedUnder ("Strings"), "Violin Drum.wav, Violins.wav");
    EXPECT_EQ (listedUnder ("Brass"), "Trumpet.wav");
    EXPECT_EQ (listedUnder ("Percussion"), "Shaker.wav");
    EXPECT_EQ (listedUnder ("Synth"), "");

    // Rows follow the session's track order.
    juce::StringArray sessionOrder;
    // The expected order is taken from the session itself: the Strings tracks of the first group,
    // in the order getTracks returns them.
    for (const auto& t : state->session.getTracks())
        if (t.stemId == stemIdOf ("Strings") && t.groupId == state->session.getGroups().front().id)
            sessionOrder.add (t.file.getFileName());
    EXPECT_EQ (tracksUnderStem ("Strings").joinIntoString (", "), sessionOrder.joinIntoString (", "));

    // The summary covers only the chosen cue and names it first.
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

    // Item IDs run one above the indices: ID 1 is "All cues", ID 2 the first cue and ID 3 the
    // second.
    cueBox.setSelectedId (1, juce::sendNotificationSync);   // "All cues"
    tick();
    EXPECT_EQ (listedUnder ({}), "Celeste Hi.wav, Celeste.wav, Horn Pad.wav");
    EXPECT_EQ (listedUnder ("Brass"), "Horn.wav, Trumpet.wav");
    // With all cues shown, the summary drops the cue name and adds the note about mixes.
    EXPECT_EQ (summary(), "10 usable track(s)   3 unassigned   1 ambiguous   1 to check"
                          "      Choose a cue to hear its mix: cues are never summed together.");

    filterBox.setSelectedId (2, juce::sendNotificationSync);   // "Needs attention"
    tick();
    // "Needs attention" keeps the unassigned rows and the one Strings track it flags, and empties
    // Brass.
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
    // The page opens on an empty session: every heading, zero counts and no cue box.
    openPage (false, false);

    EXPECT_EQ (page->getTree().getRootItem()->getNumSubItems(), 5);
    EXPECT_EQ (summary(), "0 usable track(s)   0 unassigned   0 ambiguous   0 to check");
    EXPECT_FALSE (comboBox ("cueBox").isVisible());

    const auto folders = writeReviewFixtures (media.path());
    // The cue folders are imported one at a time so that the box can be checked after each.
    state->session.importPaths ({ folders.opening }, false);
    tick();
    EXPECT_FALSE (comboBox ("cueBox").isVisible()) << "one cue needs no choice";
    EXPECT_EQ (summary(), "6 usable track(s)   2 unassigned   1 ambiguous   1 to check");

    // The second cue arrives before the user touched the box: the first is chosen.
    state->session.importPaths ({ folders.chase }, false);
    tick();
    EXPECT_TRUE (comboBox ("cueBox").isVisible());
    // ID 2, the first cue, is chosen even though the second cue arrived last.
    EXPECT_EQ (comboBox ("cueBox").getSelectedId(), 2);
    EXPECT_EQ (listedUnder ("Brass"), "Trumpet.wav");
}

TEST_F (ReviewPageTree, OpennessAndSelectionSurviveARebuild)
{
    openPage();
    auto* brass = stemHeading ("Brass");
    ASSERT_NE (brass, nullptr);
    // Closing Brass and selecting a row set up the state that the reassignment below must carry
    // through a rebuild.
    brass->setOpen (false);
    click (*row ("Violins.wav"));
    EXPECT_EQ (page->getSelectedTrackIds(), juce::StringArray (track ("Violins.wav")->id));

    // Moving Shaker to Synth changes what the tree lists, so it is rebuilt.
    state->session.assignTracks ({ track ("Shaker.wav")->id }, stemIdOf ("Synth"), false);
    tick();

    EXPECT_FALSE (stemHeading ("Brass")->isOpen());
    EXPECT_TRUE (stemHeading ("Synth")->isOpen());
    EXPECT_EQ (page->getSelectedTrackIds(), juce::StringArray (track ("Violins.wav")->id));
    EXPECT_EQ (listedUnder ("Synth"), "Shaker.wav");

    // A selected heading stands for the tracks shown under it.
    click (*stemHeading ("Strings"));
    // Two: the Strings tracks shown under the chosen cue. With these selected, Lock becomes
    // enabled.
    EXPECT_EQ (page->getSelectedTrackIds().size(), 2);
    EXPECT_TRUE (button ("Lock").isEnabled());
}

} // namespace
} // namespace brenlow::ui::test
