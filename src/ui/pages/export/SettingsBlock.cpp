// What every export settings block shares: watching its controls for user
// changes, setting up sliders and captions, and the rows of its layout with
// the label beside or above the control.
#include "ui/pages/export/SettingsBlocks.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/RowSlices.h"
#include "ui/TypedNumber.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// These heights and gaps are shared by getPreferredHeight and resized; both must add them the same
// way, or the preferred height will not match the layout.
constexpr int headerHeight = 27;
constexpr int rowGap = 6;
constexpr int labelGap = 5;
constexpr int labelAboveHeight = 20;
constexpr int narrowestControl = 175;
} // namespace

SettingsBlock::SettingsBlock (const juce::String& title, const juce::String& subtitle)
    : header (title, subtitle)
{
    addAndMakeVisible (header);
}

void SettingsBlock::userChanged (juce::Component& control)
{
    // The control is recorded even mid-drag, so the drag end can tell that the slider was changed.
    touched.insert (&control);
    // While a slider is dragged, onEdited is held back until onDragEnd.
    if (! sliderDragging && onEdited)
        onEdited();
}

void SettingsBlock::watch (juce::ComboBox& box)
{
    // The lambda keeps a reference to the box, so the box must outlive this block. Any earlier
    // onChange is replaced.
    box.onChange = [this, &box] { userChanged (box); };
}

void SettingsBlock::watch (juce::Button& button)
{
    button.onClick = [this, &button] { userChanged (button); };
}

void SettingsBlock::watch (juce::Slider& slider)
{
    // Drag start and end bracket the suppression in userChanged. The end reports once if the
    // slider is in touched, which can mean any change since the last forgetChanges, not only one
    // made in this drag.
    slider.onDragStart = [this] { sliderDragging = true; };
    slider.onDragEnd = [this, &slider]
    {
        sliderDragging = false;
        if (wasChangedByUser (slider) && onEdited)
            onEdited();
    };
    // A value typed into the text box arrives here without a drag, so it reports at once.
    slider.onValueChange = [this, &slider] { userChanged (slider); };
}

double SettingsBlock::steppedValue (const juce::Slider& slider)
{
    // For example, with 2 display decimals the scale is 100, so 2.9999996 becomes 300 / 100 = 3.
    const auto scale = std::pow (10.0, slider.getNumDecimalPlacesToDisplay());
    return std::round (slider.getValue() * scale) / scale;
}

void SettingsBlock::setUpSlider (juce::Slider& slider, double minimum, double maximum, double step,
                                 const juce::String& suffix, const juce::String& tooltip)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, 22);
    slider.setTextBoxIsEditable (true);
    slider.setRange (minimum, maximum, step);
    slider.setTextValueSuffix (suffix);
    // Typed text is read by readTypedNumber instead of the slider's own parser.
    slider.valueFromTextFunction = [] (const juce::String& text) { return readTypedNumber (text); };
    if (tooltip.isNotEmpty())
        slider.setTooltip (tooltip);
}

void SettingsBlock::setUpCaption (juce::Label& label, const juce::String& text, bool secondaryTone)
{
    label.setText (text, juce::dontSendNotification);
    if (secondaryTone)
        setLabelTone (label, LabelTone::secondary);
    label.setJustificationType (juce::Justification::centredLeft);
}

void SettingsBlock::addRow (juce::Label* label, juce::Component* control, int height, int maximumControlWidth)
{
    // A fixed height is wrapped in a function that ignores the width.
    addRow ({ label, control, [height] (int) { return height; }, maximumControlWidth, false });
}

void SettingsBlock::addRow (Row row)
{
    if (row.label != nullptr)
        addAndMakeVisible (*row.label);
    if (row.control != nullptr)
        addAndMakeVisible (*row.control);
    rows.push_back (std::move (row));
}

void SettingsBlock::addToggleRow (juce::Button& toggle, bool underControls)
{
    // A toggle row has no label and is always 26 px high.
    addRow ({ nullptr, &toggle, [] (int) { return 26; }, 0, underControls });
}

