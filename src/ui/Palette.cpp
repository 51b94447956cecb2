/*
 * Keeps the application's colour roles in one table and works the palette from it: comparing two
 * palettes, writing one to a storage string and reading it back, and making one the active
 * palette. Each role's storage key and labels sit beside a pointer to its Palette member, so every
 * loop over the table reaches every listed member. Applying a palette sets the shared active
 * palette, derives the report colours of the three deliverable kinds, refreshes the default
 * look-and-feel and re-tones and repaints each desktop window.
 */
#include "ui/Palette.h"

#include "core/render/DeliverableColours.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{
namespace
{
// Each row holds the storage key, the label, the description and the member. Comparison, storage
// and parsing all walk this table in this order, so a Palette member missing from it is never
// compared, stored or read back.
const std::array<PaletteRoleInfo, paletteRoleCount> roleTable { {
    { "windowBackground", "Window", "Behind everything", &Palette::windowBackground },
    { "panelBackground", "Panel", "Lists and the blocks of a page", &Palette::panelBackground },
    { "raisedBackground", "Raised panel", "Headers, menus, tooltips", &Palette::raisedBackground },
    { "controlBackground", "Control", "Buttons, fields, combo boxes", &Palette::controlBackground },
    { "controlHover", "Control hover", "A control under the pointer", &Palette::controlHover },
    { "outline", "Outline", "The border of a control", &Palette::outline },
    { "subtleOutline", "Subtle outline", "Dividers and the edges of lists", &Palette::subtleOutline },
    { "textPrimary", "Text", "Everything you read", &Palette::textPrimary },
    { "textSecondary", "Secondary text", "Captions, hints, figures", &Palette::textSecondary },
    { "textDisabled", "Disabled text", "A control that cannot be used yet", &Palette::textDisabled },
    { "accent", "Accent", "Focus, selection, progress", &Palette::accent },
    { "good", "Good", "Confident matches, a passed check", &Palette::good },
    { "warning", "Warning", "Needs review", &Palette::warning },
    { "bad", "Problem", "Ambiguous matches, a failed check", &Palette::bad },
    { "unassigned", "Unassigned", "A track with no stem", &Palette::unassigned },
    { "stem", "Stem", "A stem, here and in the HTML report", &Palette::stem },
    { "fullMix", "Full mix", "The full mix, here and in the report", &Palette::fullMix },
    { "alternativeMix", "Alternative mix", "An alternative mix, and in the report", &Palette::alternativeMix },
    { "playhead", "Playhead", "Where the audition has got to", &Palette::playhead },
    { "spectrogram", "Spectrogram quiet", "The colour of the quiet parts", &Palette::spectrogram },
    { "spectrogramPeak", "Spectrogram loud", "The colour the loud parts reach", &Palette::spectrogramPeak },
} };

bool isEightHexDigits (const juce::String& value)
{
    // Exactly eight digits, so the alpha must be spelled out: "ff3366cc" passes, "3366cc" is
    // rejected.
    return value.length() == 8 && value.containsOnly ("0123456789abcdefABCDEF");
}

const PaletteRoleInfo* roleWithKey (const juce::String& key)
{
    for (const auto& role : roleTable)
        if (key == role.key)
            return &role;
    return nullptr;
}

// The base colour, then 0.55 darker, then 0.85 brighter, each as ARGB in that order.
DeliverableColours deliverableColoursOf (juce::Colour colour)
{
    return { colour.getARGB(), colour.darker (0.55f).getARGB(), colour.brighter (0.85f).getARGB() };
}
} // namespace

// Two palettes are equal when every role in the table has the same ARGB value.
bool Palette::operator== (const Palette& other) const noexcept
{
    for (const auto& role : roleTable)
        if ((this->*role.member).getARGB() != (other.*role.member).getARGB())
            return false;
    return true;
}

const std::array<PaletteRoleInfo, paletteRoleCount>& paletteRoles() noexcept
{
    return roleTable;
}

Palette defaultPalette()
{
    return Palette {};
}

Palette currentPalette()
{
    return detail::activePalette;
}

void applyPalette (const Palette& palette)
{
    detail::activePalette = palette;

    setColoursFor (DeliverableKind::stem, deliverableColoursOf (palette.stem));
    setColoursFor (DeliverableKind::fullMix, deliverableColoursOf (palette.fullMix));
    setColoursFor (DeliverableKind::alternativeMix, deliverableColoursOf (palette.alternativeMix));

    // Skipped when the default look-and-feel is not an AppLookAndFeel.
    if (auto* lookAndFeel = dynamic_cast<AppLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
        lookAndFeel->refreshColours();

    // Re-toning or a repaint may open or close a window, so the count is read
    // again on every step.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (auto* window = desktop.getComponent (i))
        {
            reapplyTheme (*window);
            window->sendLookAndFeelChange();
            window->repaint();
        }
    }
}

juce::String toStorageString (const Palette& palette)
{
    juce::StringArray tokens;
    for (const auto& role : roleTable)
        tokens.add (juce::String (role.key) + ":" + juce::String::toHexString ((palette.*role.member).getARGB()).paddedLeft ('0', 8));
    return tokens.joinIntoString (" ");
}

Palette fromStorageString (const juce::String& text)
{
    // A role whose token is missing, malformed or has an unknown key keeps its default colour.
    auto palette = defaultPalette();

    // Only blanks separate tokens; a tab or a line break stays inside one.
    juce::StringArray tokens;
    tokens.addTokens (text, " ", {});

    for (const auto& token : tokens)
    {
        if (token.trim().isEmpty())
            continue;

        const auto colon = token.indexOfChar (':');
        // Skips a token with no colon (index -1) or with an empty key (index 0).
        if (colon <= 0)
            continue;

        const auto value = token.substring (colon + 1);
        if (! isEightHexDigits (value))
            continue;

        // An unknown key is ignored. When a key repeats, its later token wins; "accent:ff3366cc"
        // sets the accent to 0xff3366cc.
        if (const auto* role = roleWithKey (token.substring (0, colon)))
            palette.*role->member = juce::Colour ((juce::uint32) value.getHexValue64());
    }
    return palette;
}

} // namespace brenlow::ui
