#include "ui/AppState.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{

// The application state of a home folder of its own, whose session holds a
// library preset of 256 stems with eight rules each.
struct LargePresetState
{
    LargePresetState()
    {
        if (const char* previous = std::getenv ("HOME"))
            previousHome = juce::String::fromUTF8 (previous);

        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        state = std::make_unique<brenlow::ui::AppState>();

        auto preset = brenlow::Preset::makeHybridOrchestraExample();
        preset.id = brenlow::Preset::makeId();
        preset.isBuiltIn = false;
        preset.name = "Large";
        preset.schema.stems.clear();

        for (int i = 0; i < 256; ++i)
        {
            brenlow::StemDefinition stem;
            stem.displayName = "Stem " + juce::String (i + 1);

            for (int r = 0; r < 8; ++r)
            {
                brenlow::KeywordRule rule;
                rule.pattern = "keyword" + juce::String (i * 8 + r);
                stem.rules.push_back (rule);
            }

            preset.schema.add (stem);
        }

        if (! state->presetStore->save (preset, error))
            return;

        saved = true;
        state->presetId = preset.id;
        state->session.setPreset (preset);
    }

    ~LargePresetState()
    {
        state.reset();
        home.deleteRecursively();

        if (previousHome.isNotEmpty())
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    }

    juce::String previousHome;
    bool saved = false;
    juce::String error;

    juce::File home { juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("corvane-bench-home", {}) };
    std::unique_ptr<brenlow::ui::AppState> state;
};

// What the footer asks four times a second: the library copy is read once
// and kept while its file stays the same.
void BM_UnsavedPresetChangesCached (benchmark::State& state)
{
    LargePresetState large;

    if (! large.saved)
        return state.SkipWithError (large.error.toRawUTF8());

    for (auto _ : state)
        benchmark::DoNotOptimize (large.state->hasUnsavedPresetChanges());
}
BENCHMARK (BM_UnsavedPresetChangesCached)->Unit (benchmark::kMicrosecond);

// The same question answered by reading and parsing the library file each time.
void BM_UnsavedPresetChangesReadingTheFile (benchmark::State& state)
{
    LargePresetState large;

    if (! large.saved)
        return state.SkipWithError (large.error.toRawUTF8());

    auto& app = *large.state;

    for (auto _ : state)
    {
        const auto loaded = app.presetStore->load (app.presetId);
        benchmark::DoNotOptimize (! loaded.ok || loaded.preset != app.session.getPreset());
    }
}
BENCHMARK (BM_UnsavedPresetChangesReadingTheFile)->Unit (benchmark::kMicrosecond);

} // namespace
