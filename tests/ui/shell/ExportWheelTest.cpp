// The mouse wheel over the export step's settings: it scrolls the page,
// also over the sliders and boxes it passes, and moves a slider only once
// the user has clicked into it.
#include "ShellTestSupport.h"

#include "ui/pages/export/ExportPage.h"

namespace brenlow::ui
{
namespace
{
using test::pump;
using test::pumpUntil;

class ExportWheelTest : public test::ShellDisplayFixture
{
protected:
    ExportPage& page() { return *main().getExportPage(); }
    const ExportSettings& stored() { return main().getAppState().session.getPreset().exportSettings; }

    template <typename Type>
    Type& find()
    {
        auto* found = test::findComponent<Type> (page(), [] (Type&) { return true; });
        jassert (found != nullptr);
        return *found;
    }

    juce::Viewport& viewport() { return find<juce::Viewport>(); }

    // Scrolls the control to the middle of the view (as far as the page
    // lets it), as a user would before reaching for it.
    void bringIntoView (juce::Component& control)
    {
        auto& view = viewport();
        auto* content = view.getViewedComponent();
        const auto area = content->getLocalArea (&control, control.getLocalBounds());
        view.setViewPosition (0, juce::jmax (0, area.getCentreY() - view.getViewHeight() / 2));
        pump (30);
    }

    int scrolled() { return viewport().getViewPositionY(); }
};

TEST_P (ExportWheelTest, TheWheelScrollsPastSlidersAndBoxesAndMovesASliderOnlyOnceClickedInto)
{
    test::writeTracks (homeFolder ("Music/1M01 Harbour Lights"), { "Kick.wav", "Snare.wav", "Strings Hi.wav", "Piano.wav" });
    test::writeTracks (homeFolder ("Music/1M02 Chase"), { "Bass.wav", "Brass.wav" });
    openActivatedWindow();

    auto& state = main().getAppState();
    state.session.setPreset (Preset::makeHybridOrchestraExample());
    state.session.importPaths ({ home.home().getChildFile ("Music") }, true);
    main().showPage (Page::levelsAndExport);
    pump (200);

    auto& headroom = find<HeadroomBlock>();
    auto& cleanup = find<CleanupBlock>();
    auto& formats = find<FormatsBlock>();
    auto& rules = find<NamingRulesBlock>();
    auto& target = headroom.targetSlider;
    ASSERT_GT (viewport().getViewedComponent()->getHeight(), viewport().getViewHeight() + 200)
        << "the page must have room to scroll";

    const auto before = stored();
    ASSERT_DOUBLE_EQ (before.headroom.targetDb, -3.0);

    // Nothing clicked into: the wheel over each control scrolls the page.
    struct Passed
    {
        const char* what;
        juce::Component& control;
        std::function<double()> value;
    };
    const Passed passed[] = {
        { "the target slider", target, [&target] { return target.getValue(); } },
        { "the measure box", headroom.measureBox, [&headroom] { return headroom.measureBox.getSelectedId(); } },
        { "the codec box", formats.firstRow.codecBox, [&formats] { return formats.firstRow.codecBox.getSelectedId(); } },
        { "the collision box", rules.collisionBox, [&rules] { return rules.collisionBox.getSelectedId(); } },
    };
    for (const auto& c : passed)
    {
        SCOPED_TRACE (c.what);
        bringIntoView (c.control);
        const auto top = scrolled();
        const auto value = c.value();
        // Towards the end of the page unless it is already there.
        const auto delta = top > 0 ? 0.5f : -0.5f;
        test::wheelAt (c.control, c.control.getLocalBounds().getCentre(), delta);
        EXPECT_NE (scrolled(), top) << "the page did not scroll";
        EXPECT_EQ (c.value(), value);
        EXPECT_TRUE (stored() == before);

        if (&c.control == &target)
        {
            juce::File written;
            juce::String error;
            EXPECT_TRUE (test::writeScreenshot (test::snapshot (main()), "export-page-scrolled-by-wheel.png", written, error))
                << error;
        }
    }
    EXPECT_DOUBLE_EQ (stored().headroom.targetDb, -3.0);

    // A click on the slider's thumb: the wheel moves it and the page stays.
    bringIntoView (target);
    const auto thumb = [&target]
    { return juce::Point<int> (juce::roundToInt (target.getPositionOfValue (target.getValue())), target.getHeight() / 2); };
    test::clickAt (target, thumb());
    const auto clicked = target.getValue();
    auto top = scrolled();
    test::wheelAt (target, thumb(), 0.5f);
    EXPECT_GT (target.getValue(), clicked);
    EXPECT_EQ (scrolled(), top);
    EXPECT_NEAR (stored().headroom.targetDb, target.getValue(), 1.0e-9);

    // A click on another card's caption ends that: the wheel scrolls again.
    // A click on a caption of the slider's own card hands the keyboard
    // focus to the slider (its card's first control), which is no choice
    // of the user's either.
    const auto settled = stored();
    struct Caption
    {
        juce::Label& label;
        bool focusesTarget;
    };
    const Caption captions[] = { { cleanup.belowLabel, false }, { headroom.measureLabel, true } };
    for (const auto& caption : captions)
    {
        SCOPED_TRACE (caption.label.getText());
        bringIntoView (caption.label);
        test::clickAt (caption.label, caption.label.getLocalBounds().getCentre());
        EXPECT_EQ (target.hasKeyboardFocus (true), caption.focusesTarget);
        bringIntoView (target);
        top = scrolled();
        const auto value = target.getValue();
        test::wheelAt (target, thumb(), top > 0 ? 0.5f : -0.5f);
        EXPECT_NE (scrolled(), top) << "the page did not scroll";
        EXPECT_EQ (target.getValue(), value);
        EXPECT_TRUE (stored() == settled);
    }
}

INSTANTIATE_TEST_SUITE_P (Display, ExportWheelTest, ::testing::Values (false, true), test::displayName);

} // namespace
} // namespace brenlow::ui
