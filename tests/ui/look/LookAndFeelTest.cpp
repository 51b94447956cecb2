/*
 * Exercises the palette-derived colour helpers, label tones and re-theming, AppLookAndFeel's
 * colour table, fonts and drawing overrides, and the component-list helpers. Most tests open with
 * ScopedDefaultPalette, so changes made through applyPalette or by writing detail::activePalette
 * are undone afterwards. Drawing tests render into a transparent image and compare sampled pixels
 * with coloursNear, using wider tolerances at antialiased edges. Each look and feel set as the
 * default or on a component is reset to nullptr before the local AppLookAndFeel goes out of scope.
 */
#include "LookTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"

namespace brenlow::ui
{
namespace
{
using test::coloursNear;

// The image is cleared to transparent, so any pixel with nonzero alpha was drawn by the code under
// test.
juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

TEST (DerivedColours, FollowTheActivePalette)
{
    test::ScopedDefaultPalette restore;
    auto palette = defaultPalette();
    palette.windowBackground = juce::Colour (0xff808080);
    palette.textDisabled = juce::Colour (0xff406080);
    applyPalette (palette);

    // fieldWell and placeholderTone are derived from the palette now in force, so changing
    // windowBackground and textDisabled moves them. screenBackground is expected to stay opaque
    // black.
    EXPECT_EQ (fieldWell(), palette.windowBackground.darker (0.65f));
    EXPECT_EQ (placeholderTone(), palette.textDisabled.darker (0.4f));
    EXPECT_EQ (screenBackground().getARGB(), 0xff000000u);
}

TEST (DerivedColours, ContrastingTextDependsOnTheFillsBrightness)
{
    test::ScopedDefaultPalette restore;
    // Light fills such as white and yellow get one fixed dark text colour. Dark fills such as the
    // window background and black get the palette's primary text.
    EXPECT_EQ (contrastingTextFor (juce::Colours::white).getARGB(), 0xff181a1cu);
    EXPECT_EQ (contrastingTextFor (juce::Colour (0xffffff00)).getARGB(), 0xff181a1cu);
    EXPECT_EQ (contrastingTextFor (defaultPalette().windowBackground), defaultPalette().textPrimary);
    EXPECT_EQ (contrastingTextFor (juce::Colours::black), defaultPalette().textPrimary);
}

TEST (DerivedColours, ConfidenceColours)
{
    test::ScopedDefaultPalette restore;
    const auto& p = detail::activePalette;
    // Confidence 0, 1 and 2 map to good, warning and bad. 3, 7 and -1 all land on unassigned,
    // covering values past either end.
    const std::pair<int, juce::Colour> cases[] = {
        { 0, p.good }, { 1, p.warning }, { 2, p.bad }, { 3, p.unassigned }, { 7, p.unassigned }, { -1, p.unassigned },
    };
    for (const auto& [confidence, colour] : cases)
        EXPECT_EQ (colourForConfidence (confidence), colour) << confidence;
}

TEST (LabelTones, StoreTheToneAndColourTheLabel)
{
    test::ScopedDefaultPalette restore;
    const auto& p = detail::activePalette;
    const std::pair<int, juce::Colour> cases[] = {
        { 0, p.textPrimary }, { 1, p.textSecondary }, { 2, p.textDisabled }, { 3, p.warning }, { 9, p.textPrimary },
    };
    for (const auto& [tone, colour] : cases)
    {
        juce::Label label;
        setLabelTone (label, static_cast<LabelTone> (tone));
        // The raw number is stored in the label's properties, 9 included, separately from the
        // colour it produced.
        EXPECT_EQ ((int) label.getProperties()["corvaneLabelTone"], tone);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), colour) << tone;
    }
}

