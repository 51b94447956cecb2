/*
 * Tests the theme settings functions and the settings dialog. It covers how the stored palette
 * choice is read, with a fallback to an older flag, which palette each choice gives, and how
 * applyStoredTheme sets both the palette and the interface scale. It also covers the dialog's
 * layout, which controls are usable in each choice, and that a colour picked in the dialog is
 * applied and stored. The fixture gives each test its own properties file in a temporary folder
 * and puts the palette and the global scale back afterwards.
 */
#include "LookTestSupport.h"

#include "support/TestSupport.h"
#include "ui/SettingsDialog.h"
#include "ui/ThemeSettings.h"

namespace brenlow::ui
{
namespace
{
// A settings file of its own in a temporary folder, and the interface size
// and palette put back afterwards.
class ThemeSettingsTest : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so folder exists before the settings file is
    // created inside it.
    ThemeSettingsTest() : settings (folder.child ("Corvane.settings"), juce::PropertiesFile::Options()) {}

    // The global scale factor is process-wide desktop state, so it must return to 1.0 for later
    // tests.
    ~ThemeSettingsTest() override { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }

    brenlow::test::TempFolder folder;
    juce::PropertiesFile settings;
    test::ScopedDefaultPalette restore;
};

// Changes to the dialog, as the settings dialog hands them on.
struct RecordedCallbacks
{
    // The callbacks receive the size percentage, the palette choice and the stored palette, in
    // that order. Each appends to its vector, and the choice is kept as an int so it can be
    // compared with combo box ids. The lambdas capture this, so the recorder must outlive the
    // dialog.
    SettingsDialog::Callbacks make()
    {
        return { [this] (int percent) { scales.push_back (percent); },
                 [this] (PaletteChoice choice) { choices.push_back (static_cast<int> (choice)); },
                 [this] (const Palette& palette) { stored.push_back (palette); } };
    }

    std::vector<int> scales;
    std::vector<int> choices;
    std::vector<Palette> stored;
};

TEST_F (ThemeSettingsTest, StoredChoiceAndItsFallbacks)
{
    struct Case { const char* choice; const char* olderFlag; PaletteChoice expected; };
    // Choice ids are 1 for defaults, 2 for brighter and 3 for custom. When paletteChoice is
    // present it decides the result, so "7" or "bright" gives the defaults even when the older
    // flag is "1". Only when paletteChoice is absent does useCustomPalette "1" select custom.
    const Case cases[] = {
        { nullptr, nullptr, PaletteChoice::defaultColours },
        { nullptr, "1", PaletteChoice::custom },
        { nullptr, "0", PaletteChoice::defaultColours },
        { "2", "1", PaletteChoice::brighter },
        { "3", nullptr, PaletteChoice::custom },
        { "1", "1", PaletteChoice::defaultColours },
        { "0", nullptr, PaletteChoice::defaultColours },
        { "7", "1", PaletteChoice::defaultColours },
        { "bright", nullptr, PaletteChoice::defaultColours },
    };
    for (const auto& c : cases)
    {
        // Clearing the file keeps keys from one case from leaking into the next.
        settings.clear();
        if (c.choice != nullptr)
            settings.setValue ("paletteChoice", c.choice);
        if (c.olderFlag != nullptr)
            settings.setValue ("useCustomPalette", c.olderFlag);
        EXPECT_EQ (storedPaletteChoice (settings), c.expected) << (c.choice ? c.choice : "-") << " " << (c.olderFlag ? c.olderFlag : "-");
    }
}

TEST_F (ThemeSettingsTest, BrighterChangesExactlyFourRoles)
{
    const auto brighter = brighterPalette();
    const auto defaults = defaultPalette();
    juce::StringArray changed;
    // Keys are gathered in role order, so the expected list also fixes their order.
    for (const auto& role : paletteRoles())
        if (brighter.*role.member != defaults.*role.member)
            changed.add (role.key);
    EXPECT_EQ (changed, juce::StringArray ({ "windowBackground", "controlBackground", "controlHover", "outline" }));
    EXPECT_EQ (brighter.windowBackground.getARGB(), 0xff1c1e20u);
    EXPECT_EQ (brighter.controlBackground.getARGB(), 0xff34383cu);
    EXPECT_EQ (brighter.controlHover.getARGB(), 0xff3f4448u);
    EXPECT_EQ (brighter.outline.getARGB(), 0xff44494eu);
}

TEST_F (ThemeSettingsTest, PaletteOfEachChoice)
{
    EXPECT_EQ (paletteFor (PaletteChoice::custom, settings), defaultPalette()); // nothing stored
    // The stored text follows the storage rules: the bad "good" token is ignored and only the
    // accent differs from the defaults.
    settings.setValue ("customPalette", "accent:ff010203 good:nonsense");
    auto expected = defaultPalette();
    expected.accent = juce::Colour (0xff010203);
    EXPECT_EQ (paletteFor (PaletteChoice::custom, settings), expected);
    EXPECT_EQ (paletteFor (PaletteChoice::brighter, settings), brighterPalette());
    EXPECT_EQ (paletteFor (PaletteChoice::defaultColours, settings), defaultPalette());
}

TEST_F (ThemeSettingsTest, StartAppliesTheStoredThemeWithoutWritingTheOlderKey)
{
    settings.setValue ("useCustomPalette", true);
    settings.setValue ("customPalette", "accent:ff112233");
    settings.setValue ("uiScalePercent", 150);
    // With only the older flag set, custom is chosen, and reading it must not add the newer key.
    // 150 percent becomes 1.2, which is the 120 percent maximum, while 85 becomes 0.85 without
    // snapping to an offered size, and a missing key gives 1.0.
    applyStoredTheme (settings);

    EXPECT_EQ (currentPalette().accent.getARGB(), 0xff112233u);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.2f);
    EXPECT_FALSE (settings.containsKey ("paletteChoice"));

