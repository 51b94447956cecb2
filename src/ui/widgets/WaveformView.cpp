/*
 * Draws a min/max envelope of a source as a filled outline in a TimelineView plot, or a loading
 * message with a progress bar, or a placeholder when no envelope is held. paint picks one of
 * these. Loading takes precedence over a held envelope, and the hover, playhead, readout and
 * split-marker layers appear only outside compact mode. drawEnvelope maps each pixel column
 * through the visible range into the data range to choose the buckets it covers. Compact mode
 * shrinks the margin, drops the background, placeholder and overlays, and stops the view taking
 * mouse clicks.
 */
#include "ui/widgets/WaveformView.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
constexpr int plotMargin = 3;
constexpr int compactMargin = 1;
constexpr float cornerRadius = 4.0f;
// The loudest bucket reaches 92 percent of the half height, leaving a gap above and below.
constexpr float fillOfPeak = 0.92f;

juce::Font stateFont (bool compact)
{
    return AppLookAndFeel::bodyFont().withHeight (compact ? 10.0f : 12.0f);
}

// One pixel column of the outline.
struct Column
{
    // x is the column's left edge; top and bottom are y positions, with top the smaller.
    float x, top, bottom;
};

// The bucket at a proportion of the drawn width: through the visible range
// into the source, then into the data range the buckets cover. Negative or
// past the last bucket where the visible range runs beyond the data.
double bucketAt (double p, double dataStart, double dataEnd, double visibleStart, double visibleEnd, int buckets)
{
    const auto dataSpan = dataEnd - dataStart;
    // A data range without positive width, or one that is NaN, maps every proportion to bucket 0.
    if (! (dataSpan > 0.0))
        return 0.0;
    const auto source = visibleStart + p * (visibleEnd - visibleStart);
    // Example: data 0 to 1, visible 0.25 to 0.5, 101 buckets and p 0.5 give source 0.375 and
    // floor(37.5) = bucket 37. A visible range beyond the data gives values below 0 or above
    // buckets - 1.
    return std::floor ((source - dataStart) / dataSpan * (double) (buckets - 1));
}
} // namespace

WaveformView::WaveformView()
    : TimelineView (plotMargin), placeholderText ("Nothing to show"), baseColour (detail::activePalette.accent),
      loadingText ("reading...")
{
}

WaveformView::~WaveformView() = default;

void WaveformView::setEnvelope (const WaveformEnvelope& newEnvelope)
{
    // Always stores and repaints, even for an equal envelope, and leaves the empty state the
    // placeholder belongs to.
    envelope = newEnvelope;
    holdsEnvelope = true;
    repaint();
}

void WaveformView::clearEnvelope()
{
    if (! holdsEnvelope)
        return;
    envelope = {};
    holdsEnvelope = false;
    repaint();
}

void WaveformView::setPlaceholderText (const juce::String& text)
{
    if (placeholderText == text)
        return;
    placeholderText = text;
    // Repaints only when the placeholder could show, which is when no envelope is held.
    if (! holdsEnvelope)
        repaint();
}

void WaveformView::setBaseColour (juce::Colour colour)
{
    if (baseColour == colour)
        return;
    baseColour = colour;
    repaint();
}

