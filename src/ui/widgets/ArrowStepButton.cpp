/*
 * Paints the normal TextButton background, then an 11 × 7 px triangle centred in the button,
 * pointing up or down as the up flag says. It uses the off-state text colour, at 40% alpha while
 * disabled.
 */
#include "ui/widgets/ArrowStepButton.h"

namespace brenlow::ui
{

void ArrowStepButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton (g, highlighted, down);

    const auto x = (float) (getWidth() - 11) / 2.0f;
    const auto y = (float) (getHeight() - 7) / 2.0f;
    juce::Path triangle;

    if (up)
        triangle.addTriangle (x, y + 7.0f, x + 11.0f, y + 7.0f, x + 5.5f, y);
    else
        triangle.addTriangle (x, y, x + 11.0f, y, x + 5.5f, y + 7.0f);

    auto colour = findColour (juce::TextButton::textColourOffId);
    if (! isEnabled())
        colour = colour.withMultipliedAlpha (0.4f);

    g.setColour (colour);
    g.fillPath (triangle);
}

} // namespace brenlow::ui