    settings.setValue ("uiScalePercent", 85);
    applyStoredTheme (settings);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 0.85f);

    settings.removeValue ("uiScalePercent");
    applyStoredTheme (settings);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
}

TEST_F (ThemeSettingsTest, SizeBoxSelectsTheNearestOfferedSize)
{
    // The five offered sizes are 80 to 120 in steps of 10, and their item ids equal the
    // percentages. Values outside the range clamp, so 300 selects 120 and 10 selects 80. An exact
    // tie goes to the lower size, so 85 selects 80 and 95 selects 90.
    const std::pair<int, int> cases[] = { { 100, 100 }, { 85, 80 }, { 95, 90 }, { 150, 120 }, { 300, 120 },
                                          { 10, 80 },   { 116, 120 }, { 114, 110 } };
    for (const auto& [percent, selected] : cases)
    {
        SettingsDialog dialog (percent, PaletteChoice::defaultColours, {});
        EXPECT_EQ (dialog.getSizeBox().getSelectedId(), selected) << percent;
        EXPECT_EQ (dialog.getSizeBox().getNumItems(), 5);
        EXPECT_EQ (dialog.getSizeBox().getItemText (0), "80%");
    }
}

TEST_F (ThemeSettingsTest, DialogLayout)
{
    SettingsDialog dialog (100, PaletteChoice::custom, {});
    EXPECT_EQ (dialog.getWidth(), 860);
    EXPECT_EQ (dialog.getHeight(), 450);
    EXPECT_EQ (dialog.getRows().size(), 21u);
    EXPECT_EQ (dialog.getViewport().getBounds(), juce::Rectangle<int> (12, 54, 836, 342));
    EXPECT_EQ (dialog.getResetButton().getBounds(), juce::Rectangle<int> (12, 408, 200, 30));

    const auto& rows = dialog.getRows();
    // The rows sit in a holder as wide as the viewport less its scroll bar, split into two columns
    // with a 24-pixel gap.
    const auto holderWidth = 836 - dialog.getViewport().getScrollBarThickness();
    const auto columnWidth = (holderWidth - 24) / 2;
    // Rows are 30 pixels apart. Rows 0 to 10 fill the first column, so row 10 is at y 300, and
    // rows 11 to 20 fill the second, so row 20 is at y 270.
    EXPECT_EQ (rows[0]->getBounds(), juce::Rectangle<int> (0, 0, columnWidth, 30));
    EXPECT_EQ (rows[10]->getBounds(), juce::Rectangle<int> (0, 300, columnWidth, 30));
    EXPECT_EQ (rows[11]->getBounds(), juce::Rectangle<int> (columnWidth + 24, 0, columnWidth, 30));
    EXPECT_EQ (rows[20]->getBounds(), juce::Rectangle<int> (columnWidth + 24, 270, columnWidth, 30));
    EXPECT_STREQ (rows[11]->getRole().key, "good");
}

