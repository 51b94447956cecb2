/*
 * Tests of the preset page's ways of adding stems: the Add stem menu with library and user
 * templates, the template editor, and the Add N stems menu and prompt, up to the schema's limit of
 * 256. Each test clicks a button, picks from the menu the dialog recorder captured, answers boxes
 * and prompts through it, then reads the schema back from the session. libraryItem builds the menu
 * text of a library template, fillTo grows the schema to a given size, and saveTemplate fills in
 * the template editor.
 */
#include "PresetPageTestSupport.h"

#include "core/model/StemTemplates.h"
#include "support/JucePrinters.h"

namespace brenlow::ui::test
{
namespace
{
using Icon = juce::MessageBoxIconType;

juce::String libraryItem (const juce::String& name)
{
    // The menu text is the display name, three spaces and the summary in brackets; an unknown name
    // gives an empty string, which matches no item.
    const auto* found = findStemTemplate (name);
    return found != nullptr ? found->displayName + "   (" + found->summary() + ")" : juce::String();
}

} // namespace

class PresetPageAddStems : public PresetPageFixture
{
protected:
    const StemDefinition& stem (int index) { return session().getPreset().schema.stems[(size_t) index]; }

    // Only grows the schema: from 5 stems, fillTo (250) adds "Extra 6" to "Extra 250", each named
    // after its position, and commits them in one update.
    void fillTo (int count)
    {
        auto edited = session().getPreset();
        while ((int) edited.schema.stems.size() < count)
        {
            StemDefinition extra;
            extra.displayName = "Extra " + juce::String ((int) edited.schema.stems.size() + 1);
            edited.schema.add (extra);
        }
        session().updatePresetInPlace (edited);
    }

    // Fills the template editor's fields and presses Save.
    void saveTemplate (const juce::String& name, const juce::String& code, const juce::String& keywords,
                       const juce::String& excludes)
    {
        // The editor is an alert; the test stops here if it never opens.
        auto* alert = waitForAlert ("New stem template");
        ASSERT_NE (alert, nullptr);
        // The editor's text fields, by id, with the text each one gets.
        const std::pair<const char*, juce::String> fields[] = {
            { "name", name }, { "code", code }, { "keywords", keywords }, { "excludes", excludes }
        };
        for (auto& [id, text] : fields)
        {
            auto* editor = alert->getTextEditor (id);
            ASSERT_NE (editor, nullptr) << id;
            editor->setText (text);
        }
        // Return presses the editor's Save.
        static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Waits up to 3 s for the editor to close; the result is not checked, so a test that
        // expects a box afterwards reads the outcome from that box.
        pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 3000);
        pump (20);
    }
};

TEST_F (PresetPageAddStems, TheLibraryMenuAddsStemsWithUniqueCodes)
{
    click ("Add stem");
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    // Without user templates the categories come first.
    juce::StringArray topLevel;
    // The top-level texts in order; a separator shows up as an empty text.
    for (juce::PopupMenu::MenuItemIterator it (menu->menu); it.next();)
        topLevel.add (it.getItem().text);
    // Expected: every category, then a separator, then "New template...".
    auto expectedTop = stemTemplateCategories();
    expectedTop.add ("");
    expectedTop.add ("New template...");
    EXPECT_EQ (topLevel, expectedTop);

    pickFromMenu (libraryItem ("Bass"));
    ASSERT_EQ (stemNames(), juce::StringArray ("Bass"));
    // The first stem's code, kept to check the codes of later copies.
    const auto code = stem (0).shortCode;
    EXPECT_EQ (stem (0).fileNameToken, "Bass");
    EXPECT_FALSE (stem (0).rules.empty());
    EXPECT_EQ (selectedStemNames(), juce::StringArray ("Bass"));

    // The same template again: the name question, then codes with 2 and 3.
    for (int copy = 2; copy <= 3; ++copy)
    {
        click ("Add stem");
        pickFromMenu (libraryItem ("Bass"));
        auto* question = dialogs.waitForBox();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->title, "That name is already taken");
        // Yes adds the copy despite the taken name.
        dialogs.answerBox (true);
        ASSERT_EQ (stemNames().size(), copy);
        EXPECT_EQ (stem (copy - 1).shortCode, code + juce::String (copy));
        EXPECT_EQ (stem (copy - 1).displayName, "Bass");
    }

    // No keeps the schema as it is.
    click ("Add stem");
    pickFromMenu (libraryItem ("Bass"));
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    // No adds nothing, so three stems remain.
    dialogs.answerBox (false);
    EXPECT_EQ (stemNames().size(), 3);
}

