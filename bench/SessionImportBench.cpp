#include "ImportTree.h"

#include "core/model/Session.h"

#include <benchmark/benchmark.h>

namespace
{

using benchdata::filesPerFolder;
using benchdata::folderCount;
using benchdata::importRoot;

brenlow::Preset defaultSchemaPreset()
{
    auto preset = brenlow::Preset::makeBuiltInDefault();
    preset.schema = brenlow::makeDefaultStemSchema();
    return preset;
}

// A whole import into a fresh session: the scan, one header read per file,
// the cues, and the assignment pass over every track.
void importTwoThousandFilesInSixtyFourFolders (benchmark::State& state)
{
    const auto preset = defaultSchemaPreset();

    for (auto _ : state)
    {
        brenlow::Session session;
        session.setPreset (preset);
        const auto summary = session.importPaths ({ importRoot() }, true);

        if (summary.imported != folderCount * filesPerFolder)
            state.SkipWithError ("the import did not read every file");

        benchmark::DoNotOptimize (session.getTracks().data());
    }

    state.SetItemsProcessed (state.iterations() * folderCount * filesPerFolder);
}

} // namespace

BENCHMARK (importTwoThousandFilesInSixtyFourFolders)->Unit (benchmark::kMillisecond);
