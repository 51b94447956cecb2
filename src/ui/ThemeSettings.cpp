/*
 * Reads and stores the interface scale and the palette choice in a PropertiesFile and applies them
 * to the running application. applyStoredTheme applies the stored values at start.
 * showSettingsDialog opens a dialog whose callbacks write each change to the file, save it and,
 * for scale and palette choice, apply it at once. applyUiScale changes the desktop's global scale
 * while keeping each window's size in interface units, fitted to its display through
 * windowBoundsOnDisplay.
 */
#include "ui/ThemeSettings.h"

#include "ui/SettingsDialog.h"

#include <utility>
#include <vector>

namespace brenlow::ui
{
namespace
{
const juce::String scaleKey { "uiScalePercent" };
const juce::String choiceKey { "paletteChoice" };
const juce::String customPaletteKey { "customPalette" };
// Consulted only when paletteChoice is absent: true gives Custom, while false or a missing key
// gives Default.
const juce::String olderCustomFlagKey { "useCustomPalette" };

constexpr int defaultScalePercent = 100;

int storedScalePercent (juce::PropertiesFile& settings)
{
    // A missing key gives 100 percent.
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
    // Only the stored values 2 and 3 are taken as they are; 1, 0 or any other number gives
    // Default.
    if (value == static_cast<int> (PaletteChoice::brighter) || value == static_cast<int> (PaletteChoice::custom))
        return static_cast<PaletteChoice> (value);
    return PaletteChoice::defaultColours;
}

Palette paletteFor (PaletteChoice choice, juce::PropertiesFile& settings)
{
    switch (choice)
    {
        // Custom is decoded from the stored string at each call, so it reflects the last saved
        // custom palette.
        case PaletteChoice::custom: return fromStorageString (settings.getValue (customPaletteKey));
        case PaletteChoice::brighter: return brighterPalette();
        case PaletteChoice::defaultColours: break;
    }
    return defaultPalette();
}

// A window already on the desktop is matched to the display holding its current bounds, and one
// not yet shown to the display under the wanted bounds.
juce::Rectangle<int> windowBoundsOnDisplay (juce::Component& window, juce::Rectangle<int> wanted)
{
    // The displays are measured in the same scaled units as the windows (the
    // framework divides them by the global scale already).
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (
        window.isOnDesktop() ? window.getScreenBounds() : wanted);
    if (display == nullptr)
        return wanted;

    auto width = wanted.getWidth();
    auto height = wanted.getHeight();
    // Minimum sizes apply only to a ResizableWindow with a constrainer; for example, a wanted
    // width of 400 with a minimum of 500 becomes 500.
    if (auto* resizable = dynamic_cast<juce::ResizableWindow*> (&window))
        if (auto* limits = resizable->getConstrainer())
        {
            width = juce::jmax (width, limits->getMinimumWidth());
            height = juce::jmax (height, limits->getMinimumHeight());
        }

    // The user area is applied after the minimum and so wins. For example, a height of 2000 on a
    // 1080-high area becomes 1080, and constrainedWithin then moves the bounds just far enough to
    // lie inside.
    const auto area = display->userArea;
    width = juce::jmin (width, area.getWidth());
    height = juce::jmin (height, area.getHeight());
    return wanted.withSize (width, height).constrainedWithin (area);
}

void applyUiScale (int percent)
{
    auto& desktop = juce::Desktop::getInstance();

    // A window keeps its size in pixels across a scale change, so in the
    // interface's units it would shrink as the interface grows; its size
    // before the change is what it keeps.
    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, juce::Rectangle<int>>> windows;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            windows.emplace_back (window, window->getBounds());

    // The percent is clamped before dividing, so 150 gives 1.2 and 50 gives 0.8.
    desktop.setGlobalScaleFactor ((float) juce::jlimit (80, 120, percent) / 100.0f);

    // Resizing may open or close a window, so each is checked before its turn.
    for (auto& [window, before] : windows)
    {
        if (window == nullptr || ! window->isOnDesktop())
            continue;

        // Full-screen, minimised and kiosk windows keep whatever the scale change gave them.
        if (const auto* resizable = dynamic_cast<const juce::ResizableWindow*> (window.getComponent()))
            if (resizable->isFullScreen() || resizable->isMinimised() || resizable->isKioskMode())
                continue;

        // Keeps the position the window has after the change but its size from before, then fits
        // that to its display.
        const auto bounds = windowBoundsOnDisplay (*window, window->getBounds().withSize (before.getWidth(), before.getHeight()));
        if (bounds != window->getBounds())
            window->setBounds (bounds);
    }
}

void applyStoredTheme (juce::PropertiesFile& settings)
{
    const auto choice = storedPaletteChoice (settings);
    // Default is not applied explicitly at start; only the other choices call applyPalette.
    if (choice != PaletteChoice::defaultColours)
        applyPalette (paletteFor (choice, settings));

    applyUiScale (storedScalePercent (settings));
}

juce::DialogWindow* showSettingsDialog (juce::PropertiesFile& settings, juce::Component& centreAround)
{
    auto* file = &settings;
    SettingsDialog::Callbacks callbacks;
    // The callbacks keep a pointer to settings, so the PropertiesFile must outlive the dialog.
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
    // A new custom palette is only stored here; it is not applied.
    callbacks.onCustomPaletteChanged = [file] (const Palette& palette) {
        file->setValue (customPaletteKey, toStorageString (palette));
        file->saveIfNeeded();
    };

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (new SettingsDialog (storedScalePercent (settings), storedPaletteChoice (settings),
                                                  std::move (callbacks)));
    options.dialogTitle = juce::String ("Corvane") + " settings";
    // The background comes from the palette active when the dialog opens.
    options.dialogBackgroundColour = detail::activePalette.windowBackground;
    options.componentToCentreAround = &centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    // The window is first sized for a title bar of its own and then switches
    // to the native one, keeping that size; the content gets its own back.
    auto* window = options.launchAsync();
    if (window != nullptr)
    {
        window->setContentComponentSize (SettingsDialog::width, SettingsDialog::height);
        // Centred again because resizing the content changed the window's size.
        window->centreAroundComponent (&centreAround, window->getWidth(), window->getHeight());
    }
    return window;
}

} // namespace brenlow::ui