TEST_F (PresetPageAddStems, UserTemplatesAreMadeUsedAndForgotten)
{
    // A template without keywords is refused and adds nothing.
    click ("Add stem");
    pickFromMenu ("New template...");
    // Keywords made only of blanks and commas count as none.
    saveTemplate ("Glass", "GL", " , ", "");
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->icon, Icon::WarningIcon);
    EXPECT_EQ (box->title, "The template was not saved");
    EXPECT_EQ (box->message, "A template needs at least one keyword, or it would match nothing.");
    dialogs.answerBox (true);
    EXPECT_TRUE (stemNames().isEmpty());

    // A saved template yields a stem at once.
    click ("Add stem");
    pickFromMenu ("New template...");
    // The name is trimmed and the keywords are split on commas and trimmed; "Glass" repeats
    // "glass" apart from case and is dropped, which leaves three, and the two-word "crystal bowl"
    // becomes a phrase rule.
    saveTemplate ("  Glass ", "GL", "glass, bowl,  Glass, crystal bowl", "choir");
    ASSERT_EQ (state().userTemplates.templates.size(), 1u);
    const auto& saved = state().userTemplates.templates[0];
    EXPECT_EQ (saved.displayName, "Glass");
    EXPECT_EQ (saved.keywords, juce::StringArray ({ "glass", "bowl", "crystal bowl" }));
    ASSERT_EQ (stemNames(), juce::StringArray ("Glass"));
    EXPECT_EQ (stem (0).shortCode, "GL");
    ASSERT_EQ (stem (0).rules.size(), 3u);
    EXPECT_EQ (stem (0).rules[2].mode, MatchMode::phrase);
    EXPECT_EQ (stem (0).excludeKeywords, juce::StringArray ("choir"));

    // Saving under the same name in other case replaces it and adds a stem from it.
    click ("Add stem");
    pickFromMenu ("New template...");
    // A name that differs only in case counts as the same name, so this asks before replacing.
    saveTemplate ("GLASS", "GL", "glass", "");
    ASSERT_NE (dialogs.waitForBox(), nullptr);  // the name is taken
    dialogs.answerBox (true);
    ASSERT_EQ (state().userTemplates.templates.size(), 1u);
    EXPECT_EQ (state().userTemplates.templates[0].keywords, juce::StringArray ("glass"));
    ASSERT_EQ (stemNames().size(), 2);

    // From the User submenu, the code stays as the template has it.
    click ("Add stem");
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    // Once a user template exists, the User submenu is the first item.
    juce::PopupMenu::MenuItemIterator first (menu->menu);
    ASSERT_TRUE (first.next());
    EXPECT_EQ (first.getItem().text, "User");
    // User items follow the same name-and-summary text as library items.
    const auto userItem = state().userTemplates.templates[0].displayName + "   ("
                          + state().userTemplates.templates[0].summary() + ")";
    pickFromMenu (userItem);
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    ASSERT_EQ (stemNames().size(), 3);
    // Unlike a library copy, which gets a number, a user template's code is used as stored, even
    // though two stems already have it.
    EXPECT_EQ (stem (2).shortCode, "GL");

    // Forget one: No keeps it, Yes removes it and leaves the stems alone.
    click ("Add stem");
    // The item named by the template alone leads to the forget question.
    pickFromMenu ("GLASS");
    auto* question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->icon, Icon::QuestionIcon);
    EXPECT_EQ (question->title, "Forget this template?");
    EXPECT_EQ (question->buttons.act, "Forget the template");
    EXPECT_EQ (question->buttons.keep, "Cancel");
    EXPECT_EQ (question->message, "'GLASS' is removed from the Add stem menu.\n\nStems already made from it are not "
                                  "touched: a template is a starting point, and once a stem exists it is its own.");
    dialogs.answerBox (false);
    EXPECT_EQ (state().userTemplates.templates.size(), 1u);
    click ("Add stem");
    pickFromMenu ("GLASS");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    EXPECT_TRUE (state().userTemplates.templates.empty());
    EXPECT_EQ (stemNames().size(), 3);
}

