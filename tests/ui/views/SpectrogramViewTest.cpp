#include "ViewsTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/widgets/SpectrogramView.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
using test::pump;

const auto black = juce::Colour (0xff000000);
const auto white = juce::Colour (0xffffffff);

// 406 x 126: the plot is 400 x 120 at (3, 3).
constexpr int viewWidth = 406;
constexpr int viewHeight = 126;
const juce::Rectangle<int> plot (3, 3, 400, 120);

// Full scale in the listed bins, the floor everywhere else.
SpectrogramData loudBins (double sampleRate, int fftSize, std::initializer_list<int> bins, int columns = 20)
{
    const std::vector<int> loud (bins);
    return test::spectrogramOf (columns, fftSize, sampleRate, [&] (int, int bin) {
        return std::find (loud.begin(), loud.end(), bin) != loud.end() ? 0.0f : -90.0f;
    });
}

// Four columns at the floor, a quarter, half and full scale, alike in every bin.
SpectrogramData fourLevels()
{
    return test::spectrogramOf (4, 1024, 48000.0, [] (int column, int) { return -90.0f + 30.0f * (float) column; });
}

bool holdsText (const juce::Image& image, const juce::String& text, juce::Rectangle<int> area)
{
    return test::holdsImageAt (image,
                               test::textAsDrawn (text, AppLookAndFeel::bodyFont(), defaultPalette().textDisabled,
                                                  screenBackground(), area),
                               area.getPosition());
}

// The rows of an image column where a light horizontal line crosses a dark
// picture, one entry per line (an anti-aliased line may cover two rows).
std::vector<int> lightLines (const juce::Image& image, int x, int top, int bottom)
{
    std::vector<int> lines;
    bool inLine = false;
    for (int y = top; y < bottom; ++y)
    {
        const auto light = image.getPixelAt (x, y).getBrightness() > 0.05f;
        if (light && ! inLine)
            lines.push_back (y);
        inLine = light;
    }
    return lines;
}