TEST (LabelTones, ReapplyThemeRetonesTheWholeTree)
{
    test::ScopedDefaultPalette restore;
    juce::Component root, inner;
    juce::Label deepLabel;
    juce::TextEditor singleLine, multiLine;
    multiLine.setMultiLine (true);
    // addChildComponent leaves every child hidden, so the re-toning below must reach invisible and
    // nested components, not just visible ones.
    root.addChildComponent (inner);
    inner.addChildComponent (deepLabel);
    inner.addChildComponent (singleLine);
    root.addChildComponent (multiLine);

    setLabelTone (deepLabel, LabelTone::warning);
    setPlaceholder (singleLine, "Name");

    // The palette changes behind the tree's back; re-toning catches up.
    auto palette = defaultPalette();
    palette.warning = juce::Colour (0xffabcdef);
    palette.textDisabled = juce::Colour (0xffa0a0a0);
    detail::activePalette = palette;
    reapplyTheme (root);

    // The label was toned before the palette changed, so its new colour shows that reapplyTheme
    // re-read the stored tone.
    EXPECT_EQ (deepLabel.findColour (juce::Label::textColourId), palette.warning);
    EXPECT_EQ (singleLine.getTextToShowWhenEmpty(), "Name");
    // Re-theming keeps the placeholder text and gives the single-line editor indents of 4 and 7.
    // The multi-line editor must not get the top indent of 7.
    EXPECT_EQ (singleLine.getLeftIndent(), 4);
    EXPECT_EQ (singleLine.getTopIndent(), 7);
    EXPECT_NE (multiLine.getTopIndent(), 7);
}

TEST (LookAndFeel, RefreshColoursCopiesThePalette)
{
    test::ScopedDefaultPalette restore;
    AppLookAndFeel lookAndFeel;
    const auto& p = detail::activePalette;

    // Building an AppLookAndFeel copies the active palette into its colour table. Button-on uses
    // the accent at 0.35 alpha and tree selection at 0.25, while labels get a transparent
    // background.
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), p.windowBackground);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), p.controlBackground);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonOnColourId), p.accent.withAlpha (0.35f));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::backgroundColourId), fieldWell());
    EXPECT_EQ (lookAndFeel.findColour (juce::TableHeaderComponent::textColourId), p.textSecondary);
    EXPECT_EQ (lookAndFeel.findColour (juce::TreeView::selectedItemBackgroundColourId), p.accent.withAlpha (0.25f));
    EXPECT_EQ (lookAndFeel.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (lookAndFeel.getDefaultScrollbarWidth(), 11);

    // As the default look and feel, a palette change reaches it.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    auto palette = defaultPalette();
    palette.controlBackground = juce::Colour (0xff102030);
    applyPalette (palette);
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), palette.controlBackground);
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::backgroundColourId), palette.controlBackground);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (LookAndFeel, LabelsWithoutAToneFollowTheLookAndFeel)
{
    test::ScopedDefaultPalette restore;
    AppLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        juce::Label label;
        auto palette = defaultPalette();
        palette.textPrimary = juce::Colour (0xff00ff80);
        applyPalette (palette);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), palette.textPrimary);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (LookAndFeel, FontsHaveTheirSizesAndStyles)
{
    struct Case { juce::Font font; float height; bool bold; bool mono; };
    const Case cases[] = {
        { AppLookAndFeel::titleFont(), 24.0f, true, false },      { AppLookAndFeel::headingFont(), 16.0f, true, false },
        { AppLookAndFeel::sectionFont(), 14.5f, true, false },    { AppLookAndFeel::bodyFont(), 14.5f, false, false },
        { AppLookAndFeel::smallFont(), 13.0f, false, false },     { AppLookAndFeel::captionFont(), 12.5f, false, false },
        { AppLookAndFeel::footerFont(), 14.0f, false, false },    { AppLookAndFeel::tinyFont(), 12.0f, false, false },
        { AppLookAndFeel::monoFont(), 13.5f, false, true },       { AppLookAndFeel::monoListFont(), 12.0f, false, true },
        { AppLookAndFeel::tableHeaderFont(), 14.0f, true, false }, { AppLookAndFeel::tabFont(), 17.0f, true, false },
        { AppLookAndFeel::tabStepFont(), 13.5f, false, false },
    };
    // Heights repeat across cases, so the height printed on failure may match more than one font.
    // Monospaced is detected by comparing the typeface name with JUCE's default monospaced name.
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
        EXPECT_EQ (c.font.isBold(), c.bold) << c.height;
        EXPECT_EQ (c.font.getTypefaceName() == juce::Font::getDefaultMonospacedFontName(), c.mono) << c.height;
    }
}