TEST_F (PresetPageAddStems, RunsOfNumberedStemsTakeTheirNumberFromTheirPlace)
{
    click ("Add N stems");
    auto* menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    auto texts = DialogRecorder::itemTexts (menu->menu);
    // Counts 1 to 20, then "N stems...", which makes 21 items.
    EXPECT_EQ (texts.size(), 21);
    EXPECT_EQ (texts[19], "20");
    EXPECT_EQ (texts[20], "N stems...");
    pickFromMenu ("3");
    EXPECT_EQ (stemNames(), juce::StringArray ({ "Stem 1", "Stem 2", "Stem 3" }));
    // Each code is S followed by the stem's position.
    EXPECT_EQ (stem (2).shortCode, "S3");
    EXPECT_NE (stem (0).colour, stem (1).colour);
    // Only the last stem added ends up selected.
    EXPECT_EQ (selectedStemNames(), juce::StringArray ("Stem 3"));

    // Numbers follow the position, even when a name is taken already.
    auto edited = session().getPreset();
    // The first stem now has the name a later position will produce.
    edited.schema.stems[0].displayName = "Stem 5";
    session().updatePresetInPlace (edited);
    click ("Add N stems");
    pickFromMenu ("N stems...");
    // The prompt's default is "24"; the answer "2 stems" is taken as 2, and the new stems at
    // positions 4 and 5 are named after them, so "Stem 5" appears twice.
    answerNamePrompt ("Add several stems", "24", "2 stems");
    EXPECT_EQ (stemNames(), juce::StringArray ({ "Stem 5", "Stem 2", "Stem 3", "Stem 4", "Stem 5" }));
    EXPECT_EQ (stem (4).shortCode, "S5");

    // Not a count.
    for (auto* answer : { "0", "many", "-4" })
    {
        click ("Add N stems");
        pickFromMenu ("N stems...");
        answerNamePrompt ("Add several stems", "24", answer);
        auto* box = dialogs.waitForBox();
        ASSERT_NE (box, nullptr) << answer;
        EXPECT_EQ (box->title, "That is not a number of stems");
        EXPECT_EQ (box->message, "Type how many to add, as a figure.");
        dialogs.answerBox (true);
    }
    EXPECT_EQ (stemNames().size(), 5);

    // Near the limit the menu offers what fits; a larger count adds what fits and says so.
    fillTo (250);
    click ("Add N stems");
    menu = dialogs.waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (DialogRecorder::itemTexts (menu->menu), juce::StringArray ({ "1", "2", "3", "4", "5", "6", "N stems..." }));
    dialogs.dismissMenu();

    click ("Add N stems");
    pickFromMenu ("N stems...");
    // Asking for 30 adds the 6 that fit, and the box reports it.
    answerNamePrompt ("Add several stems", "24", "30");
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "Not all of them fitted");
    EXPECT_EQ (box->message, "Added 6 of 30: a schema holds at most 256.");
    dialogs.answerBox (true);
    EXPECT_EQ (stemNames().size(), 256);
    EXPECT_EQ (stemNames()[255], "Stem 256");

    // Full: every way of adding answers with the same box.
    const auto full = session().getPreset();
    // Add N stems, the library menu, and the context menu of a right-clicked stem row.
    for (auto* way : { "Add N stems", "library", "context" })
    {
        if (juce::String (way) == "Add N stems")
            click (way);
        else if (juce::String (way) == "library")
        {
            click ("Add stem");
            pickFromMenu (libraryItem ("Bass"));
        }
        else
        {
            clickStemRow (0, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
            pickFromMenu ("Add stem");
        }
        box = dialogs.waitForBox();
        ASSERT_NE (box, nullptr) << way;
        EXPECT_EQ (box->title, "No room for more stems") << way;
        EXPECT_EQ (box->message, "A schema holds at most 256 stems.");
        dialogs.answerBox (true);
        // No menu is left open behind the box.
        EXPECT_TRUE (dialogs.menus.empty()) << way;
    }
    EXPECT_TRUE (session().getPreset() == full);
}

} // namespace brenlow::ui::test
