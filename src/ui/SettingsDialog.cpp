/*
 * The dialog offers an interface size, a palette choice, and a scrolled two-column grid with one
 * PaletteRow per palette role. Each change goes out through the Callbacks at once: the size as a
 * percentage, the palette choice, and, while Custom is chosen, the whole current palette after
 * each colour picked or each reset. A row's picker writes the picked colour into a copy of the
 * current palette and applies it; the dialog then stores that palette and repaints every row. The
 * rows and the reset button are enabled only while Custom is selected. resized lays out the top
 * line, the viewport and the reset button with the slice helpers, so a dialog that is too small
 * squeezes the last pieces.
 */
#include "ui/SettingsDialog.h"

#include "ui/AppLookAndFeel.h"
#include "ui/RowSlices.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// The percentages also serve as the size box's item ids.
constexpr int sizeOptions[] = { 80, 90, 100, 110, 120 };
constexpr int rowHeight = 30;
constexpr int columnGap = 24;

// The offered size nearest to the percentage; the smaller of two equally near.
int nearestSizeOption (int percent)
{
    // Starting from the first option with a strict < keeps the earlier option on ties: 95 gives
    // 90, 105 gives 100, and 200 gives 120.
    int best = sizeOptions[0];
    for (auto option : sizeOptions)
        if (std::abs (option - percent) < std::abs (best - percent))
            best = option;
    return best;
}
} // namespace

void PaletteRow::Listener::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only colour selectors are forwarded; any other broadcaster is ignored.
    if (auto* colourSelector = dynamic_cast<juce::ColourSelector*> (source))
        if (onColourChanged)
            onColourChanged (*colourSelector);
}

PaletteRow::PaletteRow (const PaletteRoleInfo& roleInfo) : role (roleInfo)
{
    // Clicks on the row and its children reach mouseUp.
    setInterceptsMouseClicks (true, true);
    listener.onColourChanged = [this] (juce::ColourSelector& changed) {
        // Only the custom palette's rows take colours.
        if (! isEnabled())
            return;
        // The role holds a pointer to the Palette member this row edits, so one row type serves
        // every role.
        auto palette = currentPalette();
        palette.*role.member = changed.getCurrentColour();
        // The palette is applied before onChange, so the dialog stores and repaints with the new
        // colour.
        applyPalette (palette);
        if (onChange)
            onChange();
    };
}

PaletteRow::~PaletteRow()
{
    // The picker may outlive the row; it must not call back into it.
    if (selector != nullptr)
        selector->removeChangeListener (&listener);
}

void PaletteRow::openColourPicker()
{
    // Dimmed rows (palettes other than Custom) take no clicks.
    if (! isEnabled())
        return;

    auto picker = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showColourAtTop
                                                              | juce::ColourSelector::showSliders
                                                              | juce::ColourSelector::showColourspace,
                                                          4, 7);
    // The picker starts from the role's current colour without notifying, so opening it changes
    // nothing.
    picker->setCurrentColour (detail::activePalette.*role.member, juce::dontSendNotification);
    picker->setSize (260, 300);
    picker->addChangeListener (&listener);
    // The SafePointer turns null once the call-out box deletes the picker, which the destructor
    // and getOpenColourPicker rely on.
    selector = picker.get();

    // Inside the row's window when it has one: a box of its own on the
    // desktop is a temporary window, which the framework closes whenever a
    // framed window reports a new geometry (as it does while the interface
    // recolours during a drag).
    auto* window = getTopLevelComponent();
    // A row with no parent is its own top-level component; that case, or an off-desktop window,
    // falls to the desktop box.
    if (window != nullptr && window != this && window->isOnDesktop())
        juce::CallOutBox::launchAsynchronously (std::move (picker), window->getLocalArea (this, getLocalBounds()), window);
    else
        juce::CallOutBox::launchAsynchronously (std::move (picker), getScreenBounds(), nullptr);
}

void PaletteRow::mouseUp (const juce::MouseEvent&)
{
    openColourPicker();
}

void PaletteRow::paint (juce::Graphics& g)
{
    const auto& p = detail::activePalette;
    auto area = getLocalBounds();

    // The swatch is 46 wide with 3 pixels off top and bottom, followed by a 12-pixel gap, a
    // 130-wide name and the description in the rest.
    const auto swatch = sliceLeft (area, 46).reduced (0, 3).toFloat();
    g.setColour (p.*role.member);
    g.fillRoundedRectangle (swatch, 4.0f);
    g.setColour (p.outline);
    g.drawRoundedRectangle (swatch, 4.0f, 1.0f);

    sliceLeft (area, 12);

    g.setFont (AppLookAndFeel::bodyFont());
    g.setColour (p.textPrimary);
    g.drawText (role.label, sliceLeft (area, 130), juce::Justification::centredLeft, true);

    g.setFont (AppLookAndFeel::captionFont());
    g.setColour (p.textSecondary);
    g.drawText (role.description, area, juce::Justification::centredLeft, true);
}

void SettingsDialog::RowHolder::paint (juce::Graphics& g)
{
    if (getWidth() < 1)
        return;
    g.setColour (detail::activePalette.subtleOutline);
    // A one-pixel line just left of the middle, in the gap between the two columns.
    g.fillRect (getWidth() / 2 - 1, 0, 1, getHeight());
}

