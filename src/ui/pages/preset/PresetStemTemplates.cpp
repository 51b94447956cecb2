// The Preset page's ways to add stems: a new stem, built-in and own
// templates with their editor, and several plain stems at once.
#include "ui/pages/preset/PresetStemList.h"

#include "core/model/UserStemTemplates.h"
#include "core/preset/PresetSerializer.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/NamePrompt.h"

#include <limits>
#include <memory>

namespace brenlow::ui
{
namespace
{

// Menu ids above the library range. The chooser in addStem tests the forget base first, then the
// user base, then the library table, so each range must stay below the next base. Library ids run
// upward from 1 and stay under 9000, and user template ids run from 9100 up to just below 9700.
constexpr int newTemplateId = 9000;
constexpr int firstUserTemplateId = 9100;
constexpr int firstForgetId = 9700;
// Sits above every listed count (1 to largestListedRun), so the "N stems..." item can never be
// mistaken for a count in addSeveralStems.
constexpr int askCountId = 1000;
constexpr int largestListedRun = 20;

// The most stems one schema may hold. addSeveralStems and addPlainStems both clamp their counts to
// whatever room is left under it.
constexpr int stemLimit = PresetSerializer::maximumStems;

// Menu text such as "Bass   (…)": the display name, three spaces, then the template's summary in
// brackets.
juce::String templateItemText (const StemTemplate& stemTemplate)
{
    return stemTemplate.displayName + "   (" + stemTemplate.summary() + ")";
}

// Comma-separated words, trimmed, without empty ones or repeats (ignoring
// case).
juce::StringArray splitWords (const juce::String& text)
{
    // Tokens are split on commas only, with no quote characters. So " Kick, kick ,, Snare" gives
    // "Kick" and "Snare", and the first spelling of a repeated word is the one kept.
    juce::StringArray parts, words;
    parts.addTokens (text, ",", {});

    for (auto part : parts)
    {
        part = part.trim();
        if (part.isNotEmpty() && ! words.contains (part, true))
            words.add (part);
    }

    return words;
}

} // namespace

//==============================================================================
void PresetPage::addStem()
{
    const auto& library = stemTemplateLibrary();
    const auto& userTemplates = appState.userTemplates.templates;
    juce::PopupMenu menu;
    // The popup takes the page's look and feel so that it is drawn like the page.
    menu.setLookAndFeel (&getLookAndFeel());

    // The User submenu and its "Forget one..." submenu appear only when there is at least one user
    // template. Entry i gets id 9100 + i to use it, and 9700 + i to forget it.
    if (! userTemplates.empty())
    {
        juce::PopupMenu userMenu, forgetMenu;

        for (size_t i = 0; i < userTemplates.size(); ++i)
        {
            userMenu.addItem (firstUserTemplateId + (int) i, templateItemText (userTemplates[i]));
            forgetMenu.addItem (firstForgetId + (int) i, userTemplates[i].displayName);
        }

        userMenu.addSeparator();
        userMenu.addSubMenu ("Forget one...", forgetMenu);
        menu.addSubMenu ("User", userMenu);
        menu.addSeparator();
    }

    // Menu ids count from 1 across the categories; the table maps them back.
    std::vector<int> libraryIndexOfId { -1 };

    // Each category gets a submenu holding only the library entries of that category. Every item's
    // id is the table's size at that moment, and the table then records the library index. If
    // entries 3 and 7 are the first ones in a category, ids 1 and 2 map back to 3 and 7.
    for (auto& category : stemTemplateCategories())
    {
        juce::PopupMenu categoryMenu;

        for (size_t i = 0; i < library.size(); ++i)
        {
            if (library[i].category != category)
                continue;

            categoryMenu.addItem ((int) libraryIndexOfId.size(), templateItemText (library[i]));
            libraryIndexOfId.push_back ((int) i);
        }

        menu.addSubMenu (category, categoryMenu);
    }

    menu.addSeparator();
    menu.addItem (newTemplateId, "New template...");

    // The menu answers later, so the page is held through a SafePointer. The callback does nothing
    // if the page has gone by then.
    juce::Component::SafePointer<PresetPage> safe (this);
    dialogs::showMenu (menu, menuIn (*this).withTargetComponent (&addStemButton),
                       [safe, libraryIndexOfId] (int chosen)
                       {
                           auto* page = safe.getComponent();
                           // A chosen value of zero or less means the menu was dismissed without a
                           // choice.
                           if (page == nullptr || chosen <= 0)
                               return;

                           if (chosen == newTemplateId)
                               page->showTemplateEditor();
                           else if (chosen >= firstForgetId)
                               page->confirmForgetTemplate (chosen - firstForgetId);
                           else if (chosen >= firstUserTemplateId)
                               page->addFromUserTemplate (chosen - firstUserTemplateId);
                           else if (chosen < (int) libraryIndexOfId.size())
                           {
                               const auto index = libraryIndexOfId[(size_t) chosen];
                               const auto name = stemTemplateLibrary()[(size_t) index].displayName;
                               // The template is added only from the confirmation's callback,
                               // which checks the page again before adding.
                               page->confirmNameClash (name, {},
                                                       [safe, index]
                                                       {
                                                           if (auto* p = safe.getComponent())
                                                               p->addFromTemplate (index);
                                                       });
                           }
                       });
}

// Adds every given stem to a copy of the preset, then commits the copy once and refreshes the
// list. editingStemId is left on the id of the last stem added. An empty vector changes nothing.
void PresetPage::addStemsAndSelectLast (const std::vector<StemDefinition>& stems)
{
    if (stems.empty())
        return;

    auto edited = session.getPreset();
    for (auto& stem : stems)
        editingStemId = edited.schema.add (stem).id;

    session.updatePresetInPlace (edited);
    refreshSchemaList();
    pushSchemaChange();
}

void PresetPage::addFromTemplate (int libraryIndex)
{
    const auto& library = stemTemplateLibrary();

    // An index out of range returns quietly. Because of the short-circuit, refuseWhenFull is
    // called only for a valid index.
    if (! juce::isPositiveAndBelow (libraryIndex, (int) library.size()) || refuseWhenFull())
        return;

    const auto& source = library[(size_t) libraryIndex];
    auto stem = source.instantiate();
    // The stem's file name token starts out as the template's display name.
    stem.fileNameToken = source.displayName;

    // The short code is made unique: Bs, Bs2, Bs3 ...
    const auto& stems = session.getPreset().schema.stems;
    const auto codeTaken = [&stems] (const juce::String& code)
    {
        for (auto& other : stems)
            if (other.shortCode.equalsIgnoreCase (code))
                return true;
        return false;
    };

    // Each attempt builds on the template's own code, not on the previous attempt. If Bs and Bs2
    // are taken (in any case), the loop tries Bs2, then Bs3, and keeps Bs3. Only stems already in
    // the schema are checked.
    for (int suffix = 2; codeTaken (stem.shortCode); ++suffix)
        stem.shortCode = source.shortCode + juce::String (suffix);

    addStemsAndSelectLast ({ stem });
}

void PresetPage::addFromUserTemplate (int index)
{
    const auto& templates = appState.userTemplates.templates;

    if (! juce::isPositiveAndBelow (index, (int) templates.size()) || refuseWhenFull())
        return;

    // A copy, so the callback keeps this template even if the user list changes while the question
    // is open.
    const auto chosen = templates[(size_t) index];
    juce::Component::SafePointer<PresetPage> safe (this);

    confirmNameClash (chosen.displayName, {},
                      [safe, chosen]
                      {
                          auto* page = safe.getComponent();
                          // The schema may have filled up while the question was open.
                          if (page == nullptr || page->refuseWhenFull())
                              return;

                          page->addStemsAndSelectLast ({ chosen.instantiate() });
                      });
}

void PresetPage::confirmForgetTemplate (int index)
{
    const auto& templates = appState.userTemplates.templates;

    if (! juce::isPositiveAndBelow (index, (int) templates.size()))
        return;

    // The name is captured, and the template is later removed by name rather than by index. An
    // index could point elsewhere once the list changes.
    const auto name = templates[(size_t) index].displayName;
    juce::Component::SafePointer<PresetPage> safe (this);

    dialogs::askBeforeActing (juce::MessageBoxIconType::QuestionIcon, "Forget this template?",
                              "'" + name
                                  + "' is removed from the Add stem menu.\n\nStems already made from it are not "
                                    "touched: a template is a starting point, and once a stem exists it is its own.",
                              { "Forget the template", "Cancel" }, this,
                              [safe, name] (bool yes)
                              {
                                  auto* page = safe.getComponent();
                                  if (! yes || page == nullptr)
                                      return;

                                  juce::String error;
                                  if (! page->appState.userTemplates.remove (name, error))
                                      page->showError ("The template was not forgotten", error);
                              });
}

void PresetPage::showTemplateEditor()
{
    // Four text fields and two buttons. Save returns 1 and Cancel returns 0. Return and Escape
    // trigger them.
    auto window = makePromptWindow ("New stem template",
                                    "A name, and the words that find it. Keywords are separated by commas.", this);
    window->addTextEditor ("name", {}, "Name");
    window->addTextEditor ("code", {}, "Short code");
    window->addTextEditor ("keywords", {}, "Keywords");
    window->addTextEditor ("excludes", {}, "Never match");
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<PresetPage> safe (this);
    auto* shown = window.release();
    shown->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [safe, shown] (int result)
            {
                const std::unique_ptr<juce::AlertWindow> owned (shown);
                StemTemplate made;
                // The fields are read before the result is checked. A cancelled or orphaned dialog
                // still builds the template, and then drops it.
                made.displayName = owned->getTextEditorContents ("name").trim();
                made.shortCode = owned->getTextEditorContents ("code").trim();
                made.keywords = splitWords (owned->getTextEditorContents ("keywords"));
                made.excludeKeywords = splitWords (owned->getTextEditorContents ("excludes"));

                auto* page = safe.getComponent();
                if (result != 1 || page == nullptr)
                    return;

                auto& userTemplates = page->appState.userTemplates;
                // The colour comes from the colour rotation, indexed by how many user templates
                // exist before this one is saved.
                made.colour = StemSchema::rotatedColourFor ((int) userTemplates.templates.size());

                juce::String error;
                // On failure the error text filled in by addOrReplace is shown, and no stem is
                // added.
                if (! userTemplates.addOrReplace (made, error))
                {
                    page->showError ("The template was not saved", error);
                    return;
                }

                // The new template yields a stem at once.
                for (size_t i = 0; i < userTemplates.templates.size(); ++i)
                    if (userTemplates.templates[i].displayName == made.displayName)
                    {
                        // The template is found again by its name, because addOrReplace may have
                        // replaced an older one at its own position. The stem is then added
                        // through the usual path, including the name-clash question and the full
                        // check.
                        page->addFromUserTemplate ((int) i);
                        break;
                    }
            }),
        false);
}