TEST_F (ThemeSettingsTest, RowsAndResetAreOnlyUsableInCustom)
{
    RecordedCallbacks recorded;
    SettingsDialog dialog (100, PaletteChoice::brighter, recorded.make());
    EXPECT_FALSE (dialog.getResetButton().isEnabled());
    // Outside Custom the rows' viewport is disabled and drawn at 40 percent opacity.
    EXPECT_FALSE (dialog.getViewport().isEnabled());
    EXPECT_FLOAT_EQ (dialog.getViewport().getAlpha(), 0.4f);

    // Selecting id 3, Custom, synchronously enables the rows and the reset button and reports the
    // choice once.
    dialog.getPaletteBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_TRUE (dialog.getResetButton().isEnabled());
    EXPECT_TRUE (dialog.getViewport().isEnabled());
    EXPECT_FLOAT_EQ (dialog.getViewport().getAlpha(), 1.0f);
    EXPECT_EQ (recorded.choices, std::vector<int> { 3 });

    // Reset in Custom applies the defaults and stores them.
    auto palette = defaultPalette();
    palette.accent = juce::Colours::red;
    // A red accent is applied first so that the reset visibly changes the palette.
    applyPalette (palette);
    dialog.getResetButton().triggerClick();
    test::pump (40);
    EXPECT_EQ (currentPalette(), defaultPalette());
    ASSERT_EQ (recorded.stored.size(), 1u);
    // The reset hands the stored palette to the callback exactly once.
    EXPECT_EQ (recorded.stored[0], defaultPalette());
}

TEST_F (ThemeSettingsTest, PickingAColourAppliesAndStoresTheWholePalette)
{
    // Custom with nothing stored: the rows show the defaults.
    juce::Component owner;
    test::ScopedWindow shown (owner, { 100, 100, 1000, 700 });
    // The dialog opens in a window owned by owner, and pumping lets it appear before its content
    // is looked up.
    auto* window = showSettingsDialog (settings, owner);
    test::pump (60);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Corvane settings");
    auto* dialog = dynamic_cast<SettingsDialog*> (window->getContentComponent());
    ASSERT_NE (dialog, nullptr);

    // Choosing Custom stores the choice but not a palette, since nothing has been picked yet.
    dialog->getPaletteBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (settings.getIntValue ("paletteChoice"), 3);
    EXPECT_EQ (currentPalette(), defaultPalette());
    EXPECT_FALSE (settings.containsKey ("customPalette"));

    // The picker opens at once on the row's colour. A call-out box on a bare
    // display closes itself soon (no window manager makes the process the
    // foreground one), so the test picks a colour right away.
    auto& goodRow = *dialog->getRows()[11];
    // Row 11 is the "good" role, as the layout test shows.
    goodRow.openColourPicker();
    auto* selector = goodRow.getOpenColourPicker();
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->getCurrentColour(), defaultPalette().good);
    EXPECT_EQ (selector->getWidth(), 260);

    // Setting the selector's colour stands in for a user's pick; pumping lets the change reach the
    // dialog, which applies the whole palette and stores it as text.
    selector->setCurrentColour (juce::Colour (0xff204060));
    test::pump (30);

    auto expected = defaultPalette();
    expected.good = juce::Colour (0xff204060);
    EXPECT_EQ (currentPalette(), expected);
    EXPECT_EQ (fromStorageString (settings.getValue ("customPalette")), expected);

    // Brighter keeps the stored custom palette; Custom brings it back.
    dialog->getPaletteBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (currentPalette(), brighterPalette());
    EXPECT_EQ (fromStorageString (settings.getValue ("customPalette")), expected);
    dialog->getPaletteBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (currentPalette(), expected);

    // Item ids are percentages, so id 110 stores 110 and sets a scale of 1.1.
    dialog->getSizeBox().setSelectedId (110, juce::sendNotificationSync);
    EXPECT_EQ (settings.getIntValue ("uiScalePercent"), 110);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.1f);

    // Closes the modal dialog and pumps the message loop so the dialog is torn down before the
    // fixture's members.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    test::pump (100);
}

TEST_F (ThemeSettingsTest, LargerSizeShrinksWindowsToTheDisplay)
{
    // Applying the scale before the window opens means the display's user area is read in the same
    // scaled units as the window.
    applyUiScale (120);
    juce::Component window;
    test::ScopedWindow shown (window, { 0, 0, 1800, 1150 });
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds());
    ASSERT_NE (display, nullptr);
    const auto userArea = display->userArea; // in the same scaled units as the window
    ASSERT_LT (userArea.getWidth(), 1800);

    // Applying the scale again with the oversized window open clips its width to the user area and
    // its height to the smaller of 1150 and the user area's height, keeping x at 0.
    applyUiScale (120);
    test::pump (60);
    EXPECT_EQ (window.getWidth(), userArea.getWidth());
    EXPECT_EQ (window.getHeight(), juce::jmin (1150, userArea.getHeight()));
    EXPECT_EQ (window.getX(), 0);

    // A window that fits is left alone.
    juce::Component small;
    test::ScopedWindow shownSmall (small, { 10, 10, 400, 300 });
    applyUiScale (120);
    test::pump (60);
    EXPECT_EQ (small.getBounds().getWidth(), 400);
    EXPECT_EQ (small.getBounds().getHeight(), 300);

    // A percentage below the range clamps to 80, a scale of 0.8.
    applyUiScale (10); // clamped to 80 %
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 0.8f);
}

} // namespace
} // namespace brenlow::ui
