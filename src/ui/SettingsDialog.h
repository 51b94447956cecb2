#pragma once

#include "ui/Palette.h"
#include "ui/ThemeSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <vector>

namespace brenlow::ui
{

// One role of the palette in the settings dialog: a swatch, the role's name
// and its explanation. A click opens a colour picker; every colour picked is
// applied at once.
class PaletteRow : public juce::Component
{
public:
    // Passes on the changes of a colour selector.
    class Listener : public juce::ChangeListener
    {
    public:
        void changeListenerCallback (juce::ChangeBroadcaster* source) override;
        std::function<void (juce::ColourSelector&)> onColourChanged;
    };

    explicit PaletteRow (const PaletteRoleInfo& role);
    ~PaletteRow() override;

    const PaletteRoleInfo& getRole() const noexcept { return role; }

    // Opens the colour picker for the role (what a click does); a disabled
    // row opens none.
    void openColourPicker();

    // The picker this row opened, while it is open.
    juce::ColourSelector* getOpenColourPicker() const noexcept { return selector.getComponent(); }

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onChange;

private:
    PaletteRoleInfo role;
    Listener listener;
    juce::Component::SafePointer<juce::ColourSelector> selector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaletteRow)
};

// The interface size and the colours. Every change takes effect and is
// handed to the callbacks at once; closing confirms or undoes nothing.
class SettingsDialog : public juce::Component
{
public:
    struct Callbacks
    {
        std::function<void (int)> onScaleChanged;
        std::function<void (PaletteChoice)> onPaletteChoiceChanged;
        std::function<void (const Palette&)> onCustomPaletteChanged;
    };

    // A plain holder of the rows that draws the divider between the columns.
    class RowHolder : public juce::Component
    {
    public:
        void paint (juce::Graphics&) override;
    };

    // The dialog's size, in the interface's units, at every interface size.
    static constexpr int width = 860;
    static constexpr int height = 450;

    SettingsDialog (int scalePercent, PaletteChoice choice, Callbacks callbacks);
    ~SettingsDialog() override;

    void paletteChoiceChanged();
    void buildRows();

    juce::ComboBox& getSizeBox() noexcept { return sizeBox; }
    juce::ComboBox& getPaletteBox() noexcept { return paletteBox; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    const std::vector<std::unique_ptr<PaletteRow>>& getRows() const noexcept { return rows; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool showsCustom() const;
    void storeCustomPalette();
    void updateCustomControls();
    void repaintRows();

    Callbacks callbacks;
    juce::Label sizeLabel { {}, "Interface size" };
    juce::Label coloursLabel { {}, "Colors" };
    juce::ComboBox sizeBox;
    juce::ComboBox paletteBox;
    juce::TextButton resetButton { "Reset colors to default" };
    juce::Viewport viewport;
    RowHolder rowHolder;
    std::vector<std::unique_ptr<PaletteRow>> rows;

    // The main window's tooltips serve only that window.
    juce::TooltipWindow tooltipWindow { this, 600 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsDialog)
};

} // namespace brenlow::ui
