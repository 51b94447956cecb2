#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brenlow::ui
{

// What a name prompt was asked for.
struct NamePromptText
{
    juce::String title;
    juce::String message;
    juce::String fieldLabel;   // empty for no label
    juce::String initialName;
    juce::String confirmButton;
};

// Shows a modal alert window without icon, associated with the parent,
// holding one text field "name", the confirm button (result 1, Return) and
// "Cancel" (result 0, Escape). Returns at once; `answered` later receives the
// result and the field's trimmed text, and the window is deleted after it.
void askForName (const NamePromptText& text, juce::Component* parent,
                 std::function<void (int result, const juce::String& name)> answered);

} // namespace brenlow::ui
