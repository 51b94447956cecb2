/*
 * Draws a block of text one line per row, each row lineHeight pixels tall, and sizes itself from
 * the same row height. When middle shortening is on, getDisplayLines shortens each line to the
 * width, and getTooltip maps the pointer's y back to the whole line in that row. Both split the
 * same text member into lines, so they agree on which row holds which line.
 */
#include "ui/widgets/TextBlock.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"
#include "ui/widgets/MiddleEllipsis.h"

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
    // Rounded up so rows never overlap: a 13-pixel font at spacing 1.2 gives 15.6, so 16.
    return (int) std::ceil (font.getHeight() * lineSpacing);
}

int TextBlock::getPreferredHeight (int minimumLines) const
{
    const auto lines = juce::StringArray::fromLines (text).size();
    // Two spare pixels go below the last row: three lines of 16 with minimumLines 1 give 50.
    return juce::jmax (lines, minimumLines) * lineHeight() + 2;
}

void TextBlock::setShortensInTheMiddle (bool shouldShorten)
{
    middleShortening = shouldShorten;
    // The tooltip window only asks the component under the pointer.
    setInterceptsMouseClicks (shouldShorten, false);
    repaint();
}

juce::StringArray TextBlock::getDisplayLines() const
{
    auto lines = juce::StringArray::fromLines (text);
    if (middleShortening)
        for (auto& line : lines)
            line = shortenInTheMiddle (line, font, (float) getWidth());
    return lines;
}

juce::String TextBlock::getTooltip()
{
    const auto y = getMouseXYRelative().y;
    const auto height = lineHeight();
    if (! middleShortening || y < 0 || height <= 0)
        return {};

    const auto lines = juce::StringArray::fromLines (text);
    // Integer division picks the row: with rows of 16, y = 40 falls in row 2.
    const auto index = y / height;
    // A line is drawn shortened exactly when it is wider than the block.
    if (index >= lines.size() || font.getStringWidthFloat (lines[index]) <= (float) getWidth())
        return {};

    return lines[index];
}

void TextBlock::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;

    g.setColour (colour);
    g.setFont (font);

    const auto height = lineHeight();
    const auto lines = getDisplayLines();
    for (int k = 0; k < lines.size(); ++k)
    {
        const auto y = k * height;
        // Rows starting below the bottom are skipped; a row starting inside is still drawn and
        // clipped.
        if (y > getHeight())
            break;
        // The last argument lets drawText end an overlong line with an ellipsis, which is the cut
        // at the end when middle shortening is off.
        g.drawText (lines[k], 0, y, getWidth(), height, juce::Justification::centredLeft, true);
    }
}

} // namespace brenlow::ui
