#include "ui/NamePrompt.h"

#include <memory>

namespace brenlow::ui
{

void askForName (const NamePromptText& text, juce::Component* parent,
                 std::function<void (int result, const juce::String& name)> answered)
{
    auto window = std::make_unique<juce::AlertWindow> (text.title, text.message, juce::MessageBoxIconType::NoIcon, parent);
    window->addTextEditor ("name", text.initialName, text.fieldLabel);
    window->addButton (text.confirmButton, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The callback owns the window from here on; it is deleted once answered.
    auto* shown = window.release();
    shown->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [shown, answered = std::move (answered)] (int result)
                                {
                                    const std::unique_ptr<juce::AlertWindow> owned (shown);
                                    answered (result, owned->getTextEditorContents ("name").trim());
                                }),
                            false);
}

} // namespace brenlow::ui
