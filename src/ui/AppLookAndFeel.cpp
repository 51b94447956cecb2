/*
 * Gives the application's JUCE widgets one look taken from the active palette. The constructor
 * calls refreshColours, which copies palette entries into the V4 colour scheme and into each
 * widget's colour IDs. The paint overrides mostly read those IDs back through findColour, so
 * stored colours change only when refreshColours runs again, while calls to palette() see the
 * palette as it is at paint time. The overrides share a 4-pixel corner radius and one focus rule:
 * a focused control gets an accent outline 1.6 wide, others the plain outline 1.0 wide. Static
 * helpers supply fonts, gradients, a warning sign and column dividers that other components can
 * draw with.
 */
#include "ui/AppLookAndFeel.h"

#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"

namespace brenlow::ui
{
namespace
{
// Returns a reference, so each call reads the palette's current contents, unlike the colours that
// refreshColours copies into the look-and-feel.
const Palette& palette() { return detail::activePalette; }

// Shared by button faces, tick boxes, progress bars and menu faces so their corners match.
constexpr float cornerRadius = 4.0f;

// Default typeface at the given height, with style flags such as juce::Font::bold.
juce::Font plainFont (float height, int style)
{
    return juce::Font (height, style);
}

juce::Font monospacedFont (float height)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
}

// Adds `amount` to each of red, green and blue, clamped to 0..255, and keeps alpha; for example
// (250, 100, 3) shifted by +10 becomes (255, 110, 13), and 3 shifted by -5 becomes 0.
juce::Colour shifted (juce::Colour colour, int amount)
{
    const auto channel = [amount] (juce::uint8 value) { return (juce::uint8) juce::jlimit (0, 255, (int) value + amount); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()), colour.getAlpha());
}

// The slider's plus and minus buttons: a text button face with a drawn sign.
class StepperButton final : public juce::TextButton
{
public:
    // The "+" or "-" name goes to the base class, then the text is cleared so the base paint draws
    // only the face and the sign comes from the rectangles in paintButton.
    explicit StepperButton (bool isIncrementButton)
        : juce::TextButton (isIncrementButton ? "+" : "-"), increment (isIncrementButton)
    {
        setButtonText ({});
    }

    // Draws the normal button face first, then a 9x2 bar at the centre; the increment button adds
    // a 2x9 bar across it to make a plus. Disabled buttons draw the sign at 40% alpha.
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        juce::TextButton::paintButton (g, highlighted, down);

        auto colour = findColour (juce::TextButton::textColourOffId);
        if (! isEnabled())
            colour = colour.withMultipliedAlpha (0.4f);
        g.setColour (colour);

        const auto centre = getLocalBounds().toFloat().getCentre();
        g.fillRect (juce::Rectangle<float> (9.0f, 2.0f).withCentre (centre));
        if (increment)
            g.fillRect (juce::Rectangle<float> (2.0f, 9.0f).withCentre (centre));
    }

private:
    // Fixed at construction; picks plus or minus.
    bool increment;
};
} // namespace

AppLookAndFeel::AppLookAndFeel()
{
    refreshColours();
}

AppLookAndFeel::~AppLookAndFeel() = default;

