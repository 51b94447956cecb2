// The review step's corrections beyond the session's own undo, redo, lock and
// re-run: the assign menu of the button and the rows, the stem headings' menu,
// and turning a correction into a keyword rule of the session's preset.
#include "ui/pages/review/ReviewPage.h"

#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/StemQuickAdd.h"
#include "ui/TrackRename.h"
#include "ui/pages/AssignMenu.h"
#include "ui/pages/review/ReviewTrackChecks.h"

namespace brenlow::ui
{
namespace
{
using reviewTracks::isUnassigned;
} // namespace

//==============================================================================
void ReviewPage::assignTracksTo (const juce::StringArray& trackIds, const juce::String& stemId)
{
    // An empty id list changes nothing in the session.
    if (! trackIds.isEmpty())
        appState.session.assignTracks (trackIds, stemId, false);
}

void ReviewPage::buildAssignMenu (bool atPointer)
{
    // The ids are copied into the menu callback, so a later change of selection does not change
    // which tracks the choice applies to.
    const auto ids = getSelectedTrackIds();

    if (ids.isEmpty())
        return;

    auto options = menuIn (*this);
    // Opened at the mouse for a row's menu, or under the Assign button otherwise.
    options = atPointer ? options.withMousePosition() : options.withTargetComponent (&assignButton);

    // The menu is asynchronous, and the page may be gone when the choice arrives.
    juce::Component::SafePointer<ReviewPage> safeThis (this);

    dialogs::showMenu (assignMenu::build (appState, ids.size(), false), options, [safeThis, ids] (int result)
    {
        // A result of 0 or less means the menu was dismissed.
        if (safeThis == nullptr || result <= 0)
            return;

        auto& page = *safeThis;
        auto& state = page.appState;

        if (handleStemQuickAdd (result, state, &page, ids))
            return;

        if (result == assignMenu::unassignedId)
        {
            page.assignTracksTo (ids, {});
        }
        else if (result == assignMenu::renameFileId)
        {
            // Renaming applies to the first selected track only.
            askToRenameTrackFile (state, &page, ids[0]);
        }
        else if (result == assignMenu::sortAlphabeticallyId)
        {
            page.setAlphabeticalStems (! page.alphabeticalStems());
        }
        else
        {
            // Other results map to a stem position, checked against the schema as it is when the
            // choice arrives.
            const int position = assignMenu::stemPositionFor (result);
            const auto& stems = state.session.getPreset().schema.stems;

            if (juce::isPositiveAndBelow (position, (int) stems.size()))
                page.assignTracksTo (ids, stems[(size_t) position].id);
        }
    });
}

void ReviewPage::showStemMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Sort stems alphabetically", true, alphabeticalStems());
    menu.addSeparator();
    menu.addItem (2, "Expand all");
    menu.addItem (3, "Collapse all");

    juce::Component::SafePointer<ReviewPage> safeThis (this);

    dialogs::showMenu (menu, menuIn (*this).withTargetComponent (&tree), [safeThis] (int result)
    {
        if (safeThis == nullptr)
            return;

        // Result 1 toggles alphabetical order, 2 expands every heading and 3 collapses them.
        if (result == 1)
            safeThis->setAlphabeticalStems (! safeThis->alphabeticalStems());
        else if (result == 2 || result == 3)
            safeThis->setAllHeadingsOpen (result == 2);
    });
}

void ReviewPage::showRuleMenu()
{
    const auto ids = getSelectedTrackIds();

    if (ids.isEmpty())
        return;

    auto& session = appState.session;
    // The rule is built from the first selected track only.
    const auto* track = session.findTrack (ids[0]);

    if (track == nullptr)
        return;

    const auto fileName = track->displayFileName();

    if (isUnassigned (*track))
    {
        dialogs::showNotice (juce::MessageBoxIconType::InfoIcon, "Assign it first",
                             "Assign '" + fileName + "' to a stem, then save that correction as a rule.", this);
        return;
    }

    const auto candidates = session.suggestKeywordsFor (track->id);

    if (candidates.isEmpty())
    {
        dialogs::showNotice (juce::MessageBoxIconType::InfoIcon, "Nothing new to add",
                             "Every usable word in '" + fileName + "' is already a rule somewhere in this schema.", this);
        return;
    }

    const auto stemId = track->stemId;
    const auto* stem = session.getPreset().schema.findById (stemId);
    // A stem the schema no longer holds leaves the heading and confirmation with an empty name.
    const auto stemName = stem != nullptr ? stem->displayName : juce::String();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Add a keyword to " + stemName);

    // Item ids start at 1 because 0 means dismissed, so a result maps back to candidates[result -
    // 1].
    for (int i = 0; i < candidates.size(); ++i)
        menu.addItem (i + 1, candidates[i]);

    juce::Component::SafePointer<ReviewPage> safeThis (this);

    dialogs::showMenu (menu, menuIn (*this).withTargetComponent (&ruleButton),
                       [safeThis, candidates, stemId, stemName] (int result)
    {
        if (safeThis == nullptr || ! juce::isPositiveAndBelow (result - 1, candidates.size()))
            return;

        const auto keyword = candidates[result - 1];

        // The rule is added only after the user confirms; the callback carries its own copies of
        // the stem id and keyword.
        dialogs::askYesNo (juce::MessageBoxIconType::QuestionIcon, "Add this rule?",
                           "'" + keyword + "' will be added to " + stemName
                               + " in the preset loaded in this session.\n\nThe preset library on disk is not changed "
                                 "until you save the preset on the Preset page.",
                           safeThis.getComponent(), [safeThis, stemId, keyword] (bool yes)
        {
            if (safeThis == nullptr || ! yes)
                return;

            juce::String error;

            // On success the app state broadcasts a change; on failure the session's error text is
            // shown.
            if (safeThis->appState.session.addKeywordRule (stemId, keyword, error))
                safeThis->appState.sendChangeMessage();
            else
                dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "The rule was not added", error,
                                     safeThis.getComponent());
        });
    });
}

} // namespace brenlow::ui
