#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The application's look: every standard control takes its colours from the
// active palette (copied into the colour table by refreshColours) and its
// shapes from the overrides below. Message thread only.
class AppLookAndFeel : public juce::LookAndFeel_V4
{
public:
    AppLookAndFeel();
    ~AppLookAndFeel() override;

    // Copies the active palette into the framework's colour ids.
    void refreshColours();

    int getDefaultScrollbarWidth() override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    // The interface's fonts.
    static juce::Font titleFont();
    static juce::Font headingFont();
    static juce::Font sectionFont();
    static juce::Font bodyFont();
    static juce::Font smallFont();
    static juce::Font captionFont();
    static juce::Font footerFont();
    static juce::Font tinyFont();
    static juce::Font monoFont();
    static juce::Font monoListFont();
    static juce::Font tableHeaderFont();
    static juce::Font tabFont();
    static juce::Font tabStepFont();

    // Width of a text in a font, as a float.
    static float textWidth (const juce::Font& font, const juce::String& text);

    // A vertical gradient from 5 levels lighter at the top to 5 darker at the
    // bottom; bulgedFill uses 15 and keeps the colour itself at the middle.
    static juce::ColourGradient raisedFill (juce::Colour colour, juce::Rectangle<float> area);
    static juce::ColourGradient bulgedFill (juce::Colour colour, juce::Rectangle<float> area);

    // A filled, outlined rounded box for a ticked state.
    static void drawTickedFill (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, float cornerRadius);

    // A warning triangle with an exclamation mark, in the largest square
    // centred in the area.
    static void drawWarningSign (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour);

    // A 1-pixel line in the outline colour at x, with a dark line beside it.
    static void drawColumnDivider (juce::Graphics&, int x, int y, int height);

    // The colour under the pointer (pressed: a stronger accent).
    static juce::Colour hoverFill (juce::Colour colour, bool pressed);

    // A rounded face with a downward chevron near its right edge.
    static void drawMenuFace (juce::Graphics&, juce::Rectangle<float> area, juce::Colour fill, juce::Colour outline,
                              juce::Colour chevron, float outlineWidth);
};

} // namespace brenlow::ui
