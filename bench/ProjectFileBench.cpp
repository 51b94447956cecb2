#include "ImportTree.h"

#include "core/project/ProjectFile.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace brenlow;

// A saved project of 2048 tracks in 64 cues, every track assigned by hand
// and every third one locked, the cues renamed and trimmed.
juce::String savedProject()
{
    Session session;
    auto preset = Preset::makeBuiltInDefault();
    preset.schema = makeDefaultStemSchema();
    session.setPreset (preset);
    session.importPaths ({ benchdata::importRoot() }, true);

    const auto& stems = session.getPreset().schema.stems;
    std::vector<juce::StringArray> byStem (stems.size());
    juce::StringArray locked;

    for (size_t i = 0; i < session.getTracks().size(); ++i)
    {
        byStem[i % stems.size()].add (session.getTracks()[i].id);

        if (i % 3 == 0)
            locked.add (session.getTracks()[i].id);
    }

    for (size_t s = 0; s < stems.size(); ++s)
        session.assignTracks (byStem[s], stems[s].id, false);

    session.setLocked (locked, true);

    for (const auto& cue : session.getGroups())
    {
        session.renameGroup (cue.id, cue.name + " v2");
        session.setGroupTrim (cue.id, 0.25);
    }

    return project::toJson (session, {}, true);
}

// Opening it: reading the document and rebuilding the session, which
// imports the 2048 files again (compare the import benchmark for the part
// that is header reads and the assignment pass).
void openProjectOfTwoThousandTracks (benchmark::State& state)
{
    const auto json = savedProject();

    for (auto _ : state)
    {
        const auto read = project::fromJson (json);

        if (! read.ok)
            state.SkipWithError ("the project did not read");

        Session session;
        juce::StringArray missing;
        project::applyTo (session, read.document, missing);

        if (! missing.isEmpty() || session.getTracks().size() != 2048)
            state.SkipWithError ("the project did not restore every track");

        benchmark::DoNotOptimize (session.getTracks().data());
    }
}
BENCHMARK (openProjectOfTwoThousandTracks)->Unit (benchmark::kMillisecond);

void saveProjectOfTwoThousandTracks (benchmark::State& state)
{
    const auto read = project::fromJson (savedProject());
    Session session;
    juce::StringArray missing;
    project::applyTo (session, read.document, missing);

    for (auto _ : state)
        benchmark::DoNotOptimize (project::toJson (session, {}, true).length());
}
BENCHMARK (saveProjectOfTwoThousandTracks)->Unit (benchmark::kMillisecond);

} // namespace
