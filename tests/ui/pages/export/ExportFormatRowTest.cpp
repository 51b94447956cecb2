/*
 * Tests FormatRow, one output-format line of the export page, and the FormatCaptions strip drawn
 * above such rows. A fixture places the row inside a parent that counts its layouts, counts the
 * change callbacks, and hands the row an export folder through a lambda that reads exportRoot each
 * time it is called, so a test can change that folder part way through. Each test sets a format,
 * works the combo boxes, toggle, text field or chooser, and then reads back getFormat, the note,
 * the preferred height or the laid-out bounds. Chooser requests and warning boxes are caught and
 * answered through a DialogRecorder.
 */
#include "ExportControlsTestSupport.h"

#include "DialogRecorder.h"
#include "support/TestSupport.h"
#include "core/codec/FormatCapabilities.h"
#include "ui/pages/export/FormatRow.h"

namespace brenlow::ui
{
namespace
{
// Fills every field the tests compare; a format is enabled and has no sub-folder unless the caller
// says otherwise.
OutputFormat makeFormat (Codec codec, SampleFormat word, double rate, DitherMode dither, bool enabled = true,
                         const juce::String& subFolder = {})
{
    OutputFormat f;
    f.enabled = enabled;
    f.codec = codec;
    f.sampleFormat = word;
    f.sampleRate = rate;
    f.dither = dither;
    f.subFolder = subFolder;
    return f;
}

// A parent that counts its layouts, as the page's content does.
struct CountingParent : juce::Component
{
    // Counts each resized call, so a test can tell whether the row made its parent lay out again.
    void resized() override { ++layouts; }
    int layouts = 0;
};

struct FormatRowFixture : ::testing::Test
{
    // The row is sized to 760 by 30, its one-line height with no note.
    FormatRowFixture()
    {
        parent.addAndMakeVisible (row);
        row.setBounds (0, 0, 760, 30);
    }

    // sendNotificationSync runs the row's handlers before choose returns, as a user's pick would,
    // so changes and getFormat can be checked at once.
    void choose (juce::ComboBox& box, int id) { box.setSelectedId (id, juce::sendNotificationSync); }