TEST (SpectrogramColours, RampRunsFromBlackThroughThePaletteToWhite)
{
    test::ScopedDefaultPalette restore;
    const auto& palette = defaultPalette();
    struct Case
    {
        float level;
        juce::Colour expected;
    };
    const Case cases[] = {
        { 0.0f, black },
        { -1.0f, black },
        { 0.125f, black.interpolatedWith (palette.spectrogram, 0.5f) },
        { 0.25f, palette.spectrogram },
        { 0.375f, palette.spectrogram.interpolatedWith (palette.spectrogram.brighter (0.9f), 0.5f) },
        { 0.5f, palette.spectrogram.brighter (0.9f) },
        { 0.66f, palette.spectrogram.brighter (0.9f).interpolatedWith (palette.spectrogramPeak, 0.5f) },
        { 0.82f, palette.spectrogramPeak },
        { 0.91f, palette.spectrogramPeak.interpolatedWith (white, 0.5f) },
        { 1.0f, white },
        { 7.0f, white },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (test::coloursNear (SpectrogramView::colourForLevel (c.level), c.expected, 1)) << c.level;

    auto changed = palette;
    changed.spectrogram = juce::Colour (0xff802020);
    changed.spectrogramPeak = juce::Colour (0xffe0e020);
    applyPalette (changed);
    EXPECT_EQ (SpectrogramView::colourForLevel (0.25f), juce::Colour (0xff802020));
    EXPECT_EQ (SpectrogramView::colourForLevel (0.82f), juce::Colour (0xffe0e020));
}

TEST (SpectrogramImage, LogarithmicAxisFromThirtyHertzToHalfTheRate)
{
    test::ScopedDefaultPalette restore;
    // 48 kHz, FFT 4096: the first bin's centre (5.9 Hz) is raised to 30 Hz,
    // which is bin 3; the top row is 24 kHz, beyond the last bin (2047).
    const auto bottom = SpectrogramView::renderImage (loudBins (48000.0, 4096, { 3 }), 50, 600);
    const auto top = SpectrogramView::renderImage (loudBins (48000.0, 4096, { 2047 }), 50, 600);
    ASSERT_TRUE (bottom.isValid());
    EXPECT_EQ (bottom.getFormat(), juce::Image::RGB);
    EXPECT_EQ (bottom.getBounds(), juce::Rectangle<int> (50, 600));
    for (int x : { 0, 25, 49 })
    {
        EXPECT_EQ (bottom.getPixelAt (x, 599), white) << x;
        EXPECT_EQ (bottom.getPixelAt (x, 300), black) << x;
        EXPECT_EQ (bottom.getPixelAt (x, 0), black) << x;
        EXPECT_EQ (top.getPixelAt (x, 0), white) << x;
        EXPECT_EQ (top.getPixelAt (x, 300), black) << x;
        EXPECT_EQ (top.getPixelAt (x, 599), black) << x;
    }

    // 1 kHz lies at (1 - ln(1000/30) / ln(24000/30)) of the height from the top
    // (row 284.8 of 599): bin 85 (996 Hz) shows there and nowhere far from it.
    const auto kilohertz = SpectrogramView::renderImage (loudBins (48000.0, 4096, { 85 }), 10, 600);
    const auto rows = lightLines (kilohertz, 5, 0, 600);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_NEAR (rows[0], 285, 1);
}

TEST (SpectrogramImage, ImageOneRowHighShowsTheLowestFrequency)
{
    test::ScopedDefaultPalette restore;
    const auto low = SpectrogramView::renderImage (loudBins (48000.0, 4096, { 3 }), 10, 1);
    const auto high = SpectrogramView::renderImage (loudBins (48000.0, 4096, { 2047 }), 10, 1);
    ASSERT_TRUE (low.isValid());
    EXPECT_EQ (low.getPixelAt (4, 0), white);
    EXPECT_EQ (high.getPixelAt (4, 0), black);
}

TEST (SpectrogramImage, ColumnsSpreadOverTheWidthAndLevelsFollowTheFloor)
{
    test::ScopedDefaultPalette restore;
    const auto image = SpectrogramView::renderImage (fourLevels(), 8, 20);
    const juce::Colour expected[] = { SpectrogramView::colourForLevel (0.0f), SpectrogramView::colourForLevel (1.0f / 3.0f),
                                      SpectrogramView::colourForLevel (2.0f / 3.0f), white };
    for (int x = 0; x < 8; ++x)
        for (int y : { 0, 10, 19 })
            EXPECT_TRUE (test::coloursNear (image.getPixelAt (x, y), expected[x / 2], 1)) << x << ", " << y;

    // A floor other than -90: level = (value - floor) / -floor.
    auto data = test::spectrogramOf (1, 256, 8000.0, [] (int, int) { return -30.0f; });
    data.floorDb = -60.0f;
    EXPECT_TRUE (test::coloursNear (SpectrogramView::renderImage (data, 2, 2).getPixelAt (0, 0),
                                    SpectrogramView::colourForLevel (0.5f), 1));

    // More columns than pixels: each pixel takes the column at its left edge.
    const auto narrow = SpectrogramView::renderImage (fourLevels(), 2, 5);
    EXPECT_TRUE (test::coloursNear (narrow.getPixelAt (0, 2), expected[0], 1));
    EXPECT_TRUE (test::coloursNear (narrow.getPixelAt (1, 2), expected[2], 1));
}

TEST (SpectrogramImage, EveryPixelTakesExactlyTheColourOfItsLevel)
{
    test::ScopedDefaultPalette restore;
    auto palette = defaultPalette();
    palette.spectrogram = juce::Colour (0xff3a7f21); // a ramp with steps in every channel
    applyPalette (palette);

    // One column per pixel and one bin per row position: 0 ... 255 x 1 image
    // rows, each cell a different level, the stretches' ends among them.
    juce::Random random (7);
    std::vector<float> levels;
    for (int i = 0; i < 4000; ++i)
        levels.push_back (random.nextFloat());
    for (float edge : { 0.0f, 0.25f, 0.5f, 0.82f, 1.0f, 0.2499999f, 0.8199999f, 0.9999999f, 1.0f / 510.0f })
        levels.push_back (edge);
    const auto data = test::spectrogramOf ((int) levels.size(), 64, 48000.0, [&] (int column, int) {
        return -90.0f + 90.0f * levels[(size_t) column];
    });
    const auto image = SpectrogramView::renderImage (data, (int) levels.size(), 1);
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const auto level = (data.values[i * (size_t) data.bins] + 90.0f) / 90.0f;
        ASSERT_EQ (image.getPixelAt ((int) i, 0), SpectrogramView::colourForLevel (level)) << level;
    }
}

