#include "core/assign/AssignmentEngine.h"

#include <benchmark/benchmark.h>

namespace
{

// 2048 file names in the style of real multitrack exports: instrument words,
// articulations, numbers, camel case, separators and extensions.
juce::StringArray makeFileNames()
{
    const char* instruments[] = { "Violins", "Vln1Sus", "Celli", "Basses", "Horns", "Trumpets", "LowBrass",
                                  "Taiko", "Timpani", "Shaker", "Kick", "Snare", "HiHat", "Overheads",
                                  "Synth Pad", "Sub Bass", "808", "Choir Aahs", "Lead Vocal", "Piano",
                                  "Felt Piano", "Guitar", "Waterphone", "Riser", "Sound Design", "Drone",
                                  "Pulse Arp", "Flute", "Bass Clarinet", "Harp", "Bell Tree", "Track" };
    const char* details[] = { "Long", "Short", "Spiccato", "Close", "Room", "Wide", "Hi", "Lo", "FX",
                              "Layer", "Main", "Alt", "DI", "Amp", "Stereo", "Print" };
    const char* separators[] = { " ", "_", "-", "." };
    const char* extensions[] = { ".wav", ".WAV", ".aif", ".flac" };

    juce::StringArray names;
    juce::Random random (20240611);

    while (names.size() < 2048)
    {
        const auto sep = separators[random.nextInt (4)];
        juce::String name;
        name << "Cue" << (1 + random.nextInt (40)) << sep
             << instruments[random.nextInt ((int) std::size (instruments))] << sep
             << details[random.nextInt ((int) std::size (details))];

        if (random.nextBool())
            name << sep << juce::String (random.nextInt (12)).paddedLeft ('0', 2);

        name << extensions[random.nextInt (4)];
        names.add (name);
    }

    return names;
}

// One assignment pass of a full session against the default schema, with
// the engine's prepared rules already in place (as from the previous pass).
void assignDefaultSchema2048 (benchmark::State& state)
{
    const auto schema = brenlow::makeDefaultStemSchema();
    const auto names = makeFileNames();
    const brenlow::AssignmentEngine engine;
    engine.assign (schema, names[0]);

    for (auto _ : state)
        for (auto& name : names)
            benchmark::DoNotOptimize (engine.assign (schema, name));

    state.SetItemsProcessed (state.iterations() * names.size());
}

// The same pass with a fresh engine each time, so the rules are prepared once
// inside the measured pass.
void assignDefaultSchema2048FreshEngine (benchmark::State& state)
{
    const auto schema = brenlow::makeDefaultStemSchema();
    const auto names = makeFileNames();

    for (auto _ : state)
    {
        const brenlow::AssignmentEngine engine;

        for (auto& name : names)
            benchmark::DoNotOptimize (engine.assign (schema, name));
    }

    state.SetItemsProcessed (state.iterations() * names.size());
}

} // namespace

BENCHMARK (assignDefaultSchema2048)->Unit (benchmark::kMillisecond);
BENCHMARK (assignDefaultSchema2048FreshEngine)->Unit (benchmark::kMillisecond);
