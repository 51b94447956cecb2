#include "DisplaySupport.h"
#include "LookTestSupport.h"

#include "support/TestSupport.h"
#include "ui/SettingsDialog.h"
#include "ui/ThemeSettings.h"

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

// The settings dialog open on the display, as the main menu opens it, with
// the mouse worked through its window like a user's.
class SettingsDialogUseTest : public ::testing::Test
{
protected:
    SettingsDialogUseTest() : settings (folder.child ("Corvane.settings"), juce::PropertiesFile::Options()) {}

    ~SettingsDialogUseTest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump (100);
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    }

    SettingsDialog& open (PaletteChoice choice)
    {
        // The window the dialog belongs to opens with the dialog, so that
        // under a window manager the manager frames both from the start.
        if (shown == nullptr)
            shown = std::make_unique<test::ScopedWindow> (owner, juce::Rectangle<int> (100, 100, 1000, 700));

        settings.setValue ("paletteChoice", static_cast<int> (choice));
        applyPalette (paletteFor (choice, settings));
        dialogWindow = showSettingsDialog (settings, owner);
        EXPECT_NE (dialogWindow, nullptr);
        pumpUntil ([this] { return dialogWindow->isShowing(); });
        pump (100);

        // The user works in the dialog, so it has the keyboard focus (a
        // picker closes itself when the program is not in the foreground).
        if (test::isWindowManagerRunning())
            test::askWindowManagerToActivate (dialogWindow->getPeer()->getNativeHandle());
        else
            dialogWindow->toFront (true);
        EXPECT_TRUE (pumpUntil (
            [this]
            {
                const auto window = dialogWindow->getPeer()->getNativeHandle();
                test::sendEmptyEventTo (window);
                return test::hasInputFocus (window) && juce::Process::isForegroundProcess();
            }));

        return *dynamic_cast<SettingsDialog*> (dialogWindow->getContentComponent());
    }

    // A mouse event at a point of the component, delivered by the display
    // to the window that shows it.
    static void mouse (juce::Component& component, juce::Point<int> position, bool buttonDown)
    {
        auto* peer = component.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto inPeer = peer->getComponent().getLocalPoint (&component, position).toFloat();
        const auto buttons = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                test::pointerEventTime (buttons));
    }

    void dragInThePicker();

    static void click (juce::Component& component)
    {
        const auto centre = component.getLocalBounds().getCentre();
        mouse (component, centre, false);
        mouse (component, centre, true);
        mouse (component, centre, false);
        pump (60);
    }

    brenlow::test::TempFolder folder;
    juce::PropertiesFile settings;
    test::ScopedDefaultPalette restore;
    juce::Component owner;
    std::unique_ptr<test::ScopedWindow> shown;
    juce::DialogWindow* dialogWindow = nullptr;
};

TEST_F (SettingsDialogUseTest, DimmedRowsTakeNoClicks)
{
    for (auto choice : { PaletteChoice::defaultColours, PaletteChoice::brighter })
    {
        SCOPED_TRACE (static_cast<int> (choice));
        auto& dialog = open (choice);
        const auto before = currentPalette();

        for (auto* row : { dialog.getRows()[0].get(), dialog.getRows()[11].get() })
        {
            click (*row);
            EXPECT_EQ (row->getOpenColourPicker(), nullptr);
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), dialogWindow);
            row->openColourPicker();
            EXPECT_EQ (row->getOpenColourPicker(), nullptr);
        }
        EXPECT_EQ (currentPalette(), before);

        // In Custom the same click opens the picker.
        dialog.getPaletteBox().setSelectedId (static_cast<int> (PaletteChoice::custom), juce::sendNotificationSync);
        auto& row = *dialog.getRows()[11];
        click (row);
        EXPECT_NE (row.getOpenColourPicker(), nullptr);

        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump (100);
    }
}

// The interface recolours with every change while the user drags in the
// picker, and the picker stays open until the user closes it.
void SettingsDialogUseTest::dragInThePicker()
{
    auto& dialog = open (PaletteChoice::custom);
    auto& row = *dialog.getRows()[11];
    ASSERT_STREQ (row.getRole().key, "good");
    click (row);
    ASSERT_NE (row.getOpenColourPicker(), nullptr);
    pump (200);
    auto* picker = row.getOpenColourPicker();
    ASSERT_NE (picker, nullptr) << "the picker closed before the drag";

    // The colour field is the picker's largest part.
    juce::Component* field = nullptr;
    for (auto* child : picker->getChildren())
        if (field == nullptr || child->getWidth() * child->getHeight() > field->getWidth() * field->getHeight())
            field = child;
    ASSERT_NE (field, nullptr);

    const auto start = juce::Point<int> (20, 20);
    mouse (*field, start, false);
    mouse (*field, start, true);

    juce::Array<juce::Colour> seen;
    for (int step = 1; step <= 15; ++step)
    {
        SCOPED_TRACE (step);
        ASSERT_EQ (row.getOpenColourPicker(), picker) << "the picker closed during the drag";
        mouse (*field, start + juce::Point<int> (8 * step, 6 * step), true);
        pump (60);
        ASSERT_EQ (row.getOpenColourPicker(), picker) << "the picker closed during the drag";

        // The picker tells of a new colour through the message loop.
        const auto colour = picker->getCurrentColour();
        EXPECT_TRUE (pumpUntil ([&] { return currentPalette().good == colour; })) << "the interface did not follow";
        EXPECT_EQ (fromStorageString (settings.getValue ("customPalette")).good, colour);
        seen.addIfNotAlreadyThere (currentPalette().good);
    }
    mouse (*field, start + juce::Point<int> (120, 90), false);
    pump (100);

    EXPECT_GE (seen.size(), 10) << "the interface did not follow the drag";
    EXPECT_EQ (row.getOpenColourPicker(), picker);
}

TEST_F (SettingsDialogUseTest, PickerStaysOpenWhileTheUserDrags)
{
    dragInThePicker();
}

TEST_F (SettingsDialogUseTest, PickerStaysOpenWhileTheUserDragsUnderAWindowManager)
{
    CORVANE_START_WINDOW_MANAGER (manager);
    dragInThePicker();
}

TEST_F (SettingsDialogUseTest, SizeBoxShowsItsTooltip)
{
    auto& dialog = open (PaletteChoice::defaultColours);

    auto& sizeBox = dialog.getSizeBox();
    mouse (sizeBox, { 20, 10 }, false);
    pump (30);
    mouse (sizeBox, { 22, 11 }, false);

    juce::TooltipWindow* tip = nullptr;
    const auto shown = pumpUntil (
        [&]
        {
            tip = test::visibleTooltipIn (*dialogWindow);
            return tip != nullptr;
        });
    ASSERT_TRUE (shown) << "no tooltip appeared over the size box";
    EXPECT_EQ (tip->getTipFor (sizeBox), sizeBox.getTooltip());
    EXPECT_TRUE (sizeBox.getTooltip().startsWith ("Resizes the whole interface."));
}

} // namespace
} // namespace brenlow::ui
