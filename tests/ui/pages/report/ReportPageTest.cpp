/*
 * Tests the report page's content and layout, driven by the last report held in AppState. They
 * check which buttons are enabled and where they sit, with and without a report. They check the
 * cue list and delivery table after exportTwoCues, and the status line's text and colour for
 * altered reports. They also check that stem-only data reaches only stem rows, the player's height
 * limits and grip, how control characters in a cue name are shown, and how files are numbered for
 * a cue with an empty stem. Most tests change the report with setLastReport, then pump the message
 * loop so the page can rebuild before they inspect its children by type, ID or order.
 */
#include "ReportPageTestSupport.h"

#include "ui/AppState.h"
#include "ui/Palette.h"
#include "ui/widgets/TextBlock.h"

#include <algorithm>

using namespace brenlow;
using namespace brenlow::ui;
using namespace brenlow::ui::test;

namespace
{
// Fixture whose helpers find the page's text blocks and status colour among its children.
class ReportPageBasics : public ReportPageFixture
{
protected:
    // Returns the first text block that starts "Length" (shown with a report) or "Run an export"
    // (shown without one), or an empty string if neither is present.
    juce::String summaryText()
    {
        for (auto* child : page().getChildren())
            if (auto* block = dynamic_cast<TextBlock*> (child))
                if (block->text.startsWith ("Length") || block->text.startsWith ("Run an export"))
                    return block->text;
        return {};
    }

    // Picks the second text block in child order, so a text block added earlier in the page's
    // children would change what this returns; null when there are fewer than two.
    TextBlock* problemsBlock()
    {
        int seen = 0;
        for (auto* child : page().getChildren())
            if (auto* block = dynamic_cast<TextBlock*> (child))
                if (++seen == 2)
                    return block;
        return nullptr;
    }

    // The status label's text colour, which tests compare with the palette's good, warning and bad
    // entries.
    juce::Colour statusColour() { return label ("statusLabel").findColour (juce::Label::textColourId); }
};
} // namespace

