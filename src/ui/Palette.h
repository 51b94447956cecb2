#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace brenlow::ui
{

// The 21 colours every view draws with, by role. A default-constructed
// palette holds the default colours.
struct Palette
{
    juce::Colour windowBackground { 0xff141618 };
    juce::Colour panelBackground { 0xff232629 };
    juce::Colour raisedBackground { 0xff2c3033 };
    juce::Colour controlBackground { 0xff0c0d0e };
    juce::Colour controlHover { 0xff454b51 };
    juce::Colour outline { 0xff545b62 };
    juce::Colour subtleOutline { 0xff303437 };
    juce::Colour textPrimary { 0xffe6e8ea };
    juce::Colour textSecondary { 0xff9aa0a6 };
    juce::Colour textDisabled { 0xff62686d };
    juce::Colour accent { 0xff7fb2d9 };
    juce::Colour good { 0xff7bbf7b };
    juce::Colour warning { 0xffd9b25f };
    juce::Colour bad { 0xffd97f7f };
    juce::Colour unassigned { 0xff8a8f94 };
    juce::Colour stem { 0xff8fbf6b };
    juce::Colour fullMix { 0xff7fb2d9 };
    juce::Colour alternativeMix { 0xff6fd8ee };
    juce::Colour playhead { 0xff1cb078 };
    juce::Colour spectrogram { 0xff2f6d8f };
    juce::Colour spectrogramPeak { 0xff5fd0e8 };

    bool operator== (const Palette& other) const noexcept;
    bool operator!= (const Palette& other) const noexcept { return ! operator== (other); }
};

// One role of the palette: its storage key, the name and the explanation the
// settings dialog shows, and the member it designates.
struct PaletteRoleInfo
{
    const char* key;
    const char* label;
    const char* description;
    juce::Colour Palette::*member;
};

constexpr int paletteRoleCount = 21;

// The roles in palette order (also the order of the storage string and of
// the settings dialog's rows).
const std::array<PaletteRoleInfo, paletteRoleCount>& paletteRoles() noexcept;

Palette defaultPalette();

// A copy of the palette in force.
Palette currentPalette();

// Makes the palette the one in force: sets the deliverable colours of the
// reports, refreshes the application's look and feel when it is the default
// one, and re-tones and repaints every window on the desktop.
void applyPalette (const Palette& palette);

// "key:aarrggbb" per role, in role order, joined by single blanks.
juce::String toStorageString (const Palette& palette);

// Reads a storage string; tokens that are malformed or name no role are
// skipped, and every role not set keeps its default. Never fails.
Palette fromStorageString (const juce::String& text);

namespace detail
{
// The palette in force, read directly by paint code; only applyPalette
// writes it. Message thread only.
inline Palette activePalette = defaultPalette();
} // namespace detail

} // namespace brenlow::ui
