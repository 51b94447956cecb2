/*
 * Checks shortenInTheMiddle, which fits a string into a pixel width by keeping its start and end
 * around three dots. A table of cases sets the text, font, width and expected Shown outcome. The
 * loop first checks every result against the width, then checks the shape that outcome demands.
 * Shortened results must come from the text's own start and end, keep the named fragments, and
 * leave no room for one more letter.
 */
#include "LookTestSupport.h"

#include "ui/AppLookAndFeel.h"
#include "ui/widgets/MiddleEllipsis.h"

namespace brenlow::ui
{
namespace
{
const juce::String longName ("Seaside_WLK3_6m30 Ebb Tide and the Long Night Shift Over the Harbour Alternate_03_Strings.wav");
// The name is built from UTF-8 bytes, so it starts with a non-ASCII letter that the kept start
// must preserve.
const auto accentedName = juce::String::fromUTF8 ("\xc3\x89" "cume_Nuit blanche sur le port, reprise lente_02_Cordes graves.aiff");
const juce::String dots ("...");

// Names the outcome a case expects. Only shortened cases use the kept start and end.
enum class Shown
{
    whole,       // the text unchanged
    shortened,   // start, dots, end
    dotsOnly,
    nothing
};

struct Case
{
    const char* what;
    juce::String text;
    juce::Font font;
    float width;
    Shown shown;
    juce::String keptStart;   // what the start must still hold, when shortened
    juce::String keptEnd;     // what the end must still hold, when shortened
};

TEST (MiddleEllipsis, KeepsTheStartAndTheEndAndFitsTheWidth)
{
    const auto mono = AppLookAndFeel::monoListFont();
    const auto body = AppLookAndFeel::bodyFont();
    const auto width = [] (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); };
    const auto dotsWidth = width (mono, dots);

    // A width exactly equal to the text's own width still shows it whole. The dots plus one letter
    // must still give a shortened form, with the letter on either side. The dots' width alone
    // gives just the dots, and anything less gives nothing.
    const Case cases[] = {
        { "fits with room to spare", longName, mono, width (mono, longName) + 20.0f, Shown::whole, {}, {} },
        { "fits exactly", longName, mono, width (mono, longName), Shown::whole, {}, {} },
        { "a short name in a wide block", "Seaside_01_Strings.wav", mono, 480.0f, Shown::whole, {}, {} },
        { "one pixel too narrow", longName, mono, width (mono, longName) - 1.0f, Shown::shortened, "Seaside_WLK3_6m30 Ebb",
          "Alternate_03_Strings.wav" },
        { "the preview at the smallest window", longName, mono, 470.0f, Shown::shortened, "Seaside_WLK3_6m30",
          "_03_Strings.wav" },
        { "a narrow block", longName, mono, 180.0f, Shown::shortened, "Sea", "Strings.wav" },
        { "a proportional font", longName, body, 300.0f, Shown::shortened, "Seaside_", "_03_Strings.wav" },
        { "accented letters", accentedName, mono, 300.0f, Shown::shortened, juce::String::fromUTF8 ("\xc3\x89" "cume_Nuit"),
          "_02_Cordes graves.aiff" },
        { "room for the dots and one letter", longName, mono, dotsWidth + width (mono, "S"), Shown::shortened, {}, {} },
        { "room for the dots alone", longName, mono, dotsWidth, Shown::dotsOnly, {}, {} },
        { "not even room for the dots", longName, mono, dotsWidth - 1.0f, Shown::nothing, {}, {} },
        { "no width", longName, mono, 0.0f, Shown::nothing, {}, {} },
        { "no text", {}, mono, 200.0f, Shown::nothing, {}, {} },
        { "no text and no width", {}, mono, 0.0f, Shown::nothing, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = shortenInTheMiddle (c.text, c.font, c.width);
        // Every result, empty ones included, must fit within the width.
        EXPECT_LE (width (c.font, result), c.width) << result;

        switch (c.shown)
        {
            case Shown::whole:    EXPECT_EQ (result, c.text); break;
            case Shown::dotsOnly: EXPECT_EQ (result, dots); break;
            case Shown::nothing:  EXPECT_TRUE (result.isEmpty()) << result; break;
            case Shown::shortened:
            {
                const auto at = result.indexOf (dots);
                ASSERT_GE (at, 0) << result;
                const auto start = result.substring (0, at);
                const auto end = result.substring (at + dots.length());
                EXPECT_TRUE (c.text.startsWith (start)) << result;
                EXPECT_TRUE (c.text.endsWith (end)) << result;
                // The shortened form must drop at least one letter and keep at least one.
                EXPECT_LT (start.length() + end.length(), c.text.length()) << result;
                EXPECT_FALSE (start.isEmpty() && end.isEmpty()) << result;
                EXPECT_TRUE (start.startsWith (c.keptStart)) << result;
                EXPECT_TRUE (end.endsWith (c.keptEnd)) << result;

                // No room left unused: one more letter on either side would
                // not fit.
                const auto more = [&] (int startCount, int endCount)
                {
                    // Rebuilds the text with startCount letters from the front and endCount
                    // letters from the back, joined by the dots.
                    return width (c.font, c.text.substring (0, startCount) + dots
                                              + c.text.substring (c.text.length() - endCount));
                };
                // Adding one more letter to either side must overflow the width, so the cut uses
                // all the room it has.
                EXPECT_GT (more (start.length() + 1, end.length()), c.width) << result;
                EXPECT_GT (more (start.length(), end.length() + 1), c.width) << result;
                break;
            }
        }
    }
}

} // namespace
} // namespace brenlow::ui
