// The naming preview in the main window with a cue whose name is longer
// than the preview is wide: the lines keep the parts that tell them apart,
// the tooltip gives the whole name, and the wheel still scrolls the page.
#include "ExportControlsTestSupport.h"
#include "MainWindowFixture.h"

#include "ui/pages/export/ExportPage.h"
#include "ui/pages/export/SettingsBlocks.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

// A point of the display outside the main window.
const juce::Point<int> away (1900, 1190);

const juce::String cueName ("WLK3_6m30 Ebb Tide and the Long Night Shift Over the Harbour Alternate");

class ExportPreviewLongCueNameTest : public test::MainWindowFixture
{
protected:
    // The main window showing the export step for one cue of five tracks,
    // so the preview lists three stems, a count of the others and the mix.
    void openWithTheLongCue()
    {
        const auto cue = homeFolder ("Music/" + cueName);
        for (auto name : { "Strings Hi", "Brass", "Taiko", "Synth Pad", "Choir" })
            test::exportWriteTone (cue.getChildFile (juce::String (name) + ".wav"), 220.0, 480);

        openWindow();
        auto& state = main().getAppState();
        auto preset = Preset::makeHybridOrchestraExample();
        preset.metadata.project = "Seaside";
        state.session.setPreset (preset);
        state.session.importPaths ({ cue }, true);
        main().showPage (Page::levelsAndExport);
        ASSERT_TRUE (pumpUntil ([this] { return preview().text.contains (cueName); })) << preview().text;
    }

    void resizeTo (int width, int height)
    {
        window->setSize (width, height);
        ASSERT_TRUE (pumpUntil ([&] { return main().getWidth() == width && main().getHeight() == height; }));
        // The page lays its blocks out again on the next tick of its timer.
        ASSERT_TRUE (test::pumpTimerTicks (100, 2));
    }

    TextBlock& preview() { return find<NamingRulesBlock>().preview; }
    juce::Viewport& viewport() { return find<juce::Viewport>(); }

    template <typename Type>
    Type& find()
    {
        auto* found = test::findComponent<Type> (*main().getExportPage(), [] (Type&) { return true; });
        EXPECT_NE (found, nullptr);
        return *found;
    }

    // Scrolls the page so the whole preview shows.
    void bringPreviewIntoView()
    {
        auto& view = viewport();
        const auto area = view.getViewedComponent()->getLocalArea (&preview(), preview().getLocalBounds());
        view.setViewPosition (0, juce::jmax (0, area.getBottom() + 12 - view.getViewHeight()));
        pump (60);
    }

    // Every name line as drawn fits the preview, differs from the others
    // and ends as the whole name ends after the cue name; the number of
    // lines drawn shortened.
    int checkTheNameLines()
    {
        const auto whole = juce::StringArray::fromLines (preview().text);
        const auto shown = preview().getDisplayLines();
        EXPECT_EQ (shown.size(), whole.size());
        int shortened = 0;
        juce::StringArray names;
        for (int i = 0; i < juce::jmin (shown.size(), whole.size()); ++i)
        {
            SCOPED_TRACE (whole[i].toStdString());
            EXPECT_LE (preview().font.getStringWidthFloat (shown[i]), (float) preview().getWidth()) << shown[i];
            if (! whole[i].contains (cueName))
                continue;   // the count of further stems
            names.add (shown[i]);
            shortened += shown[i] != whole[i] ? 1 : 0;
            const auto ending = whole[i].fromLastOccurrenceOf (cueName, false, false);
            EXPECT_TRUE (ending.endsWith (".wav")) << whole[i];
            EXPECT_TRUE (shown[i].endsWith (ending)) << shown[i];
            EXPECT_TRUE (shown[i].startsWith ("Seaside_")) << shown[i];
        }
        EXPECT_EQ (names.size(), 4) << preview().text;   // three stems and the full mix
        auto distinct = names;
        distinct.removeDuplicates (false);
        EXPECT_EQ (distinct.size(), names.size()) << names.joinIntoString ("\n");
        return shortened;
    }

    // Moves the real pointer there, as a user's hand would: the tooltip
    // window asks the display where the pointer is. The framework hears of
    // the move through the window.
    static void pointTo (juce::Component& component, juce::Point<int> position)
    {
        juce::Desktop::setMousePosition (component.localPointToGlobal (position));
        juce::ignoreUnused (juce::Desktop::getMousePosition());   // waits until the display has moved it
        test::exportMoveTo (component, position);
    }

    // The real pointer and the framework's off every window.
    static void pointAway()
    {
        juce::Desktop::setMousePosition (away);
        juce::ignoreUnused (juce::Desktop::getMousePosition());
        test::sendPointerOutTo (away);
    }

    void screenshot (const juce::String& fileName)
    {
        pointAway();
        pump (100);
        test::exportScreenshot (main(), fileName);
    }
};

TEST_F (ExportPreviewLongCueNameTest, AtTheSmallestWindowTheLinesKeepTheirEndsAndTheTooltipTheWholeName)
{
    openWithTheLongCue();
    resizeTo (1100, 720);
    bringPreviewIntoView();
    ASSERT_GT (checkTheNameLines(), 0) << "the cue name must be too long for the preview at this size";
    screenshot ("export-page-long-cue-name-1100.png");

    // Over each shortened line the tooltip window shows that line whole;
    // a line drawn whole has no tooltip. The tip goes between lines, so
    // the one that appears was taken over the line.
    const auto whole = juce::StringArray::fromLines (preview().text);
    const auto shown = preview().getDisplayLines();
    const auto lineHeight = (int) std::ceil (preview().font.getHeight() * preview().lineSpacing);
    int tooltipsSeen = 0;
    for (int i = 0; i < whole.size(); ++i)
    {
        SCOPED_TRACE (whole[i].toStdString());
        pointAway();
        ASSERT_TRUE (pumpUntil ([this] { return test::visibleTooltipIn (main()) == nullptr; }));

        pointTo (preview(), { 40, i * lineHeight + lineHeight / 2 });
        if (shown[i] == whole[i])
        {
            EXPECT_TRUE (preview().getTooltip().isEmpty()) << preview().getTooltip();
            continue;
        }
        juce::TooltipWindow* tip = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (tip = test::visibleTooltipIn (main())) != nullptr; }))
            << "no tooltip appeared over the line";
        EXPECT_EQ (tip->getTipFor (preview()), whole[i]);
        ++tooltipsSeen;
    }
    EXPECT_GE (tooltipsSeen, 2);
    test::exportScreenshot (main(), "export-page-long-cue-name-tooltip.png");

    // The wheel over the preview still scrolls the page.
    auto& view = viewport();
    const auto top = view.getViewPositionY();
    test::wheelAt (preview(), { 40, lineHeight / 2 }, top > 0 ? 0.5f : -0.5f);
    EXPECT_NE (view.getViewPositionY(), top) << "the page did not scroll";
}

// Where the names fit they are drawn whole, and need no tooltip.
TEST_F (ExportPreviewLongCueNameTest, AtTheUsualWindowSizeTheNamesAreWhole)
{
    openWithTheLongCue();
    resizeTo (1360, 860);
    bringPreviewIntoView();
    EXPECT_EQ (checkTheNameLines(), 0);
    EXPECT_EQ (preview().getDisplayLines(), juce::StringArray::fromLines (preview().text));
    screenshot ("export-page-long-cue-name-1360.png");

    pointTo (preview(), { 40, 4 });
    EXPECT_TRUE (preview().getTooltip().isEmpty()) << preview().getTooltip();
}

} // namespace
} // namespace brenlow::ui
