/*
 * Builds a Preset page over a 256-stem preset in a temporary home folder and times scrolling its
 * stem list one row at a time, painting the whole list into an offscreen image on each step. Each
 * benchmark run builds a fresh fixture, which points HOME at the temporary folder before the
 * application state exists. The destructor puts HOME back afterwards. The list is found by its
 * component ID, and the run is skipped when it is missing or does not hold 256 rows.
 */
#include "ui/AppState.h"
#include "ui/pages/preset/PresetPage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{

// The Preset page of 1360 x 860 in a home folder of its own, with a session
// preset of 256 stems and three alternative mixes that tick every other stem.
struct FullStemList
{
    FullStemList()
    {
        if (const char* previous = std::getenv ("HOME"))
            previousHome = juce::String::fromUTF8 (previous);

        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        // The state is created only after HOME has been switched, so it starts out seeing the
        // temporary folder.
        state = std::make_unique<brenlow::ui::AppState>();

        auto preset = brenlow::Preset::makeHybridOrchestraExample();
        // The example preset's own stems are dropped, so the schema holds only the 256 generated
        // below.
        preset.schema.stems.clear();

        for (int i = 0; i < 256; ++i)
        {
            brenlow::StemDefinition stem;
            stem.displayName = "Stem with a longer name " + juce::String (i + 1);
            stem.shortCode = "S" + juce::String (i + 1);
            stem.colour = brenlow::StemSchema::rotatedColourFor (i);
            preset.schema.add (stem);
        }

        for (auto* name : { "Instrumental", "Underscore", "No drums" })
        {
            const auto mixId = preset.schema.addSubmix (name);
            // Stepping by two ticks stems 0, 2, 4 and so on, which is 128 of the 256 in each of
            // the three mixes.
            for (size_t i = 0; i < preset.schema.stems.size(); i += 2)
                preset.schema.setSubmixMembership (mixId, preset.schema.stems[i].id, true);
        }

        state->session.setPreset (preset);
        page = std::make_unique<brenlow::ui::PresetPage> (*state);
        page->setBounds (0, 0, 1360, 860);
        list = dynamic_cast<juce::ListBox*> (page->findChildWithID ("stemList"));
    }

    ~FullStemList()
    {
        // The page was built over a reference to the state, so it has to go first.
        page.reset();
        state.reset();
        home.deleteRecursively();

        if (previousHome.isNotEmpty())
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    }

    juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("corvane-bench-stemlist-" + juce::String (juce::Random().nextInt64()));
    juce::String previousHome;
    std::unique_ptr<brenlow::ui::AppState> state;
    std::unique_ptr<brenlow::ui::PresetPage> page;
    // Stays null when no child has that ID or the child is not a ListBox; the benchmark tests for
    // this before using it.
    juce::ListBox* list = nullptr;
};

// One frame of scrolling: the list moves by one row and is painted whole
// (every visible row with its swatch, name, code and three tick cells).
void BM_StemListScrollFrame256 (benchmark::State& state)
{
    FullStemList fixture;

    if (fixture.list == nullptr || fixture.list->getModel()->getNumRows() != 256)
    {
        state.SkipWithError ("the stem list did not fill");
        return;
    }

    auto& viewport = *fixture.list->getViewport();
    const auto rowHeight = fixture.list->getRowHeight();
    // This is the largest scroll offset. For example, with 24-pixel rows and a 760-pixel view it
    // is 6144 - 760 = 5384, and it is 0 when every row fits.
    const auto maximum = juce::jmax (0, 256 * rowHeight - viewport.getViewHeight());
    juce::Image frame (juce::Image::ARGB, fixture.list->getWidth(), fixture.list->getHeight(), true);
    int y = 0;

    for (auto _ : state)
    {
        // The offset wraps rather than stopping at the bottom. With a maximum of 5384 and 24-pixel
        // rows, 5376 is followed by 5400 % 5385 = 15.
        y = (y + rowHeight) % (maximum + 1);
        viewport.setViewPosition (0, y);
        // The same image is drawn over in every frame and is never cleared between iterations.
        juce::Graphics g (frame);
        fixture.list->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (frame.getPixelAt (4, 4));
    }

    state.counters["rowsShown"] = fixture.list->getNumRowsOnScreen();
}
BENCHMARK (BM_StemListScrollFrame256)->Unit (benchmark::kMillisecond);

} // namespace
