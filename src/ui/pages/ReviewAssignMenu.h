#pragma once

#include "ui/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The assign-to-stem menu of the review tree: the selected tracks go to a
// stem, out of their stem, into a new stem, or have their file renamed; the
// last item switches the alphabetical order of stems. The item ids are the
// ones every track menu of the application uses.
namespace assignMenu
{
constexpr int unassignedId = 1;
constexpr int firstStemId = 2;            // + the stem's position in the schema
constexpr int sortAlphabeticallyId = 100000;
constexpr int renameFileId = 100001;
constexpr int noStemsPlaceholderId = -1;

// The schema position an item id stands for, or -1 when it names no stem
// item (the stem may still be gone by the time the result arrives).
int stemPositionFor (int itemId);

// Stem positions of the schema in menu order: schema order, or by display
// name ignoring case when the alphabetical setting is on.
juce::Array<int> stemPositionsInMenuOrder (const StemSchema& schema, bool alphabetical);

// The stem's item text: its index with at least two digits, two blanks and
// the display name ("03  Brass").
juce::String stemItemText (const StemDefinition& stem);
} // namespace assignMenu

// The menu for `trackCount` selected tracks. The review tree lists nothing
// in place of the stems when the schema has none; pass true to show the
// disabled "This preset has no stems" line there instead.
juce::PopupMenu makeAssignMenu (AppState& appState, int trackCount, bool placeholderWithoutStems);

} // namespace brenlow::ui
