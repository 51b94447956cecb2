#include "ImportPageTestSupport.h"

#include <iostream>

namespace brenlow::ui::test
{
namespace
{

// Notes the longest time between two of its ticks: how long the message
// thread was kept from its loop.
class StallWatch : private juce::Timer
{
public:
    StallWatch() { startTimer (1); }
    ~StallWatch() override { stopTimer(); }

    double longestMs = 0.0;

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (last > 0.0)
            longestMs = std::max (longestMs, now - last);
        last = now;
    }

    double last = 0.0;
};

using ImportPageStall = ImportPageFixture;

// Importing the largest session there can be: 2048 files in 64 cue folders,
// dropped at once on the page in its window. The files are found and read
// on the worker thread; the message thread only commits them. Prints the
// longest stall of the message thread (the figure is reported, not judged).
TEST_F (ImportPageStall, ImportingTwoThousandFilesKeepsTheMessageLoopTurning)
{
    openPage (1336, 720);

    const auto root = homeFile ("Music/Large");
    const auto model = root.getChildFile ("model.wav");
    writeShortWav (model, 0.05);

    const char* names[] = { "Violins", "Celli", "Kick", "Snare", "Piano", "Bass", "Choir", "Pad" };
    for (int folder = 0; folder < 64; ++folder)
    {
        const auto cue = root.getChildFile ("Reel " + juce::String (folder % 4 + 1))
                             .getChildFile ("1M" + juce::String (folder + 1).paddedLeft ('0', 2));
        ASSERT_TRUE (cue.createDirectory().wasOk());
        for (int i = 0; i < 32; ++i)
            ASSERT_TRUE (model.copyFileTo (cue.getChildFile (juce::String (names[i % 8]) + " " + juce::String (i) + ".wav")));
    }
    model.deleteFile();
    pump (50);

    StallWatch watch;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    page->filesDropped ({ root.getFullPathName() }, 10, 10);
    ASSERT_TRUE (pumpUntil ([this] { return ! page->isImporting(); }, 120000));
    const auto committed = juce::Time::getMillisecondCounterHiRes();
    pump (1000);  // the first waveforms arrive and the table repaints

    EXPECT_EQ (state->session.getTracks().size(), 2048u);
    EXPECT_EQ (page->getNumRows(), 2048);
    EXPECT_EQ (state->session.getGroups().size(), 64u);
    EXPECT_TRUE (dialogs.boxes.empty());

    std::cout << "[ figures  ] import of 2048 files took " << juce::roundToInt (committed - started)
              << " ms; longest message-thread stall " << juce::String (watch.longestMs, 1) << " ms" << std::endl;

    // The same rebuilds the benchmarks time, here with the table in its
    // window: a keystroke in the search box, then a sort.
    const auto timed = [] (const std::function<void()>& action)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        action();
        return juce::Time::getMillisecondCounterHiRes() - start;
    };
    const auto keystroke = timed (
        [this]
        {
            page->getSearchBox().setText ("k", juce::dontSendNotification);
            page->textEditorTextChanged (page->getSearchBox());
        });
    EXPECT_LT (page->getNumRows(), 2048);
    const auto sort = timed ([this] { page->sortOrderChanged (ImportPage::durationColumn, false); });
    std::cout << "[ figures  ] in the window: search keystroke "
              << juce::String (keystroke, 1) << " ms, sort by duration " << juce::String (sort, 1) << " ms"
              << std::endl;
}

} // namespace
} // namespace brenlow::ui::test
