#pragma once

// The chooser of what goes between the pieces of a file name.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace brenlow::ui
{

// Chooses what goes between the pieces of every file name: one of six
// common separators, or any text typed into the custom field.
class SeparatorChooser : public juce::Component
{
public:
    struct Choice
    {
        juce::String label;
        juce::String value;
    };

    static constexpr int customId = 100;

    // The six ready-made separators; choice box ids 1 to 6.
    static const std::vector<Choice>& choices();

    SeparatorChooser();

    // Shows a separator without calling onChange.
    void setSeparator (const juce::String& separator);
    const juce::String& getSeparator() const noexcept { return current; }

    // Takes the custom field's text, exactly as typed.
    void commitCustom();

    void setCaptionWidth (int width);
    void resized() override;

    std::function<void (const juce::String&)> onChange;

    juce::Label caption;
    juce::ComboBox choiceBox;
    juce::TextEditor customField;

private:
    void choiceMade();

    int captionWidth = 90;
    juce::String current { "_" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeparatorChooser)
};

} // namespace brenlow::ui