void WaveformView::setCompact (bool shouldBeCompact)
{
    compact = shouldBeCompact;
    setPlotMargin (compact ? compactMargin : plotMargin);
    // Compact views take no clicks here; children never do.
    setInterceptsMouseClicks (! compact, false);
    setMouseCursor (compact ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
    repaint();
}

void WaveformView::setLoading (bool shouldShowLoading)
{
    if (loading == shouldShowLoading)
        return;
    loading = shouldShowLoading;
    repaint();
}

void WaveformView::setLoadingText (const juce::String& text)
{
    if (loadingText == text)
        return;
    loadingText = text;
    if (loading)
        repaint();
}

void WaveformView::setLoadingProgress (double fraction)
{
    // Kept as a whole percentage, or -1 for negative or NaN: 0.4567 becomes 45. Updates within the
    // same percent are dropped.
    const auto percent = fraction >= 0.0 ? std::floor (std::min (fraction, 1.0) * 100.0) : -1.0;
    if (std::abs (percent - loadingProgress) < 0.5)
        return;
    loadingProgress = percent;
    if (loading)
        repaint();
}

void WaveformView::drawEnvelope (juce::Graphics& g, juce::Rectangle<float> area, const WaveformEnvelope& envelope,
                                 juce::Colour colour, bool compact, double dataStart, double dataEnd,
                                 double visibleStart, double visibleEnd)
{
    if (area.getWidth() < 2.0f || area.getHeight() < 2.0f)
        return;

    const auto& palette = detail::activePalette;
    // The centre line is snapped down to a whole pixel so that it draws sharp.
    const auto centre = (float) (int) (area.getY() + area.getHeight() / 2.0f);
    g.setColour (palette.outline.withAlpha (0.6f));
    g.fillRect (juce::Rectangle<float> (area.getX(), centre, area.getWidth(), 1.0f));

    const auto buckets = (int) std::min (envelope.mins.size(), envelope.maxs.size());
    // A zero, negative or NaN peak shows "silence" instead of being used as a divisor.
    if (buckets == 0 || ! (envelope.peak > 0.0f))
    {
        g.setColour (palette.textDisabled);
        g.setFont (stateFont (compact));
        g.drawText (buckets == 0 ? "no waveform" : "silence", area, juce::Justification::centred, false);
        return;
    }

    const auto scale = fillOfPeak / envelope.peak;
    const auto halfHeight = area.getHeight() / 2.0f;
    // One column for each whole pixel the area touches, including partly covered edges.
    const auto first = (int) std::floor (area.getX());
    const auto last = (int) std::ceil (area.getRight());

    std::vector<Column> columns;
    columns.reserve ((size_t) std::max (0, last - first));

    for (int i = first; i < last; ++i)
    {
        // a and b are the proportions at the column's left and right edges, so from and to are the
        // first and last buckets it covers.
        const auto a = ((double) i - area.getX()) / area.getWidth();
        const auto b = ((double) i + 1.0 - area.getX()) / area.getWidth();
        const auto from = bucketAt (a, dataStart, dataEnd, visibleStart, visibleEnd, buckets);
        const auto to = bucketAt (b, dataStart, dataEnd, visibleStart, visibleEnd, buckets);
        // Columns wholly outside the data range are skipped, leaving a gap in the outline.
        if (to < 0.0 || from >= (double) buckets)
            continue;

        // Example: an area at x 3, 200 wide, with data and visible 0 to 1 and 1001 buckets. Column
        // 3 runs from proportion 0 to 0.005, so buckets 0 to 5 merge into one maximum and one
        // minimum.
        const auto lowIndex = (int) juce::jlimit (0.0, (double) buckets - 1.0, from);
        const auto highIndex = (int) juce::jlimit ((double) lowIndex, (double) buckets - 1.0, to);
        auto hi = envelope.maxs[(size_t) lowIndex];
        auto lo = envelope.mins[(size_t) lowIndex];
        for (int k = lowIndex + 1; k <= highIndex; ++k)
        {
            hi = std::max (hi, envelope.maxs[(size_t) k]);
            lo = std::min (lo, envelope.mins[(size_t) k]);
        }

        // Screen y grows downward, so the maximum is subtracted from the centre; values past the
        // scaled peak clamp to the half height.
        auto top = centre - juce::jlimit (-1.0f, 1.0f, hi * scale) * halfHeight;
        auto bottom = centre - juce::jlimit (-1.0f, 1.0f, lo * scale) * halfHeight;
        if (bottom - top < 1.0f)
        {
            // Every column shows at least a one-pixel line.
            const auto middle = (top + bottom) / 2.0f;
            top = middle - 0.5f;
            bottom = middle + 0.5f;
        }
        columns.push_back ({ (float) i, top, bottom });
    }

    if (columns.empty())
        return;

    juce::Path outline;
    outline.preallocateSpace ((int) columns.size() * 12 + 8);
    // The top edge runs left to right as flat one-pixel steps, then the bottom edge runs back
    // right to left, closing one polygon for the whole envelope.
    outline.startNewSubPath (columns.front().x, columns.front().top);
    for (const auto& column : columns)
    {
        outline.lineTo (column.x, column.top);
        outline.lineTo (column.x + 1.0f, column.top);
    }
    for (auto column = columns.rbegin(); column != columns.rend(); ++column)
    {
        outline.lineTo (column->x + 1.0f, column->bottom);
        outline.lineTo (column->x, column->bottom);
    }
    outline.closeSubPath();

    // The gradient spans the plot area, not the outline, so quiet parts show only its middle
    // colours.
    g.setGradientFill (juce::ColourGradient::vertical (colour.brighter (0.35f), area.getY(), colour.darker (0.45f),
                                                       area.getBottom()));
    g.fillPath (outline);
}

void WaveformView::paint (juce::Graphics& g)
{
    if (! compact)
    {
        // Compact views draw no background of their own, leaving the parent's showing.
        g.setColour (screenBackground());
        g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerRadius);
    }

    const auto plot = plotArea();
    if (plot.getWidth() < 2 || plot.getHeight() < 2)
        return;

    if (loading)
    {
        paintLoading (g, plot);
        return;
    }

    if (holdsEnvelope)
    {
        drawEnvelope (g, plot.toFloat(), envelope, baseColour, compact, getDataRange().start, getDataRange().end,
                      getVisibleRange().start, getVisibleRange().end);
        if (! compact)
            paintOverlays (g, plot);
        return;
    }

    if (! compact)
    {
        g.setColour (detail::activePalette.textDisabled);
        g.setFont (AppLookAndFeel::bodyFont());
        g.drawText (placeholderText, plot, juce::Justification::centred, false);
    }
}

