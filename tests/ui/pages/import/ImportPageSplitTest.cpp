/*
 * Tests the import page's split of a stem end to end on a real 4 s stereo file at 48 kHz. SetUp
 * writes Strings.wav under Music/Cue, imports it and waits for its preview, so each test starts
 * with one selected track. A split is offered from the waveform's menu, through offerSplitAt or by
 * the S key. It asks for a name in an alert and runs until isSplitting turns false. The helpers
 * compare the folder's files and the session's tracks as sorted name lists, and read files back to
 * check their samples.
 */
#include "ImportPageTestSupport.h"

#include "core/audio/AudioIO.h"

namespace brenlow::ui::test
{
namespace
{

class ImportPageSplit : public ImportPageFixture
{
protected:
    void SetUp() override
    {
        openPage();
        folder = homeFile ("Music/Cue");
        // 4 s at 48000 Hz is 192000 samples per channel, so the middle of the file, proportion
        // 0.5, falls on sample 96000.
        writeAudio (folder.getChildFile ("Strings.wav"), 4.0, toneAfterSilence (48000.0, 330.0, 0.5f), 48000.0, 2, 24);
        dropAndWait ({ folder.getChildFile ("Strings.wav").getFullPathName() });
        selectAndWaitForPreview ("Strings.wav");
    }

    // Lists only the folder's top level, because findChildFiles is given false for recursion;
    // sorting makes the result independent of the order the disk returns.
    juce::StringArray filesOnDisk() const
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    // Sorted the same way as filesOnDisk, so the two lists can be compared with files that were
    // written but not imported.
    juce::StringArray trackNames() const
    {
        juce::StringArray names;
        for (const auto& track : state->session.getTracks())
            names.add (track.file.getFileName());
        names.sort (false);
        return names;
    }

    // Answers the name prompt with the name and waits for the split to end.
    void answerPromptAndWait (const juce::String& name)
    {
        // An ASSERT here returns only from this helper, not from the calling test, so a missing
        // alert shows as a failure while the caller goes on.
        auto* alert = waitForAlert ("Split this stem");
        ASSERT_NE (alert, nullptr);
        answerAlertWith (*alert, name, "Split");
        ASSERT_TRUE (pumpUntil ([this] { return ! page->isSplitting(); }, 20000));
        pump (40);
    }

    // Uses EXPECT_TRUE rather than ASSERT_TRUE because GoogleTest's ASSERT macros can only be used
    // in functions returning void; on failure an empty buffer comes back.
    juce::AudioBuffer<double> read (const juce::String& name)
    {
        juce::AudioBuffer<double> buffer;
        juce::String error;
        EXPECT_TRUE (AudioIO::readFile (folder.getChildFile (name), 0.0, buffer, error)) << error;
        return buffer;
    }

    juce::File folder;
};

TEST_F (ImportPageSplit, FromTheViewsMenuBothHalvesAreImportedAndAddUpToTheSource)
{
    const auto sourceBefore = read ("Strings.wav");

    // A secondary click at proportion 0.5 of the 4 s file is 2 s, which is why the menu heads
    // itself "At 0:02.0".
    page->getWaveformView().onSecondaryClick (0.5);
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu), (juce::StringArray { "At 0:02.0", "Split stem here (S)" }));
    // Both views show the same marker while the menu is open, so the split point is visible in
    // either view.
    EXPECT_DOUBLE_EQ (page->getWaveformView().getSplitMarker(), 0.5);
    EXPECT_DOUBLE_EQ (page->getSpectrogramView().getSplitMarker(), 0.5);
    ASSERT_TRUE (dialogs.pickMenuItem ("Split stem here (S)"));

    auto* alert = waitForAlert ("Split this stem");
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alertMessageOf (*alert), "The part up to 0:02.0 keeps the name it has.\nThe part after it becomes a new "
                                        "stem, both the same length as the original.");
    ASSERT_NE (alert->getTextEditor ("name"), nullptr);
    EXPECT_EQ (alert->getTextEditor ("name")->getText(), "Strings 2");
    // The offered name is taken as is: the source keeps its name for the first part and the new
    // file gets this one.
    answerPromptAndWait ("Strings 2");

    // The source is kept aside as Strings_splitted.wav but is not a track; only the two halves are
    // in the session.
    EXPECT_EQ (filesOnDisk(), (juce::StringArray { "Strings 2.wav", "Strings.wav", "Strings_splitted.wav" }));
    EXPECT_EQ (trackNames(), (juce::StringArray { "Strings 2.wav", "Strings.wav" }));
    EXPECT_EQ (page->getNumRows(), 2);
    // A negative marker means none is shown once the split is done.
    EXPECT_LT (page->getWaveformView().getSplitMarker(), 0.0);
    EXPECT_TRUE (dialogs.boxes.empty());

    // Both halves are as long as the source and add up to it.
    const auto first = read ("Strings.wav");
    const auto second = read ("Strings 2.wav");
    ASSERT_EQ (first.getNumSamples(), sourceBefore.getNumSamples());
    ASSERT_EQ (second.getNumSamples(), sourceBefore.getNumSamples());
    double worst = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < sourceBefore.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (first.getSample (c, i) + second.getSample (c, i) - sourceBefore.getSample (c, i)));
    EXPECT_LT (worst, 1.0e-9);
    // getMagnitude takes a start and a count: 96240 plus 95760 reaches sample 192000, the end, so
    // the check leaves out only the first 240 samples (5 ms at 48 kHz) after the cut.
    EXPECT_EQ (first.getMagnitude (96000 + 240, 96000 - 240), 0.0) << "the first half is silent after the cut";
    EXPECT_EQ (second.getMagnitude (0, 96000), 0.0) << "the second half is silent before it";

    // A later import passes the kept source by.
    dropAndWait ({ folder.getFullPathName() });
    // Importing the whole folder finds Strings_splitted.wav and reports it in a box instead of
    // adding it as a track.
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    EXPECT_EQ (dialogs.boxes.front().title, "One split file was not imported");
    dialogs.answerBox (true);
    EXPECT_EQ (state->session.getTracks().size(), 2u);

    // Splitting Strings.wav again at the pointer with S numbers the names.
    selectAndWaitForPreview ("Strings.wav");
    // Zooming by half around the middle shows 1 s to 3 s of the 4 s file.
    page->zoomBy (0.5, 0.5);  // 1 s ... 3 s of the file
    auto& view = page->getWaveformView();
    const auto plot = view.plotArea();
    // A quarter of the way across that 2 s window is 1.5 s, proportion 0.375 of the file, hence
    // the "0:01.5" below.
    view.mouseMove (mouseAt (view, { plot.getX() + plot.getWidth() / 4, plot.getCentreY() }));
    ASSERT_GT (view.getHoverProportion(), 0.2);
    // Shift+S is passed on; only a plain s starts a split.
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('s', juce::ModifierKeys::shiftModifier, 'S')));
    EXPECT_TRUE (page->keyPressed (juce::KeyPress ('s', {}, 's')));

    alert = waitForAlert ("Split this stem");
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alertMessageOf (*alert).startsWith ("The part up to 0:01.5 ")) << alertMessageOf (*alert);
    answerPromptAndWait ("Strings 2");
    // Both names are taken already, so the new half becomes "Strings 2_2.wav" and the kept source
    // "Strings_splitted2.wav".
    EXPECT_EQ (filesOnDisk(), (juce::StringArray { "Strings 2.wav", "Strings 2_2.wav", "Strings.wav",
                                                   "Strings_splitted.wav", "Strings_splitted2.wav" }));
    EXPECT_EQ (trackNames(), (juce::StringArray { "Strings 2.wav", "Strings 2_2.wav", "Strings.wav" }));
}