//==============================================================================
void PresetPage::addSeveralStems()
{
    if (refuseWhenFull())
        return;

    // The menu lists counts only up to the room left, and never more than largestListedRun. With
    // five slots free it offers 1 to 5.
    const auto room = juce::jmin (largestListedRun, stemLimit - (int) session.getPreset().schema.stems.size());
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());

    for (int count = 1; count <= room; ++count)
        menu.addItem (count, juce::String (count));

    menu.addSeparator();
    menu.addItem (askCountId, "N stems...");

    juce::Component::SafePointer<PresetPage> safe (this);
    dialogs::showMenu (menu, menuIn (*this).withTargetComponent (&addSeveralButton),
                       [safe, room] (int chosen)
                       {
                           auto* page = safe.getComponent();
                           if (page == nullptr)
                               return;

                           if (chosen == askCountId)
                               page->askForStemCount();
                           else if (chosen >= 1 && chosen <= room)
                               page->addPlainStems (chosen);
                       });
}

void PresetPage::askForStemCount()
{
    juce::Component::SafePointer<PresetPage> safe (this);
    // The prompt comes prefilled with 24.
    askForName (
        "Add several stems", "24",
        [safe] (juce::String answer)
        {
            auto* page = safe.getComponent();
            if (page == nullptr)
                return;

            // The leading digits count ("12 stems" is 12); a count too large
            // for an int is still a count, and no more than fits is added.
            const auto digits = answer.initialSectionContainingOnly ("0123456789");
            // Nine digits always fit in an int, so longer runs become the largest int and are
            // clamped later by addPlainStems. "abc" and "-3" have no leading digits, so they give
            // 0 and are refused.
            const auto count = digits.length() > 9 ? std::numeric_limits<int>::max() : digits.getIntValue();

            if (count <= 0)
            {
                page->showError ("That is not a number of stems", "Type how many to add, as a figure.");
                return;
            }

            page->addPlainStems (count);
        },
        "How many?");
}

void PresetPage::addPlainStems (int count)
{
    if (count <= 0 || refuseWhenFull())
        return;

    const auto existing = (int) session.getPreset().schema.stems.size();
    // added is the requested count clamped to the room left under stemLimit.
    const auto added = juce::jmin (count, stemLimit - existing);
    std::vector<StemDefinition> stems;

    for (int i = 0; i < added; ++i)
    {
        // Numbering continues from the current stem count, not from the names in the schema. With
        // three stems present, the first new one is "Stem 4", code "S4", and takes rotated colour
        // 3, even if those names are already used.
        const auto before = existing + i;
        StemDefinition stem;
        stem.displayName = "Stem " + juce::String (before + 1);
        stem.shortCode = "S" + juce::String (before + 1);
        stem.colour = StemSchema::rotatedColourFor (before);
        stems.push_back (stem);
    }

    addStemsAndSelectLast (stems);

    // Only a request that was cut short is reported, giving how many of the requested stems were
    // added.
    if (added < count)
        showError ("Not all of them fitted", "Added " + juce::String (added) + " of " + juce::String (count)
                                                 + ": a schema holds at most " + juce::String (stemLimit) + ".");
}

} // namespace brenlow::ui
