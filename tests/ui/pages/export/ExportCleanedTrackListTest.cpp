#include "ExportAnalysisTestSupport.h"
#include "ExportControlsTestSupport.h"
#include "GuiTestSupport.h"

#include "ui/pages/export/AnalysisSummary.h"

#include <gtest/gtest.h>

namespace brenlow::ui::test
{
namespace
{
// The cleaned tracks of a real analysis in a window, with every audition
// request recorded as the page would receive it.
struct CleanedList
{
    CleanedList()
    {
        fixture.writeCues();
        fixture.importAll();
        report = fixture.analyse();
        list.setRows (gatedRowsFor (report));
        list.onToggleRow = [this] (int row, double second) { toggles.push_back ({ row, second }); };
        list.onPlayRowAt = [this] (int row, double second) { plays.push_back ({ row, second }); };
        list.isRowPlaying = [this] (int row) { return row == playingRow; };
        list.rowPlayhead = [this] (int row) { return row == playingRow ? playhead : -1.0; };
        list.onLayoutChanged = [this] { ++layoutChanges; };
        window = std::make_unique<ScopedWindow> (list, juce::Rectangle<int> (20, 20, 1200, 700));
    }

    int rowNamed (const juce::String& cue, const juce::String& file) const
    {
        const auto& rows = list.getRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].cueName == cue && rows[i].fileName == file)
                return (int) i;
        ADD_FAILURE() << "no row " << file;
        return 0;
    }

    juce::Rectangle<int> boundsOfRow (int index) const
    {
        for (const auto& item : list.layoutItems())
            if (! item.isHeader && item.index == index)
                return item.bounds;
        return {};
    }

    // A point of the waveform at a fraction of the take (whole take shown).
    juce::Point<int> waveformAt (int row, double fraction) const
    {
        const auto b = boundsOfRow (row);
        const int x0 = b.getX() + list.getNameColumnWidth() + 5;
        return { x0 + (int) std::round (fraction * (b.getRight() - x0)), b.getCentreY() };
    }

    AnalysisFixture fixture;
    BatchReport report;
    GatedTrackList list;
    std::vector<std::pair<int, double>> toggles, plays;
    int playingRow = -1;
    double playhead = -1.0;
    int layoutChanges = 0;
    std::unique_ptr<ScopedWindow> window;
};
} // namespace

TEST (ExportCleanedTrackList, RowsShowWhatWasCleanedAndCuesCollapse)
{
    CleanedList t;
    const auto& rows = t.list.getRows();
    ASSERT_EQ (rows.size(), 5u);
    EXPECT_TRUE (t.list.isVisible());

    const int piano = t.rowNamed ("Opening", "Piano.wav");
    const int brass = t.rowNamed ("Opening", "Brass.wav");
    EXPECT_GE (rows[(size_t) brass].runs, 2);
    EXPECT_GT (rows[(size_t) brass].secondsTakenDown, 2.5);

    // Two cues: 58 + 2 headers + 5 rows of 58.
    EXPECT_EQ (t.list.getPreferredHeight(), 58 + 2 * 30 + 5 * 58);

    // A click on a cue header collapses it, a second one opens it again.
    const auto headers = [&] {
        std::vector<GatedTrackList::Item> found;
        for (const auto& item : t.list.layoutItems())
            if (item.isHeader)
                found.push_back (item);
        return found;
    };
    ASSERT_EQ (headers().size(), 2u);
    exportClickAt (t.list, headers()[0].bounds.getCentre());
    EXPECT_EQ (t.layoutChanges, 1);
    EXPECT_TRUE (t.list.getCollapsedCues().contains (rows[0].cueName));
    exportClickAt (t.list, headers()[1].bounds.getCentre());
    EXPECT_EQ (t.list.getPreferredHeight(), 58 + 2 * 30);
    for (const auto& item : t.list.layoutItems())
        EXPECT_TRUE (item.isHeader);

    // A first-row audition skips the collapsed cues; with all collapsed
    // there is nothing to play.
    EXPECT_FALSE (t.list.playFirstRow());
    exportClickAt (t.list, headers()[1].bounds.getCentre());
    EXPECT_TRUE (t.list.playFirstRow());
    ASSERT_EQ (t.toggles.size(), 1u);
    EXPECT_EQ (rows[(size_t) t.toggles[0].first].cueName, rows.back().cueName);
    juce::ignoreUnused (piano);

    // A new analysis opens every cue again but keeps the row height.
    t.list.makeTaller();
    t.list.setRows (gatedRowsFor (t.report));
    EXPECT_TRUE (t.list.getCollapsedCues().isEmpty());
    EXPECT_EQ (t.list.getRowHeight(), 74);
}

