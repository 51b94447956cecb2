/*
 * Tests of TransportButton and MagnifierButton. They cover the transport button's name, label and
 * tooltip, and how the tooltip follows changes to the playing state. They check the glyph area's
 * size and position. The drawn glyphs (busy dots, stop square, play triangle, magnifier bars) are
 * checked by sampling snapshot pixels against palette colours within a tolerance.
 */
#include "LookTestSupport.h"

#include "ui/widgets/TransportButton.h"

namespace brenlow::ui
{
namespace
{
using test::coloursNear;

TEST (TransportButton, NameLabelAndTooltip)
{
    TransportButton unnamed;
    // An unnamed button is called "Play", has no label and starts with the long tooltip.
    EXPECT_EQ (unnamed.getName(), "Play");
    EXPECT_EQ (unnamed.getLabelText(), "");
    EXPECT_EQ (unnamed.getTooltip(), "Play. Press it again while it is playing to stop.");

    TransportButton named ("Audition");
    EXPECT_EQ (named.getName(), "Audition");
    named.setLabelText ("Mix");
    // Setting the label text also renames the button.
    EXPECT_EQ (named.getName(), "Mix");
    EXPECT_EQ (named.getLabelText(), "Mix");
}

TEST (TransportButton, TooltipFollowsPlayingChangesOnly)
{
    TransportButton button;
    button.setPlaying (false); // no change: the first tooltip stays
    EXPECT_EQ (button.getTooltip(), "Play. Press it again while it is playing to stop.");
    button.setPlaying (true);
    // Once playing changes, the tooltip becomes the short word for what a press would do.
    EXPECT_EQ (button.getTooltip(), "Stop");
    button.setPlaying (false);
    EXPECT_EQ (button.getTooltip(), "Play");
}

TEST (TransportButton, BusyShowsDotsEvenWhilePlaying)
{
    test::ScopedDefaultPalette restore;
    TransportButton button ("Track");
    button.setSize (120, 28);
    button.setBusy (true);
    button.setPlaying (true);

    // With a label on a 120 × 28 face, the glyph is 12 pixels wide and starts at x = 10.5.
    const auto glyph = button.glyphArea();
    EXPECT_FLOAT_EQ (glyph.getWidth(), 12.0f);
    EXPECT_FLOAT_EQ (glyph.getX(), 10.5f);

    const auto accent = defaultPalette().accent;
    // Each dot is 0.24 × 12 = 2.88 across, with centres 1.8 dots apart. The sampled x values are
    // 10.5 + 1.44 = 11.94, then 17.12 and 22.31, taken as pixels 11, 17 and 22.
    const auto dot = 0.24f * glyph.getWidth();
    auto image = test::snapshot (button);
    for (int i = 0; i < 3; ++i)
    {
        const auto centre = juce::Point<float> (glyph.getX() + (float) i * 1.8f * dot + dot / 2.0f, glyph.getCentreY());
        EXPECT_TRUE (coloursNear (image.getPixelAt ((int) centre.x, (int) centre.y), accent, 90)) << i;
    }
    // Between the dots and below them is the face, not a stop square.
    EXPECT_FALSE (coloursNear (image.getPixelAt ((int) glyph.getX() + 1, (int) glyph.getY() + 1), accent, 40));

    // When playing and loading end, the play triangle comes back.
    button.setBusy (false);
    button.setPlaying (false);
    image = test::snapshot (button);
    const auto primary = defaultPalette().textPrimary;
    // The triangle's left edge at mid-height carries ink, while the glyph's top-right corner stays
    // clear.
    EXPECT_TRUE (coloursNear (image.getPixelAt ((int) glyph.getX() + 2, (int) glyph.getCentreY()), primary, 30));
    EXPECT_FALSE (coloursNear (image.getPixelAt ((int) glyph.getRight() - 2, (int) glyph.getY() + 1), primary, 60));
    EXPECT_EQ (button.getTooltip(), "Play");
}

TEST (TransportButton, StopSquareWhilePlaying)
{
    test::ScopedDefaultPalette restore;
    TransportButton button ("Track");
    button.setSize (120, 28);
    button.setPlaying (true);
    const auto glyph = button.glyphArea();
    const auto image = test::snapshot (button);
    // A stop square fills the glyph's corners, so its top-right corner shows the accent colour.
    EXPECT_TRUE (coloursNear (image.getPixelAt ((int) glyph.getRight() - 2, (int) glyph.getY() + 2), defaultPalette().accent, 30));
}

TEST (TransportButton, GlyphIsCentredWithoutLabel)
{
    TransportButton button;
    button.setSize (41, 31);
    const auto glyph = button.glyphArea();
    // Without a label the glyph sits at the face's centre: half of 41 and half of 31.
    EXPECT_FLOAT_EQ (glyph.getCentreX(), 20.5f);
    EXPECT_FLOAT_EQ (glyph.getCentreY(), 15.5f);
    EXPECT_FLOAT_EQ (glyph.getWidth(), 12.0f);

    button.setSize (20, 10); // 0.45 of the face height
    // Here 0.45 × 9 = 4.05, below the 12 of the larger face, where 0.45 × 30 = 13.5 is held to 12.
    EXPECT_FLOAT_EQ (button.glyphArea().getWidth(), 0.45f * 9.0f);
}

TEST (MagnifierButton, GlyphsDifferOnlyInTheirBars)
{
    test::ScopedDefaultPalette restore;
    const auto draw = [] (MagnifierButton::Glyph glyph) {
        MagnifierButton button ("zoom", glyph);
        button.setSize (40, 40);
        return test::snapshot (button);
    };
    // The lens centre lies 1.5 pixels up and left of the face's centre (20, 20).
    const auto primary = defaultPalette().textPrimary;
    // A pixel counts as ink when it lies within 90 of the primary text colour.
    const auto ink = [&] (const juce::Image& image, int x, int y) { return coloursNear (image.getPixelAt (x, y), primary, 90); };

    const auto in = draw (MagnifierButton::zoomIn);
    const auto out = draw (MagnifierButton::zoomOut);
    const auto whole = draw (MagnifierButton::whole);

    // Horizontal bar: zoom in and zoom out. Vertical bar: zoom in only.
    EXPECT_TRUE (ink (in, 16, 18));
    EXPECT_TRUE (ink (out, 16, 18));
    EXPECT_FALSE (ink (whole, 16, 18));
    // The point (18, 15) lies above the lens centre, on the vertical bar, which only zoom in has.
    EXPECT_TRUE (ink (in, 18, 15));
    EXPECT_FALSE (ink (out, 18, 15));
    EXPECT_FALSE (ink (whole, 18, 15));

    // Every glyph has the handle, down and right of the lens.
    for (const auto* image : { &in, &out, &whole })
        EXPECT_TRUE (ink (*image, 28, 28));

    // The whole glyph reports itself as 2.
    EXPECT_EQ (MagnifierButton ("whole file", MagnifierButton::whole).getGlyph(), 2);
}

} // namespace
} // namespace brenlow::ui
