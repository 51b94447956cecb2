/*
 * Builds the track lists' assign popup and maps its item ids back to schema positions. Each stem
 * item's id is firstStemId plus the stem's schema position, whatever order the items are shown in,
 * so stemPositionFor reverses the mapping unchanged when the alphabetical order is on.
 */
#include "ui/pages/ReviewAssignMenu.h"

#include "ui/StemQuickAdd.h"

#include <algorithm>

namespace brenlow::ui
{
namespace assignMenu
{

int stemPositionFor (int itemId)
{
    // Example: id 2 gives position 0 and id 5 gives position 3. Ids at or above the sort item or
    // the quick-add new-stem id give -1.
    if (itemId >= firstStemId && itemId < sortAlphabeticallyId && itemId < stemQuickAdd::newStemId)
        return itemId - firstStemId;

    return -1;
}

juce::Array<int> stemPositionsInMenuOrder (const StemSchema& schema, bool alphabetical)
{
    juce::Array<int> positions;

    for (int i = 0; i < (int) schema.stems.size(); ++i)
        positions.add (i);

    // std::sort is not stable, so names that are equal ignoring case may come in either order.
    if (alphabetical)
        std::sort (positions.begin(), positions.end(), [&schema] (int a, int b)
        {
            return schema.stems[(size_t) a].displayName.compareIgnoreCase (schema.stems[(size_t) b].displayName) < 0;
        });

    return positions;
}

juce::String stemItemText (const StemDefinition& stem)
{
    // paddedLeft only pads: index 7 gives 07, and index 123 stays 123.
    return juce::String (stem.index).paddedLeft ('0', 2) + "  " + stem.displayName;
}

} // namespace assignMenu

juce::PopupMenu makeAssignMenu (AppState& appState, int trackCount, bool placeholderWithoutStems)
{
    const auto& schema = appState.session.getPreset().schema;
    const bool alphabetical = appState.alphabeticalStems();

    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String (trackCount) + " track(s) selected");
    menu.addItem (assignMenu::unassignedId, "Unassigned");
    menu.addSeparator();

    for (auto position : assignMenu::stemPositionsInMenuOrder (schema, alphabetical))
        menu.addItem (assignMenu::firstStemId + position, assignMenu::stemItemText (schema.stems[(size_t) position]));

    if (schema.stems.empty() && placeholderWithoutStems)
        menu.addItem (assignMenu::noStemsPlaceholderId, "This preset has no stems", false);

    appendStemQuickAdd (menu, appState);
    menu.addSeparator();
    // Enabled only for exactly one selected track.
    menu.addItem (assignMenu::renameFileId, "Rename file", trackCount == 1);
    menu.addItem (assignMenu::sortAlphabeticallyId, "Sort stems alphabetically", true, alphabetical);
    return menu;
}

} // namespace brenlow::ui