TEST (SpectrogramImage, NothingToRenderGivesNoImage)
{
    auto unusable = fourLevels();
    unusable.values.resize (5); // fewer values than columns x bins
    auto noRate = fourLevels();
    noRate.sampleRate = 0.0;
    for (const auto* data : { &unusable, &noRate })
        EXPECT_FALSE (SpectrogramView::renderImage (*data, 100, 100).isValid());
    EXPECT_FALSE (SpectrogramView::renderImage ({}, 100, 100).isValid());
    EXPECT_FALSE (SpectrogramView::renderImage (fourLevels(), 0, 100).isValid());
    EXPECT_FALSE (SpectrogramView::renderImage (fourLevels(), 100, -1).isValid());
}

TEST (SpectrogramView, ImageFollowsTheViewSizeUpToTwoThousandBySixHundred)
{
    test::ScopedDefaultPalette restore;
    SpectrogramView view;
    view.setSize (300, 100);
    EXPECT_FALSE (view.getImage().isValid());
    view.setData (fourLevels());
    EXPECT_EQ (view.getImage().getBounds(), juce::Rectangle<int> (300, 100));

    view.setSize (3000, 700);
    EXPECT_EQ (view.getImage().getBounds(), juce::Rectangle<int> (2000, 600));

    // Stretched over the whole plot: the last quarter (white) reaches the plot's right edge.
    const auto image = test::snapshot (view);
    EXPECT_EQ (image.getPixelAt (2995, 350), white);
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (1900, 350), SpectrogramView::colourForLevel (2.0f / 3.0f), 1));

    view.clearData();
    EXPECT_FALSE (view.getImage().isValid());
    EXPECT_EQ (view.getData().floorDb, -90.0f);
    EXPECT_EQ (view.getData().columns, 0);
}

TEST (SpectrogramView, ZoomCropsTheImageWithoutRenderingAgain)
{
    test::ScopedDefaultPalette restore;
    SpectrogramView view;
    view.setSize (viewWidth, viewHeight);
    view.setData (fourLevels());
    const auto rendered = view.getImage();

    // The third quarter of the data (half scale) fills the whole plot.
    view.setVisibleRange (0.5, 0.75);
    EXPECT_TRUE (view.getImage() == rendered); // the same pixels, not a new image
    const auto image = test::snapshot (view);
    const auto third = SpectrogramView::colourForLevel (2.0f / 3.0f);
    for (int x = plot.getX(); x < plot.getRight(); x += 9)
        EXPECT_TRUE (test::coloursNear (image.getPixelAt (x, 40), third, 2)) << x;

    // Data covering only the first half of the file, the whole file visible:
    // the image is shown whole across the plot.
    view.setDataRange (0.0, 0.5);
    view.setVisibleRange (0.0, 1.0);
    const auto whole = test::snapshot (view);
    EXPECT_TRUE (test::coloursNear (whole.getPixelAt (plot.getX() + 5, 40), black, 2));
    EXPECT_EQ (whole.getPixelAt (plot.getRight() - 5, 40), white);
}

TEST (SpectrogramView, FrequencyGridSkipsLinesAtOrAboveHalfTheRate)
{
    test::ScopedDefaultPalette restore;
    SpectrogramView view;
    view.setSize (viewWidth, viewHeight);

    // Silence at 48 kHz: lines at 100 Hz, 1k and 10k, each labelled at the left.
    view.setData (loudBins (48000.0, 4096, {}));
    auto image = test::snapshot (view);
    auto lines = lightLines (image, 300, plot.getY() + 1, plot.getBottom());
    ASSERT_EQ (lines.size(), 3u);
    const auto rowFor = [] (double hz, double high) {
        return plot.getBottom() - std::log (hz / 30.0) / std::log (high / 30.0) * plot.getHeight();
    };
    EXPECT_NEAR (lines[0], rowFor (10000.0, 24000.0), 1.0);
    EXPECT_NEAR (lines[1], rowFor (1000.0, 24000.0), 1.0);
    EXPECT_NEAR (lines[2], rowFor (100.0, 24000.0), 1.0);
    for (const auto y : lines)
    {
        EXPECT_TRUE (test::anyDifferent (image, { plot.getX() + 4, y - 11, 20, 10 }, black, 40)) << y; // a label
        EXPECT_FALSE (test::anyDifferent (image, { 200, y - 11, 100, 10 }, black, 5)) << y;
    }

    // At 8 kHz the 10k line is left out (it is not below 4 kHz).
    view.setData (loudBins (8000.0, 1024, {}));
    image = test::snapshot (view);
    lines = lightLines (image, 300, plot.getY() + 1, plot.getBottom());
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_NEAR (lines[0], rowFor (1000.0, 4000.0), 1.0);
}

