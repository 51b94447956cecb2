#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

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

// An alert window without icon for a prompt that asks for text. Its first
// text field (added later with addTextEditor) takes the keyboard focus, with
// its text selected so that typing replaces it, as soon as the window shows:
// on a bare display at once, under a window manager as soon as that maps
// the window or gives it the focus.
std::unique_ptr<juce::AlertWindow> makePromptWindow (const juce::String& title, const juce::String& message,
                                                     juce::Component* parent);

// Shows a modal alert window without icon, associated with the parent,
// holding one text field "name", the confirm button (result 1, Return) and
// "Cancel" (result 0, Escape). Returns at once; `answered` later receives the
// result and the field's trimmed text, and the window is deleted after it.
void askForName (const NamePromptText& text, juce::Component* parent,
                 std::function<void (int result, const juce::String& name)> answered);

} // namespace brenlow::ui