TEST (LookAndFeel, DisabledButtonUnderThePointerShowsHalfTheAccentOverlay)
{
    test::ScopedDefaultPalette restore;
    AppLookAndFeel lookAndFeel;
    juce::TextButton button ("Go");
    button.setSize (80, 30);

    const auto base = defaultPalette().controlBackground;
    // Pressed uses 0.525 alpha, one and a half times the hover's 0.35. A disabled button under the
    // pointer is expected to show the hover colour at half its alpha.
    const auto hover = base.overlaidWith (defaultPalette().accent.withAlpha (0.35f));
    const auto pressed = base.overlaidWith (defaultPalette().accent.withAlpha (0.525f));
    struct Case { bool enabled, highlighted, down; juce::Colour expected; };
    const Case cases[] = {
        { true, false, false, base },
        { true, true, false, hover },
        { true, false, true, pressed },
        { false, true, false, hover.withMultipliedAlpha (0.5f) },
    };
    for (const auto& c : cases)
    {
        button.setEnabled (c.enabled);
        auto image = blankImage (80, 30);
        juce::Graphics g (image);
        // Each case draws into a fresh blank image. The centre pixel samples the fill and the top
        // row samples the border.
        lookAndFeel.drawButtonBackground (g, button, base, c.highlighted, c.down);
        EXPECT_TRUE (coloursNear (image.getPixelAt (40, 15), c.expected)) << c.enabled << c.highlighted << c.down;
        EXPECT_TRUE (coloursNear (image.getPixelAt (40, 0), defaultPalette().outline, 40)); // 1-pixel border
    }
}

