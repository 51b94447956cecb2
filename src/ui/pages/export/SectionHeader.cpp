// Drawing a settings block's title line.
#include "ui/pages/export/SectionHeader.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

#include <cmath>

namespace brenlow::ui
{

SectionHeader::SectionHeader (const juce::String& titleText, const juce::String& subtitleText)
    : title (titleText), subtitle (subtitleText)
{
    // Neither the header nor its children take mouse clicks, so clicks pass through to whatever
    // lies beneath it.
    setInterceptsMouseClicks (false, false);
}

int SectionHeader::capHeight (const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
    // The H is laid out with its baseline at y = 0, so the top of its box is negative; negating it
    // gives the height above the baseline. For example, a top at -11.4 gives 11.
    return juce::roundToInt (-glyphs.getBoundingBox (0, 1, true).getY());
}

void SectionHeader::paint (juce::Graphics& g)
{
    const auto& colours = detail::activePalette;
    const auto headingFont = AppLookAndFeel::headingFont();
    // Using the cap height as the baseline puts the top of the capitals on the component's top
    // edge.
    const auto baseline = capHeight (headingFont);

    g.setFont (headingFont);
    g.setColour (colours.textPrimary);
    g.drawSingleLineText (title, 0, baseline);
    const auto titleWidth = (int) std::ceil (AppLookAndFeel::textWidth (headingFont, title));

    auto lineStart = titleWidth + 10;
    if (subtitle.isNotEmpty())
    {
        const auto captionFont = AppLookAndFeel::captionFont();
        const auto x = titleWidth + 10;
        const auto ownWidth = (int) std::ceil (AppLookAndFeel::textWidth (captionFont, subtitle));
        // The subtitle is clipped to the room left after the title. For example, with a width of
        // 200, x = 150 and an 80 px subtitle, 50 px are shown. A title that already overflows
        // gives 0.
        const auto shown = juce::jmin (juce::jmax (0, getWidth() - x), ownWidth);
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (x, 0, shown, getHeight());
            g.setFont (captionFont);
            g.setColour (colours.textDisabled);
            g.drawSingleLineText (subtitle, x, baseline);
        }
        // The rule starts 12 px after the visible end of the subtitle; without a subtitle it
        // starts 10 px after the title.
        lineStart = titleWidth + shown + 22;
    }

    // The rule is drawn only when at least 9 px remain.
    if (getWidth() - lineStart >= 9)
    {
        g.setColour (colours.subtleOutline);
        // The rule starts 2 px before lineStart and sits at half the cap height, level with the
        // middle of the capitals.
        g.fillRect (lineStart - 2, baseline / 2, getWidth() - (lineStart - 2), 1);
    }
}

} // namespace brenlow::ui
