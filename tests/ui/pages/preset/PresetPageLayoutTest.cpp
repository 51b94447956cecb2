/*
 * Checks the preset page's layout at several window sizes, and keyboard navigation of the preset
 * list. The first test resizes the page and compares the bounds of the two lists and several
 * controls with fixed rectangles. The second moves the selection with arrow keys: a clean preset
 * loads at once, and an edited one asks first.
 */
#include "PresetPageTestSupport.h"

#include "support/JucePrinters.h"

namespace brenlow::ui::test
{

using PresetPageLayout = PresetPageFixture;

TEST_F (PresetPageLayout, ColumnsFollowThePageSize)
{
    // In each row, the stem list's width, the editor and 48 px fill the area to the right of x
    // 364; for example, 1164 − 364 = 800 = 482 + 270 + 48.
    const struct
    {
        int width, height;
        juce::Rectangle<int> presetList, stemList;
    } cases[] = {
        // The window's page area: a 340 px left column, a 320 px editor.
        { 1360, 712, { 12, 314, 316, 255 }, { 364, 86, 628, 566 } },
        // Right areas of 800 and 900 px give editors of 270 and 300 px.
        { 1164, 712, { 12, 314, 316, 255 }, { 364, 86, 482, 566 } },
        { 1264, 712, { 12, 314, 316, 255 }, { 364, 86, 552, 566 } },
        // Too little height under the list's top: it keeps 120 px.
        { 1360, 500, { 12, 314, 316, 120 }, { 364, 86, 628, 354 } },
        // 300 px: the left column takes everything, the right area is empty.
        { 300, 712, { 12, 314, 276, 255 }, { 324, 86, 0, 566 } },
    };

    // All cases resize the same page in turn, so each expected rectangle must not depend on the
    // size that came before.
    for (auto& c : cases)
    {
        page().setSize (c.width, c.height);
        EXPECT_EQ (presetList().getBounds(), c.presetList) << c.width << " x " << c.height;
        EXPECT_EQ (child<juce::ListBox> ("stemList").getBounds(), c.stemList) << c.width << " x " << c.height;
    }

    // Individual controls are checked only at the first case's size.
    page().setSize (1360, 712);
    EXPECT_EQ (child<juce::TextEditor> ("publisherField").getBounds(), juce::Rectangle<int> (97, 49, 231, 30));
    EXPECT_EQ (child<juce::TextEditor> ("versionField").getBounds(), juce::Rectangle<int> (97, 154, 90, 30));
    EXPECT_EQ (child<juce::ComboBox> ("numberingBox").getBounds(), juce::Rectangle<int> (97, 189, 231, 30));
    EXPECT_EQ (child<juce::Label> ("unsavedLabel").getBounds(), juce::Rectangle<int> (12, 574, 316, 20));
    EXPECT_EQ (button ("New").getBounds(), juce::Rectangle<int> (12, 599, 102, 30));
    EXPECT_EQ (button ("Restore").getBounds(), juce::Rectangle<int> (226, 669, 102, 30));
}

TEST_F (PresetPageLayout, ArrowKeysInThePresetListLoadEachPresetInTurn)
{
    auto& list = presetList();
    ASSERT_EQ (list.getSelectedRow(), rowNamed ("Empty"));

    // The key goes straight to the list, and pump (20) lets the resulting load run before the
    // preset id is read.
    list.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    pump (20);
    EXPECT_EQ (state().presetId, "builtin-hybrid-orchestra-example");
    EXPECT_TRUE (dialogs.boxes.empty());

    // This edit makes the session unsaved, so the next arrow key must ask before loading Empty.
    typeInto ("versionField", "v9", juce::KeyPress::returnKey);
    list.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    pump (20);
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    EXPECT_EQ (dialogs.boxes.front().title, "Discard the changes to the current preset?");
    dialogs.answerBox (true);
    EXPECT_EQ (state().presetId, "builtin-empty");
}

} // namespace brenlow::ui::test
