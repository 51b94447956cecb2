/*
 * Collects the box, chooser and menu requests that dialogs sends to its interceptor, each kind in
 * its own queue in order of arrival. A test waits for the oldest request by pumping the message
 * loop, then answers it. Answering takes the request off its queue and calls its callback with the
 * answer. Menu items are found by their text, searching submenus depth first.
 */
#include "DialogRecorder.h"

#include "GuiTestSupport.h"

namespace brenlow::ui::test
{

// Constructing sets this recorder as the interceptor; destroying sets null, even if another
// recorder was set later.
DialogRecorder::DialogRecorder()
{
    dialogs::setInterceptor (this);
}

DialogRecorder::~DialogRecorder()
{
    dialogs::setInterceptor (nullptr);
}

void DialogRecorder::box (dialogs::BoxRequest request)
{
    boxes.push_back (std::move (request));
}

void DialogRecorder::chooser (dialogs::ChooserRequest request)
{
    choosers.push_back (std::move (request));
}

void DialogRecorder::menu (dialogs::MenuRequest request)
{
    menus.push_back (std::move (request));
}

// Pumps until a box has arrived or the time is up; gives the oldest box, or null when none came.
dialogs::BoxRequest* DialogRecorder::waitForBox (int timeoutMilliseconds)
{
    pumpUntil ([this] { return ! boxes.empty(); }, timeoutMilliseconds);
    return boxes.empty() ? nullptr : &boxes.front();
}

dialogs::ChooserRequest* DialogRecorder::waitForChooser (int timeoutMilliseconds)
{
    pumpUntil ([this] { return ! choosers.empty(); }, timeoutMilliseconds);
    return choosers.empty() ? nullptr : &choosers.front();
}

dialogs::MenuRequest* DialogRecorder::waitForMenu (int timeoutMilliseconds)
{
    pumpUntil ([this] { return ! menus.empty(); }, timeoutMilliseconds);
    return menus.empty() ? nullptr : &menus.front();
}

std::optional<dialogs::BoxRequest> DialogRecorder::answerBox (bool yes)
{
    if (boxes.empty())
        return std::nullopt;

    // The request leaves the queue before its callback runs, so a box raised by that callback goes
    // behind the others.
    auto request = std::move (boxes.front());
    boxes.pop_front();
    // A box with no callback is still taken off the queue.
    if (request.answered)
        request.answered (yes);
    return request;
}

std::optional<dialogs::ChooserRequest> DialogRecorder::answerChooser (const juce::Array<juce::File>& files)
{
    if (choosers.empty())
        return std::nullopt;

    auto request = std::move (choosers.front());
    choosers.pop_front();
    request.chosen (files);
    return request;
}

bool DialogRecorder::pickMenuItem (const juce::String& text)
{
    if (menus.empty())
        return false;

    bool enabled = false;
    const auto id = findItemId (menus.front().menu, text, &enabled);
    // Zero means no item has that text; a disabled match also gives false and leaves the menu
    // queued.
    if (id == 0 || ! enabled)
        return false;

    auto request = std::move (menus.front());
    menus.pop_front();
    request.chosen (id);
    return true;
}

void DialogRecorder::dismissMenu()
{
    if (menus.empty())
        return;

    auto request = std::move (menus.front());
    menus.pop_front();
    // The callback gets zero as the id when the menu closes without a choice.
    request.chosen (0);
}

juce::StringArray DialogRecorder::itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;

        if (item.subMenu != nullptr)
        {
            for (const auto& inner : itemTexts (*item.subMenu))
                texts.add (item.text + "/" + inner);
            continue;
        }

        // For example, a ticked enabled "Loop" inside submenu "Play" is listed as "Play/Loop
        // (ticked)".
        texts.add (item.text + (item.isEnabled ? "" : " (disabled)") + (item.isTicked ? " (ticked)" : ""));
    }
    return texts;
}

int DialogRecorder::findItemId (const juce::PopupMenu& menu, const juce::String& text, bool* enabled)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            // A match inside a submenu wins over any later item at this level; enabled is written
            // only on a match.
            if (const auto id = findItemId (*item.subMenu, text, enabled))
                return id;
            continue;
        }

        if (! item.isSeparator && item.itemID != 0 && item.text == text)
        {
            if (enabled != nullptr)
                *enabled = item.isEnabled;
            return item.itemID;
        }
    }
    return 0;
}

} // namespace brenlow::ui::test
