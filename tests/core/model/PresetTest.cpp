/*
 * Tests Preset: kind strings, defaults, duplication and project copies with their based-on links,
 * the order and prefixes of validation messages, clashes with the full mix name and code,
 * equality, and the two built-in presets. The publisherPreset helper builds a two-stem preset
 * whose one submix lists Brass, an id that belongs to no stem, and Strings. Duplication must
 * therefore remap the known ids and drop the unknown one. Checks against the current time allow
 * five seconds either way.
 */
#include "core/model/Preset.h"

#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brenlow;

namespace
{

// The based-on fields are filled in so the tests can see whether each kind of copy keeps or
// replaces them.
Preset publisherPreset()
{
    Preset preset;
    preset.id = Preset::makeId();
    preset.name = "Orchestra";
    preset.basedOnPresetId = "earlier-id";
    preset.basedOnPresetName = "Earlier";

    StemDefinition strings, brass;
    strings.displayName = "Strings";
    brass.displayName = "Brass";
    preset.schema.add (strings);
    preset.schema.add (brass);

    const auto mixId = preset.schema.addSubmix ("Orchestral");
    auto& mix = *preset.schema.findSubmix (mixId);
    // The order is Brass, the unknown id, then Strings, so the remapped list must keep Brass ahead
    // of Strings.
    mix.stems = { preset.schema.stems[1].id, "no-such-stem", preset.schema.stems[0].id };
    mix.shortCode = "ORC";
    return preset;
}

} // namespace

TEST (Preset, KindStrings)
{
    EXPECT_EQ (toString (PresetKind::publisher), "publisher");
    EXPECT_EQ (toString (PresetKind::project), "project");

    PresetKind kind = PresetKind::publisher;
    // Parsing ignores letter case but does not trim spaces. A failed parse leaves the kind as it
    // was.
    EXPECT_TRUE (parsePresetKind ("PROJECT", kind));
    EXPECT_EQ (kind, PresetKind::project);
    EXPECT_FALSE (parsePresetKind (" project", kind));  // not trimmed
    EXPECT_FALSE (parsePresetKind ("", kind));
    EXPECT_EQ (kind, PresetKind::project);
    EXPECT_TRUE (parsePresetKind ("Publisher", kind));
    EXPECT_EQ (kind, PresetKind::publisher);
}

TEST (Preset, NewPresetDefaults)
{
    const Preset preset;
    EXPECT_EQ (preset.kind, PresetKind::publisher);
    EXPECT_FALSE (preset.isBuiltIn);
    EXPECT_TRUE (preset.schema.matchPlurals);
    EXPECT_EQ (preset.metadata.version, "v1");
    EXPECT_EQ (preset.modifiedUtcMs, 0);
    EXPECT_EQ (preset.exportSettings, ExportSettings());
    EXPECT_EQ (Preset::makeId().length(), 36);

    Preset touched;
    touched.touch();
    // touch stores the current UTC time in milliseconds.
    EXPECT_NEAR ((double) touched.modifiedUtcMs, (double) juce::Time::currentTimeMillis(), 5000.0);
}

TEST (Preset, DuplicateGivesFreshIdsAndRemapsMixes)
{
    auto source = publisherPreset();
    source.isBuiltIn = true;
    // The name is trimmed and isBuiltIn is cleared. Every stem gets an id unknown to the source.
    // The submix keeps its own id, but its stem list becomes the copy's new Brass and Strings ids,
    // with the unknown id dropped.
    const auto copy = source.duplicatedAs ("  Orchestra 2 ", PresetKind::publisher);

    EXPECT_NE (copy.id, source.id);
    EXPECT_EQ (copy.name, "Orchestra 2");
    EXPECT_FALSE (copy.isBuiltIn);
    EXPECT_EQ (copy.basedOnPresetId, "earlier-id");  // publisher to publisher keeps them
    EXPECT_EQ (copy.basedOnPresetName, "Earlier");
    EXPECT_NEAR ((double) copy.modifiedUtcMs, (double) juce::Time::currentTimeMillis(), 5000.0);

    ASSERT_EQ (copy.schema.stems.size(), 2u);

    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (copy.schema.stems[i].displayName, source.schema.stems[i].displayName);
        EXPECT_EQ (source.schema.findById (copy.schema.stems[i].id), nullptr);
    }

    const auto& mix = copy.schema.submixes[0];
    EXPECT_EQ (mix.id, source.schema.submixes[0].id);
    EXPECT_EQ (mix.name, "Orchestral");
    EXPECT_EQ (mix.shortCode, "ORC");
    EXPECT_EQ (mix.stems, juce::StringArray (copy.schema.stems[1].id, copy.schema.stems[0].id));

    // The source is untouched.
    EXPECT_EQ (source.schema.submixes[0].stems.size(), 3);

    // A blank name falls back to the source name plus " copy".
    EXPECT_EQ (source.duplicatedAs ("   ", PresetKind::publisher).name, "Orchestra copy");
}