TEST (LookAndFeel, ProgressBarClampsAndIgnoresNegativeProgress)
{
    test::ScopedDefaultPalette restore;
    AppLookAndFeel lookAndFeel;
    double value = 0.0;
    // The bar keeps a reference to value, which is declared first so it outlives the bar.
    // drawProgressBar is given the progress directly, so value stays 0.
    juce::ProgressBar bar (value);
    bar.setLookAndFeel (&lookAndFeel);
    const auto track = lookAndFeel.findColour (juce::ProgressBar::backgroundColourId);
    const auto fill = lookAndFeel.findColour (juce::ProgressBar::foregroundColourId);

    struct Case { double progress; juce::Colour left, right; };
    // Samples are taken at x=20 and x=180 of a 200-wide bar. At -1 both samples stay on the track,
    // 0.5 fills only the left sample, and 1.5 is clamped to a full bar.
    const Case cases[] = { { -1.0, track, track }, { 0.5, fill, track }, { 1.5, fill, fill } };
    for (const auto& c : cases)
    {
        auto image = blankImage (200, 20);
        juce::Graphics g (image);
        lookAndFeel.drawProgressBar (g, bar, 200, 20, c.progress, {});
        EXPECT_TRUE (coloursNear (image.getPixelAt (20, 10), c.left)) << c.progress;
        EXPECT_TRUE (coloursNear (image.getPixelAt (180, 10), c.right)) << c.progress;
    }
    bar.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, FocusedComboBoxHasAThickAccentOutline)
{
    test::ScopedDefaultPalette restore;
    AppLookAndFeel lookAndFeel;
    juce::Component window;
    juce::ComboBox box;
    juce::TextButton other ("other");
    window.setLookAndFeel (&lookAndFeel);
    window.addAndMakeVisible (box);
    window.addAndMakeVisible (other);
    box.setBounds (10, 10, 160, 30);
    other.setBounds (10, 60, 160, 30);
    // The window must be on screen for keyboard focus to be taken. pump lets the focus change be
    // processed before the state is asserted.
    test::ScopedWindow shown (window, { 200, 200, 200, 100 });

    const auto drawn = [&] {
        auto image = blankImage (160, 30);
        juce::Graphics g (image);
        // The lambda passes the real box so drawComboBox can read its focus. The button flags and
        // the arrow zone are all zero.
        lookAndFeel.drawComboBox (g, 160, 30, false, 0, 0, 0, 0, box);
        return image;
    };
    const auto face = defaultPalette().controlBackground;

    box.grabKeyboardFocus();
    test::pump (80);
    ASSERT_TRUE (box.hasKeyboardFocus (true));
    auto image = drawn();
    EXPECT_TRUE (coloursNear (image.getPixelAt (0, 15), defaultPalette().accent, 12));
    EXPECT_FALSE (coloursNear (image.getPixelAt (1, 15), face, 8)); // the 1.6 line reaches the second pixel

    other.grabKeyboardFocus();
    test::pump (80);
    ASSERT_FALSE (box.hasKeyboardFocus (true));
    image = drawn();
    // Unfocused, the edge is the plain outline and column 1 already matches the face within 2,
    // which shows the border is one pixel wide.
    EXPECT_TRUE (coloursNear (image.getPixelAt (0, 15), defaultPalette().outline, 12));
    EXPECT_TRUE (coloursNear (image.getPixelAt (1, 15), face, 2));
    window.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, WarningColumnShowsTheSignAndNoText)
{
    test::ScopedDefaultPalette restore;
    AppLookAndFeel lookAndFeel;
    juce::TableHeaderComponent header;
    header.setLookAndFeel (&lookAndFeel);
    header.addColumn ("!", 1, 40);
    header.addColumn ("Name", 2, 100);
    const auto textColour = lookAndFeel.findColour (juce::TableHeaderComponent::textColourId);

    // Counts the pixels drawn in the header's text colour.
    const auto inkOf = [&] (const juce::String& name, int width) {
        auto image = blankImage (width, 26);
        juce::Graphics g (image);
        // Both names are drawn with column id 1, so the choice between sign and text follows the
        // name "!" itself. Ink counts pixels with alpha above 128.
        lookAndFeel.drawTableHeaderColumn (g, header, name, 1, width, 26, false, false, 0);
        int ink = 0;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < width; ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return std::make_pair (ink, image);
    };

    const auto [signInk, signImage] = inkOf ("!", 40);
    EXPECT_GT (signInk, 20);
    // The triangle's exclamation dot sits on the centre line, 0.75 down the sign.
    const auto side = 0.62f * 26.0f;
    // With a 26-pixel header, side is 16.12 and the sign's top is 13 - 8.06 = 4.94. The dot is
    // therefore at 4.94 + 12.09 = 17.03, truncated to row 17, and x=20 is the centre of the
    // 40-wide column.
    const auto dotY = (int) (13.0f - side / 2.0f + 0.75f * side);
    EXPECT_TRUE (coloursNear (signImage.getPixelAt (20, dotY), textColour, 80));

    const auto [nameInk, nameImage] = inkOf ("Name", 100);
    EXPECT_GT (nameInk, 10);
    EXPECT_EQ (nameImage.getPixelAt (2, 13).getAlpha(), 0); // text starts 8 pixels in
    header.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, TickBoxIsAFilledBoxWhenTicked)
{
    test::ScopedDefaultPalette restore;
    AppLookAndFeel lookAndFeel;
    juce::ToggleButton toggle;
    toggle.setLookAndFeel (&lookAndFeel);

    const auto centreOf = [&] (bool ticked, bool enabled) {
        auto image = blankImage (20, 20);
        juce::Graphics g (image);
        lookAndFeel.drawTickBox (g, toggle, 0.0f, 0.0f, 20.0f, 20.0f, ticked, enabled, false, false);
        return image.getPixelAt (10, 10);
    };
    const auto accent = defaultPalette().accent;
    // Unticked, the box shows the field well, brightened by 0.12 when disabled.
    EXPECT_TRUE (coloursNear (centreOf (false, true), fieldWell()));
    EXPECT_TRUE (coloursNear (centreOf (false, false), fieldWell().brighter (0.12f)));
    // Ticked: the gradient from a brighter to a darker accent, halfway at the middle.
    const auto middle = accent.brighter (0.35f).interpolatedWith (accent.darker (0.35f), 0.525f);
    EXPECT_TRUE (coloursNear (centreOf (true, true), middle, 6));
    EXPECT_FALSE (coloursNear (centreOf (true, false), middle, 12)); // half-transparent over the well
    toggle.setLookAndFeel (nullptr);
}

