#include "ui/widgets/TextBlock.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

#include <cmath>

namespace brenlow::ui
{

TextBlock::TextBlock()
    : font (AppLookAndFeel::monoListFont()), colour (detail::activePalette.textPrimary)
{
    setInterceptsMouseClicks (false, false);
}

int TextBlock::lineHeight() const
{
    return (int) std::ceil (font.getHeight() * lineSpacing);
}

int TextBlock::getPreferredHeight (int minimumLines) const
{
    const auto lines = juce::StringArray::fromLines (text).size();
    return juce::jmax (lines, minimumLines) * lineHeight() + 2;
}

void TextBlock::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;

    g.setColour (colour);
    g.setFont (font);

    const auto height = lineHeight();
    const auto lines = juce::StringArray::fromLines (text);
    for (int k = 0; k < lines.size(); ++k)
    {
        const auto y = k * height;
        if (y > getHeight())
            break;
        g.drawText (lines[k], 0, y, getWidth(), height, juce::Justification::centredLeft, true);
    }
}

} // namespace brenlow::ui