TEST (Preset, BasedOnFollowsTheKinds)
{
    const auto publisher = publisherPreset();
    // A project made from a publisher preset points back to that preset. Copies made from a
    // project keep pointing at the same publisher preset, whatever kind they are.
    const auto project = publisher.duplicatedAs ("For a film", PresetKind::project);
    EXPECT_EQ (project.kind, PresetKind::project);
    EXPECT_EQ (project.basedOnPresetId, publisher.id);
    EXPECT_EQ (project.basedOnPresetName, "Orchestra");

    const auto projectOfProject = project.duplicatedAs ("Again", PresetKind::project);
    EXPECT_EQ (projectOfProject.basedOnPresetId, publisher.id);
    EXPECT_EQ (projectOfProject.basedOnPresetName, "Orchestra");

    const auto backToPublisher = project.duplicatedAs ("Back", PresetKind::publisher);
    EXPECT_EQ (backToPublisher.basedOnPresetId, publisher.id);
}

TEST (Preset, ProjectCopies)
{
    const auto source = publisherPreset();

    // The name is trimmed and also becomes metadata.project. A blank name gives "<name> - project"
    // and leaves metadata.project empty.
    const auto named = source.makeProjectCopy ("  Night Run ");
    EXPECT_EQ (named.name, "Night Run");
    EXPECT_EQ (named.metadata.project, "Night Run");
    EXPECT_EQ (named.kind, PresetKind::project);
    EXPECT_EQ (named.basedOnPresetId, source.id);

    const auto unnamed = source.makeProjectCopy ("  ");
    EXPECT_EQ (unnamed.name, "Orchestra - project");
    EXPECT_TRUE (unnamed.metadata.project.isEmpty());
}

TEST (Preset, ValidationOrderAndPrefixes)
{
    // A default preset has neither id nor name. The preset's own errors come first, then export
    // errors prefixed "Export settings: ", and schema warnings are prefixed "Stem schema: ".
    Preset preset;
    preset.exportSettings.headroom.targetDb = 1.0;
    preset.exportSettings.headroom.truePeakOversampling = 3;

    const auto result = preset.validate();
    EXPECT_EQ (result.errors, juce::StringArray ({
        "The preset has no id.", "The preset has no name.",
        "Export settings: The headroom target must be 0 dB or lower.",
        "Export settings: True peak oversampling must be 2, 4 or 8." }));
    EXPECT_EQ (result.warnings, juce::StringArray ({ "Stem schema: The schema contains no stems yet." }));
}

TEST (Preset, StemsMustNotCollideWithTheFullMix)
{
    auto preset = publisherPreset();
    // Dropping the unknown submix entry first leaves only the two collision errors to check.
    preset.schema.dropUnknownStemsFromSubmixes();
    preset.schema.stems[0].fileNameToken = " full mix ";
    preset.schema.stems[1].shortCode = "mix";
    // Comparisons ignore spaces at the ends and letter case: " full mix " clashes with "Full Mix",
    // and "mix" clashes with " MIX ".
    preset.exportSettings.fullMixCode = " MIX ";

    EXPECT_EQ (preset.validate().errors, juce::StringArray ({
        "Stem 'Strings' has the same file name token as the full mix.",
        "Stem 'Brass' has the same short code as the full mix." }));

    // An empty short code never collides, even with an empty mix code.
    preset.schema.stems[1].shortCode = {};
    // Only the Strings token clash remains.
    preset.exportSettings.fullMixCode = {};
    EXPECT_EQ (preset.validate().errors.size(), 1);

    // With no full mix exported, no collision is checked.
    preset.exportSettings.exportFullMix = false;
    EXPECT_TRUE (preset.validate().errors.isEmpty());
}

