// The file-name separator chooser: the ready-made separators, the custom
// field and their layout.
#include "ui/pages/export/SeparatorChooser.h"

#include "ui/AppTheme.h"
#include "ui/RowSlices.h"

namespace brenlow::ui
{

const std::vector<SeparatorChooser::Choice>& SeparatorChooser::choices()
{
    // The list is built once, on the first call. Entry i has combo id i + 1, and the value of
    // "none" is empty.
    static const std::vector<Choice> list {
        { "underscore  _", "_" }, { "hyphen  -", "-" }, { "spaced hyphen  -  ", " - " },
        { "space", " " },         { "dot  .", "." },     { "none", "" },
    };
    return list;
}

SeparatorChooser::SeparatorChooser()
{
    addAndMakeVisible (caption);
    addAndMakeVisible (choiceBox);
    // The custom field starts hidden and is shown only while "custom..." is selected.
    addChildComponent (customField);

    caption.setText ("Separator", juce::dontSendNotification);
    setLabelTone (caption, LabelTone::secondary);
    caption.setJustificationType (juce::Justification::centredLeft);

    const auto tip = "What goes between the pieces of every name in this delivery.";
    caption.setTooltip (tip);
    choiceBox.setTooltip (tip);
    for (size_t i = 0; i < choices().size(); ++i)
        choiceBox.addItem (choices()[i].label, (int) i + 1);
    choiceBox.addItem ("custom...", customId);
    // Id 1 is the underscore, which matches the initial value of current.
    choiceBox.setSelectedId (1, juce::dontSendNotification);
    choiceBox.onChange = [this] { choiceMade(); };

    customField.setMultiLine (false);
    customField.setIndents (4, 7);
    customField.setTooltip ("Whatever you type here goes between the pieces.");
    customField.onReturnKey = [this] { commitCustom(); };
    // Both Return and focus loss commit the text. commitCustom ignores unchanged text, so Return
    // followed by focus loss reports only once.
    customField.onFocusLost = [this] { commitCustom(); };
}

void SeparatorChooser::choiceMade()
{
    const auto id = choiceBox.getSelectedId();
    if (id == customId)
    {
        // The field is seeded with the current separator and current is left as it is, so picking
        // custom reports nothing until the text is committed.
        customField.setText (current, juce::dontSendNotification);
        customField.setVisible (true);
        // The field is laid out before it takes focus.
        resized();
        if (customField.isShowing())
            customField.grabKeyboardFocus();
        return;
    }

    customField.setVisible (false);
    // jlimit clamps id - 1 into 0..5. For example, id 3 gives index 2, the spaced hyphen " - ".
    const auto index = (size_t) juce::jlimit (0, (int) choices().size() - 1, id - 1);
    current = choices()[index].value;
    resized();
    if (onChange)
        onChange (current);
}

void SeparatorChooser::commitCustom()
{
    const auto text = customField.getText();
    // An unchanged text returns early, so a second commit of the same text does not call onChange
    // again.
    if (text == current)
        return;
    current = text;
    if (onChange)
        onChange (current);
}

void SeparatorChooser::setSeparator (const juce::String& separator)
{
    current = separator;
    const auto& list = choices();
    // The first ready-made choice with an equal value wins. An empty separator matches "none"; any
    // other unknown text shows the custom field.
    const auto match = std::find_if (list.begin(), list.end(), [&separator] (const Choice& c) { return c.value == separator; });
    if (match != list.end())
    {
        choiceBox.setSelectedId ((int) (match - list.begin()) + 1, juce::dontSendNotification);
        customField.setVisible (false);
    }
    else
    {
        choiceBox.setSelectedId (customId, juce::dontSendNotification);
        customField.setText (separator, juce::dontSendNotification);
        customField.setVisible (true);
    }
    // The field's visibility may have changed, so the row is laid out again.
    resized();
}

void SeparatorChooser::setCaptionWidth (int width)
{
    captionWidth = width;
    resized();
}

void SeparatorChooser::resized()
{
    auto area = getLocalBounds();
    caption.setBounds (sliceLeft (area, captionWidth));
    // The caption column is followed by a 5 px gap and a 170 px box. When the custom field is
    // shown, it gets another 5 px gap and 80 px.
    sliceLeft (area, 5);
    choiceBox.setBounds (sliceLeft (area, 170));
    if (customField.isVisible())
    {
        sliceLeft (area, 5);
        customField.setBounds (sliceLeft (area, 80));
    }
}

} // namespace brenlow::ui
