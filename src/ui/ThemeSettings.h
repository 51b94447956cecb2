#pragma once

#include "ui/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui
{

// The palette the user chose, stored as its value under "paletteChoice".
enum class PaletteChoice : int { defaultColours = 1, brighter = 2, custom = 3 };

// The default palette with lighter backgrounds and outlines.
Palette brighterPalette();

// The stored choice: "paletteChoice" (1 to 3, anything else Default), or,
// when that key is absent, the older "useCustomPalette" flag.
PaletteChoice storedPaletteChoice (juce::PropertiesFile& settings);

// The palette of a choice; Custom reads "customPalette".
Palette paletteFor (PaletteChoice choice, juce::PropertiesFile& settings);

// Sets the interface size (clamped to 80..120 %). Every window keeps its own
// size in the interface's units (so it grows or shrinks on the screen with
// the interface), limited as windowBoundsOnDisplay says.
void applyUiScale (int percent);

// The bounds a window of that wanted size and place gets on the display that
// holds it: at least its resize minimum (for a resizable window), at most the
// display's user area, moved only as far as needed to lie within that area.
// The wanted bounds when no display is known.
juce::Rectangle<int> windowBoundsOnDisplay (juce::Component& window, juce::Rectangle<int> wanted);

// Applies the stored palette choice and interface size; used at start.
void applyStoredTheme (juce::PropertiesFile& settings);

// Opens the settings dialog, centred on the component; every change takes
// effect and is stored at once. Returns the dialog's window.
juce::DialogWindow* showSettingsDialog (juce::PropertiesFile& settings, juce::Component& centreAround);

} // namespace brenlow::ui