TEST_F (ReportPageBasics, WithoutAReportTheButtonsWaitAndNothingIsListed)
{
    EXPECT_EQ (label ("statusLabel").getText(), "No render yet");
    EXPECT_TRUE (summaryText().startsWith ("Run an export on the previous page"));
    for (const auto* text : { "Open in browser", "Save HTML", "Save text", "Copy delivery list" })
        EXPECT_FALSE (button (text).isEnabled()) << text;
    EXPECT_FALSE (cueList().isVisible());
    EXPECT_FALSE (page().findChildWithID ("transportButton")->isVisible()) << "the transport button belongs to the player";

    // The button row sits at the bottom right, in its order.
    const auto pageBounds = page().getLocalBounds().reduced (12);
    EXPECT_EQ (button ("Open output folder").getBounds().getRight(), pageBounds.getRight());
    EXPECT_EQ (button ("Open output folder").getBounds().getBottom(), pageBounds.getBottom());
    // The buttons sit 12 pixels in from the page edge and 5 pixels apart: each one's right edge
    // plus 5 equals the next one's x.
    EXPECT_EQ (button ("Copy delivery list").getBounds().getRight() + 5, button ("Open output folder").getX());
    EXPECT_EQ (button ("Open in browser").getBounds().getRight() + 5, button ("Save HTML").getX());

    // Their actions do nothing.
    page().saveText();
    page().saveHtml();
    page().openInBrowser();
    pump (30);
    EXPECT_TRUE (dialogs.choosers.empty());
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (ReportPageBasics, TwoCueExportListsEachCueWithItsFilesAndSummary)
{
    exportTwoCues();
    const auto& batch = state().lastReport;

    // The file count comes from the batch's total, not from the first cue's table rows.
    EXPECT_EQ (label ("statusLabel").getText(), "2 cues delivered, " + juce::String (batch.totalFilesWritten()) + " files");
    EXPECT_TRUE (coloursNear (statusColour(), currentPalette().good));
    ASSERT_TRUE (cueList().isVisible());
    EXPECT_EQ (cueList().getModel()->getNumRows(), 2);
    EXPECT_EQ (cueList().getSelectedRow(), 0);
    for (const auto* text : { "Open in browser", "Save HTML", "Save text", "Copy delivery list", "Open output folder" })
        EXPECT_TRUE (button (text).isEnabled()) << text;

    // The first cue: its files in report order, stems with their tracks.
    juce::StringArray expected;
    for (const auto& written : batch.reports[0].writtenFiles)
        expected.add (written.file.getFileName());
    EXPECT_EQ (rowNames(), expected);
    EXPECT_TRUE (rowNames().contains ("1M01 Opening Titles_01_Strings.wav")) << rowNames().joinIntoString (", ");
    for (const auto& row : table().getRows())
    {
        EXPECT_TRUE (row.file.existsAsFile()) << row.name;
        EXPECT_GT (row.size, 0) << row.name;
        EXPECT_NEAR (row.length, 3.0, 0.01) << row.name;
        EXPECT_FALSE (row.envelope.isEmpty()) << row.name;
        // A stem row carries exactly one track, and every other kind carries none.
        EXPECT_EQ (row.trackCount, row.kind == DeliverableKind::stem ? 1 : 0) << row.name;
        EXPECT_TRUE (row.peakPresent) << row.name;
    }

    const auto summary = summaryText();
    // Each rendered file is 3 seconds long at 48 kHz stereo, and the summary starts with these
    // lines.
    EXPECT_TRUE (summary.startsWith ("Length 0:03.0\n48 kHz stereo\n")) << summary;
    EXPECT_TRUE (summary.contains ("\nMix peak ")) << summary;
    EXPECT_TRUE (summary.contains ("\nGlobal gain ")) << summary;

    // The player is shown once the table has rows.
    EXPECT_TRUE (page().findChildWithID ("transportButton")->isVisible());
    EXPECT_TRUE (button ("Autoplay").getToggleState());

    // Choosing the second cue shows its files.
    clickCue (1);
    EXPECT_EQ (cueList().getSelectedRow(), 1);
    EXPECT_TRUE (rowNames().contains ("1M02 Chase_01_Strings.wav")) << rowNames().joinIntoString (", ");
    EXPECT_EQ (rowNames().size(), (int) batch.reports[1].writtenFiles.size());
}

TEST_F (ReportPageBasics, StatusLineAndChosenCueFollowTheRunsOutcome)
{
    exportTwoCues();
    const auto rendered = state().lastReport;
    const auto palette = currentPalette();

    struct Case
    {
        const char* what;
        std::function<void (BatchReport&)> change;
        juce::String status;
        juce::Colour colour;
        // Expected cue list selection: the cue that needs attention, or -1 when the page shows no
        // cue list at all.
        int selectedCue;   // -1: no cue list
    };

    // The first cue's file count, used by the single-cue case, whose status names the files
    // rendered.
    const auto firstFiles = juce::String ((int) rendered.reports[0].writtenFiles.size());
    // When something fails, the cue list selects the cue at fault: for example, the error added to
    // the third cue leaves row 2 selected.
    const Case cases[] {
        { "second cue failed", [] (BatchReport& b) { b.reports[1].succeeded = false; b.allSucceeded = false; },
          "Run failed", palette.bad, 1 },
        { "three cues, one with an error",
          [] (BatchReport& b) { b.reports.push_back (b.reports[0]); b.reports[2].errors.add ("Disk full."); },
          "1 of 3 cue(s) need attention", palette.bad, 2 },
        { "three cues, one failed its check",
          [] (BatchReport& b) { b.reports.push_back (b.reports[0]); b.reports[1].check.status = NullTest::Status::failed; },
          "1 of 3 cue(s) need attention", palette.bad, 1 },
        { "one cue with a passed check and a warning",
          [] (BatchReport& b) { b.reports.resize (1); b.reports[0].check.status = NullTest::Status::passed;
                                b.reports[0].warnings.add ("Clipped."); },
          "Rendered " + firstFiles + " file(s)  -  stems reconstruct the mix", palette.warning, -1 },
        { "no cue at all", [] (BatchReport& b) { b.reports.clear(); }, "Run failed", palette.bad, -1 },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy of the rendered report, so one case's changes never
        // carry into the next.
        auto batch = rendered;
        c.change (batch);
        state().setLastReport (batch);
        pump (40);

        EXPECT_EQ (label ("statusLabel").getText(), c.status) << c.what;
        EXPECT_TRUE (coloursNear (statusColour(), c.colour)) << c.what;
        EXPECT_EQ (cueList().isVisible(), c.selectedCue >= 0) << c.what;
        if (c.selectedCue >= 0)
        {
            EXPECT_EQ (cueList().getSelectedRow(), c.selectedCue) << c.what;
        }
    }
}

TEST_F (ReportPageBasics, OnlyStemRowsTakeTheirStemsTracksAndErrors)
{
    exportTwoCues();
    auto batch = state().lastReport;
    auto& cue = batch.reports[0];

    // A full mix labelled like a stem must not inherit that stem's data.
    int mixIndex = -1;
    // The loop keeps the last full mix it finds; if a full mix sits at index 3, mixIndex ends as
    // 3.
    for (size_t i = 0; i < cue.writtenFiles.size(); ++i)
        if (cue.writtenFiles[i].kind == DeliverableKind::fullMix)
            mixIndex = (int) i;
    ASSERT_GE (mixIndex, 0);
    // Giving the mix the stem's label means that matching rows by label alone would wrongly give
    // the mix the stem's error.
    cue.writtenFiles[(size_t) mixIndex].label = "Strings";
    for (auto& stem : cue.stems)
        if (stem.name == "Strings")
            stem.errors.add ("'vln.wav' could not be read.");
    // A cue-level warning belongs in the problems block above the table, not in any row's status.
    cue.warnings.add ("Leading silence was cut.");
    state().setLastReport (batch);
    pump (40);

    for (const auto& row : table().getRows())
    {
        if (row.kind == DeliverableKind::stem && row.name.contains ("Strings"))
        {
            EXPECT_EQ (row.status, "'vln.wav' could not be read.");
            EXPECT_TRUE (row.statusIsProblem);
            EXPECT_EQ (row.trackCount, 1);
        }
        else if (row.kind == DeliverableKind::fullMix)
        {
            EXPECT_FALSE (row.statusIsProblem) << row.name;
            EXPECT_EQ (row.trackCount, 0) << row.name;
        }
    }

    auto* problems = problemsBlock();
    ASSERT_NE (problems, nullptr);
    EXPECT_TRUE (problems->isVisible());
    EXPECT_EQ (problems->text, "Warning: Leading silence was cut.");
    EXPECT_LE (problems->getBottom(), table().getY());
}

TEST_F (ReportPageBasics, PlayerHeightIsBoundedAndDraggedByTheGrip)
{
    exportTwoCues();
    // A stored 50 is returned as is by the new page, while values passed to setTransportHeight are
    // raised to 140 at least.
    state().settings->setValue ("reportTransportHeight", 50);
    auto fresh = std::make_unique<ReportPage> (state());
    EXPECT_EQ (fresh->getTransportHeight(), 50) << "read as stored";
    // With 324 pixels of height and a 12-pixel margin at top and bottom, the area is 300 high.
    fresh->setBounds (0, 0, 1000, 324);   // an area 300 high
    fresh->setTransportHeight (600);
    EXPECT_EQ (fresh->getTransportHeight(), 600);
    EXPECT_EQ (state().settings->getIntValue ("reportTransportHeight"), 600);
    // Two thirds of 300, and a line for the file name, which finds no room
    // beside the buttons at this width: the player ends 12 above the bottom.
    const auto playerTop = fresh->findChildWithID ("transportButton")->getY() - 6;
    // A stored 600 is capped in layout at two thirds of 300, which is 200, and 24 more pixels hold
    // the name label below the buttons.
    EXPECT_EQ (fresh->getHeight() - 12 - playerTop, 200 + 24);
    EXPECT_EQ (fresh->findChildWithID ("nameLabel")->getY(), fresh->findChildWithID ("transportButton")->getBottom());

    fresh->setTransportHeight (10);
    // Ten is below the minimum, so 140 is kept and stored.
    EXPECT_EQ (fresh->getTransportHeight(), 140);
    fresh.reset();

    // The grip on the page: dragging it up 40 makes the player 40 taller.
    auto* grip = [&]() -> juce::Component* {
        for (auto* child : page().getChildren())
            if (child->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor))
                return child;
        return nullptr;
    }();
    ASSERT_NE (grip, nullptr);
    const auto before = page().getTransportHeight();
    const auto centre = grip->getLocalBounds().getCentre();
    grip->mouseDown (mouseAt (*grip, centre));
    const auto now = juce::Time::getCurrentTime();
    grip->mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                       centre.translated (0, -40).toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, grip,
                                       grip, now, centre.toFloat(), now, 1, true));
    // A stored height under 140 would count as 140, so the jmax keeps the expected value right
    // whatever the page started with.
    EXPECT_EQ (page().getTransportHeight(), juce::jmax (140, before) + 40);
    EXPECT_EQ (state().settings->getIntValue ("reportTransportHeight"), page().getTransportHeight());
}