TEST (SpectrogramView, StateTextsAndLoading)
{
    test::ScopedDefaultPalette restore;
    const auto bounds = juce::Rectangle<int> (viewWidth, viewHeight);
    SpectrogramView view;
    view.setSize (viewWidth, viewHeight);
    EXPECT_TRUE (holdsText (test::snapshot (view), "No file selected", bounds));

    view.setLoading (true);
    EXPECT_TRUE (holdsText (test::snapshot (view), "analysing...", bounds));

    // Clearing keeps the loading state; data end it.
    view.clearData();
    EXPECT_TRUE (view.isLoading());
    view.setData (fourLevels());
    EXPECT_FALSE (view.isLoading());
    EXPECT_FALSE (holdsText (test::snapshot (view), "analysing...", bounds));

    // Loading again hides the image until new data arrive.
    view.setLoading (true);
    EXPECT_TRUE (holdsText (test::snapshot (view), "analysing...", bounds));
    view.setLoading (false);
    view.clearData();
    EXPECT_TRUE (holdsText (test::snapshot (view), "No file selected", bounds));
}

TEST (SpectrogramView, PlayheadSplitMarkerAndBorder)
{
    test::ScopedDefaultPalette restore;
    const auto& palette = defaultPalette();
    SpectrogramView view;
    view.setSize (viewWidth, viewHeight);
    view.setData (loudBins (48000.0, 1024, {}));
    view.setPlayheadProportion (0.5);
    view.setSplitMarker (0.25);
    const auto image = test::snapshot (view);

    EXPECT_EQ (image.getPixelAt (202, 90), palette.accent);
    EXPECT_EQ (image.getPixelAt (203, 90), palette.accent);
    EXPECT_EQ (image.getPixelAt (205, 90), black);
    EXPECT_EQ (image.getPixelAt (103, 90), palette.warning);
    EXPECT_EQ (image.getPixelAt (99, plot.getY()), palette.warning); // the top cap
    EXPECT_EQ (image.getPixelAt (107, plot.getBottom() - 1), palette.warning);
    EXPECT_TRUE (test::coloursNear (image.getPixelAt (200, 0), palette.subtleOutline, 30)); // the border

    // Without an image there is no border.
    view.clearData();
    EXPECT_TRUE (test::coloursNear (test::snapshot (view).getPixelAt (200, 0), black, 0));
}

TEST (SpectrogramView, PaletteChangeRecoloursTheImage)
{
    test::ScopedDefaultPalette restore;
    SpectrogramView view;
    view.setData (fourLevels());
    test::ScopedWindow shown (view, { 100, 100, viewWidth, viewHeight });
    const auto quarter = juce::Point<int> (plot.getX() + 150, 40);
    const auto before = test::snapshot (view).getPixelAt (quarter.x, quarter.y);
    EXPECT_TRUE (test::coloursNear (before, SpectrogramView::colourForLevel (1.0f / 3.0f), 2));

    auto palette = defaultPalette();
    palette.spectrogram = juce::Colour (0xffa02040);
    applyPalette (palette);
    pump();
    const auto after = test::snapshot (view).getPixelAt (quarter.x, quarter.y);
    EXPECT_TRUE (test::coloursNear (after, SpectrogramView::colourForLevel (1.0f / 3.0f), 2));
    EXPECT_FALSE (test::coloursNear (after, before, 20));
}

} // namespace
} // namespace brenlow::ui