SettingsDialog::SettingsDialog (int scalePercent, PaletteChoice choice, Callbacks callbacksToUse)
    : callbacks (std::move (callbacksToUse))
{
    for (auto option : sizeOptions)
        sizeBox.addItem (juce::String (option) + "%", option);
    // A stored 95 shows as 90%.
    sizeBox.setSelectedId (nearestSizeOption (scalePercent), juce::dontSendNotification);
    sizeBox.setTooltip ("Resizes the whole interface. Everything scales together and every control is measured "
                        "from the font, so nothing overlaps at any of the sizes offered - smaller fits more rows on "
                        "a laptop screen.");
    // The item ids are the percentages, so the selected id is passed on as it is.
    sizeBox.onChange = [this] {
        if (callbacks.onScaleChanged)
            callbacks.onScaleChanged (sizeBox.getSelectedId());
    };

    paletteBox.addItem ("Default", static_cast<int> (PaletteChoice::defaultColours));
    paletteBox.addItem ("Brighter", static_cast<int> (PaletteChoice::brighter));
    paletteBox.addItem ("Custom", static_cast<int> (PaletteChoice::custom));
    // The ids are the enum values, which paletteChoiceChanged casts back.
    paletteBox.setSelectedId (static_cast<int> (choice), juce::dontSendNotification);
    paletteBox.onChange = [this] { paletteChoiceChanged(); };

    // Resetting stores the palette only while Custom is shown, which is the only time the button
    // is enabled.
    resetButton.onClick = [this] {
        applyPalette (defaultPalette());
        storeCustomPalette();
        repaintRows();
    };

    addAndMakeVisible (sizeLabel);
    addAndMakeVisible (coloursLabel);
    addAndMakeVisible (sizeBox);
    addAndMakeVisible (paletteBox);
    addAndMakeVisible (resetButton);
    addAndMakeVisible (viewport);

    buildRows();
    // The viewport does not own the holder; it is a member of the dialog.
    viewport.setViewedComponent (&rowHolder, false);
    viewport.setScrollBarsShown (true, false);

    // Enables or dims the custom controls to match the initial choice before the first paint.
    updateCustomControls();
    setSize (width, height);
}

SettingsDialog::~SettingsDialog()
{
    // Members are destroyed in reverse order, so rowHolder goes before viewport; detaching first
    // keeps the viewport from pointing at a destroyed holder.
    viewport.setViewedComponent (nullptr, false);
}

void SettingsDialog::buildRows()
{
    for (const auto& role : paletteRoles())
    {
        auto row = std::make_unique<PaletteRow> (role);
        row->onChange = [this] {
            storeCustomPalette();
            repaintRows();
        };
        rowHolder.addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }
}

bool SettingsDialog::showsCustom() const
{
    return paletteBox.getSelectedId() == static_cast<int> (PaletteChoice::custom);
}

void SettingsDialog::storeCustomPalette()
{
    if (showsCustom() && callbacks.onCustomPaletteChanged)
        callbacks.onCustomPaletteChanged (currentPalette());
}

void SettingsDialog::updateCustomControls()
{
    const bool custom = showsCustom();
    viewport.setEnabled (custom);
    resetButton.setEnabled (custom);
    // Other palettes show their rows dimmed to 40%.
    viewport.setAlpha (custom ? 1.0f : 0.4f);
}

void SettingsDialog::repaintRows()
{
    for (auto& row : rows)
        row->repaint();
}

void SettingsDialog::paletteChoiceChanged()
{
    // The callback runs first, so the repaint below draws with whatever palette it applied.
    if (callbacks.onPaletteChoiceChanged)
        callbacks.onPaletteChoiceChanged (static_cast<PaletteChoice> (paletteBox.getSelectedId()));
    updateCustomControls();
    repaintRows();
}

void SettingsDialog::paint (juce::Graphics& g)
{
    g.fillAll (detail::activePalette.windowBackground);
}

void SettingsDialog::resized()
{
    auto area = getLocalBounds().reduced (12);

    auto line = sliceTop (area, 30);
    sizeLabel.setBounds (sliceLeft (line, 130));
    sizeBox.setBounds (sliceLeft (line, 140));
    sliceLeft (line, 24);
    // The label is as wide as its text in the body font, plus 6 pixels.
    coloursLabel.setBounds (sliceLeft (line, (int) std::ceil (AppLookAndFeel::textWidth (AppLookAndFeel::bodyFont(), coloursLabel.getText())) + 6));
    paletteBox.setBounds (sliceLeft (line, 140));

    sliceTop (area, 12);
    viewport.setBounds (sliceTop (area, 342));

    const auto rowsPerColumn = ((int) rows.size() + 1) / 2;
    // The vertical scroll bar's width is left out, so the columns never sit under it.
    const auto holderWidth = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    rowHolder.setSize (holderWidth, rowHeight * rowsPerColumn);
    const auto columnWidth = (holderWidth - columnGap) / 2;
    for (int i = 0; i < (int) rows.size(); ++i)
        rows[(size_t) i]->setBounds ((columnWidth + columnGap) * (i / rowsPerColumn), rowHeight * (i % rowsPerColumn),
                                     columnWidth, rowHeight);

    sliceTop (area, 12);
    // The button is at most 200 by 30, less if the space left is smaller.
    resetButton.setBounds (area.getX(), area.getY(), juce::jmin (200, area.getWidth()), juce::jmin (30, area.getHeight()));
}

} // namespace brenlow::ui
