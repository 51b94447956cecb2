// Prompts that ask for a name take the typing at once: their field has the
// keyboard focus with the proposed text selected as soon as they show, on a
// bare display and under a window manager.
#include "ShellTestSupport.h"

#include "ui/NamePrompt.h"
#include "ui/pages/preset/PresetPage.h"

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

class NamePromptTest : public test::ShellDisplayFixture
{
protected:
    // Waits for the prompt and for the display to give its window the keys;
    // then the field must hold the focus with all of its text selected.
    juce::AlertWindow* promptWithFocusIn (const juce::String& title, const juce::String& field,
                                          const juce::String& proposed)
    {
        auto* alert = test::waitForAlert (title);
        EXPECT_NE (alert, nullptr) << title;
        if (alert == nullptr)
            return nullptr;

        // The framework may have read the display's focus event into its
        // queue without handling it yet; a real key press would make it
        // handle it first, the keys sent below do not: an empty event does.
        EXPECT_TRUE (pumpUntil (
            [alert]
            {
                test::sendEmptyEventTo (alert->getPeer()->getNativeHandle());
                return test::peerWithInputFocus() == alert->getPeer() && alert->hasKeyboardFocus (true);
            },
            10000))
            << "the display never gave the prompt the keys";
        auto* editor = alert->getTextEditor (field);
        EXPECT_NE (editor, nullptr);
        if (editor == nullptr)
            return nullptr;
        EXPECT_EQ (editor->getText(), proposed);
        EXPECT_TRUE (editor->hasKeyboardFocus (false));
        EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, proposed.length()));
        return alert;
    }

    static bool promptClosed()
    {
        return pumpUntil ([] { return test::topModal<juce::AlertWindow>() == nullptr; });
    }
};

// "Save as" and "Rename" of the preset library: the name typed, then Return,
// is the name the library keeps.
TEST_P (NamePromptTest, TheNameTypedIntoThePresetPromptsIsTheOneSaved)
{
    openActivatedWindow();
    main().showPage (Page::presetAndStems);
    pump (100);
    auto& state = main().getAppState();
    const auto original = state.session.getPreset().name;

    struct Case
    {
        const char* button;
        const char* title;
        juce::String proposed;
        juce::String typed;
    };
    const Case cases[] = {
        { "Save as", "Save preset as", original + " copy", "Harbour Delivery" },
        { "Rename", "Rename preset", "Harbour Delivery", "Harbour Final" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        auto* button = test::findButton (*main().getPresetPage(), c.button);
        ASSERT_NE (button, nullptr);
        ASSERT_TRUE (button->isEnabled());
        test::clickAt (*button, button->getLocalBounds().getCentre());

        ASSERT_NE (promptWithFocusIn (c.title, "name", c.proposed), nullptr);
        ASSERT_TRUE (test::typeIntoFocusedWindow (c.typed));
        ASSERT_TRUE (test::pressKeyInFocusedWindow (juce::KeyPress (juce::KeyPress::returnKey)));
        ASSERT_TRUE (promptClosed());

        EXPECT_EQ (state.session.getPreset().name, c.typed);
        const auto entry = state.presetStore->findEntry (state.presetId);
        ASSERT_TRUE (entry.has_value());
        EXPECT_EQ (entry->name, c.typed);
    }
}

// The prompts with several fields start in their first one.
TEST_P (NamePromptTest, PromptsWithSeveralFieldsTakeTheTypingInTheirFirstField)
{
    openActivatedWindow();
    main().showPage (Page::presetAndStems);
    pump (100);
    auto& session = main().getAppState().session;
    auto preset = session.getPreset();
    SubmixDefinition mix;
    mix.id = SubmixDefinition::makeId();
    mix.name = "Instrumental";
    mix.shortCode = "INST";
    preset.schema.submixes.push_back (mix);
    session.updatePresetInPlace (preset);
    pump (50);

    struct Case
    {
        const char* title;
        std::function<void()> open;
        juce::String proposed;
    };
    auto& page = *main().getPresetPage();
    const Case cases[] = {
        { "Rename the alternative mix", [&page, &mix] { page.renameSubmix (mix.id); }, "Instrumental" },
        { "New stem template", [&page] { page.showTemplateEditor(); }, {} },
        { "Rename the cue", [this] {
              askForName ({ "Rename the cue", "The folder keeps its name.", "Name", "1M01 Harbour", "Rename" }, &main(),
                          [] (int, const juce::String&) {});
          },
          "1M01 Harbour" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        c.open();
        pump (25);   // the loop's turn after the action, as after a click
        auto* alert = promptWithFocusIn (c.title, "name", c.proposed);
        ASSERT_NE (alert, nullptr);
        ASSERT_TRUE (test::typeIntoFocusedWindow ("Dry"));
        EXPECT_EQ (alert->getTextEditorContents ("name"), "Dry");
        ASSERT_TRUE (test::pressKeyInFocusedWindow (juce::KeyPress (juce::KeyPress::escapeKey)));
        ASSERT_TRUE (promptClosed());
    }
    EXPECT_EQ (session.getPreset().schema.submixes.back().name, "Instrumental");
}

// The framework can miss the display's focus event when a window manager
// moves the focus about: the prompt has the display's keys, nothing in it
// has the framework's. The prompt finds this and gives them to its field.
TEST_P (NamePromptTest, APromptThatLosesTheFrameworksFocusTakesItBackInItsField)
{
    openActivatedWindow();
    askForName ({ "Rename the cue", "The folder keeps its name.", "Name", "1M01 Harbour", "Rename" }, &main(),
                [] (int, const juce::String&) {});
    auto* alert = promptWithFocusIn ("Rename the cue", "name", "1M01 Harbour");
    ASSERT_NE (alert, nullptr);

    juce::Component::unfocusAllComponents();
    ASSERT_FALSE (alert->hasKeyboardFocus (true));
    ASSERT_EQ (test::peerWithInputFocus(), alert->getPeer());

    EXPECT_TRUE (pumpUntil ([alert] { return alert->getTextEditor ("name")->hasKeyboardFocus (false); }, 2000));
    ASSERT_TRUE (test::typeIntoFocusedWindow ("Dry"));
    EXPECT_EQ (alert->getTextEditorContents ("name"), "Dry");
    ASSERT_TRUE (test::pressKeyInFocusedWindow (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (promptClosed());
}

INSTANTIATE_TEST_SUITE_P (Display, NamePromptTest, ::testing::Values (false, true), test::displayName);

} // namespace
} // namespace brenlow::ui
