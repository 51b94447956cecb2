#include "ViewsTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"
#include "ui/widgets/WaveformView.h"

namespace brenlow::ui
{
namespace
{
const auto red = juce::Colour (0xffff0000);
const auto black = juce::Colour (0xff000000);

// The outline drawn in red over black: its pixels are much redder than the
// grey centre line and the background.
bool isWaveform (juce::Colour pixel)
{
    return pixel.getRed() - pixel.getGreen() > 40;
}

int waveformPixelsInColumn (const juce::Image& image, int x)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        if (isWaveform (image.getPixelAt (x, y)))
            ++count;
    return count;
}

struct Ranges
{
    double dataStart = 0.0, dataEnd = 1.0, visibleStart = 0.0, visibleEnd = 1.0;
};

juce::Image drawn (const WaveformEnvelope& envelope, juce::Rectangle<float> area, Ranges ranges = {},
                   bool compact = false, juce::Point<int> size = { 100, 100 })
{
    juce::Image image (juce::Image::RGB, size.x, size.y, true);
    juce::Graphics g (image);
    g.fillAll (black);
    WaveformView::drawEnvelope (g, area, envelope, red, compact, ranges.dataStart, ranges.dataEnd,
                                ranges.visibleStart, ranges.visibleEnd);
    return image;
}

// Black with the centre line and a state text as the renderer draws them.
juce::Image stateTextOverCentreLine (const juce::String& text, float fontHeight, juce::Rectangle<float> area)
{
    juce::Image image (juce::Image::RGB, 100, 100, true);
    juce::Graphics g (image);
    g.fillAll (black);
    g.setColour (defaultPalette().outline.withAlpha (0.6f));
    g.fillRect (juce::Rectangle<float> (area.getX(), (float) (int) area.getCentreY(), area.getWidth(), 1.0f));
    g.setColour (defaultPalette().textDisabled);
    g.setFont (AppLookAndFeel::bodyFont().withHeight (fontHeight));
    g.drawText (text, area, juce::Justification::centred, false);
    return image;
}

// 400 buckets at 0.1 with the second quarter (buckets 100 ... 199) at full scale.
WaveformEnvelope loudSecondQuarter()
{
    std::vector<float> levels (400, 0.1f);
    std::fill (levels.begin() + 100, levels.begin() + 200, 1.0f);
    return test::symmetricEnvelope (levels);
}

TEST (WaveformDrawing, StateTextsWhenThereIsNothingToDraw)
{
    test::ScopedDefaultPalette restore;
    const juce::Rectangle<float> area (0, 0, 100, 100);
    const auto silence = test::symmetricEnvelope (std::vector<float> (50, 0.0f));
    const WaveformEnvelope noBuckets;

    struct Case
    {
        const WaveformEnvelope* envelope;
        bool compact;
        const char* text;
        float fontHeight;
    };
    for (const auto& c : { Case { &noBuckets, false, "no waveform", 12.0f }, Case { &noBuckets, true, "no waveform", 10.0f },
                           Case { &silence, false, "silence", 12.0f }, Case { &silence, true, "silence", 10.0f } })
    {
        const auto image = drawn (*c.envelope, area, {}, c.compact);
        EXPECT_TRUE (test::holdsImageAt (image, stateTextOverCentreLine (c.text, c.fontHeight, area), {}))
            << c.text << (c.compact ? " compact" : "");
    }
    // The two texts really differ, so the comparison above tells them apart.
    EXPECT_FALSE (test::holdsImageAt (drawn (noBuckets, area), stateTextOverCentreLine ("silence", 12.0f, area), {}));
}

TEST (WaveformDrawing, AreaBelowTwoPixelsDrawsNothing)
{
    const auto envelope = test::symmetricEnvelope (std::vector<float> (100, 1.0f));
    for (const auto area : { juce::Rectangle<float> (10, 10, 1.5f, 50), juce::Rectangle<float> (10, 10, 50, 1.9f) })
    {
        const auto image = drawn (envelope, area);
        EXPECT_FALSE (test::anyDifferent (image, image.getBounds(), black, 0)) << area.toString();
    }
}

TEST (WaveformDrawing, FullScaleFillsTheAreaLessTheHeadroomAroundTheCentreLine)
{
    const auto image = drawn (test::symmetricEnvelope (std::vector<float> (100, 0.5f)), { 0, 0, 100, 100 });
    // Scaled to the peak: 0.92 of the half height above and below y = 50.
    for (int x : { 0, 50, 99 })
    {
        EXPECT_NEAR (waveformPixelsInColumn (image, x), 92, 1) << x;
        EXPECT_TRUE (isWaveform (image.getPixelAt (x, 5)));
        EXPECT_FALSE (isWaveform (image.getPixelAt (x, 3)));
        EXPECT_TRUE (isWaveform (image.getPixelAt (x, 95)));
        EXPECT_FALSE (isWaveform (image.getPixelAt (x, 97)));
    }
    // The gradient runs from brighter at the top to darker at the bottom.
    EXPECT_GT (image.getPixelAt (50, 6).getGreen(), image.getPixelAt (50, 94).getGreen());
    EXPECT_GT (image.getPixelAt (50, 6).getRed(), image.getPixelAt (50, 94).getRed());
}

TEST (WaveformDrawing, VisibleRangeZoomsIntoTheBuckets)
{
    const auto envelope = loudSecondQuarter();
    const juce::Rectangle<float> area (0, 0, 100, 100);

    // The whole file: only the second quarter of the width is loud.
    const auto whole = drawn (envelope, area);
    for (int x = 0; x < 100; ++x)
    {
        const auto height = waveformPixelsInColumn (whole, x);
        if (x >= 26 && x <= 48)
        {
            EXPECT_GT (height, 80) << x;
        }
        else if (x <= 23 || x >= 52)
        {
            EXPECT_LT (height, 15) << x;
        }
    }

    // Zoomed to 0.25 ... 0.5: the loud quarter covers the whole width.
    const auto zoomed = drawn (envelope, area, { 0.0, 1.0, 0.25, 0.5 });
    for (int x = 0; x < 100; ++x)
        EXPECT_GT (waveformPixelsInColumn (zoomed, x), 80) << x;
}

TEST (WaveformDrawing, DataRangeNarrowerThanTheViewShowsOnlyItsPart)
{
    // An envelope of 0.4 ... 0.6 of its file shown over the whole file: the
    // middle fifth of the width has the waveform, the rest only the centre line.
    const auto image = drawn (test::symmetricEnvelope (std::vector<float> (200, 1.0f)), { 0, 0, 100, 100 },
                              { 0.4, 0.6, 0.0, 1.0 });
    for (int x = 0; x < 100; ++x)
    {
        if (x >= 41 && x <= 58)
            EXPECT_GT (waveformPixelsInColumn (image, x), 80) << x;
        else if (x <= 37 || x >= 62)
        {
            EXPECT_EQ (waveformPixelsInColumn (image, x), 0) << x;
            EXPECT_TRUE (test::coloursNear (image.getPixelAt (x, 50),
                                            black.overlaidWith (defaultPalette().outline.withAlpha (0.6f)), 3))
                << x;
        }
    }
}

TEST (WaveformDrawing, QuietPassageStillShowsAOnePixelLine)
{
    std::vector<float> levels (100, 1.0e-6f);
    levels[0] = 1.0f;
    const auto image = drawn (test::symmetricEnvelope (levels), { 0, 0, 100, 100 });
    for (int x = 2; x < 100; ++x)
    {
        const auto height = waveformPixelsInColumn (image, x);
        EXPECT_GE (height, 1) << x;
        EXPECT_LE (height, 2) << x; // half a pixel either side of the centre
        EXPECT_TRUE (isWaveform (image.getPixelAt (x, 50)) || isWaveform (image.getPixelAt (x, 49))) << x;
    }
}

TEST (WaveformDrawing, AsymmetricLevelsAndClippingBeyondThePeak)
{
    // A bucket whose max is positive only: the outline stays above the centre.
    WaveformEnvelope envelope;
    envelope.maxs = std::vector<float> (100, 0.8f);
    envelope.mins = std::vector<float> (100, 0.4f);
    envelope.peak = 0.8f;
    const auto above = drawn (envelope, { 0, 0, 100, 100 });
    EXPECT_TRUE (isWaveform (above.getPixelAt (50, 10)));
    EXPECT_TRUE (isWaveform (above.getPixelAt (50, 25)));
    EXPECT_FALSE (isWaveform (above.getPixelAt (50, 30))); // 0.4 / 0.8 x 0.92 of the half height is y = 27
    EXPECT_FALSE (isWaveform (above.getPixelAt (50, 60)));

    // A peak that understates the levels cannot push the outline out of the area.
    envelope.mins = std::vector<float> (100, -0.4f);
    envelope.peak = 0.1f;
    const auto clipped = drawn (envelope, { 10, 10, 80, 80 });
    for (int x = 0; x < 100; ++x)
        for (int y : { 0, 9, 91, 99 })
            EXPECT_FALSE (isWaveform (clipped.getPixelAt (x, y))) << x << ", " << y;
}

} // namespace
} // namespace brenlow::ui