// setColourScheme takes its nine entries in the V4 ColourScheme order and resets every widget
// colour from them, so the setColour calls below must come after it or they would be overwritten.
void AppLookAndFeel::refreshColours()
{
    const auto& p = palette();
    setColourScheme ({ p.windowBackground, p.panelBackground, p.raisedBackground, p.outline, p.textPrimary, p.accent,
                       p.textPrimary, p.windowBackground, p.textPrimary });

    // Computed once and reused for text editors, lists, trees and slider text boxes. The 35%
    // accent tint marks toggled buttons, highlighted menu items and text selection.
    const auto well = fieldWell();
    const auto accentTint = p.accent.withAlpha (0.35f);

    setColour (juce::ResizableWindow::backgroundColourId, p.windowBackground);
    setColour (juce::DocumentWindow::textColourId, p.textPrimary);

    setColour (juce::Label::textColourId, p.textPrimary);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);

    setColour (juce::TextButton::buttonColourId, p.controlBackground);
    setColour (juce::TextButton::buttonOnColourId, accentTint);
    setColour (juce::TextButton::textColourOffId, p.textPrimary);
    setColour (juce::TextButton::textColourOnId, p.textPrimary);

    setColour (juce::ToggleButton::textColourId, p.textPrimary);
    setColour (juce::ToggleButton::tickColourId, p.accent);
    setColour (juce::ToggleButton::tickDisabledColourId, p.outline);

    setColour (juce::ComboBox::backgroundColourId, p.controlBackground);
    setColour (juce::ComboBox::textColourId, p.textPrimary);
    setColour (juce::ComboBox::outlineColourId, p.outline);
    setColour (juce::ComboBox::arrowColourId, p.textSecondary);

    setColour (juce::PopupMenu::backgroundColourId, p.controlBackground);
    setColour (juce::PopupMenu::textColourId, p.textPrimary);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accentTint);
    setColour (juce::PopupMenu::highlightedTextColourId, p.textPrimary);

    setColour (juce::TextEditor::backgroundColourId, well);
    setColour (juce::TextEditor::textColourId, p.textPrimary);
    setColour (juce::TextEditor::outlineColourId, p.outline);
    setColour (juce::TextEditor::focusedOutlineColourId, p.accent);
    setColour (juce::TextEditor::highlightColourId, accentTint);

    setColour (juce::ListBox::backgroundColourId, well);
    setColour (juce::ListBox::outlineColourId, p.subtleOutline);

    setColour (juce::TableHeaderComponent::backgroundColourId, p.raisedBackground);
    setColour (juce::TableHeaderComponent::textColourId, p.textSecondary);
    setColour (juce::TableHeaderComponent::outlineColourId, p.subtleOutline);
    setColour (juce::TableHeaderComponent::highlightColourId, p.controlHover);

    setColour (juce::TreeView::backgroundColourId, well);
    setColour (juce::TreeView::linesColourId, p.subtleOutline);
    setColour (juce::TreeView::selectedItemBackgroundColourId, p.accent.withAlpha (0.25f));

    setColour (juce::ScrollBar::thumbColourId, p.outline);
    setColour (juce::ScrollBar::trackColourId, p.panelBackground);

    setColour (juce::ProgressBar::backgroundColourId, p.controlBackground);
    setColour (juce::ProgressBar::foregroundColourId, p.accent);

    setColour (juce::TooltipWindow::backgroundColourId, p.controlBackground);
    setColour (juce::TooltipWindow::textColourId, p.textPrimary);
    setColour (juce::TooltipWindow::outlineColourId, p.outline);

    setColour (juce::AlertWindow::backgroundColourId, p.panelBackground);
    setColour (juce::AlertWindow::textColourId, p.textPrimary);
    setColour (juce::AlertWindow::outlineColourId, p.outline);

    setColour (juce::Slider::backgroundColourId, p.controlBackground);
    setColour (juce::Slider::thumbColourId, p.accent);
    setColour (juce::Slider::trackColourId, p.outline);
    setColour (juce::Slider::textBoxTextColourId, p.textPrimary);
    setColour (juce::Slider::textBoxBackgroundColourId, well);
    setColour (juce::Slider::textBoxOutlineColourId, p.outline);
}

// Scrollbars 11 pixels wide for every component using this look-and-feel.
int AppLookAndFeel::getDefaultScrollbarWidth()
{
    return 11;
}

