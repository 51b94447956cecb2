#include "ui/NamePrompt.h"

#include <memory>

namespace brenlow::ui
{
namespace
{
class PromptWindow : public juce::AlertWindow,
                     private juce::Timer
{
public:
    using juce::AlertWindow::AlertWindow;

    ~PromptWindow() override { stopTimer(); }

    // Shown, and brought to the front (also when a window manager maps the
    // window, later than it was shown): the first field takes the keys
    // unless something in the window has them already.
    void visibilityChanged() override
    {
        juce::AlertWindow::visibilityChanged();
        focusFirstField();

        if (isVisible())
            startTimer (50);
        else
            stopTimer();
    }

    void broughtToFront() override
    {
        juce::AlertWindow::broughtToFront();
        focusFirstField();
    }

    // Where the focus goes when the window itself is given it (by the
    // framework on showing it modally, or by the window manager): the
    // framework would pick its first button.
    void childrenChanged() override
    {
        juce::AlertWindow::childrenChanged();
        if (auto* field = firstField())
            field->setExplicitFocusOrder (1);
    }

private:
    // The framework takes the display's focus event for the window only when
    // the display still reports that focus while it handles the event; when
    // a window manager moves the focus about as windows map and close, it
    // can miss it, and the keys the window then receives reach nothing in it.
    // While the prompt shows, such a loss is looked for and mended.
    void timerCallback() override
    {
        if (auto* peer = getPeer(); peer != nullptr && ! hasKeyboardFocus (true) && peer->isFocused())
            focusFirstField();
    }

    juce::TextEditor* firstField() const
    {
        for (auto* child : getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;
        return nullptr;
    }

    void focusFirstField()
    {
        if (! isShowing() || hasKeyboardFocus (true))
            return;

        if (auto* field = firstField())
            field->grabKeyboardFocus();
    }
};
} // namespace

std::unique_ptr<juce::AlertWindow> makePromptWindow (const juce::String& title, const juce::String& message,
                                                     juce::Component* parent)
{
    return std::make_unique<PromptWindow> (title, message, juce::MessageBoxIconType::NoIcon, parent);
}

void askForName (const NamePromptText& text, juce::Component* parent,
                 std::function<void (int result, const juce::String& name)> answered)
{
    auto window = makePromptWindow (text.title, text.message, parent);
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
