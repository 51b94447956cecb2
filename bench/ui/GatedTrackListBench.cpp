#include "ui/pages/export/GatedTrackList.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using brenlow::ui::GatedTrackList;

// Two hundred cleaned tracks in ten cues, each with the 3000-bucket envelope
// the render stores and three cleaned stretches with fades.
std::vector<GatedTrackList::Row> twoHundredRows()
{
    std::vector<GatedTrackList::Row> rows;
    juce::Random random (200);
    for (int i = 0; i < 200; ++i)
    {
        GatedTrackList::Row row;
        row.cueId = "cue" + juce::String (i / 20);
        row.cueName = "Cue " + juce::String (i / 20 + 1);
        row.fileName = "Track " + juce::String (i + 1) + " Strings Long Hall.wav";
        row.durationSeconds = 240.0;
        row.runs = 3;
        row.secondsTakenDown = 31.5;
        for (int s = 0; s < 3; ++s)
        {
            const double start = 0.1 + 0.3 * s;
            row.spans.push_back ({ start, start + 0.05, start + 0.01, start + 0.04 });
        }
        auto& e = row.envelope;
        for (int b = 0; b < 3000; ++b)
        {
            const auto level = (float) (0.2 + 0.7 * std::abs (std::sin (b * 0.011 + i)) * random.nextFloat());
            e.maxs.push_back (level);
            e.mins.push_back (-level);
            e.peak = std::max (e.peak, level);
        }
        e.sampleRate = 48000.0;
        e.durationSeconds = 240.0;
        e.channels = 2;
        rows.push_back (std::move (row));
    }
    return rows;
}

// One frame of scrolling: the viewport moves by a wheel step and the window
// area it shows (1360 x 860) is painted again.
void BM_GatedTrackList200RowsScrollFrame (benchmark::State& state)
{
    GatedTrackList list;
    list.setRows (twoHundredRows());
    if (state.range (0) != 0)
    {
        list.zoomIn();
        list.zoomIn();
    }
    juce::Viewport viewport;
    viewport.setViewedComponent (&list, false);
    viewport.setBounds (0, 0, 1360, 860);
    list.setSize (1360 - viewport.getScrollBarThickness(), list.getPreferredHeight());

    juce::Image image (juce::Image::ARGB, 1360, 860, true);
    const int maxY = list.getHeight() - 860;
    int y = 0;
    for (auto _ : state)
    {
        y = (y + 120) % maxY;
        viewport.setViewPosition (0, y);
        juce::Graphics g (image);
        viewport.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (700, 400));
    }
    state.SetLabel (state.range (0) != 0 ? "zoomed to 0.36 of the take" : "whole take");
}
BENCHMARK (BM_GatedTrackList200RowsScrollFrame)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The list painted whole, every row, as a check on what the clip saves.
void BM_GatedTrackList200RowsPaintAll (benchmark::State& state)
{
    GatedTrackList list;
    list.setRows (twoHundredRows());
    list.setSize (1360, list.getPreferredHeight());
    juce::Image image (juce::Image::ARGB, 1360, list.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        list.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (700, 400));
    }
}
BENCHMARK (BM_GatedTrackList200RowsPaintAll)->Unit (benchmark::kMillisecond);
} // namespace
