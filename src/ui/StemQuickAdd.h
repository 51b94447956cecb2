#pragma once

#include "ui/AppState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The track menus' quick way to a new stem: from one of the user's
// templates, from a library template, or from a name typed on the spot
// (which is kept as a user template too). The chosen tracks are assigned to
// the new stem. Message thread only.
namespace stemQuickAdd
{
constexpr int newStemId = 200000;
constexpr int firstUserTemplateId = 201000;
constexpr int firstLibraryTemplateId = 202000;
constexpr int lastId = 202999;

// A schema this full offers no more quick additions.
constexpr int maximumStems = 256;
} // namespace stemQuickAdd

// Appends a separator, the user and library template sub-menus and "New stem".
void appendStemQuickAdd (juce::PopupMenu& menu, AppState& appState);

// Acts on a menu result of the quick-add section. True for every id of the
// section, whether or not anything was done; false for any other id.
bool handleStemQuickAdd (int menuResult, AppState& appState, juce::Component* parent, const juce::StringArray& trackIds);

} // namespace brenlow::ui