TEST (LookAndFeel, SliderSteppersSitThreePixelsFurtherRight)
{
    AppLookAndFeel lookAndFeel;
    juce::Slider slider (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
    slider.setBounds (0, 0, 200, 24);
    // Calling the LookAndFeel_V4 version by name gives the unadjusted layout to compare with the
    // override.
    const auto plain = lookAndFeel.juce::LookAndFeel_V4::getSliderLayout (slider).sliderBounds;
    const auto ours = lookAndFeel.getSliderLayout (slider).sliderBounds;
    EXPECT_EQ (ours.getX(), plain.getX() + 3);
    // The override moves the stepper bounds 3 pixels right and takes the same 3 off the width,
    // never going below zero.
    EXPECT_EQ (ours.getWidth(), juce::jmax (0, plain.getWidth() - 3));

    std::unique_ptr<juce::Button> plus (lookAndFeel.createSliderButton (slider, true));
    std::unique_ptr<juce::Button> minus (lookAndFeel.createSliderButton (slider, false));
    plus->setSize (20, 20);
    minus->setSize (20, 20);
    plus->setLookAndFeel (&lookAndFeel);
    minus->setLookAndFeel (&lookAndFeel);
    const auto text = lookAndFeel.findColour (juce::TextButton::textColourOffId);
    // Both draw the bar across; only the plus draws the upright.
    EXPECT_TRUE (coloursNear (test::snapshot (*plus).getPixelAt (6, 10), text, 30));
    EXPECT_TRUE (coloursNear (test::snapshot (*minus).getPixelAt (6, 10), text, 30));
    EXPECT_TRUE (coloursNear (test::snapshot (*plus).getPixelAt (10, 6), text, 30));
    EXPECT_FALSE (coloursNear (test::snapshot (*minus).getPixelAt (10, 6), text, 30));
    plus->setLookAndFeel (nullptr);
    minus->setLookAndFeel (nullptr);
}

TEST (LookAndFeel, RaisedAndBulgedFills)
{
    const auto colour = juce::Colour (0x80fa0302);
    const juce::Rectangle<float> area (0.0f, 10.0f, 50.0f, 100.0f);

    // raisedFill runs from the area's top at y=10 to its bottom at y=110. It starts brighter and
    // ends darker than the colour, keeping its 0x80 alpha throughout.
    const auto raised = AppLookAndFeel::raisedFill (colour, area);
    EXPECT_EQ (raised.getColourAtPosition (0.0).getARGB(), 0x80ff0807u);
    EXPECT_EQ (raised.getColourAtPosition (1.0).getARGB(), 0x80f50000u);
    EXPECT_FLOAT_EQ (raised.point1.y, 10.0f);
    EXPECT_FLOAT_EQ (raised.point2.y, 110.0f);

    // bulgedFill passes through the unchanged colour at its middle. Its ends are brightened and
    // darkened more strongly than raisedFill's.
    const auto bulged = AppLookAndFeel::bulgedFill (colour, area);
    EXPECT_EQ (bulged.getColourAtPosition (0.0).getARGB(), 0x80ff1211u);
    EXPECT_EQ (bulged.getColourAtPosition (0.5).getARGB(), colour.getARGB());
    EXPECT_EQ (bulged.getColourAtPosition (1.0).getARGB(), 0x80eb0000u);
}

TEST (LookAndFeel, HoverFillAndColumnDivider)
{
    test::ScopedDefaultPalette restore;
    const auto base = juce::Colour (0xff000000);
    // hoverFill overlays the accent at 0.35 alpha, or at 0.525 when pressed is true, matching the
    // button background.
    EXPECT_EQ (AppLookAndFeel::hoverFill (base, false), base.overlaidWith (defaultPalette().accent.withAlpha (0.35f)));
    EXPECT_EQ (AppLookAndFeel::hoverFill (base, true), base.overlaidWith (defaultPalette().accent.withAlpha (0.525f)));

    auto image = blankImage (10, 10);
    {
        juce::Graphics g (image);
        // Drawn at x=4 from y=2, the outline column sits at x and a 55% black column sits at x+1.
        // Rows 1 and 7 and column 6 stay clear.
        AppLookAndFeel::drawColumnDivider (g, 4, 2, 5);
    }
    EXPECT_EQ (image.getPixelAt (4, 3), defaultPalette().outline);
    EXPECT_TRUE (coloursNear (image.getPixelAt (5, 3), juce::Colours::black.withAlpha (0.55f)));
    EXPECT_EQ (image.getPixelAt (4, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (4, 7).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (6, 3).getAlpha(), 0);
}

TEST (LookAndFeel, SubPanelDrawsNothingWhenEmpty)
{
    test::ScopedDefaultPalette restore;
    auto image = blankImage (20, 20);
    juce::Graphics g (image);
    // A rectangle with zero width or zero height paints nothing. A full one fills with the given
    // colour and draws a subtleOutline border along its top edge.
    drawSubPanel (g, { 2, 2, 0, 10 }, juce::Colours::red);
    drawSubPanel (g, { 2, 2, 10, 0 }, juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (3, 3).getAlpha(), 0);

    drawSubPanel (g, { 0, 0, 20, 20 }, juce::Colours::red);
    EXPECT_GT (image.getPixelAt (10, 10).getRed(), 200);
    EXPECT_TRUE (coloursNear (image.getPixelAt (10, 0), defaultPalette().subtleOutline, 40));
}

TEST (ComponentLists, SkipNullEntries)
{
    juce::Component parent, a, b;
    // Null entries are skipped, so two children are added, with a first in list order.
    addAllAndMakeVisible (parent, { &a, nullptr, &b });
    EXPECT_EQ (parent.getNumChildComponents(), 2);
    EXPECT_EQ (parent.getChildComponent (0), &a);
    EXPECT_TRUE (b.isVisible());

    juce::Component hiddenParent, c;
    // addAllChildren sets the parent without showing the child. setAllEnabled and setAllBounds
    // also pass over nulls.
    addAllChildren (hiddenParent, { nullptr, &c });
    EXPECT_EQ (c.getParentComponent(), &hiddenParent);
    EXPECT_FALSE (c.isVisible());

    setAllEnabled ({ &a, nullptr, &b }, false);
    EXPECT_FALSE (a.isEnabled());
    EXPECT_FALSE (b.isEnabled());

    setAllBounds ({ &a, nullptr, &b }, { 1, 2, 3, 4 });
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST (ComponentLists, MenuOpensInTheComponentsWindow)
{
    juce::Component window, child;
    window.addAndMakeVisible (child);
    // Before the window is on screen, the result has no parent component. Once shown, its parent
    // is the component's top-level window.
    EXPECT_EQ (menuIn (child).getParentComponent(), nullptr);

    test::ScopedWindow shown (window, { 0, 0, 100, 100 });
    EXPECT_EQ (menuIn (child).getParentComponent(), &window);
}

} // namespace
} // namespace brenlow::ui
