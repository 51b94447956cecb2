#include "core/preset/PresetSerializer.h"
#include "core/preset/PresetStore.h"
#include "core/preset/RuleTextFormat.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace brenlow;

// The example preset: sixteen stems with their keyword rules, the largest
// document the program ships.
void writeExamplePreset (benchmark::State& state)
{
    const auto preset = Preset::makeHybridOrchestraExample();

    for (auto _ : state)
        benchmark::DoNotOptimize (PresetSerializer::toJson (preset));
}
BENCHMARK (writeExamplePreset)->Unit (benchmark::kMicrosecond);

void readExamplePreset (benchmark::State& state)
{
    const auto text = PresetSerializer::toJson (Preset::makeHybridOrchestraExample());

    for (auto _ : state)
    {
        const auto result = PresetSerializer::fromJson (text);

        if (! result.ok)
            state.SkipWithError ("the example preset did not load");

        benchmark::DoNotOptimize (result.preset.schema.stems.size());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}
BENCHMARK (readExamplePreset)->Unit (benchmark::kMicrosecond);

// A stem of 2000 rules, the most a preset file may give one stem.
void ruleTextRoundTrip (benchmark::State& state)
{
    std::vector<KeywordRule> rules (2000);

    for (size_t i = 0; i < rules.size(); ++i)
    {
        rules[i].pattern = "pattern " + juce::String ((int) i);
        rules[i].mode = (i % 3 == 0) ? MatchMode::exact : MatchMode::phrase;
        rules[i].priority = (int) (i % 7) - 3;
        rules[i].excludes.add ("synth");
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (ruleText::fromText (ruleText::toText (rules)).size());
}
BENCHMARK (ruleTextRoundTrip)->Unit (benchmark::kMicrosecond);

} // namespace

namespace
{

// A library of the two built-ins and 200 presets of a dozen stems: what a
// rescan costs when nothing changed (after every save, only the saved file
// is read again), and what the first scan of a store costs (every file read).
void rescanLibrary (benchmark::State& state)
{
    using namespace brenlow;
    juce::TemporaryFile folder;
    const auto root = folder.getFile();
    PresetStore store (root);
    juce::String error;
    store.ensureDefaultsExist (error);

    auto preset = Preset::makeHybridOrchestraExample();
    preset.isBuiltIn = false;
    preset.schema.stems.resize (12);

    for (int i = 0; i < 200; ++i)
    {
        preset.id = Preset::makeId();
        preset.name = "Library preset " + juce::String (i);
        PresetSerializer::saveFile (preset, store.makeFileFor (preset), error);
    }

    const bool firstScan = state.range (0) != 0;

    for (auto _ : state)
    {
        if (firstScan)
        {
            PresetStore fresh (root);
            benchmark::DoNotOptimize (fresh.getEntries().size());
        }
        else
        {
            store.rescan();
            benchmark::DoNotOptimize (store.getEntries().size());
        }
    }

    root.deleteRecursively();
}
BENCHMARK (rescanLibrary)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

} // namespace
