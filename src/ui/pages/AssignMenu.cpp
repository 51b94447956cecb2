// The assign-to-stem menu that the Import and Review pages share: its items
// built from the session's schema and the answer to a chosen item.
#include "ui/pages/AssignMenu.h"

#include "ui/StemQuickAdd.h"
#include "ui/TrackRename.h"

#include <algorithm>

namespace brenlow::ui::assignMenu
{

juce::String itemTextFor (const StemDefinition& stem)
{
    // For example, index 7 and name Bass give "07  Bass"; an index of three digits is not cut.
    return juce::String (stem.index).paddedLeft ('0', 2) + "  " + stem.displayName;
}

juce::Array<int> stemPositionsInMenuOrder (const StemSchema& schema, bool alphabetical)
{
    juce::Array<int> positions;

    for (int i = 0; i < (int) schema.stems.size(); ++i)
        positions.add (i);

    if (alphabetical)
        std::sort (positions.begin(), positions.end(), [&schema] (int a, int b)
        {
            return schema.stems[(size_t) a].displayName.compareIgnoreCase (schema.stems[(size_t) b].displayName) < 0;
        });

    return positions;
}

int stemPositionFor (int itemId)
{
    // An id counts as a stem only below both sortAlphabeticallyId and the quick-add range and
    // gives its schema position (firstStemId + 3 gives 3); anything else gives -1.
    if (itemId >= firstStemId && itemId < sortAlphabeticallyId && itemId < stemQuickAdd::newStemId)
        return itemId - firstStemId;

    return -1;
}

juce::PopupMenu build (AppState& appState, int selectedCount, bool placeholderWhenNoStems)
{
    const auto& schema = appState.session.getPreset().schema;
    const auto& stems = schema.stems;

    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String (selectedCount) + " track(s) selected");
    menu.addItem (unassignedId, "Unassigned");
    menu.addSeparator();

    // The ids stay the schema positions, whatever the order shown.
    for (const auto position : stemPositionsInMenuOrder (schema, appState.alphabeticalStems()))
        menu.addItem (firstStemId + position, itemTextFor (stems[(size_t) position]));

    // The disabled placeholder appears only when there are no stems and the caller asks for it.
    if (stems.empty() && placeholderWhenNoStems)
        menu.addItem (noStemsId, "This preset has no stems", false);

    appendStemQuickAdd (menu, appState);
    menu.addSeparator();
    // Renaming is offered only when exactly one track is selected.
    menu.addItem (renameFileId, "Rename file", selectedCount == 1);
    menu.addItem (sortAlphabeticallyId, "Sort stems alphabetically", true, appState.alphabeticalStems());
    return menu;
}

void handleResult (int result, AppState& appState, juce::Component* parent, const juce::StringArray& trackIds)
{
    // Zero or less means the menu was dismissed, so nothing happens.
    if (result <= 0)
        return;

    // Quick-add is asked first because its handler claims its whole id range.
    if (handleStemQuickAdd (result, appState, parent, trackIds))
        return;

    if (result == unassignedId)
    {
        appState.session.assignTracks (trackIds, {}, false);
        return;
    }

    if (result == renameFileId)
    {
        // Only the first selected track is renamed.
        if (! trackIds.isEmpty())
            askToRenameTrackFile (appState, parent, trackIds[0]);
        return;
    }

    if (result == sortAlphabeticallyId)
    {
        appState.setAlphabeticalStems (! appState.alphabeticalStems());
        return;
    }

    const auto position = stemPositionFor (result);
    const auto& stems = appState.session.getPreset().schema.stems;

    // The position is checked against the schema as it is now, which may differ from when the menu
    // was built; a position outside the list assigns nothing.
    if (juce::isPositiveAndBelow (position, (int) stems.size()))
    {
        const auto stemId = stems[(size_t) position].id;
        appState.session.assignTracks (trackIds, stemId, false);
    }
}

} // namespace brenlow::ui::assignMenu
