#include "../BenchRun.h"
#include "../ImportTree.h"

#include "ui/AppState.h"
#include "ui/pages/import/ImportPage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{

// The Import page over a session of 2048 tracks in 64 cues, with its own
// home folder so that no settings of the user are touched.
struct FullImportPage
{
    FullImportPage()
    {
        if (const char* previous = std::getenv ("HOME"))
            previousHome = juce::String::fromUTF8 (previous);

        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        state = std::make_unique<brenlow::ui::AppState>();

        auto preset = brenlow::Preset::makeBuiltInDefault();
        preset.schema = brenlow::makeDefaultStemSchema();
        state->session.setPreset (preset);
        state->session.importPaths ({ benchdata::importRoot() }, true);

        page = std::make_unique<brenlow::ui::ImportPage> (*state);
        page->setSize (1336, 720);
    }

    ~FullImportPage()
    {
        page.reset();
        state.reset();
        home.deleteRecursively();

        if (previousHome.isNotEmpty())
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    }

    // Made once, shared by the benchmarks and deleted when they are done.
    static FullImportPage& get()
    {
        static auto* shared = []
        {
            auto* made = new FullImportPage();
            brenlow::bench::atTheEndOfTheRun ([made] { delete made; });
            return made;
        }();
        return *shared;
    }

    juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("corvane_import_page_bench", {}, false);
    juce::String previousHome;
    std::unique_ptr<brenlow::ui::AppState> state;
    std::unique_ptr<brenlow::ui::ImportPage> page;
};

// One keystroke in the search box: the text changes and the rows are
// filtered, keyed, sorted and handed to the table again (what the page does
// for every key). Alternates between a text that keeps an eighth of the
// tracks and one that keeps them all.
void BM_ImportPageSearchKeystroke2048 (benchmark::State& state)
{
    auto& fixture = FullImportPage::get();
    auto& page = *fixture.page;

    if (fixture.state->session.getTracks().size() != 2048)
        state.SkipWithError ("the session does not hold 2048 tracks");

    page.sortOrderChanged (brenlow::ui::ImportPage::fileColumn, true);
    const juce::String texts[] = { "Kick", "" };
    int i = 0;

    for (auto _ : state)
    {
        page.getSearchBox().setText (texts[i++ % 2], juce::dontSendNotification);
        page.rebuildVisibleRows();
        benchmark::DoNotOptimize (page.getNumRows());
    }

    page.getSearchBox().setText ({}, juce::dontSendNotification);
    page.rebuildVisibleRows();
}

// A click on a column header: every row keyed and sorted, both ways in turn.
void BM_ImportPageSortByColumn2048 (benchmark::State& state)
{
    auto& fixture = FullImportPage::get();
    auto& page = *fixture.page;
    const auto column = (int) state.range (0);
    bool forwards = true;

    for (auto _ : state)
    {
        page.sortOrderChanged (column, forwards);
        forwards = ! forwards;
        benchmark::DoNotOptimize (page.getNumRows());
    }

    page.sortOrderChanged (brenlow::ui::ImportPage::fileColumn, true);
}

} // namespace

BENCHMARK (BM_ImportPageSearchKeystroke2048)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ImportPageSortByColumn2048)->DenseRange (1, 11)->Unit (benchmark::kMillisecond);
