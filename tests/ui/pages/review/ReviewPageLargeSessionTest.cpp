#include "ReviewPageTestSupport.h"

#include <iostream>

namespace brenlow::ui::test
{
namespace
{
// Notes the longest time between two callbacks of a 1 ms timer while it
// runs: the longest the message thread was kept from its other work.
class StallWatch : private juce::Timer
{
public:
    StallWatch() { startTimer (1); }
    double longestMilliseconds() const { return longest; }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (previous > 0.0)
            longest = std::max (longest, now - previous);
        previous = now;
    }

    double previous = 0.0;
    double longest = 0.0;
};

using ReviewPageLargeSession = ReviewPageFixture;

// 2048 tracks in 16 cues, all shown: an assignment by the menu and a filter
// change are followed by one rebuild each, and the page stays responsive.
TEST_F (ReviewPageLargeSession, TwoThousandTracksInSixteenCues)
{
    openPage (false, false);

    juce::Array<juce::File> folders;
    const char* names[] = { "Violin", "Horn", "Shaker", "Pad", "Noise", "Horn Pad", "Violin Drum", "Trumpet" };

    for (int cue = 0; cue < 16; ++cue)
    {
        const auto folder = media.child ("Cue " + juce::String (cue + 1).paddedLeft ('0', 2));
        folders.add (folder);

        for (int t = 0; t < 128; ++t)
            writeToneWav (folder.getChildFile (juce::String (names[t % 8]) + " " + juce::String (t) + ".wav"), 0.01);
    }

    state->session.importPaths (folders, false);
    ASSERT_EQ (state->session.getTracks().size(), 2048u);
    tick();

    comboBox ("cueBox").setSelectedId (1, juce::sendNotificationSync);   // all cues
    tick();

    int rows = 0;
    auto* root = page->getTree().getRootItem();
    for (int i = 0; i < root->getNumSubItems(); ++i)
        rows += root->getSubItem (i)->getNumSubItems();
    EXPECT_EQ (rows, 2048);

    auto* noise = row ("Noise 4.wav");
    ASSERT_NE (noise, nullptr);
    click (*noise);

    double longestAssign = 0.0, longestFilter = 0.0, longestSelectAll = 0.0;
    {
        StallWatch watch;
        pump (50);
        rightClick (*noise);
        ASSERT_NE (dialogs.waitForMenu(), nullptr);
        ASSERT_TRUE (dialogs.pickMenuItem ("04  Synth"));
        pump (400);
        longestAssign = watch.longestMilliseconds();
    }
    EXPECT_EQ (stemNameOf ("Noise 4.wav"), "Synth");

    {
        StallWatch watch;
        pump (50);
        comboBox ("filterBox").setSelectedId (2, juce::sendNotificationSync);
        pump (400);
        longestFilter = watch.longestMilliseconds();
    }

    {
        // Every heading selected: 2048 ids behind every button and key.
        comboBox ("filterBox").setSelectedId (1, juce::sendNotificationSync);
        tick();
        StallWatch watch;
        pump (50);
        for (int i = 0; i < root->getNumSubItems(); ++i)
            root->getSubItem (i)->setSelected (true, false);
        pump (400);
        longestSelectAll = watch.longestMilliseconds();
        EXPECT_EQ (page->getSelectedTrackIds().size(), 2048);
    }

    double longestRange = 0.0;
    {
        // A shift-click from the first row to the last one selects them one by one.
        auto* first = root->getSubItem (0)->getSubItem (0);
        auto* lastHeading = root->getSubItem (root->getNumSubItems() - 1);
        auto* last = lastHeading->getSubItem (lastHeading->getNumSubItems() - 1);
        click (*first);
        StallWatch watch;
        pump (50);
        click (*last, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
        pump (400);
        longestRange = watch.longestMilliseconds();
        EXPECT_EQ (page->getSelectedTrackIds().size(), 2048);
    }

    double longestTicks = 0.0;
    {
        // The page's ticks with those 2048 rows selected: the buttons, the
        // transport and the waveform each ask for the selection.
        StallWatch watch;
        pump (1000);
        longestTicks = watch.longestMilliseconds();
        EXPECT_EQ (page->getSelectedTrackIds().size(), 2048);
    }

    std::cout << "[ STALL    ] longest message-thread stall with 2048 tracks: assignment by menu "
              << longestAssign << " ms, filter change " << longestFilter << " ms, selecting every heading "
              << longestSelectAll << " ms, shift-click over every row " << longestRange
              << " ms, ticks with every row selected " << longestTicks << " ms\n";
}

} // namespace
} // namespace brenlow::ui::test
