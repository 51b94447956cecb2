/*
 * Covers the Report page's delivery table: its natural-order name comparison, its cell text
 * helpers, sorting through the table header, and how long a very large delivery takes to rebuild
 * and sort. The sorting test shows a bare table in a window with the default palette. The timing
 * test builds a whole MainComponent on the Report page, feeds the app state a batch of 2048
 * written files, and prints the rebuild and sort times in milliseconds.
 */
#include "ReportPageTestSupport.h"

#include "ui/AppState.h"

#include <chrono>

using namespace brenlow;
using namespace brenlow::ui;
using namespace brenlow::ui::test;

namespace
{
using Table = ReportPage::DeliveryTable;
using Row = ReportPage::Row;

// hasPeak false marks the peak as absent whatever value it holds, and the file is the name under
// /tmp.
Row rowNamed (const juce::String& name, double peak, bool hasPeak)
{
    Row row;
    row.name = name;
    row.file = juce::File ("/tmp").getChildFile (name);
    row.peak = peak;
    row.peakPresent = hasPeak;
    return row;
}

juce::StringArray namesOf (const std::vector<Row>& rows)
{
    juce::StringArray names;
    for (const auto& row : rows)
        names.add (row.name);
    return names;
}
} // namespace

TEST (ReportDeliveryTable, NaturalOrderOfNames)
{
    struct Case { const char* a; const char* b; int expected; };
    // Expected values give the comparison's sign: digit runs compare by value (2 before 10),
    // letter case folds, leading zeros don't count (007 equals 7), and a prefix sorts first.
    const Case cases[] {
        { "Cue 2", "Cue 10", -1 },
        { "Cue 10", "Cue 2", 1 },
        { "a", "B", -1 },
        { "B", "a", 1 },
        { "Strings", "strings", 0 },
        { "Brass", "Brass Low", -1 },
        { "", "", 0 },
        { "", "x", -1 },
        { "Take 007", "Take 7", 0 },
        { "Take 007", "Take 8", -1 },
        // Runs longer than any 64-bit number still compare by value.
        { "Mix 99999999999999999999999", "Mix 100000000000000000000000", -1 },
        { "Mix 123456789012345678901234567890", "Mix 123456789012345678901234567891", -1 },
        // Only ASCII letters fold: other bytes compare as they are.
        { "\xc3\x89t\xc3\xa9", "\xc3\xa9t\xc3\xa9", -1 },
    };

    for (const auto& c : cases)
    {
        // fromUTF8 turns the escaped bytes of the last case into their characters.
        const auto a = juce::String::fromUTF8 (c.a), b = juce::String::fromUTF8 (c.b);
        EXPECT_EQ (Table::compareNatural (a, b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST (ReportDeliveryTable, CellTexts)
{
    // 1048575 bytes is 1023.999 KB and shows as a whole 1023 KB; at exactly 1048576 the text
    // switches to MB with one decimal. Zero and negative sizes show a dash.
    EXPECT_EQ (Table::sizeText (1048575), "1023 KB");
    EXPECT_EQ (Table::sizeText (1048576), "1.0 MB");
    EXPECT_EQ (Table::sizeText (0), "-");
    EXPECT_EQ (Table::sizeText (-5), "-");
    // A peak of -400 dB shows as -inf, -3.04 rounds to one decimal, and a row without a peak shows
    // a dash.
    EXPECT_EQ (Table::peakText (rowNamed ("a", -400.0, true)), "-inf");
    EXPECT_EQ (Table::peakText (rowNamed ("a", -3.04, true)), "-3.0 dB");
    EXPECT_EQ (Table::peakText (rowNamed ("a", 0.0, false)), "-");
    EXPECT_EQ (Table::kindText (DeliverableKind::fullMix), "mix");
    EXPECT_EQ (Table::kindText (DeliverableKind::alternativeMix), "alt");
}

TEST (ReportDeliveryTable, SortingByPeakPutsRowsWithoutAPeakLastThenFirst)
{
    ScopedDefaultPalette palette;
    Table table;
    table.setBounds (0, 0, 900, 300);
    ScopedWindow window (table, { 40, 40, 900, 300 });
    int sortMessages = 0;
    table.onSortChanged = [&] { ++sortMessages; };

    table.setRows ({ rowNamed ("none", 0.0, false), rowNamed ("loud", -1.0, true), rowNamed ("quiet", -20.0, true) });
    auto& header = table.getTable().getHeader();

    // Ascending puts quiet (-20) before loud (-1) with the peakless row last; descending reverses
    // the whole order, so the peakless row comes first.
    header.setSortColumnId (Table::peakColumn, true);
    pump (40);
    EXPECT_EQ (namesOf (table.getRows()).joinIntoString (","), "quiet,loud,none");
    header.setSortColumnId (Table::peakColumn, false);
    pump (40);
    EXPECT_EQ (namesOf (table.getRows()).joinIntoString (","), "none,loud,quiet");
    EXPECT_EQ (sortMessages, 2);
    // rowFor gives the index in the current sorted order, so loud is row 1 of none,loud,quiet, and
    // a default File matches no row.
    EXPECT_EQ (table.rowFor (juce::File ("/tmp/loud")), 1);
    EXPECT_EQ (table.rowFor (juce::File()), -1);

    // New rows come in report order with the sort cleared.
    table.setRows ({ rowNamed ("b", -3.0, true), rowNamed ("a", -2.0, true) });
    // Sort column id 0 means no column is sorted.
    EXPECT_EQ (header.getSortColumnId(), 0);
    EXPECT_EQ (namesOf (table.getRows()).joinIntoString (","), "b,a");
}

TEST (ReportDeliveryTable, StallOfTheMessageThreadWithALargeDelivery)
{
    // A cue that wrote 2048 files, each with a stored envelope of 1400
    // buckets, as a delivery of 2048 tracks filed one to a stem would.
    ScopedDefaultPalette palette;
    brenlow::test::ScopedHome home;
    AppLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        auto main = std::make_unique<MainComponent>();
        ScopedWindow window (*main, { 40, 40, 1360, 860 });
        main->showPage (Page::report);
        pump (40);

        BatchReport batch;
        batch.allSucceeded = true;
        RenderReport cue;
        cue.succeeded = true;
        cue.cueName = "Big";
        cue.sampleRate = 48000.0;
        cue.channels = 2;
        cue.frames = 48000 * 60;
        for (int i = 0; i < 2048; ++i)
        {
            StemReport stem;
            stem.name = "Stem " + juce::String (i + 1);
            stem.trackCount = 1;
            cue.stems.push_back (stem);

            WrittenFile written;
            written.file = home.home().getChildFile ("Big_" + juce::String (i + 1) + ".wav");
            written.label = stem.name;
            written.description = "WAV 24bit 48kHz 2ch";
            // 48000 frames × 60 s × 2 channels × 3 bytes gives 17280000, the size of such a 24-bit
            // file.
            written.sizeBytes = 17280000;
            written.envelope.mins.assign (1400, -0.5f);
            written.envelope.maxs.assign (1400, 0.5f);
            written.envelope.durationSeconds = 60.0;
            written.envelope.sampleRate = 48000.0;
            written.envelope.channels = 2;
            cue.writtenFiles.push_back (written);
        }
        batch.reports.push_back (cue);

        auto& state = main->getAppState();
        state.setLastReport (batch);
        pump (50);   // the change message rebuilds the page once
        const auto start = std::chrono::steady_clock::now();
        main->getReportPage()->refresh();   // and this is one more rebuild, timed
        const auto rebuilt = std::chrono::steady_clock::now();
        // Sorts ascending by the file column; one pump lets the resulting messages run before the
        // second timestamp.
        main->getReportPage()->getDeliveryTable().getTable().getHeader().setSortColumnId (Table::fileColumn, true);
        pump (1);
        const auto sorted = std::chrono::steady_clock::now();
        const auto ms = [] (auto a, auto b) { return std::chrono::duration<double, std::milli> (b - a).count(); };
        std::printf ("[ STALL    ] Report page with 2048 delivered files: rebuild %.1f ms, sort by name %.1f ms\n",
                     ms (start, rebuilt), ms (rebuilt, sorted));
        EXPECT_EQ (main->getReportPage()->getDeliveryTable().getRows().size(), 2048u);
        // Natural order puts Big_2.wav second; a plain byte order would put Big_10.wav there.
        EXPECT_EQ (main->getReportPage()->getDeliveryTable().getRows()[1].name, "Big_2.wav");
    }
    // Lets the messages left by the destroyed components run before the default look and feel is
    // reset.
    pump (20);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
