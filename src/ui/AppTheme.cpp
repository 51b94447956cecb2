/*
 * Makes colouring reapplicable after a palette change. setLabelTone stores an integer tone in the
 * label's properties, and reapplyTheme walks a component tree, recomputing those labels' colours
 * and editor placeholders from detail::activePalette. The colour helpers read the palette at call
 * time, so their results follow a palette change only when called again. Also provides a
 * raised-panel painter and helpers that act on lists of components while skipping nulls.
 */
#include "ui/AppTheme.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

namespace brenlow::ui
{
namespace
{
const juce::Identifier labelToneProperty { "corvaneLabelTone" };

// Values other than 1, 2 and 3 fall to textPrimary, which also covers LabelTone::primary (0).
juce::Colour colourForTone (int tone)
{
    const auto& p = detail::activePalette;
    switch (tone)
    {
        case 1: return p.textSecondary;
        case 2: return p.textDisabled;
        case 3: return p.warning;
        default: return p.textPrimary;
    }
}

void retone (juce::Component& component)
{
    // Only labels carrying the tone property are recoloured; other labels keep whatever colour
    // they were given.
    if (auto* label = dynamic_cast<juce::Label*> (&component))
    {
        const auto& properties = label->getProperties();
        if (properties.contains (labelToneProperty))
            label->setColour (juce::Label::textColourId, colourForTone ((int) properties[labelToneProperty]));
    }

    if (auto* editor = dynamic_cast<juce::TextEditor*> (&component))
    {
        // The hint is set again with its own text, so only its colour changes; an editor without a
        // hint is left alone.
        const auto hint = editor->getTextToShowWhenEmpty();
        if (hint.isNotEmpty())
            editor->setTextToShowWhenEmpty (hint, placeholderTone());
        if (! editor->isMultiLine())
            editor->setIndents (4, 7);
    }

    // Recurses depth-first, so every descendant is visited, not only direct children.
    for (auto* child : component.getChildren())
        if (child != nullptr)
            retone (*child);
}
} // namespace

void setLabelTone (juce::Label& label, LabelTone tone)
{
    const auto value = static_cast<int> (tone);
    label.getProperties().set (labelToneProperty, value);
    label.setColour (juce::Label::textColourId, colourForTone (value));
}

void reapplyTheme (juce::Component& component)
{
    retone (component);
}

void setPlaceholder (juce::TextEditor& editor, const juce::String& text)
{
    editor.setTextToShowWhenEmpty (text, placeholderTone());
}

juce::Colour placeholderTone()
{
    return detail::activePalette.textDisabled.darker (0.4f);
}

juce::Colour fieldWell()
{
    return detail::activePalette.windowBackground.darker (0.65f);
}

juce::Colour screenBackground()
{
    // A fixed opaque black that does not follow the palette.
    return juce::Colour (0xff000000);
}

juce::Colour contrastingTextFor (juce::Colour fill)
{
    // Fills brighter than 0.55 get a fixed near-black text; darker fills get the palette's primary
    // text.
    return fill.getPerceivedBrightness() > 0.55f ? juce::Colour (0xff181a1c) : detail::activePalette.textPrimary;
}

juce::Colour colourForConfidence (int confidence)
{
    const auto& p = detail::activePalette;
    // 0, 1 and 2 give good, warning and bad; any other value, such as -1 or 3, gives unassigned.
    switch (confidence)
    {
        case 0: return p.good;
        case 1: return p.warning;
        case 2: return p.bad;
        default: return p.unassigned;
    }
}

void drawSubPanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
{
    // An empty area draws nothing.
    if (area.getWidth() < 1 || area.getHeight() < 1)
        return;

    constexpr float radius = 4.0f;
    const auto bounds = area.toFloat();

    g.setGradientFill (AppLookAndFeel::raisedFill (colour, bounds));
    g.fillRoundedRectangle (bounds, radius);

    auto sheen = juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.036f), bounds.getY(),
                                                 juce::Colours::white.withAlpha (0.006f), bounds.getBottom());
    sheen.addColour (0.6, juce::Colours::white.withAlpha (0.008f));
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (bounds, radius);

    g.setColour (juce::Colours::white.withAlpha (0.07f));
    // The highlight starts 4 px in from each side, matching the corner radius, so it stays clear
    // of the rounded corners.
    g.fillRect (juce::Rectangle<float> (bounds.getX() + 4.0f, bounds.getY() + 0.5f, bounds.getWidth() - 8.0f, 1.0f));

    g.setColour (detail::activePalette.subtleOutline);
    // Inset by half a pixel so the 1-pixel stroke lies inside the bounds.
    g.drawRoundedRectangle (bounds.reduced (0.5f), radius, 1.0f);
}

juce::PopupMenu::Options menuIn (juce::Component& component)
{
    auto* window = component.getTopLevelComponent();
    // Without a window on the desktop, default options are returned and no parent component is
    // set.
    if (window == nullptr || ! window->isOnDesktop())
        return {};
    return juce::PopupMenu::Options().withParentComponent (window);
}

void addAllAndMakeVisible (juce::Component& parent, ComponentList components)
{
    for (auto* component : components)
        if (component != nullptr)
            parent.addAndMakeVisible (component);
}

void addAllChildren (juce::Component& parent, ComponentList components)
{
    for (auto* component : components)
        if (component != nullptr)
            parent.addChildComponent (component);
}

void setAllEnabled (ComponentList components, bool enabled)
{
    for (auto* component : components)
        if (component != nullptr)
            component->setEnabled (enabled);
}

void setAllBounds (ComponentList components, juce::Rectangle<int> bounds)
{
    for (auto* component : components)
        if (component != nullptr)
            component->setBounds (bounds);
}

} // namespace brenlow::ui