    int changes = 0;
    juce::File exportRoot;
    CountingParent parent;
    // The row's callbacks refer to changes and exportRoot, which are declared before the row and
    // are therefore built first. The folder lambda returns whatever exportRoot holds when it is
    // called.
    FormatRow row { 0, [this] { ++changes; }, [this] { return exportRoot; } };
};

TEST_F (FormatRowFixture, ShowsEveryWritableFormatAndGivesItBackUnchanged)
{
    EXPECT_EQ (row.enableToggle.getTooltip(), "Write this format.");
    // Only three codecs are listed; a format with another codec, such as mp3 later on, is shown as
    // WAV.
    ASSERT_EQ (row.codecBox.getNumItems(), 3);
    EXPECT_EQ (row.codecBox.getItemText (0), "WAV");
    EXPECT_EQ (row.codecBox.getItemText (1), "AIFF");
    EXPECT_EQ (row.codecBox.getItemText (2), "FLAC");
    ASSERT_EQ (row.ditherBox.getNumItems(), 5);
    EXPECT_EQ (row.ditherBox.getItemText (2), "Shaped TPDF auto-black");
    // Item IDs are the enum index plus one, the same mapping the tests use when they choose a
    // codec or a dither mode with (int) value + 1. ID 0 means no selection in a combo box, so the
    // IDs cannot start at 0.
    EXPECT_EQ (row.ditherBox.getItemId (4), 5);

    const std::vector<OutputFormat> formats {
        makeFormat (Codec::wav, SampleFormat::float32, 0.0, DitherMode::none),
        makeFormat (Codec::wav, SampleFormat::pcm16, 44100.0, DitherMode::tpdf, false, "WAV 16"),
        makeFormat (Codec::aiff, SampleFormat::pcm24, 96000.0, DitherMode::tpdfShapedContinuous),
        makeFormat (Codec::flac, SampleFormat::pcm16, 192000.0, DitherMode::tpdfContinuous, true, "FLAC"),
        makeFormat (Codec::flac, SampleFormat::pcm24, 176400.0, DitherMode::tpdfShaped),
    };
    // Each format goes in and comes back equal, including a rate of 0.0, a disabled row and the
    // sub-folder names.
    for (const auto& format : formats)
    {
        row.setFormat (format, 48000.0);
        EXPECT_EQ (row.getFormat(), format) << format.describe();
    }
    EXPECT_EQ (changes, 0) << "setFormat never reports a change";

    // The combo boxes show the format's values as text, for example 96000.0 as "96 kHz".
    row.setFormat (formats[2], 48000.0);
    EXPECT_EQ (row.wordLengthBox.getText(), "24-bit");
    EXPECT_EQ (row.rateBox.getText(), "96 kHz");
    EXPECT_EQ (row.codecBox.getText(), "AIFF");
}

TEST_F (FormatRowFixture, CodecChangesKeepWhatTheNewCodecCanStore)
{
    row.setFormat (makeFormat (Codec::wav, SampleFormat::float32, 96000.0, DitherMode::none), 48000.0);
    // WAV offers three word lengths, with float as the third.
    ASSERT_EQ (row.wordLengthBox.getNumItems(), 3);
    EXPECT_EQ (row.wordLengthBox.getItemText (2), "32-bit float");

    choose (row.codecBox, (int) Codec::aiff + 1);
    // AIFF lists only two word lengths, so the float setting falls back to that codec's default,
    // 24-bit, while the rate is kept.
    EXPECT_EQ (row.wordLengthBox.getNumItems(), 2);
    EXPECT_EQ (row.getFormat().sampleFormat, SampleFormat::pcm24) << "AIFF has no float: its default";
    EXPECT_EQ (row.getFormat().sampleRate, 96000.0);

    choose (row.codecBox, (int) Codec::wav + 1);
    EXPECT_EQ (row.getFormat().sampleFormat, SampleFormat::pcm24) << "back to WAV keeps 24-bit";

    choose (row.codecBox, (int) Codec::flac + 1);
    EXPECT_EQ (row.getFormat().codec, Codec::flac);
    EXPECT_EQ (row.getFormat().sampleRate, 96000.0) << "FLAC offers 96 kHz too";
    // Each of the three codec picks reports one change.
    EXPECT_EQ (changes, 3);

    // Formats that cannot be written show (and go back) as what can.
    row.setFormat (makeFormat (Codec::mp3, SampleFormat::pcm16, 0.0, DitherMode::none), 48000.0);
    // An mp3 format is shown and handed back as WAV with its word length kept, and a FLAC float
    // format comes back as 24-bit.
    EXPECT_EQ (row.getFormat().codec, Codec::wav);
    EXPECT_EQ (row.getFormat().sampleFormat, SampleFormat::pcm16);
    row.setFormat (makeFormat (Codec::flac, SampleFormat::float32, 0.0, DitherMode::none), 48000.0);
    EXPECT_EQ (row.getFormat().sampleFormat, SampleFormat::pcm24);
}

TEST_F (FormatRowFixture, ARateTheListLacksStaysStoredUntilTheUserPicksARate)
{
    // 32 kHz is stored in the format but is not one of the rate box's items.
    const auto stored = makeFormat (Codec::wav, SampleFormat::pcm24, 32000.0, DitherMode::tpdfShaped);
    row.setFormat (stored, 48000.0);
    EXPECT_EQ (row.rateBox.getSelectedId(), 0) << "nothing in the list shows 32 kHz";
    EXPECT_EQ (row.getFormat().sampleRate, 32000.0);
    const auto nearest = formats::nearestSupportedSampleRate (Codec::wav, 32000.0);
    // The nearest rate is shown in kHz with one decimal; 44100 Hz, for example, would read "44.1".
    EXPECT_EQ (row.note.getText(), "WAV cannot store 32.0 kHz: it will be resampled to "
                                       + juce::String (nearest / 1000.0, 1) + " kHz.");

    // Other controls of the row leave the rate alone...
    choose (row.ditherBox, 1);
    choose (row.codecBox, (int) Codec::flac + 1);
    // triggerClick posts its click to the message loop, so the pump is what lets the toggle
    // actually run before the checks.
    row.enableToggle.triggerClick();
    test::pump (20);
    EXPECT_EQ (row.getFormat().sampleRate, 32000.0);
    EXPECT_EQ (row.rateBox.getSelectedId(), 0);

    // ...until the user picks one: then the pick is what is stored.
    choose (row.rateBox, 1);
    // Rate item ID 1 stores 0.0, a rate that follows the second argument of setFormat; the other
    // rate items use the rate in Hz as their ID, as 44100 shows below.
    EXPECT_EQ (row.getFormat().sampleRate, 0.0);
    choose (row.codecBox, (int) Codec::wav + 1);
    // Once the user has picked a rate, a later codec change keeps that pick.
    EXPECT_EQ (row.getFormat().sampleRate, 0.0);

    // A fresh setFormat starts over.
    row.setFormat (stored, 48000.0);
    choose (row.rateBox, 44100);
    EXPECT_EQ (row.getFormat().sampleRate, 44100.0);
}

TEST_F (FormatRowFixture, TheNoteExplainsResamplingAndSkippedDitherAndTheRowGrowsWithIt)
{
    // With the format's rate at 0.0, the note judges the second argument, 22050 Hz. The row then
    // grows from 30 to 52 px: a 30 px line, a 5 px gap and a 17 px note.
    row.setFormat (makeFormat (Codec::wav, SampleFormat::pcm24, 0.0, DitherMode::tpdfShaped), 22050.0);
    EXPECT_EQ (row.note.getText(), "WAV cannot store 22.1 kHz: it will be resampled to 44.1 kHz.");
    EXPECT_EQ (row.getPreferredHeight(), 52);

    row.setFormat (makeFormat (Codec::wav, SampleFormat::float32, 48000.0, DitherMode::none), 48000.0);
    EXPECT_TRUE (row.note.getText().isEmpty());
    EXPECT_EQ (row.getPreferredHeight(), 30);

    // Layouts are counted from here on, because setFormat may have laid the parent out already.
    const auto layoutsBefore = parent.layouts;
    choose (row.ditherBox, (int) DitherMode::tpdfShaped + 1);
    EXPECT_EQ (row.note.getText(), "Dither is skipped for floating point output.");
    EXPECT_EQ (row.getPreferredHeight(), 52);
    EXPECT_EQ (parent.layouts, layoutsBefore + 1) << "the parent lays out again for the taller row";

    choose (row.ditherBox, (int) DitherMode::tpdf + 1);
    // Going from one dither mode to another keeps the same note, so the height and the parent's
    // layout count stay as they were.
    EXPECT_EQ (parent.layouts, layoutsBefore + 1) << "the note stayed, so the height did not change";

    choose (row.ditherBox, (int) DitherMode::none + 1);
    EXPECT_TRUE (row.note.getText().isEmpty());
    EXPECT_EQ (parent.layouts, layoutsBefore + 2);

    // Both at once, two blanks apart.
    row.setFormat (makeFormat (Codec::wav, SampleFormat::float32, 0.0, DitherMode::tpdf), 22050.0);
    // When both messages apply they are joined by two spaces, resampling first.
    EXPECT_EQ (row.note.getText(), "WAV cannot store 22.1 kHz: it will be resampled to 44.1 kHz.  "
                                   "Dither is skipped for floating point output.");
}

TEST_F (FormatRowFixture, LaysOutItsColumnsAndTheNoteUnderThem)
{
    // The columns run left to right with 5 px gaps: toggle 0–26, codec 31–103, word length
    // 108–208, rate 213–329, dither 334–510 and sub-folder 515–719. The choose button ends flush
    // at 760 (724–760). The note starts under the codec column and spans to the right edge, at 35
    // = 30 + 5.
    row.setBounds (0, 0, 760, 52);
    EXPECT_EQ (row.enableToggle.getBounds(), juce::Rectangle<int> (0, 0, 26, 30));
    EXPECT_EQ (row.codecBox.getBounds(), juce::Rectangle<int> (31, 0, 72, 30));
    EXPECT_EQ (row.wordLengthBox.getBounds(), juce::Rectangle<int> (108, 0, 100, 30));
    EXPECT_EQ (row.rateBox.getBounds(), juce::Rectangle<int> (213, 0, 116, 30));
    EXPECT_EQ (row.ditherBox.getBounds(), juce::Rectangle<int> (334, 0, 176, 30));
    EXPECT_EQ (row.chooseButton.getBounds(), juce::Rectangle<int> (724, 0, 36, 30));
    EXPECT_EQ (row.subFolderField.getBounds(), juce::Rectangle<int> (515, 0, 204, 30));
    EXPECT_EQ (row.note.getBounds(), juce::Rectangle<int> (31, 35, 729, 17));

    row.setBounds (0, 0, 200, 30);
    // At a width of 200, word length takes the 92 px that are left and the later columns shrink to
    // nothing; at a height of 30 the note gets no height.
    EXPECT_EQ (row.wordLengthBox.getWidth(), 200 - 108);
    EXPECT_EQ (row.rateBox.getWidth(), 0);
    EXPECT_EQ (row.note.getHeight(), 0);
}

TEST_F (FormatRowFixture, ATypedSubFolderIsTakenOnReturnAndTheFieldLetsGoOfTheFocus)
{
    row.setFormat (makeFormat (Codec::wav, SampleFormat::pcm24, 0.0, DitherMode::tpdfShaped), 48000.0);
    parent.setSize (760, 60);
    // The window gives the field a peer, which it needs before it can take the keyboard focus.
    test::ScopedWindow window (parent, { 80, 80, 760, 60 });
    row.subFolderField.grabKeyboardFocus();
    test::pump (40);
    ASSERT_TRUE (row.subFolderField.hasKeyboardFocus (false));

    // The typed spaces at both ends are trimmed away on commit. The test asks for at least one
    // change without fixing how many.
    test::exportType (row.subFolderField, "  WAV 24 ");
    test::exportPressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_GE (changes, 1);
    EXPECT_EQ (row.getFormat().subFolder, "WAV 24");
    EXPECT_FALSE (row.subFolderField.hasKeyboardFocus (false));
}

TEST_F (FormatRowFixture, TheChooserTakesOnlyAFolderDirectlyInsideTheExportFolder)
{
    test::DialogRecorder recorder;
    // The scratch tree holds Delivery/FLAC copies/inner and, beside Delivery, Elsewhere.
    // createDirectory also makes the missing parent folders.
    const brenlow::test::TempFolder scratch;
    const auto base = scratch.path();
    exportRoot = base.getChildFile ("Delivery");
    const auto child = exportRoot.getChildFile ("FLAC copies");
    const auto deeper = child.getChildFile ("inner");
    const auto outside = base.getChildFile ("Elsewhere");
    ASSERT_TRUE (deeper.createDirectory());
    ASSERT_TRUE (outside.createDirectory());

    struct Pick
    {
        juce::File folder;
        const char* boxTitle;   // null when the pick is taken
    };
    // Only a direct child of the export folder is taken, and the field then shows the child's
    // name. The export folder itself and a folder outside it count as not inside, and a grandchild
    // counts as not directly inside.
    const std::vector<Pick> picks {
        { exportRoot, "That folder is not inside the export folder" },
        { outside, "That folder is not inside the export folder" },
        { deeper, "That folder is not directly inside the export folder" },
        { child, nullptr },
    };
    for (const auto& pick : picks)
    {
        const auto changesBefore = changes;
        const auto fieldBefore = row.subFolderField.getText();
        row.chooseButton.triggerClick();
        auto* request = recorder.waitForChooser();
        ASSERT_NE (request, nullptr);
        EXPECT_EQ (request->title, "Choose a sub-folder inside the export folder");
        // Every chooser opens at the current export folder.
        EXPECT_EQ (request->initial, exportRoot);
        recorder.answerChooser ({ pick.folder });
        test::pump (20);
        if (pick.boxTitle == nullptr)
        {
            EXPECT_EQ (row.subFolderField.getText(), "FLAC copies");
            EXPECT_EQ (changes, changesBefore + 1);
            EXPECT_TRUE (recorder.boxes.empty());
        }
        else
        {
            auto* box = recorder.waitForBox();
            ASSERT_NE (box, nullptr) << pick.folder.getFullPathName();
            EXPECT_EQ (box->title, pick.boxTitle);
            EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
            // Dismissing the warning leaves the field's text and the change count as they were
            // before the pick.
            recorder.answerBox (false);
            EXPECT_EQ (row.subFolderField.getText(), fieldBefore);
            EXPECT_EQ (changes, changesBefore);
        }
    }

    // A cancelled chooser does nothing; with no export folder every pick is refused.
    row.chooseButton.triggerClick();
    ASSERT_NE (recorder.waitForChooser(), nullptr);
    // An empty answer stands for a cancelled chooser: no box appears and nothing changes.
    recorder.answerChooser ({});
    test::pump (20);
    EXPECT_TRUE (recorder.boxes.empty());

    // An empty juce::File means there is no export folder. The chooser then opens at the user's
    // music folder, and even the earlier good child is refused.
    exportRoot = juce::File();
    row.chooseButton.triggerClick();
    auto* request = recorder.waitForChooser();
    ASSERT_NE (request, nullptr);
    EXPECT_EQ (request->initial, juce::File::getSpecialLocation (juce::File::userMusicDirectory));
    recorder.answerChooser ({ child });
    auto* refused = recorder.waitForBox();
    ASSERT_NE (refused, nullptr);
    EXPECT_EQ (refused->title, "That folder is not inside the export folder");
    EXPECT_EQ (refused->message, "A format's sub-folder has to sit underneath the export folder. Pick a folder "
                                 "inside it, or type a relative name.");
    recorder.answerBox (false);
}

// The captions sit over the row's columns; the toggle column has none.
TEST (ExportFormatCaptions, CaptionsSitOverTheRowsColumns)
{
    test::ScopedDefaultPalette palette;
    FormatCaptions captions;
    captions.setSize (760, 18);
    const auto image = test::snapshot (captions);
    // Counts the pixels with alpha above 40 in a band of columns, over the full height; the bands
    // match the row's column bounds tested above.
    const auto inked = [&image] (int from, int to)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = from; x < to; ++x)
                count += image.getPixelAt (x, y).getAlpha() > 40 ? 1 : 0;
        return count;
    };
    EXPECT_EQ (inked (0, 31), 0) << "no caption over the toggle";
    EXPECT_GT (inked (31, 103), 10) << "Format";
    EXPECT_GT (inked (108, 208), 10) << "Word length";
    EXPECT_GT (inked (213, 329), 10) << "Sample rate";
    EXPECT_GT (inked (334, 510), 10) << "Dither";
    EXPECT_GT (inked (515, 719), 10) << "Sub-folder";
    EXPECT_EQ (inked (719, 760), 0) << "none over the choose button";
    bool self = true, children = true;
    // Only the first flag, clicks on the captions themselves, is checked; it must be off.
    captions.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
}

} // namespace
} // namespace brenlow::ui
