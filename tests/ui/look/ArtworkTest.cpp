/*
 * Tests loading pictures from resources through FakeArtwork, which records lookups per resource
 * name. The tests cover how a file name becomes a resource name and that a miss is remembered
 * after one lookup. A picture is cleaned when loaded: black is turned into transparency and a
 * uniform margin is trimmed. fitWithin scales a picture down into a box, and drawFitted draws it
 * while keeping a bounded number of scaled copies.
 */
#include "LookTestSupport.h"

#include "ui/Artwork.h"

namespace brenlow::ui
{
namespace
{
using test::FakeArtwork;

// Makes an image of the given format, cleared first, then filled with one colour.
juce::Image filled (juce::Image::PixelFormat format, int width, int height, juce::Colour colour)
{
    juce::Image image (format, width, height, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}

TEST (Artwork, ResourceNamesReplaceDotsAndDashes)
{
    EXPECT_EQ (artwork::detail::resourceNameFor ("corvane_logo.png"), "corvane_logo_png");
    EXPECT_EQ (artwork::detail::resourceNameFor ("my-logo.v2.png"), "my_logo_v2_png");
}

TEST (Artwork, MissingPictureIsLookedUpOnce)
{
    FakeArtwork fake;
    EXPECT_FALSE (artwork::load ("nothing.png").isValid());
    EXPECT_FALSE (artwork::load ("nothing.png").isValid());
    EXPECT_FALSE (artwork::has ("nothing.png"));
    // Two loads and a has call reached the lookup only once, so a missing resource is remembered.
    EXPECT_EQ (fake.lookups["nothing_png"], 1);

    auto image = filled (juce::Image::ARGB, 50, 50, juce::Colours::transparentBlack);
    juce::Graphics g (image);
    // When the picture is missing, nothing is drawn and the area returned is empty.
    EXPECT_TRUE (artwork::drawFitted (g, "nothing.png", { 0, 0, 50, 50 }).isEmpty());
}

TEST (Artwork, UndecodableDataGivesNoPicture)
{
    FakeArtwork fake;
    fake.files["broken_png"].append ("not a picture", 13);
    EXPECT_FALSE (artwork::has ("broken.png"));
}

TEST (Artwork, BlackBackgroundBecomesTransparent)
{
    FakeArtwork fake;
    auto image = filled (juce::Image::RGB, 40, 30, juce::Colours::black);
    image.setPixelAt (10, 10, juce::Colour (40, 40, 40));
    image.setPixelAt (20, 20, juce::Colour (250, 120, 10));
    fake.add ("logo.png", image);

    // The expected alphas match each pixel's brightest channel: 0 for black, 40 for the grey and
    // 250 for the orange. The trim keeps the box from (10,10) to (20,20), which is 11 by 11.
    const auto loaded = artwork::load ("logo.png");
    ASSERT_TRUE (loaded.isValid());
    // Trimmed to the two marked pixels.
    ASSERT_EQ (loaded.getWidth(), 11);
    ASSERT_EQ (loaded.getHeight(), 11);
    // (0,10) was the black pixel at (10,20), so it is fully transparent.
    EXPECT_EQ (loaded.getPixelAt (0, 10).getAlpha(), 0);
    EXPECT_EQ (loaded.getPixelAt (0, 0).getAlpha(), 40);
    const auto bright = loaded.getPixelAt (10, 10);
    EXPECT_EQ (bright.getAlpha(), 250);
    EXPECT_NEAR (bright.getGreen(), 120, 2);
}

TEST (Artwork, NearlyOpaqueBlackCornersAreNotKeyed)
{
    FakeArtwork fake;
    // The background is black but alpha 249, so it is kept as it is rather than made transparent.
    auto image = filled (juce::Image::ARGB, 20, 20, juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 249));
    image.setPixelAt (5, 5, juce::Colours::white);
    fake.add ("dim.png", image);

    const auto loaded = artwork::load ("dim.png");
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (loaded.getWidth(), 20); // the lone pixel is narrower than 2, so nothing is trimmed either
    EXPECT_NEAR (loaded.getPixelAt (0, 0).getAlpha(), 249, 1);
}

TEST (Artwork, UniformMarginIsTrimmed)
{
    FakeArtwork fake;
    auto image = filled (juce::Image::RGB, 160, 100, juce::Colours::white);
    // The rectangle is drawn in the Graphics default colour, which is black, inside a white
    // margin. The red pixel marks its top left corner.
    juce::Graphics (image).fillRect (30, 30, 100, 40);
    image.setPixelAt (30, 30, juce::Colours::red);
    fake.add ("margin.png", image);

    const auto loaded = artwork::load ("margin.png");
    ASSERT_EQ (loaded.getWidth(), 100);
    ASSERT_EQ (loaded.getHeight(), 40);
    EXPECT_EQ (loaded.getPixelAt (0, 0).getRed(), 255);
    EXPECT_EQ (loaded.getPixelAt (0, 0).getGreen(), 0);
}

TEST (Artwork, MarginPixelThatDiffersBySevenStopsTheTrim)
{
    FakeArtwork fake;
    auto image = filled (juce::Image::RGB, 160, 100, juce::Colours::white);
    juce::Graphics (image).fillRect (30, 30, 100, 40);
    image.setPixelAt (10, 50, juce::Colour (255, 248, 255)); // 7 off in green
    image.setPixelAt (150, 5, juce::Colour (255, 249, 255)); // 6 off: still margin
    fake.add ("speck.png", image);

    const auto loaded = artwork::load ("speck.png");
    EXPECT_EQ (loaded.getWidth(), 120);  // columns 10 to 129
    // The speck at row 50 lies within rows 30 to 69, so the height stays 40.
    EXPECT_EQ (loaded.getHeight(), 40);
}

TEST (Artwork, PictureOfOneColourStaysWhole)
{
    FakeArtwork fake;
    fake.add ("plain.png", filled (juce::Image::RGB, 64, 48, juce::Colour (20, 200, 90)));
    fake.add ("dot.png", filled (juce::Image::RGB, 1, 1, juce::Colours::black));

    // A picture of one colour is all margin. It stays whole rather than trimmed to nothing, and a
    // single pixel stays whole too.
    EXPECT_EQ (artwork::load ("plain.png").getBounds(), juce::Rectangle<int> (64, 48));
    EXPECT_EQ (artwork::load ("dot.png").getBounds(), juce::Rectangle<int> (1, 1));
}

TEST (Artwork, FitWithinScalesDownOnlyAndCentresVertically)
{
    const auto square = filled (juce::Image::ARGB, 800, 800, juce::Colours::red);
    struct Case { juce::Rectangle<int> box; juce::Rectangle<int> expected; };
    // An 800 by 800 square is scaled down to fit a smaller box but never scaled up. It stays at
    // the box's left and is centred vertically: in the 2000 box it sits at (2000 − 800) / 2 = 600.
    // A box of zero width or height gives an empty rectangle.
    const Case cases[] = {
        { { 0, 0, 400, 100 }, { 0, 0, 100, 100 } },
        { { 0, 0, 2000, 2000 }, { 0, 600, 800, 800 } },
        { { 10, 20, 1000, 801 }, { 10, 20, 800, 800 } },
        { { 5, 5, 0, 100 }, {} },
        { { 5, 5, 100, 0 }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (artwork::fitWithin (square, c.box), c.expected) << c.box.toString();

    // 57 x 10 at half size is 28.5 wide: halves round away from zero.
    const auto odd = filled (juce::Image::ARGB, 57, 10, juce::Colours::red);
    EXPECT_EQ (artwork::fitWithin (odd, { 0, 0, 100, 5 }), juce::Rectangle<int> (0, 0, 29, 5));
    EXPECT_TRUE (artwork::fitWithin (juce::Image(), { 0, 0, 100, 100 }).isEmpty());
}

TEST (Artwork, DrawFittedDrawsAndKeepsAtMost32ScaledCopies)
{
    FakeArtwork fake;
    auto image = filled (juce::Image::ARGB, 400, 200, juce::Colours::transparentBlack);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::orange);
        g.fillRect (0, 0, 400, 200);
    }
    fake.add ("wide.png", image);

    auto canvas = filled (juce::Image::ARGB, 300, 300, juce::Colours::transparentBlack);
    {
        juce::Graphics g (canvas);
        const auto placed = artwork::drawFitted (g, "wide.png", { 10, 10, 100, 100 });
        // 400 by 200 fitted into 100 by 100 is scaled by 0.25 to 100 by 50, which is centred at 10
        // + (100 − 50) / 2 = 35.
        EXPECT_EQ (placed, juce::Rectangle<int> (10, 35, 100, 50));
    }
    EXPECT_TRUE (test::coloursNear (canvas.getPixelAt (60, 60), juce::Colours::orange, 4));
    // Row 30 lies above the placed picture, which starts at 35, so the canvas stays clear there.
    EXPECT_EQ (canvas.getPixelAt (60, 30).getAlpha(), 0);
    EXPECT_EQ (artwork::detail::scaledCopyCount(), 1);

    int most = 0;
    // Each of the 80 widths needs its own scaled copy. The count reaching 30 to 32 but no more
    // shows that copies are dropped once there are 32.
    for (int width = 10; width < 90; ++width)
    {
        juce::Graphics g (canvas);
        artwork::drawFitted (g, "wide.png", { 0, 0, width, 200 });
        most = juce::jmax (most, artwork::detail::scaledCopyCount());
    }
    EXPECT_LE (most, 32);
    EXPECT_GE (most, 30);
}

TEST (Artwork, EmbeddedLogosAreFoundAndCleaned)
{
    // With the lookup set to an empty function, the real embedded logos are expected to be found.
    artwork::detail::setResourceLookup ({});
    const auto product = artwork::load ("corvane_logo.png");
    ASSERT_TRUE (product.isValid());
    EXPECT_TRUE (product.hasAlphaChannel());
    EXPECT_LT (product.getWidth(), 1536); // the black margin is gone
    EXPECT_LT (product.getHeight(), 1024);

    const auto maker = artwork::load ("orvelle_logo.png");
    ASSERT_TRUE (maker.isValid());
    EXPECT_LE (maker.getWidth(), 800);
}

} // namespace
} // namespace brenlow::ui