// A cue folder named with an escape sequence and a right-to-left override is
// listed as its output folder and files show it: those characters replaced.
TEST_F (ReportPageBasics, TheCueListShowsControlCharactersOfACueNameReplaced)
{
    exportTwoCues();
    const auto rendered = state().lastReport;
    // Renders the cue list with the second cue renamed and returns the image, so two names can be
    // compared pixel by pixel.
    const auto listedAs = [&] (const juce::String& cueName)
    {
        auto batch = rendered;
        batch.reports[1].cueName = cueName;
        state().setLastReport (batch);
        pump (40);
        return snapshot (cueList());
    };

    // An escape character and a right-to-left override are both meant to be drawn as "-", so this
    // name must look exactly like the plain one below.
    const auto hostile = listedAs ("1M02 " + juce::String::charToString ((juce::juce_wchar) 0x1b) + "[1m"
                                   + juce::String::charToString ((juce::juce_wchar) 0x202e) + "esahC");
    const auto replaced = listedAs ("1M02 -[1m-esahC");
    ASSERT_EQ (hostile.getBounds(), replaced.getBounds());
    int differing = 0;
    for (int y = 0; y < hostile.getHeight(); ++y)
        for (int x = 0; x < hostile.getWidth(); ++x)
            differing += hostile.getPixelAt (x, y) != replaced.getPixelAt (x, y) ? 1 : 0;
    // Any pixel that differs means a control character reached the text drawing instead of being
    // replaced.
    EXPECT_EQ (differing, 0);
}