// Hover and press tint the fill through hoverFill, and disabled buttons halve its alpha. The face
// is inset by half a pixel so the 1-pixel stroke falls on pixel centres inside the bounds.
// hasKeyboardFocus(false) counts only the button itself, not its children.
void AppLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto fill = backgroundColour;
    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        fill = hoverFill (fill, shouldDrawButtonAsDown);
    if (! button.isEnabled())
        fill = fill.withMultipliedAlpha (0.5f);

    const auto face = button.getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (fill);
    g.fillRoundedRectangle (face, cornerRadius);

    const bool focused = button.hasKeyboardFocus (false);
    g.setColour (focused ? palette().accent : palette().outline);
    g.drawRoundedRectangle (face, cornerRadius, focused ? 1.6f : 1.0f);
}

juce::Font AppLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return bodyFont();
}

// Ignores the highlight and down flags. The border always uses tickDisabledColourId, which
// refreshColours sets to the outline colour; disabled boxes get a brighter well and half alpha on
// the border and tick.
void AppLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                  bool ticked, bool isEnabled, bool, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);
    const float alpha = isEnabled ? 1.0f : 0.5f;

    g.setColour (isEnabled ? fieldWell() : fieldWell().brighter (0.12f));
    g.fillRoundedRectangle (box, cornerRadius);

    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId).withAlpha (alpha));
    g.drawRoundedRectangle (box.reduced (0.5f), cornerRadius, 1.0f);

    if (ticked)
        drawTickedFill (g, box, component.findColour (juce::ToggleButton::tickColourId).withMultipliedAlpha (alpha),
                        cornerRadius);
}

// A negative progress means indeterminate, so only the empty track is drawn. Otherwise progress is
// clamped to 0..1; with width 200, 0.37 fills 74 pixels and 1.4 fills all 200.
void AppLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                                      const juce::String& textToShow)
{
    const juce::Rectangle<float> whole (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (bar.findColour (juce::ProgressBar::backgroundColourId));
    g.fillRoundedRectangle (whole, cornerRadius);

    if (progress >= 0.0)
    {
        const auto filled = whole.withWidth ((float) (juce::jlimit (0.0, 1.0, progress) * width));
        g.setColour (bar.findColour (juce::ProgressBar::foregroundColourId));
        g.fillRoundedRectangle (filled, cornerRadius);
    }

    if (textToShow.isNotEmpty())
    {
        g.setColour (palette().textPrimary);
        g.setFont (bodyFont());
        g.drawText (textToShow, whole, juce::Justification::centred, true);
    }
}

juce::Font AppLookAndFeel::getPopupMenuFont()
{
    return bodyFont();
}

// hasKeyboardFocus(true) also counts focus held by the box's children, so the outline stays
// accented while its inner label is being edited.
void AppLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                   juce::ComboBox& box)
{
    const bool focused = box.hasKeyboardFocus (true);
    drawMenuFace (g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (0.5f),
                  box.findColour (juce::ComboBox::backgroundColourId), focused ? palette().accent : palette().outline,
                  palette().textSecondary, focused ? 1.6f : 1.0f);
}

juce::Font AppLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return bodyFont();
}

// Returns the label's own font, so each label keeps whatever font its owner set instead of a theme
// font.
juce::Font AppLookAndFeel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}

juce::Button* AppLookAndFeel::createSliderButton (juce::Slider&, bool isIncrement)
{
    return new StepperButton (isIncrement);
}

// For IncDecButtons style, moves the button area 3 pixels right and narrows it by 3 to leave a gap
// after the text box; x 80, width 40 becomes x 83, width 37, and a width of 2 clamps to 0.
juce::Slider::SliderLayout AppLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    auto layout = juce::LookAndFeel_V4::getSliderLayout (slider);
    if (slider.getSliderStyle() == juce::Slider::IncDecButtons)
    {
        auto& buttons = layout.sliderBounds;
        buttons = buttons.withX (buttons.getX() + 3).withWidth (juce::jmax (0, buttons.getWidth() - 3));
    }
    return layout;
}

