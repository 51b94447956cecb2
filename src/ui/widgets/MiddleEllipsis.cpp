#include "ui/widgets/MiddleEllipsis.h"

#include <functional>

namespace brenlow::ui
{
namespace
{
const juce::String ellipsis ("...");

// The share of the room beside the dots that the end of a shortened line is
// given before the start takes what is left.
constexpr float endShare = 2.0f / 3.0f;

// The largest count in 0..limit whose width is within the room; 0 when none
// is. Widths grow with the count, so a halving search finds it.
int mostThatFit (int limit, float room, const std::function<float (int count)>& widthOf)
{
    int fits = 0, tooWide = limit + 1;
    while (tooWide - fits > 1)
    {
        const auto middle = fits + (tooWide - fits) / 2;
        (widthOf (middle) <= room ? fits : tooWide) = middle;
    }
    return fits;
}
} // namespace

juce::String shortenInTheMiddle (const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat (text) <= width)
        return text;

    const auto room = width - font.getStringWidthFloat (ellipsis);
    if (room < 0.0f)
        return {};

    const auto length = text.length();
    const auto startOf = [&text] (int count) { return text.substring (0, count); };
    const auto endOf = [&text, length] (int count) { return text.substring (length - count); };

    // The whole line is measured at every step, so what the font does
    // where the pieces meet counts too.
    const auto endCount = mostThatFit (length, room * endShare,
                                       [&] (int count) { return font.getStringWidthFloat (endOf (count)); });
    const auto startCount = mostThatFit (length - endCount, width, [&] (int count)
                                         { return font.getStringWidthFloat (startOf (count) + ellipsis + endOf (endCount)); });
    // Whatever the start could not use goes back to the end.
    const auto finalEndCount = mostThatFit (length - startCount, width, [&] (int count)
                                            { return font.getStringWidthFloat (startOf (startCount) + ellipsis + endOf (count)); });

    return startOf (startCount) + ellipsis + endOf (finalEndCount);
}

} // namespace brenlow::ui
