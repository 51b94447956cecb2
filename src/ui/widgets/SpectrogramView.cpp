/*
 * Turns spectrogram data into a cached image and paints it as a timeline view. setData, resized,
 * and a palette change seen in paint each call rebuildImage. rebuildImage renders the whole data
 * through renderImage at the component's size, capped at 2000 x 600. paint then crops the image to
 * the visible time range, stretches it over the plot, and draws the frequency grid and the
 * timeline overlays on top. Rendering maps each image row to one bin on a logarithmic axis and
 * each pixel column to one data column, and turns levels into colours through a precomputed ramp
 * table.
 */
#include "ui/widgets/SpectrogramView.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace brenlow::ui
{
namespace
{
constexpr int plotMargin = 3;
constexpr float cornerRadius = 4.0f;
constexpr int maximumImageWidth = 2000;
constexpr int maximumImageHeight = 600;
// The floor of the frequency axis, so its logarithm stays finite even when bin 0 lies at 0 Hz.
constexpr double lowestShownFrequency = 30.0;

// Where a level 0 ... 1 lies on the colour ramp: which of its four stretches
// (below 0.25, below 0.5, below 0.82, up to 1) and how far along it.
// Without branches, as rendering meets levels in no predictable order.
std::pair<int, float> locateLevel (float level) noexcept
{
    static constexpr float starts[] = { 0.0f, 0.25f, 0.5f, 0.82f };
    static constexpr float widths[] = { 0.25f, 0.25f, 0.32f, 0.18f };
    level = std::min (std::max (level, 0.0f), 1.0f);
    // Counts the thresholds passed. Level 0.6 passes two, giving stretch 2 and proportion (0.6 -
    // 0.5) / 0.32 = 0.3125; level 1 gives stretch 3 and proportion 1.
    const auto stretch = (int) (level >= 0.25f) + (int) (level >= 0.5f) + (int) (level >= 0.82f);
    return { stretch, (level - starts[stretch]) / widths[stretch] };
}

// The colours a level runs through from the floor to full scale, each
// stretch a linear blend between two of them.
class LevelRamp
{
public:
    // Five stops bound the four stretches, and stretch s blends stops s and s + 1. Because
    // locateLevel keeps s at 3 or below, s + 1 stays inside the array.
    LevelRamp (juce::Colour quiet, juce::Colour loud)
        : stops { screenBackground(), quiet, quiet.brighter (0.9f), loud, juce::Colours::white }
    {
    }

    juce::Colour at (float level) const
    {
        const auto [stretch, proportion] = locateLevel (level);
        return stops[stretch].interpolatedWith (stops[stretch + 1], proportion);
    }

    // The ramp as a table for rendering many pixels. A blend of two colours
    // has only 256 steps (interpolatedWith rounds the proportion to 1/255),
    // so each stretch is 256 steps plus its end colour, and a lookup gives
    // exactly the colour `at` computes.
    class Table
    {
    public:
        explicit Table (const LevelRamp& ramp)
        {
            for (int stretch = 0; stretch < 4; ++stretch)
            {
                // Entry k is the blend that rounds to step k (a quarter step
                // below it: exactly 255/255 would give the end colour itself).
                colours[stretch][0] = ramp.stops[stretch];
                // These are the inner blends. A lookup of proportion 0.5 rounds 127.5 to entry
                // 128, which was blended at 127.75 / 255 and so rounds back to step 128.
                for (int step = 1; step < stepsPerStretch - 1; ++step)
                    colours[stretch][step] = ramp.stops[stretch].interpolatedWith (ramp.stops[stretch + 1],
                                                                                    ((float) step - 0.25f) / 255.0f);
                colours[stretch][stepsPerStretch - 1] = ramp.stops[stretch + 1];
            }
        }

        juce::Colour at (float level) const noexcept
        {
            const auto [stretch, proportion] = locateLevel (level);
            // Only a proportion of 1 adds one and reaches entry 256, the end stop; every other
            // proportion lands on an entry from 0 to 255.
            return colours[stretch][juce::roundToInt (proportion * 255.0f) + (int) (proportion >= 1.0f)];
        }

    private:
        static constexpr int stepsPerStretch = 257;
        juce::Colour colours[4][stepsPerStretch];
    };

private:
    juce::Colour stops[5];
};

// The values must cover columns * bins, because rendering reads index column * bins + bin without
// any bounds check.
bool holdsValues (const SpectrogramData& data)
{
    return data.columns > 0 && data.bins > 0 && data.fftSize > 0 && data.sampleRate > 0.0
           && data.values.size() >= (size_t) data.columns * (size_t) data.bins;
}

// The lowest and highest frequency shown, the bottom and top of the image.
struct FrequencyAxis
{
    // Making high at least twice low keeps the log span positive, even when half the sample rate
    // is at or below the 30 Hz floor.
    explicit FrequencyAxis (const SpectrogramData& data)
        : low (std::max (data.frequencyForBin (0), lowestShownFrequency)),
          high (std::max (data.sampleRate / 2.0, 2.0 * low)),
          logLow (std::log (low)),
          logHigh (std::log (high))
    {
    }

    // Row 0 is the top. An image one row high shows the lowest frequency.
    double frequencyForRow (int row, int rows) const
    {
        // Interpolates in log frequency. For 30 Hz to 22050 Hz over 600 rows, row 299 gives
        // fromBottom 0.5008, which is about 818 Hz.
        const auto fromBottom = rows > 1 ? 1.0 - (double) row / (double) (rows - 1) : 0.0;
        return std::exp (logLow + fromBottom * (logHigh - logLow));
    }

    double low, high, logLow, logHigh;
};

// Truncates toward zero: 100 gives "100", 1000 gives "1k" and 10000 gives "10k".
juce::String gridLabel (double hz)
{
    return hz < 1000.0 ? juce::String ((int) hz) : juce::String ((int) (hz / 1000.0)) + "k";
}
} // namespace

SpectrogramView::SpectrogramView() : TimelineView (plotMargin)
{
}

SpectrogramView::~SpectrogramView() = default;

// Renders at the current size, so a component still at zero size keeps a null image until it is
// resized.
void SpectrogramView::setData (SpectrogramData newData)
{
    data = std::move (newData);
    loading = false;
    rebuildImage();
    repaint();
}

void SpectrogramView::clearData()
{
    data = {};
    image = {};
    repaint();
}

void SpectrogramView::setLoading (bool shouldShowLoading)
{
    if (loading == shouldShowLoading)
        return;
    loading = shouldShowLoading;
    repaint();
}

// Blends directly from a fresh ramp on each call; the table in renderImage reproduces these same
// colours.
juce::Colour SpectrogramView::colourForLevel (float level)
{
    return LevelRamp (detail::activePalette.spectrogram, detail::activePalette.spectrogramPeak).at (level);
}

juce::Image SpectrogramView::renderImage (const SpectrogramData& data, int width, int height)
{
    if (! holdsValues (data) || width <= 0 || height <= 0)
        return {};

    const LevelRamp::Table ramp (LevelRamp (detail::activePalette.spectrogram, detail::activePalette.spectrogramPeak));
    const FrequencyAxis axis (data);
    const auto floor = data.floorDb;
    // Levels run from floorDb (level 0) to 0 (level 1). With floor -90, a value of -45 gives 0.5,
    // which is the start of the third stretch.
    const auto range = 0.0f - floor;

    std::vector<int> binOfRow ((size_t) height);
    for (int y = 0; y < height; ++y)
    {
        // Picks the nearest bin to the row's frequency. With fftSize 2048 at 44100 Hz, 30 Hz falls
        // at 1.39, so bin 1; anything past the last bin clamps to bins - 1.
        const auto bin = std::lround ((double) data.fftSize * axis.frequencyForRow (y, height) / data.sampleRate);
        binOfRow[(size_t) y] = (int) juce::jlimit (0L, (long) data.bins - 1, bin);
    }

    std::vector<int> columnOfX ((size_t) width);
    // Each pixel column samples one data column, computed in 64 bits so that columns * x cannot
    // overflow. 500 columns over 1000 pixels give two pixels per column; with more columns than
    // pixels, some columns are skipped.
    for (int x = 0; x < width; ++x)
        columnOfX[(size_t) x] = juce::jlimit (0, data.columns - 1, (int) ((juce::int64) data.columns * x / width));

    // The image is not cleared, because every pixel is written below, either by the strip loop or
    // by a row copy.
    juce::Image result (juce::Image::RGB, width, height, false);
    juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

    // In strips of a few columns, so that the values each strip reads (one
    // run of bins per column) stay in the cache from row to row.
    constexpr int stripWidth = 32;
    for (int stripStart = 0; stripStart < width; stripStart += stripWidth)
    {
        const auto stripEnd = std::min (width, stripStart + stripWidth);
        const auto stripBytes = (size_t) (stripEnd - stripStart) * (size_t) pixels.pixelStride;

        for (int y = 0; y < height; ++y)
        {
            auto* line = pixels.getLinePointer (y) + stripStart * pixels.pixelStride;
            const auto bin = binOfRow[(size_t) y];

            // Neighbouring rows of the low frequencies often show the same bin.
            if (y > 0 && bin == binOfRow[(size_t) y - 1])
            {
                // The row above in this strip is already filled, since rows run top to bottom
                // within each strip.
                std::memcpy (line, pixels.getLinePointer (y - 1) + stripStart * pixels.pixelStride, stripBytes);
                continue;
            }

            // Neighbouring pixels that show the same column reuse its colour instead of reading
            // and converting the value again.
            int previousColumn = -1;
            juce::Colour colour;
            for (int x = stripStart; x < stripEnd; ++x, line += pixels.pixelStride)
            {
                const auto column = columnOfX[(size_t) x];
                if (column != previousColumn)
                {
                    const auto value = data.values[(size_t) column * (size_t) data.bins + (size_t) bin];
                    // When floorDb is 0 or higher, the range is not positive, and each value
                    // becomes 0 or 1 depending on whether it reaches the floor.
                    colour = ramp.at (range > 0.0f ? (value - floor) / range : (value >= floor ? 1.0f : 0.0f));
                    previousColumn = column;
                }
                reinterpret_cast<juce::PixelRGB*> (line)->setARGB (255, colour.getRed(), colour.getGreen(),
                                                                   colour.getBlue());
            }
        }
    }
    return result;
}

void SpectrogramView::rebuildImage()
{
    const auto& palette = detail::activePalette;
    imageQuiet = palette.spectrogram;
    imageLoud = palette.spectrogramPeak;
    image = renderImage (data, std::min (getWidth(), maximumImageWidth), std::min (getHeight(), maximumImageHeight));
}

void SpectrogramView::resized()
{
    rebuildImage();
}

void SpectrogramView::paint (juce::Graphics& g)
{
    const auto& palette = detail::activePalette;
    const auto bounds = getLocalBounds();
    g.setColour (screenBackground());
    g.fillRoundedRectangle (bounds.toFloat(), cornerRadius);

    // The loading text takes precedence over an existing image; without an image, the no-file text
    // is shown.
    if (loading || ! image.isValid())
    {
        g.setColour (palette.textDisabled);
        g.setFont (AppLookAndFeel::bodyFont());
        g.drawText (loading ? "analysing..." : "No file selected", bounds, juce::Justification::centred, false);
        return;
    }

    // This check runs only when an image exists.
    if (palette.spectrogram != imageQuiet || palette.spectrogramPeak != imageLoud)
        rebuildImage();

    const auto plot = plotArea();
    const auto& dataRange = getDataRange();
    const auto dataSpan = dataRange.end - dataRange.start;
    // a and b are the ends of the visible range as proportions of the data range. With a
    // 1000-pixel image and the second half visible, sourceX is 500 and sourceWidth is 500.
    const auto a = juce::jlimit (0.0, 1.0, (getVisibleRange().start - dataRange.start) / dataSpan);
    const auto b = juce::jlimit (0.0, 1.0, (getVisibleRange().end - dataRange.start) / dataSpan);
    const auto imageWidth = image.getWidth();
    const auto sourceX = (int) std::floor (imageWidth * a);
    // At least one pixel wide so that a deep zoom still shows a column, but never past the right
    // edge; when a is 1 the width is 0 and nothing is drawn.
    const auto sourceWidth = std::min (std::max ((int) std::ceil (imageWidth * (b - a)), 1), imageWidth - sourceX);
    if (sourceWidth > 0 && ! plot.isEmpty())
        g.drawImage (image, plot.getX(), plot.getY(), plot.getWidth(), plot.getHeight(), sourceX, 0, sourceWidth,
                     image.getHeight());

    // Drawn over the image, with the outline drawn last on top of everything.
    paintFrequencyGrid (g, plot);
    paintOverlays (g, plot);

    g.setColour (palette.subtleOutline);
    g.drawRoundedRectangle (bounds.toFloat().reduced (0.5f), cornerRadius, 1.0f);
}

void SpectrogramView::paintFrequencyGrid (juce::Graphics& g, juce::Rectangle<int> plot)
{
    const FrequencyAxis axis (data);
    const auto span = axis.logHigh - axis.logLow;
    g.setFont (AppLookAndFeel::tinyFont());
    for (const auto hz : { 100.0, 1000.0, 10000.0 })
    {
        // Lines appear only strictly between the axis bottom and half the sample rate. With a 30
        // Hz floor at 44100 Hz, all three lines show.
        if (! (hz > axis.low && hz < data.sampleRate / 2.0))
            continue;
        // Uses the same log mapping as the image rows: from 30 Hz to 22050 Hz, 1000 Hz sits 53% of
        // the way up the plot.
        const auto y = (float) (plot.getBottom() - (std::log (hz) - axis.logLow) / span * plot.getHeight());
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.fillRect (juce::Rectangle<float> ((float) plot.getX(), y, (float) plot.getWidth(), 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        g.drawText (gridLabel (hz), juce::Rectangle<float> ((float) plot.getX() + 4.0f, y - 12.0f, 40.0f, 12.0f),
                    juce::Justification::centredLeft, false);
    }
}

void SpectrogramView::paintOverlays (juce::Graphics& g, juce::Rectangle<int> plot)
{
    drawHoverLine (g, plot);

    // Drawn only for a non-negative proportion, as a bar 2 pixels wide centred on its x.
    if (getPlayheadProportion() >= 0.0)
    {
        g.setColour (detail::activePalette.accent);
        g.fillRect (juce::Rectangle<float> (xForProportion (plot, getPlayheadProportion()) - 1.0f, (float) plot.getY(),
                                            2.0f, (float) plot.getHeight()));
    }

    drawTimeReadout (g, plot, screenBackground().withAlpha (0.78f));
    drawSplitMarker (g, plot);
}

} // namespace brenlow::ui