// Fills a 1-pixel bottom line in the outline colour, then the raised gradient over the rest. Each
// visible column gets a 2-pixel divider at its right edge, outline then dark, the same pattern as
// drawColumnDivider.
void AppLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    auto area = header.getLocalBounds();
    g.setColour (header.findColour (juce::TableHeaderComponent::outlineColourId));
    g.fillRect (area.removeFromBottom (1));

    g.setGradientFill (raisedFill (header.findColour (juce::TableHeaderComponent::backgroundColourId), area.toFloat()));
    g.fillRect (area);

    for (int i = header.getNumColumns (true); --i >= 0;)
    {
        const auto right = header.getColumnPosition (i).getRight();
        g.setColour (palette().outline);
        g.fillRect (right - 2, 0, 1, area.getHeight());
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRect (right - 1, 0, 1, area.getHeight());
    }
}

// A pressed column gets the full highlight colour and a hovered one 62.5% of its alpha. Text keeps
// an 8-pixel margin on both sides.
void AppLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                            const juce::String& columnName, int, int width, int height,
                                            bool isMouseOver, bool isMouseDown, int columnFlags)
{
    const auto highlight = header.findColour (juce::TableHeaderComponent::highlightColourId);
    if (isMouseDown)
        g.fillAll (highlight);
    else if (isMouseOver)
        g.fillAll (highlight.withMultipliedAlpha (0.625f));

    juce::Rectangle<int> textArea (8, 0, juce::jmax (0, width - 16), height);

    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        // The sort arrow sits at the right in a box half the header height wide, inset 2. In unit
        // coordinates a negative y apex points up, so forwards sorting shows an upward triangle,
        // scaled to the box with its proportions kept.
        const auto box = sliceRight (textArea, height / 2).reduced (2).toFloat();
        juce::Path arrow;
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        g.setColour (palette().accent);
        if (! box.isEmpty())
            g.fillPath (arrow, arrow.getTransformToScaleToFit (box, true));
    }

    const auto textColour = header.findColour (juce::TableHeaderComponent::textColourId);
    // A column named "!" shows a warning sign instead of text, 62% of the header height but no
    // wider than the text area.
    if (columnName == "!")
    {
        const auto side = juce::jmin ((float) height * 0.62f, (float) textArea.getWidth());
        drawWarningSign (g, juce::Rectangle<float> (side, side).withCentre (textArea.toFloat().getCentre()), textColour);
        return;
    }

    g.setColour (textColour);
    g.setFont (tableHeaderFont());
    g.drawFittedText (columnName, textArea, juce::Justification::centredLeft, 1);
}

// Each call builds a new Font. All use the default proportional typeface except monoFont and
// monoListFont.
juce::Font AppLookAndFeel::titleFont() { return plainFont (24.0f, juce::Font::bold); }
juce::Font AppLookAndFeel::headingFont() { return plainFont (16.0f, juce::Font::bold); }
juce::Font AppLookAndFeel::sectionFont() { return plainFont (14.5f, juce::Font::bold); }
juce::Font AppLookAndFeel::bodyFont() { return plainFont (14.5f, juce::Font::plain); }
juce::Font AppLookAndFeel::smallFont() { return plainFont (13.0f, juce::Font::plain); }
juce::Font AppLookAndFeel::captionFont() { return plainFont (12.5f, juce::Font::plain); }
juce::Font AppLookAndFeel::footerFont() { return plainFont (14.0f, juce::Font::plain); }
juce::Font AppLookAndFeel::tinyFont() { return plainFont (12.0f, juce::Font::plain); }
juce::Font AppLookAndFeel::monoFont() { return monospacedFont (13.5f); }
juce::Font AppLookAndFeel::monoListFont() { return monospacedFont (12.0f); }
juce::Font AppLookAndFeel::tableHeaderFont() { return plainFont (14.0f, juce::Font::bold); }
juce::Font AppLookAndFeel::tabFont() { return plainFont (17.0f, juce::Font::bold); }
juce::Font AppLookAndFeel::tabStepFont() { return plainFont (13.5f, juce::Font::plain); }

// Width in fractional pixels, for layout code that measures text before drawing it.
float AppLookAndFeel::textWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}

