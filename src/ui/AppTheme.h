#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

namespace brenlow::ui
{

// Text colours a label can carry; kept on the label so that a palette change
// can colour it again.
enum class LabelTone : int { primary = 0, secondary = 1, disabled = 2, warning = 3 };

// Stores the tone on the label (property "corvaneLabelTone") and sets its
// text colour from the active palette.
void setLabelTone (juce::Label& label, LabelTone tone);

// Re-colours the component and all its descendants from the active palette:
// toned labels, text-editor placeholders, single-line editor indents.
void reapplyTheme (juce::Component& component);

// The text an empty editor shows, in placeholderTone.
void setPlaceholder (juce::TextEditor& editor, const juce::String& text);

// Colours derived from the active palette.
juce::Colour placeholderTone();
juce::Colour fieldWell();
juce::Colour screenBackground();
juce::Colour contrastingTextFor (juce::Colour fill);
juce::Colour colourForConfidence (int confidence);

// A raised panel: gradient fill, faint sheen, top highlight, subtle outline.
void drawSubPanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour);

// Options that open a context menu inside the component's window.
juce::PopupMenu::Options menuIn (juce::Component& component);

// Each skips null entries.
using ComponentList = std::initializer_list<juce::Component*>;
void addAllAndMakeVisible (juce::Component& parent, ComponentList components);
void addAllChildren (juce::Component& parent, ComponentList components);
void setAllEnabled (ComponentList components, bool enabled);
void setAllBounds (ComponentList components, juce::Rectangle<int> bounds);

} // namespace brenlow::ui
