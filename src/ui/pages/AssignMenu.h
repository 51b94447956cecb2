#pragma once

#include "ui/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The assign-to-stem menu of the track lists: "Unassigned", one item per
// stem of the session's schema (in schema order or by name), the quick ways
// to a new stem, "Rename file" and the stem-order switch. Message thread only.
namespace assignMenu
{
constexpr int unassignedId = 1;
constexpr int firstStemId = 2;            // + the stem's position in the schema
constexpr int noStemsId = -1;             // the disabled placeholder
constexpr int sortAlphabeticallyId = 100000;
constexpr int renameFileId = 100001;

// Stem positions of the schema in menu order: schema order, or by display
// name ignoring case when the alphabetical setting is on.
juce::Array<int> stemPositionsInMenuOrder (const StemSchema& schema, bool alphabetical);

// The schema position a stem item's id stands for, or -1 when the id names
// no stem item (the stem may still be gone by the time the result arrives).
int stemPositionFor (int itemId);

// The menu for this many selected tracks. Without stems the disabled
// "This preset has no stems" stands in for them when asked to.
juce::PopupMenu build (AppState& appState, int selectedCount, bool placeholderWhenNoStems);

// The text of a stem's item: its index with at least two digits, two
// blanks and its display name.
juce::String itemTextFor (const StemDefinition& stem);

// Acts on a result of the menu for these tracks (the parent hosts any
// question or prompt). A stem position is looked up in the schema as it is
// now; one beyond its stems, 0 and anything unknown do nothing.
void handleResult (int result, AppState& appState, juce::Component* parent, const juce::StringArray& trackIds);

} // namespace assignMenu
} // namespace brenlow::ui
