#include "ui/pages/AssignMenu.h"

#include "ui/StemQuickAdd.h"
#include "ui/TrackRename.h"

#include <algorithm>
#include <vector>

namespace brenlow::ui::assignMenu
{

juce::String itemTextFor (const StemDefinition& stem)
{
    return juce::String (stem.index).paddedLeft ('0', 2) + "  " + stem.displayName;
}

juce::PopupMenu build (AppState& appState, int selectedCount, bool placeholderWhenNoStems)
{
    const auto& stems = appState.session.getPreset().schema.stems;

    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String (selectedCount) + " track(s) selected");
    menu.addItem (unassignedId, "Unassigned");
    menu.addSeparator();

    // Positions in schema order, or by name; the ids stay the positions.
    std::vector<int> order ((size_t) stems.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int) i;

    if (appState.alphabeticalStems())
        std::sort (order.begin(), order.end(), [&stems] (int a, int b)
                   { return stems[(size_t) a].displayName.compareIgnoreCase (stems[(size_t) b].displayName) < 0; });

    for (const auto position : order)
        menu.addItem (firstStemId + position, itemTextFor (stems[(size_t) position]));

    if (stems.empty() && placeholderWhenNoStems)
        menu.addItem (noStemsId, "This preset has no stems", false);

    appendStemQuickAdd (menu, appState);
    menu.addSeparator();
    menu.addItem (renameFileId, "Rename file", selectedCount == 1);
    menu.addItem (sortAlphabeticallyId, "Sort stems alphabetically", true, appState.alphabeticalStems());
    return menu;
}

void handleResult (int result, AppState& appState, juce::Component* parent, const juce::StringArray& trackIds)
{
    if (result <= 0)
        return;

    if (handleStemQuickAdd (result, appState, parent, trackIds))
        return;

    if (result == unassignedId)
    {
        appState.session.assignTracks (trackIds, {}, false);
        return;
    }

    if (result == renameFileId)
    {
        if (! trackIds.isEmpty())
            askToRenameTrackFile (appState, parent, trackIds[0]);
        return;
    }

    if (result == sortAlphabeticallyId)
    {
        appState.setAlphabeticalStems (! appState.alphabeticalStems());
        return;
    }

    const auto position = result - firstStemId;
    const auto& stems = appState.session.getPreset().schema.stems;

    if (position >= 0 && position < (int) stems.size())
    {
        const auto stemId = stems[(size_t) position].id;
        appState.session.assignTracks (trackIds, stemId, false);
    }
}

} // namespace brenlow::ui::assignMenu