TEST (Preset, EqualityIgnoresOnlyTheModificationTime)
{
    const auto base = publisherPreset();
    auto other = base;
    // Only modifiedUtcMs is left out of operator==. Each listed change alone must break equality.
    other.modifiedUtcMs = 12345;
    EXPECT_EQ (base, other);

    using Change = std::function<void (Preset&)>;
    const std::pair<const char*, Change> changes[] = {
        { "name", [] (Preset& p) { p.name = "Other"; } },
        { "kind", [] (Preset& p) { p.kind = PresetKind::project; } },
        { "based on", [] (Preset& p) { p.basedOnPresetName = "x"; } },
        { "built in", [] (Preset& p) { p.isBuiltIn = true; } },
        { "plural flag", [] (Preset& p) { p.schema.matchPlurals = false; } },
        { "schema description", [] (Preset& p) { p.schema.description = "x"; } },
        { "stem colour", [] (Preset& p) { p.schema.stems[0].colour = 0xff000000; } },
        { "stem id", [] (Preset& p) { p.schema.stems[0].id = "x"; } },
        { "mix name", [] (Preset& p) { p.schema.submixes[0].name = "Other"; } },
        { "mix count", [] (Preset& p) { p.schema.addSubmix ("More"); } },
        { "metadata", [] (Preset& p) { p.metadata.composer = "Someone"; } },
        { "export", [] (Preset& p) { p.exportSettings.fullMixName = "Mix"; } },
    };

    for (auto& [what, change] : changes)
    {
        auto changed = base;
        change (changed);
        EXPECT_NE (base, changed) << what;
    }
}

TEST (Preset, BuiltInPresets)
{
    // Two calls compare equal, since the id is fixed and the modification time is ignored. There
    // are two formats: 24-bit with shaped dither enabled, and a disabled 32-bit float WAV without
    // dither.
    const auto empty = Preset::makeBuiltInDefault();
    EXPECT_EQ (empty.id, "builtin-empty");
    EXPECT_EQ (empty.name, "Empty");
    EXPECT_EQ (empty.description, "No stems. Add the ones your publisher asks for, in the order they ask for them.");
    EXPECT_TRUE (empty.isBuiltIn);
    EXPECT_EQ (empty.kind, PresetKind::publisher);
    EXPECT_TRUE (empty.schema.stems.empty());
    EXPECT_TRUE (empty.metadata.publisher.isEmpty());
    EXPECT_GT (empty.modifiedUtcMs, 0);
    EXPECT_EQ (empty, Preset::makeBuiltInDefault());

    ASSERT_EQ (empty.exportSettings.formats.size(), 2u);
    const auto& first = empty.exportSettings.formats[0];
    const auto& second = empty.exportSettings.formats[1];
    EXPECT_TRUE (first.enabled);
    EXPECT_EQ (first.sampleFormat, SampleFormat::pcm24);
    EXPECT_EQ (first.dither, DitherMode::tpdfShaped);
    EXPECT_FALSE (second.enabled);
    EXPECT_EQ (second.codec, Codec::wav);
    EXPECT_EQ (second.sampleFormat, SampleFormat::float32);
    EXPECT_EQ (second.dither, DitherMode::none);

    const auto emptyResult = empty.validate();
    EXPECT_TRUE (emptyResult.errors.isEmpty()) << emptyResult.toString();
    // The empty preset's only warning is the one about having no stems.
    EXPECT_EQ (emptyResult.warnings, juce::StringArray ({ "Stem schema: The schema contains no stems yet." }));

    const auto example = Preset::makeHybridOrchestraExample();
    EXPECT_EQ (example.id, "builtin-hybrid-orchestra-example");
    EXPECT_EQ (example.name, "Hybrid Orchestra Example");
    EXPECT_TRUE (example.description.startsWith ("A worked 16 stem layout"));
    EXPECT_EQ (example.metadata.publisher, "Orvelle");
    EXPECT_EQ (example.schema.stems.size(), 16u);
    EXPECT_EQ (example.exportSettings, empty.exportSettings);
    // Each call gives new stem ids, so two example presets never compare equal. Their export
    // settings match the empty preset's.
    EXPECT_NE (example, Preset::makeHybridOrchestraExample());  // fresh stem ids

    const auto exampleResult = example.validate();
    EXPECT_TRUE (exampleResult.errors.isEmpty() && exampleResult.warnings.isEmpty()) << exampleResult.toString();
}