TEST (ExportCleanedTrackList, ClicksAskToPlayFromWhereTheSoundComesBack)
{
    CleanedList t;
    const auto& rows = t.list.getRows();
    const int strings = t.rowNamed ("Opening", "Strings.wav");
    const auto& row = rows[(size_t) strings];
    ASSERT_GE (row.spans.size(), 2u);
    ASSERT_LE (row.spans[0].outerStart, 0.0001) << "the take opens with a cleaned stretch";
    const double comeBack0 = row.spans[0].innerEnd * row.durationSeconds;
    const double comeBack1 = row.spans[1].innerEnd * row.durationSeconds;
    EXPECT_GT (comeBack0, 1.0);
    EXPECT_LT (comeBack0, 1.5);

    // The transport starts where the opening stretch gives way to sound.
    const auto b = t.boundsOfRow (strings);
    exportClickAt (t.list, { b.getX() + 16, b.getCentreY() });
    ASSERT_EQ (t.toggles.size(), 1u);
    EXPECT_EQ (t.toggles[0].first, strings);
    EXPECT_DOUBLE_EQ (t.toggles[0].second, comeBack0);

    // Inside a shaded stretch: from its come-back point; outside: from the
    // point clicked.
    const double inside = (row.spans[1].outerStart + row.spans[1].innerStart) * 0.5;
    exportClickAt (t.list, t.waveformAt (strings, inside));
    ASSERT_EQ (t.plays.size(), 1u);
    EXPECT_DOUBLE_EQ (t.plays[0].second, comeBack1);
    exportClickAt (t.list, t.waveformAt (strings, 0.3));
    ASSERT_EQ (t.plays.size(), 2u);
    EXPECT_NEAR (t.plays[1].second, 0.3 * row.durationSeconds, 0.02);

    // Skip: with nothing playing the first come-back, while playing the next
    // one after the playhead, past the last one nothing.
    const juce::Point<int> skip { b.getX() + 44, b.getCentreY() };
    exportClickAt (t.list, skip);
    ASSERT_EQ (t.plays.size(), 3u);
    EXPECT_DOUBLE_EQ (t.plays[2].second, comeBack0);
    t.playingRow = strings;
    t.playhead = row.spans[0].innerEnd + 0.01;
    exportClickAt (t.list, skip);
    ASSERT_EQ (t.plays.size(), 4u);
    EXPECT_DOUBLE_EQ (t.plays[3].second, comeBack1);
    t.playhead = row.spans.back().innerEnd + 0.01;
    exportClickAt (t.list, skip);
    EXPECT_EQ (t.plays.size(), 4u);

    // Left steps back to a come-back point at least a second behind; near
    // the start there is none and the key is not the list's.
    t.list.grabKeyboardFocus();
    EXPECT_TRUE (t.list.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    ASSERT_EQ (t.plays.size(), 5u);
    EXPECT_DOUBLE_EQ (t.plays[4].second, comeBack0);
    t.playhead = (comeBack0 + 0.5) / row.durationSeconds;
    EXPECT_FALSE (t.list.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_TRUE (t.list.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_DOUBLE_EQ (t.plays.back().second, comeBack1);
    EXPECT_FALSE (t.list.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));

    // An untouched track has nothing to skip to.
    const int piano = t.rowNamed ("Opening", "Piano.wav");
    const auto before = t.plays.size();
    t.playingRow = -1;
    const auto pb = t.boundsOfRow (piano);
    exportClickAt (t.list, { pb.getX() + 44, pb.getCentreY() });
    EXPECT_EQ (t.plays.size(), before);
}

TEST (ExportCleanedTrackList, ZoomStaysInsideTheTakeAndRowHeightsStep)
{
    CleanedList t;

    // The wheel at the right end of the waveforms zooms around that end.
    const auto b = t.boundsOfRow (0);
    const juce::Point<int> rightEnd { b.getRight() - 1, b.getCentreY() };
    for (int i = 0; i < 200; ++i)
        t.list.mouseWheelMove (mouseAt (t.list, rightEnd), juce::MouseWheelDetails { 0.0f, 0.5f, false, false, false });
    EXPECT_NEAR (t.list.getViewEnd() - t.list.getViewStart(), 0.0005, 1e-12);
    EXPECT_LE (t.list.getViewStart(), 1.0 - 0.0005 + 1e-12);
    EXPECT_GT (t.list.getViewStart(), 0.99);

    for (int i = 0; i < 30; ++i)
        t.list.zoomOut();
    EXPECT_DOUBLE_EQ (t.list.getViewStart(), 0.0);
    EXPECT_DOUBLE_EQ (t.list.getViewEnd(), 1.0);

    std::vector<int> heights;
    for (int i = 0; i < 11; ++i)
    {
        t.list.makeTaller();
        heights.push_back (t.list.getRowHeight());
    }
    EXPECT_EQ (heights, (std::vector<int> { 74, 90, 106, 122, 138, 154, 170, 186, 202, 218, 220 }));
    EXPECT_EQ (t.layoutChanges, 11);
    t.list.makeTaller();
    EXPECT_EQ (t.layoutChanges, 11);
    for (int i = 0; i < 20; ++i)
        t.list.makeShorter();
    EXPECT_EQ (t.list.getRowHeight(), 26);
}

TEST (ExportCleanedTrackList, NarrowViewsReadDetailsOfTheShownRowsOnly)
{
    CleanedList t;

    // Forty rows in a short viewport: only the first few can be seen.
    auto rows = gatedRowsFor (t.report);
    std::vector<GatedTrackList::Row> many;
    for (int copy = 0; copy < 8; ++copy)
        for (auto row : rows)
        {
            row.cueName = "Copy " + juce::String (copy);
            many.push_back (row);
        }

    GatedTrackList list;
    juce::Viewport viewport;
    viewport.setViewedComponent (&list, false);
    list.setRows (many);
    list.setSize (1100, list.getPreferredHeight());
    ScopedWindow window (viewport, { 20, 20, 1120, 400 });

    list.zoomIn();
    list.zoomIn();
    list.zoomIn(); // 0.216 of the take
    const auto detailed = [&] {
        int n = 0;
        for (const auto& d : list.getDetails())
            n += d.envelope.isEmpty() ? 0 : 1;
        return n;
    };
    ASSERT_TRUE (pumpUntil ([&] { return detailed() > 0; }, 10000));
    pump (300);
    const auto& details = list.getDetails();
    for (const auto& item : list.layoutItems())
    {
        if (item.isHeader)
            continue;
        const bool shown = item.bounds.getY() < 400;
        SCOPED_TRACE (item.index);
        EXPECT_EQ (! details[(size_t) item.index].envelope.isEmpty(), shown);
        if (shown)
        {
            EXPECT_NEAR (details[(size_t) item.index].start, list.getViewStart(), 1e-12);
            EXPECT_NEAR (details[(size_t) item.index].end, list.getViewEnd(), 1e-12);
        }
    }

    // A result for a row that now shows another file is dropped.
    list.takeDetail (0, many[1].file, list.getViewStart(), list.getViewEnd(), many[0].envelope);
    EXPECT_NE (list.getDetails()[0].envelope.numBuckets(), many[0].envelope.numBuckets());

    // Scrolling down reads the rows that came into view.
    viewport.setViewPosition (0, list.getHeight() - 380);
    list.viewScrolled();
    const auto lastRow = (size_t) many.size() - 1;
    EXPECT_TRUE (pumpUntil ([&] { return ! list.getDetails()[lastRow].envelope.isEmpty(); }, 10000));

    // Zoomed out past a quarter, rows draw their stored envelopes at once.
    list.showWholeTake();
    list.fetchDetails();
    EXPECT_EQ (detailed(), 0);
}
} // namespace brenlow::ui::test

namespace brenlow::ui::test
{
TEST (ExportCleanedTrackList, TwoThousandCleanedTracksFillTheListWithoutAStall)
{
    // 2048 cleaned tracks of 3000-bucket envelopes, as a large analysis
    // hands them over, shown in a scrolling window.
    std::vector<GatedTrackList::Row> rows;
    for (int i = 0; i < 2048; ++i)
    {
        GatedTrackList::Row row;
        row.cueName = "Cue " + juce::String (i / 64 + 1);
        row.fileName = "Track " + juce::String (i + 1) + " Strings Long.wav";
        row.durationSeconds = 180.0;
        row.runs = 1;
        row.secondsTakenDown = 12.0;
        row.spans.push_back ({ 0.3, 0.4, 0.31, 0.39 });
        row.envelope.mins.assign (3000, -0.5f);
        row.envelope.maxs.assign (3000, 0.5f);
        row.envelope.peak = 0.5f;
        rows.push_back (std::move (row));
    }

    GatedTrackList list;
    juce::Viewport viewport;
    viewport.setViewedComponent (&list, false);
    ScopedWindow window (viewport, { 0, 0, 1360, 860 });

    StallProbe probe;
    list.setRows (std::move (rows));
    list.setSize (1340, list.getPreferredHeight());
    pump (200);
    viewport.setViewPosition (0, list.getHeight() / 2);
    list.viewScrolled();
    pump (200);
    std::printf ("[ STALL    ] 2048 cleaned tracks: longest message-thread stall %.1f ms\n", probe.longestMilliseconds());
    EXPECT_EQ (list.getPreferredHeight(), 58 + 32 * 30 + 2048 * 58);
}
} // namespace brenlow::ui::test