void WaveformView::paintLoading (juce::Graphics& g, juce::Rectangle<int> plot)
{
    const auto& palette = detail::activePalette;
    g.setFont (stateFont (compact));

    // Compact views and unknown progress (-1) show only the text.
    if (compact || loadingProgress < 0.0)
    {
        g.setColour (palette.textDisabled);
        g.drawText (loadingText, plot, juce::Justification::centred, false);
        return;
    }

    // Example: a 300 by 60 plot gives a 260 by 34 block with a 16-pixel text line, a 6-pixel gap
    // and a 4-pixel bar. A plot 20 high gives height 14, which leaves no gap or bar, so the bar is
    // skipped.
    const auto width = (float) std::max (0, std::min (plot.getWidth() - 16, 260));
    const auto height = (float) std::max (0, std::min (plot.getHeight() - 6, 34));
    const auto block = juce::Rectangle<float> (width, height).withCentre (plot.toFloat().getCentre());

    const auto lineHeight = std::min (16.0f, height);
    const auto gap = std::min (6.0f, height - lineHeight);
    const auto barHeight = std::min (4.0f, height - lineHeight - gap);

    g.setColour (palette.textPrimary);
    g.drawText (loadingText + "   " + juce::String ((int) loadingProgress) + "%", block.withHeight (lineHeight),
                juce::Justification::centred, false);

    if (barHeight <= 0.0f || width <= 0.0f)
        return;
    const juce::Rectangle<float> track (block.getX(), block.getY() + lineHeight + gap, width, barHeight);
    g.setColour (palette.textDisabled.withAlpha (0.25f));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (baseColour);
    // At least 2 pixels wide, so 0 percent still shows a sliver.
    g.fillRoundedRectangle (track.withWidth (std::max (2.0f, width * (float) loadingProgress / 100.0f)), 2.0f);
}

void WaveformView::paintOverlays (juce::Graphics& g, juce::Rectangle<int> plot)
{
    // Layers in order: hover line, shading of the part left of the playhead, playhead bar with a
    // dot at its top, time readout, and the split marker on top.
    drawHoverLine (g, plot);

    if (getPlayheadProportion() >= 0.0)
    {
        const auto x = xForProportion (plot, getPlayheadProportion());
        const auto top = (float) plot.getY();
        const auto height = (float) plot.getHeight();
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillRect (juce::Rectangle<float> ((float) plot.getX(), top, x - (float) plot.getX(), height));
        g.setColour (detail::activePalette.playhead);
        g.fillRect (juce::Rectangle<float> (x - 1.0f, top, 2.0f, height));
        g.fillEllipse (x - 4.0f, top - 1.0f, 8.0f, 8.0f);
    }

    drawTimeReadout (g, plot, detail::activePalette.windowBackground.withAlpha (0.78f));
    drawSplitMarker (g, plot);
}

} // namespace brenlow::ui
