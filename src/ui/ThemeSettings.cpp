#include "ui/ThemeSettings.h"

#include "ui/SettingsDialog.h"

namespace brenlow::ui
{
namespace
{
const juce::String scaleKey { "uiScalePercent" };
const juce::String choiceKey { "paletteChoice" };
const juce::String customPaletteKey { "customPalette" };
const juce::String olderCustomFlagKey { "useCustomPalette" };

constexpr int defaultScalePercent = 100;

int storedScalePercent (juce::PropertiesFile& settings)
{
    return settings.getIntValue (scaleKey, defaultScalePercent);
}
} // namespace

Palette brighterPalette()
{
    auto palette = defaultPalette();
    palette.windowBackground = juce::Colour (0xff1c1e20);
    palette.controlBackground = juce::Colour (0xff34383c);
    palette.controlHover = juce::Colour (0xff3f4448);
    palette.outline = juce::Colour (0xff44494e);
    return palette;
}

PaletteChoice storedPaletteChoice (juce::PropertiesFile& settings)
{
    if (! settings.containsKey (choiceKey))
        return settings.getBoolValue (olderCustomFlagKey, false) ? PaletteChoice::custom : PaletteChoice::defaultColours;

    const auto value = settings.getIntValue (choiceKey);
    if (value == static_cast<int> (PaletteChoice::brighter) || value == static_cast<int> (PaletteChoice::custom))
        return static_cast<PaletteChoice> (value);
    return PaletteChoice::defaultColours;
}

Palette paletteFor (PaletteChoice choice, juce::PropertiesFile& settings)
{
    switch (choice)
    {
        case PaletteChoice::custom: return fromStorageString (settings.getValue (customPaletteKey));
        case PaletteChoice::brighter: return brighterPalette();
        case PaletteChoice::defaultColours: break;
    }
    return defaultPalette();
}

void applyUiScale (int percent)
{
    auto& desktop = juce::Desktop::getInstance();
    desktop.setGlobalScaleFactor ((float) juce::jlimit (80, 120, percent) / 100.0f);

    // Resizing may open or close a window, so the count is read on every step.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);
        if (window == nullptr)
            continue;

        const auto* display = desktop.getDisplays().getDisplayForRect (window->getScreenBounds());
        if (display == nullptr)
            continue;

        // The displays are measured in the same scaled units as the windows
        // (the framework divides them by the global scale already).
        const auto availableWidth = display->userArea.getWidth();
        const auto availableHeight = display->userArea.getHeight();
        if (window->getWidth() > availableWidth || window->getHeight() > availableHeight)
            window->setSize (juce::jmin (window->getWidth(), availableWidth), juce::jmin (window->getHeight(), availableHeight));
    }
}

void applyStoredTheme (juce::PropertiesFile& settings)
{
    const auto choice = storedPaletteChoice (settings);
    if (choice != PaletteChoice::defaultColours)
        applyPalette (paletteFor (choice, settings));

    applyUiScale (storedScalePercent (settings));
}

juce::DialogWindow* showSettingsDialog (juce::PropertiesFile& settings, juce::Component& centreAround)
{
    auto* file = &settings;
    SettingsDialog::Callbacks callbacks;
    callbacks.onScaleChanged = [file] (int percent) {
        file->setValue (scaleKey, percent);
        file->saveIfNeeded();
        applyUiScale (percent);
    };
    callbacks.onPaletteChoiceChanged = [file] (PaletteChoice choice) {
        file->setValue (choiceKey, static_cast<int> (choice));
        file->saveIfNeeded();
        applyPalette (paletteFor (choice, *file));
    };
    callbacks.onCustomPaletteChanged = [file] (const Palette& palette) {
        file->setValue (customPaletteKey, toStorageString (palette));
        file->saveIfNeeded();
    };

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (new SettingsDialog (storedScalePercent (settings), storedPaletteChoice (settings),
                                                  std::move (callbacks)));
    options.dialogTitle = juce::String ("Corvane") + " settings";
    options.dialogBackgroundColour = detail::activePalette.windowBackground;
    options.componentToCentreAround = &centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    return options.launchAsync();
}

} // namespace brenlow::ui
