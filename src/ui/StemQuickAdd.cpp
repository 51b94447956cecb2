/*
 * Builds the quick-add section of the track menus and acts on its result: a chosen user or library
 * template either reuses a stem whose name clashes with the template's or adds the template's
 * stem, and "New stem" asks for a name before adding one. Whenever a stem is reused or added, the
 * selected tracks are then assigned to it through the session's assignTracks. A user template's
 * menu id is its position in userTemplates plus firstUserTemplateId, and a library template's id
 * is its library position plus firstLibraryTemplateId, so appendStemQuickAdd and
 * handleStemQuickAdd must see the same lists. The maximumStems limit is checked when the menu is
 * built, again when a result is handled, and again when a typed name arrives.
 */
#include "ui/StemQuickAdd.h"

#include "core/model/StemTemplates.h"
#include "ui/AsyncDialogs.h"
#include "ui/NamePrompt.h"

namespace brenlow::ui
{
namespace
{
int stemCount (const AppState& appState)
{
    return (int) appState.session.getPreset().schema.stems.size();
}

bool hasRoomForAStem (const AppState& appState)
{
    // True while the schema holds fewer than maximumStems (256) stems, so a schema of 255 may
    // still gain one more.
    return stemCount (appState) < stemQuickAdd::maximumStems;
}

// Adds the stem to the session's preset and assigns the tracks to it.
void addAndAssign (AppState& appState, StemDefinition stem, const juce::StringArray& trackIds)
{
    auto edited = appState.session.getPreset();
    // The id is read from the stem as the schema stored it, before the edited copy is moved into
    // the session.
    const auto newStemId = edited.schema.add (std::move (stem)).id;
    appState.session.updatePresetInPlace (std::move (edited));
    appState.session.assignTracks (trackIds, newStemId, false);
}

void addFromTemplate (AppState& appState, const StemTemplate& stemTemplate, const juce::StringArray& trackIds)
{
    const auto& schema = appState.session.getPreset().schema;

    // A stem that already has the template's name, as findClashingName judges with an empty second
    // argument, is reused rather than duplicated, and the tracks go to it.
    if (const auto* existing = schema.findClashingName (stemTemplate.displayName, {}))
    {
        const auto existingId = existing->id;
        appState.session.assignTracks (trackIds, existingId, false);
        return;
    }

    // Otherwise the template makes a fresh definition, which is added and then receives the
    // tracks.
    addAndAssign (appState, stemTemplate.instantiate(), trackIds);
}

// The typed name becomes the display name, the file-name token and the only keyword; the colour
// comes from rotatedColourFor the current stem count.
StemDefinition makeStemNamed (const juce::String& name, int existingStems)
{
    StemDefinition stem;
    stem.displayName = name;
    stem.fileNameToken = name;
    stem.colour = StemSchema::rotatedColourFor (existingStems);

    KeywordRule rule;
    rule.pattern = name;
    // A name with a space is matched as a phrase, one without as a single token; for example "Lead
    // Vox" gives phrase mode and "Kick" gives token mode.
    rule.mode = name.containsChar (' ') ? MatchMode::phrase : MatchMode::token;
    stem.rules.push_back (rule);
    return stem;
}

// Checks user templates first, then the library; the template names are trimmed and compared
// ignoring case, but the typed name itself is not trimmed.
bool isTemplateName (const AppState& appState, const juce::String& name)
{
    for (const auto& t : appState.userTemplates.templates)
        if (t.displayName.trim().equalsIgnoreCase (name))
            return true;

    for (const auto& t : stemTemplateLibrary())
        if (t.displayName.trim().equalsIgnoreCase (name))
            return true;

    return false;
}

// Keeps a typed name as a user template, so it is offered next time.
void keepAsUserTemplate (AppState& appState, const StemDefinition& stem)
{
    StemTemplate kept;
    kept.category = "User";
    kept.displayName = stem.displayName;
    kept.shortCode = stem.shortCode;
    kept.colour = stem.colour;

    // Only each rule's pattern is carried into the template's keywords; the rules' match modes are
    // not kept.
    for (const auto& rule : stem.rules)
        kept.keywords.add (rule.pattern);

    kept.excludeKeywords = stem.excludeKeywords;

    // A template that cannot be stored is simply not offered next time.
    juce::String ignoredError;
    appState.userTemplates.addOrReplace (std::move (kept), ignoredError);
}

void addNamedStem (AppState& appState, juce::Component* parent, const juce::String& name,
                   const juce::StringArray& trackIds)
{
    const auto& schema = appState.session.getPreset().schema;

    // A clash stops the addition and assigns nothing; the notice shows the other stem's index
    // padded to two digits, so index 3 reads "Stem 03".
    if (const auto* clash = schema.findClashingName (name, {}))
    {
        dialogs::showNotice (
            juce::MessageBoxIconType::WarningIcon, "That name is already taken",
            "Stem " + juce::String (clash->index).paddedLeft ('0', 2) + " is already called '" + clash->displayName
                + "'. Assign these tracks to it instead, or pick another name.",
            parent);
        return;
    }

    auto stem = makeStemNamed (name, stemCount (appState));
    // Decided before the stem is added, so a name that already belongs to a template is not stored
    // a second time.
    const auto keepTemplate = ! isTemplateName (appState, name);
    // addAndAssign takes the stem by value, so this call copies it and stem stays intact for
    // keepAsUserTemplate.
    addAndAssign (appState, stem, trackIds);

    if (keepTemplate)
        keepAsUserTemplate (appState, stem);
}

// The "New stem" prompt; the answer arrives after this returns.
void askForNameThenAdd (AppState& appState, juce::Component* parent, const juce::StringArray& trackIds)
{
    NamePromptText text;
    text.title = "New stem";
    text.message = juce::String (trackIds.size())
                 + " track(s) will be put in it, and it will be kept as a template for next time.";
    text.fieldLabel = "Name";
    text.confirmButton = "Create";

    // The callback runs after this function returns. It therefore holds the tracks by value and
    // the parent through a SafePointer, while appState is held by reference and must outlive the
    // prompt.
    askForName (text, parent,
                [&appState, safeParent = juce::Component::SafePointer<juce::Component> (parent), trackIds] (
                    int result, const juce::String& name)
                {
                    // Only a result of 1 with a non-empty name adds anything; room is checked
                    // again because the schema may have grown while the prompt was open.
                    if (result != 1 || name.isEmpty() || ! hasRoomForAStem (appState))
                        return;

                    addNamedStem (appState, safeParent.getComponent(), name, trackIds);
                });
}

const StemTemplate* chosenTemplate (int menuResult, const AppState& appState)
{
    // Ids from firstUserTemplateId up to, but not including, firstLibraryTemplateId index
    // userTemplates, and any other id is read as a library index. An index outside its list gives
    // null; for example 201005 with only three user templates.
    if (menuResult >= stemQuickAdd::firstUserTemplateId && menuResult < stemQuickAdd::firstLibraryTemplateId)
    {
        const auto index = menuResult - stemQuickAdd::firstUserTemplateId;
        const auto& templates = appState.userTemplates.templates;
        return juce::isPositiveAndBelow (index, (int) templates.size()) ? &templates[(size_t) index] : nullptr;
    }

    const auto index = menuResult - stemQuickAdd::firstLibraryTemplateId;
    const auto& library = stemTemplateLibrary();
    return juce::isPositiveAndBelow (index, (int) library.size()) ? &library[(size_t) index] : nullptr;
}
} // namespace

void appendStemQuickAdd (juce::PopupMenu& menu, AppState& appState)
{
    // A full schema leaves every entry and both sub-menus shown but disabled rather than removed.
    const auto enabled = hasRoomForAStem (appState);
    menu.addSeparator();

    const auto& userTemplates = appState.userTemplates.templates;

    if (! userTemplates.empty())
    {
        juce::PopupMenu fromUser;

        // Item ids follow positions in userTemplates, which chosenTemplate maps back, so the list
        // must not change between building the menu and handling its result.
        for (size_t i = 0; i < userTemplates.size(); ++i)
            fromUser.addItem (stemQuickAdd::firstUserTemplateId + (int) i, userTemplates[i].displayName, enabled);

        menu.addSubMenu ("New stem from user template", fromUser, enabled);
    }

    const auto& library = stemTemplateLibrary();
    juce::PopupMenu fromLibrary;

    for (const auto& category : stemTemplateCategories())
    {
        if (category == "Blank")
            continue;

        juce::PopupMenu ofCategory;

        // Ids use the position in the whole library, not within the category, so the ids in one
        // category's sub-menu can have gaps.
        for (size_t i = 0; i < library.size(); ++i)
            if (library[i].category == category)
                ofCategory.addItem (stemQuickAdd::firstLibraryTemplateId + (int) i, library[i].displayName, enabled);

        fromLibrary.addSubMenu (category, ofCategory, true);
    }

    menu.addSubMenu ("New stem from template", fromLibrary, enabled);
    menu.addItem (stemQuickAdd::newStemId, "New stem", enabled);
}

bool handleStemQuickAdd (int menuResult, AppState& appState, juce::Component* parent, const juce::StringArray& trackIds)
{
    // Ids outside newStemId..lastId belong to other items and are left to the caller.
    if (menuResult < stemQuickAdd::newStemId || menuResult > stemQuickAdd::lastId)
        return false;

    // An empty selection or a full schema swallows the result; true is still returned so the
    // caller does not treat the id as one of its own.
    if (trackIds.isEmpty() || ! hasRoomForAStem (appState))
        return true;

    if (menuResult == stemQuickAdd::newStemId)
    {
        askForNameThenAdd (appState, parent, trackIds);
        return true;
    }

    // Copied: adding the stem must not depend on the template list staying put.
    if (const auto* chosen = chosenTemplate (menuResult, appState))
        addFromTemplate (appState, StemTemplate (*chosen), trackIds);

    return true;
}

} // namespace brenlow::ui