// Chase has nothing on Brass, between Strings and Percussion: the page lists
// the files as delivered, renumbered 01, 02, and the reports it saves and
// opens list each stem under the number its file carries, and Brass, left
// without a number of its own, by its name alone rather than by the 02 that
// Percussion's file carries.
TEST_F (ReportPageBasics, ACueWithAnEmptyStemListsItsFilesAsNumberedOnDisk)
{
    exportTwoCues();
    clickCue (1);
    ASSERT_EQ (cueList().getSelectedRow(), 1);

    // Strings and Percussion are numbered 01 and 02 on disk, with no gap left for the empty Brass
    // stem.
    EXPECT_EQ (rowNames(), juce::StringArray ({ "1M02 Chase_01_Strings.wav", "1M02 Chase_02_Percussion.wav",
                                                "1M02 Chase_Full Mix.wav", "1M02 Chase_Underscore.wav" }));
    EXPECT_TRUE (summaryText().contains ("2 stems assigned - 1 empty stem")) << summaryText();

    click ("Save text");
    ASSERT_NE (dialogs.waitForChooser(), nullptr);
    const auto savedText = home.home().getChildFile ("report.txt");
    dialogs.answerChooser ({ savedText });
    // The save happens on the message loop, so the test waits for the file rather than pumping a
    // fixed time.
    ASSERT_TRUE (pumpUntil ([&savedText] { return savedText.existsAsFile(); }, 5000));

    // Chase's part of the batch's text.
    auto text = juce::StringArray::fromLines (savedText.loadFileAsString());
    // Drops the lines before Chase's heading so that the checks below see only Chase's part of the
    // batch text.
    text.removeRange (0, text.indexOf ("Cue: 1M02 Chase   (1M02 Chase)"));
    ASSERT_FALSE (text.isEmpty()) << savedText.loadFileAsString();
    const auto listed = [&text] (const juce::String& start) {
        return std::any_of (text.begin(), text.end(), [&start] (const juce::String& line) { return line.startsWith (start); });
    };
    EXPECT_TRUE (listed ("  01  Strings ")) << text.joinIntoString ("\n");
    EXPECT_TRUE (listed ("  02  Percussion ")) << text.joinIntoString ("\n");
    const auto note = text.indexOf ("Please note - these stems were in the preset and had nothing assigned:");
    ASSERT_GE (note, 0) << text.joinIntoString ("\n");
    // The line right after the note lists Brass by name alone, indented, with no number.
    EXPECT_EQ (text[note + 1], "  Brass");

    click ("Open in browser");
    ASSERT_EQ (opened.size(), 1);
    // Keeps only the HTML after the second cue's panel so that the check is about Chase.
    const auto chase = opened[0].loadFileAsString().fromFirstOccurrenceOf ("<section class=\"panel\" id=\"cue1\">", false, false);
    EXPECT_TRUE (chase.contains ("had nothing assigned, so no file was produced for it:</p>\n<p class=\"muted\">Brass</p>"))
        << chase;

    juce::File written;
    juce::String error;
    EXPECT_TRUE (writeScreenshot (snapshot (*main), "report-page-empty-stem.png", written, error)) << error;
}