TEST_F (ImportPageSplit, RefusalsAndFailuresLeaveTheFilesAsTheyWere)
{
    // Each failure ends in one warning box with the same title; the expected start tells the cases
    // apart, and an empty start accepts any message.
    const auto failureShown = [this] (const juce::String& expectedStart)
    {
        auto* box = dialogs.waitForBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->title, "The stem was not split");
        EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_TRUE (box->message.startsWith (expectedStart)) << box->message;
        dialogs.answerBox (true);
    };

    // A name that cleans to nothing is refused before anything moves.
    page->offerSplitAt (0.25);
    ASSERT_TRUE (dialogs.pickMenuItem ("Split stem here (S)"));
    // "///" leaves no characters usable in a file name, so the split stops before any file is
    // renamed.
    answerPromptAndWait ("///");
    failureShown ("That name has nothing in it that can be used for a file name.");
    EXPECT_EQ (filesOnDisk(), juce::StringArray { "Strings.wav" });

    // A dismissed menu clears the marker and splits nothing.
    page->offerSplitAt (0.25);
    ASSERT_NE (dialogs.waitForMenu(), nullptr);
    EXPECT_GE (page->getWaveformView().getSplitMarker(), 0.0);
    dialogs.dismissMenu();
    pump (20);
    EXPECT_LT (page->getWaveformView().getSplitMarker(), 0.0);

    // A file whose data turns out truncated fails to split; the source gets
    // its name back and the box says why.
    const auto source = folder.getChildFile ("Strings.wav");
    juce::MemoryBlock head;
    ASSERT_TRUE (source.loadFileAsData (head));
    // Keeping only the first 4096 bytes leaves a header that promises more data than the file
    // holds.
    head.setSize (4096);
    ASSERT_TRUE (source.replaceWithData (head.getData(), head.getSize()));
    page->performSplit (1.0, "Part");
    // While the split runs, the title, the disabled transport and the loading waveform are shown
    // at once, before any pumping.
    EXPECT_TRUE (page->isSplitting());
    EXPECT_EQ (page->getTitleLabel().getText(), "Splitting Strings.wav...");
    EXPECT_FALSE (page->getTransportButton().isEnabled());
    EXPECT_TRUE (page->getWaveformView().isLoading());
    ASSERT_TRUE (pumpUntil ([this] { return ! page->isSplitting(); }, 20000));
    failureShown ("");
    EXPECT_EQ (filesOnDisk(), juce::StringArray { "Strings.wav" });
    EXPECT_EQ (trackNames(), juce::StringArray { "Strings.wav" });

    // A source that is gone cannot be moved aside.
    source.deleteFile();
    page->performSplit (1.0, "Part");
    ASSERT_TRUE (pumpUntil ([this] { return ! page->isSplitting(); }, 20000));
    // With the source deleted the first step, moving it aside, fails, and nothing is left in the
    // folder.
    failureShown ("The original could not be renamed. It may be open in another program.");
    EXPECT_EQ (filesOnDisk(), juce::StringArray());
}

TEST_F (ImportPageSplit, WithoutAPreviewOrAPointerOverAViewThereIsNothingToSplit)
{
    // The pointer is over neither view: S travels on.
    EXPECT_FALSE (page->keyPressed (juce::KeyPress ('s', {}, 's')));

    // Row 0 is selected from SetUp, so a command-click on it deselects it.
    clickRow (0, ImportPage::fileColumn, juce::ModifierKeys::commandModifier);  // deselects
    // Clearing the previewed file as well leaves offerSplitAt with nothing to split, so no menu is
    // recorded.
    page->setSelectedFile ({}, {});
    page->offerSplitAt (0.5);
    pump (40);
    EXPECT_TRUE (dialogs.menus.empty());
}

} // namespace
} // namespace brenlow::ui::test
