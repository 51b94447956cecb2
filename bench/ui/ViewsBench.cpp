#include "ui/widgets/SpectrogramView.h"
#include "ui/widgets/WaveformView.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using brenlow::ui::SpectrogramView;
using brenlow::ui::WaveformView;

// Order-12 data (FFT 4096, 2048 bins) over 2000 columns, one per image
// column, with levels that change from cell to cell so that no neighbouring
// pixels can share a colour.
const brenlow::SpectrogramData& orderTwelveData()
{
    static const auto data = [] {
        brenlow::SpectrogramData d;
        d.columns = 2000;
        d.bins = 2048;
        d.fftSize = 4096;
        d.sampleRate = 48000.0;
        d.durationSeconds = 300.0;
        d.values.resize ((size_t) d.columns * (size_t) d.bins);
        juce::Random random (12);
        for (auto& value : d.values)
            value = -90.0f * random.nextFloat();
        return d;
    }();
    return data;
}

// A 2000-bucket envelope of five minutes of music-like level changes.
const brenlow::WaveformEnvelope& twoThousandBuckets()
{
    static const auto envelope = [] {
        brenlow::WaveformEnvelope e;
        juce::Random random (2000);
        for (int i = 0; i < 2000; ++i)
        {
            const auto level = (float) (0.25 + 0.7 * std::abs (std::sin (i * 0.013)) * random.nextFloat());
            e.maxs.push_back (level);
            e.mins.push_back (-level * (0.8f + 0.2f * random.nextFloat()));
            e.peak = std::max (e.peak, level);
        }
        e.sampleRate = 48000.0;
        e.durationSeconds = 300.0;
        e.channels = 2;
        return e;
    }();
    return envelope;
}

// The largest image the view renders, from data of its size.
void BM_SpectrogramImage2000x600 (benchmark::State& state)
{
    const auto& data = orderTwelveData();
    for (auto _ : state)
    {
        auto image = SpectrogramView::renderImage (data, 2000, 600);
        benchmark::DoNotOptimize (image);
    }
    state.SetItemsProcessed (state.iterations() * 2000 * 600);
}
BENCHMARK (BM_SpectrogramImage2000x600)->Unit (benchmark::kMillisecond);

// One whole repaint of a 2000-pixel-wide waveform view showing a
// 2000-bucket envelope with playhead, split marker and hover line: what a
// 60 Hz playhead update costs.
void BM_WaveformViewPaint2000 (benchmark::State& state)
{
    WaveformView view;
    view.setBounds (0, 0, 2006, 300);
    view.setEnvelope (twoThousandBuckets());
    view.setSourceLengthSeconds (300.0);
    view.setSplitMarker (0.6);
    view.setHoverProportion (0.3);
    juce::Image canvas (juce::Image::ARGB, 2006, 300, true);

    int frame = 0;
    for (auto _ : state)
    {
        view.setPlayheadProportion ((frame++ % 600) / 600.0);
        juce::Graphics g (canvas);
        view.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_WaveformViewPaint2000)->Unit (benchmark::kMillisecond);

// The same envelope through the shared renderer alone, zoomed to a tenth of
// the file and compact in a 240 x 28 table cell.
void BM_WaveformDrawEnvelope (benchmark::State& state)
{
    const auto zoomed = state.range (0) == 1;
    const auto width = zoomed ? 2000 : 240;
    const auto height = zoomed ? 300 : 28;
    juce::Image canvas (juce::Image::ARGB, width, height, true);
    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        WaveformView::drawEnvelope (g, canvas.getBounds().toFloat(), twoThousandBuckets(), juce::Colours::orange,
                                    ! zoomed, 0.0, 1.0, zoomed ? 0.45 : 0.0, zoomed ? 0.55 : 1.0);
    }
}
BENCHMARK (BM_WaveformDrawEnvelope)->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);

} // namespace