int SettingsBlock::labelColumnWidth() const
{
    int widest = 0;
    for (const auto& row : rows)
        if (row.label != nullptr)
            widest = juce::jmax (widest, (int) std::ceil (AppLookAndFeel::textWidth (row.label->getFont(), row.label->getText())));
    // 11 px of padding is added only when some row has a label; with none, the column is 0 and
    // controls start at the left edge.
    return widest > 0 ? widest + 11 : 0;
}

int SettingsBlock::comboWidth (const juce::ComboBox& box)
{
    // Items are measured in a 15 px font. Under 64 px gives 120, under 564 gives the width plus
    // 56, and anything else gives 620. For example, 100 px gives 156.
    const juce::Font font (15.0f);
    float widest = 0.0f;
    for (int i = 0; i < box.getNumItems(); ++i)
        widest = juce::jmax (widest, AppLookAndFeel::textWidth (font, box.getItemText (i)));
    const auto w = (int) std::ceil (widest);
    return w < 64 ? 120 : (w < 564 ? w + 56 : 620);
}

bool SettingsBlock::labelGoesAbove (const Row& row, int width, int labelWidth)
{
    // A label moves above its control when fewer than 175 px would remain for the control. For
    // example, a width of 300 and a label column of 140 leave 160, so the label goes above.
    return row.label != nullptr && row.control != nullptr && width - labelWidth < narrowestControl;
}

int SettingsBlock::getPreferredHeight (int width) const
{
    const auto labelWidth = labelColumnWidth();
    // This sum mirrors resized: each row adds its height, the row gap and, when its label goes
    // above, the label's height.
    auto height = headerHeight;
    for (const auto& row : rows)
        height += row.height (width) + rowGap + (labelGoesAbove (row, width, labelWidth) ? labelAboveHeight : 0);
    return height;
}

void SettingsBlock::resized()
{
    auto area = getLocalBounds();
    header.setBounds (sliceTop (area, headerHeight));

    const auto labelWidth = labelColumnWidth();
    for (const auto& row : rows)
    {
        auto maximumWidth = row.maximumControlWidth;
        // comboSized (-1) is replaced by the combo box's measured width. A non-combo control keeps
        // -1, which fails the > 0 test below, so it gets the full width.
        if (maximumWidth == comboSized)
            if (auto* box = dynamic_cast<juce::ComboBox*> (row.control))
                maximumWidth = comboWidth (*box);

        // A row too narrow for its label and control side by side puts the
        // label above the control.
        const auto above = labelGoesAbove (row, area.getWidth(), labelWidth);
        if (above)
            row.label->setBounds (sliceTop (area, labelAboveHeight));

        // The row's height function receives the width that remains in the layout.
        auto strip = sliceTop (area, row.height (area.getWidth()));
        sliceTop (area, rowGap);

        if (row.label != nullptr && ! above)
        {
            row.label->setBounds (sliceLeft (strip, labelWidth));
            sliceLeft (strip, labelGap);
        }
        else if (row.underControls)
        {
            // A row marked underControls is indented by the label column plus the gap, so it lines
            // up with the labelled controls.
            sliceLeft (strip, labelWidth + labelGap);
        }

        if (maximumWidth > 0)
            strip.setWidth (juce::jmin (strip.getWidth(), maximumWidth));
        if (row.control != nullptr)
            row.control->setBounds (strip);

        // Beside its label, a horizontal slider's track (not its margin)
        // starts at the control column.
        if (row.label != nullptr && ! above)
            if (auto* slider = dynamic_cast<juce::Slider*> (row.control); slider != nullptr && slider->isHorizontal())
            {
                // The inset is where the look-and-feel places the track inside the slider.
                // Widening the slider to the left by that amount puts the track, not the margin,
                // at the control column.
                const auto inset = juce::jmax (0, slider->getLookAndFeel().getSliderLayout (*slider).sliderBounds.getX());
                slider->setBounds (strip.withLeft (strip.getX() - inset).withWidth (strip.getWidth() + inset));
            }
    }
}

} // namespace brenlow::ui