// Vertical gradient from 5 lighter at the top to 5 darker at the bottom.
juce::ColourGradient AppLookAndFeel::raisedFill (juce::Colour colour, juce::Rectangle<float> area)
{
    return juce::ColourGradient::vertical (shifted (colour, 5), area.getY(), shifted (colour, -5), area.getBottom());
}

// Like raisedFill but ±15, with the base colour added at the midpoint; base (60, 60, 60) runs 75
// at the top, 60 in the middle and 45 at the bottom.
juce::ColourGradient AppLookAndFeel::bulgedFill (juce::Colour colour, juce::Rectangle<float> area)
{
    auto gradient = juce::ColourGradient::vertical (shifted (colour, 15), area.getY(), shifted (colour, -15), area.getBottom());
    gradient.addColour (0.5, colour);
    return gradient;
}

// Gradient from 35% brighter to 35% darker, then a 1-pixel outline in the base colour inset by
// half a pixel.
void AppLookAndFeel::drawTickedFill (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float radius)
{
    g.setGradientFill (juce::ColourGradient::vertical (colour.brighter (0.35f), area.getY(), colour.darker (0.35f),
                                                       area.getBottom()));
    g.fillRoundedRectangle (area, radius);
    g.setColour (colour);
    g.drawRoundedRectangle (area.reduced (0.5f), radius, 1.0f);
}

void AppLookAndFeel::drawWarningSign (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto s = juce::jmin (area.getWidth(), area.getHeight());
    if (s <= 0.0f)
        return;

    const auto square = juce::Rectangle<float> (s, s).withCentre (area.getCentre());
    const auto left = square.getX(), top = square.getY(), centreX = square.getCentreX();
    const auto thickness = juce::jmax (1.2f, 0.09f * s);
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour (colour);

    juce::Path triangle;
    triangle.startNewSubPath (centreX, top + 0.06f * s);
    triangle.lineTo (left + 0.97f * s, top + 0.88f * s);
    triangle.lineTo (left + 0.03f * s, top + 0.88f * s);
    triangle.closeSubPath();
    g.strokePath (triangle, stroke);

    juce::Path exclamation;
    exclamation.startNewSubPath (centreX, top + 0.38f * s);
    exclamation.lineTo (centreX, top + 0.62f * s);
    g.strokePath (exclamation, stroke);

    const auto dot = 0.12f * s;
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre ({ centreX, top + 0.75f * s }));
}

// Two pixels wide: the outline colour at x and 55% black at x + 1.
void AppLookAndFeel::drawColumnDivider (juce::Graphics& g, int x, int y, int height)
{
    g.setColour (palette().outline);
    g.fillRect (x, y, 1, height);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (x + 1, y, 1, height);
}

// Overlays the accent at 35% alpha for hover and 52.5% for a press, so a press reads 1.5 times
// stronger than hover.
juce::Colour AppLookAndFeel::hoverFill (juce::Colour colour, bool pressed)
{
    return colour.overlaidWith (palette().accent.withAlpha (pressed ? 0.525f : 0.35f));
}

// The chevron uses fixed pixel offsets from the right edge: a V 8 pixels wide and 5 tall whose
// point sits 13.5 pixels in, so it does not scale with the area.
void AppLookAndFeel::drawMenuFace (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour fill,
                                   juce::Colour outline, juce::Colour chevron, float outlineWidth)
{
    g.setColour (fill);
    g.fillRoundedRectangle (area, cornerRadius);
    g.setColour (outline);
    g.drawRoundedRectangle (area, cornerRadius, outlineWidth);

    const auto right = area.getRight(), centre = area.getCentreY();
    juce::Path path;
    path.startNewSubPath (right - 17.5f, centre - 2.0f);
    path.lineTo (right - 13.5f, centre + 3.0f);
    path.lineTo (right - 9.5f, centre - 2.0f);
    g.setColour (chevron);
    g.strokePath (path, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace brenlow::ui
