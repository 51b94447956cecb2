/*
 * Shared helpers for the session tests. They write small audio or non-audio files on disk, build
 * presets from name-and-keyword specs, look up stems and tracks by display name or file name, turn
 * track lists into string arrays for comparison, and record listener callbacks as words. A lookup
 * that finds nothing reports a gtest failure but still returns a value, so the calling test can
 * carry on.
 */
#include "SessionFixtures.h"

#include "support/TestSupport.h"
#include "support/ToneFiles.h"

#include <gtest/gtest.h>

namespace brenlow::test
{

void writeWav (const juce::File& file, int channels, double sampleRate, int frames)
{
    // The generator returns 0.0f for every channel and frame, so the file is silent whatever its
    // width or length.
    writeAudioFile (file, AudioFileKind::wav, sampleRate, channels, frames, [] (int, juce::int64) { return 0.0f; }, 16);
}

void writeNotAudio (const juce::File& file)
{
    // ASSERT_TRUE in a void helper returns only from this helper on failure, not from the calling
    // test. The parent folder is made first so the text can land in a fresh temp tree.
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText ("This is a text file with an audio file's name."));
}

Preset presetWithStems (std::initializer_list<StemSpec> stems)
{
    // The stems are added to the schema of the built-in default rather than to an empty schema.
    auto preset = Preset::makeBuiltInDefault();

    for (auto& spec : stems)
    {
        StemDefinition stem;
        stem.displayName = spec.name;

        // Each keyword becomes its own KeywordRule with only the pattern set; the rule's other
        // fields keep their default values.
        for (auto* keyword : spec.keywords)
        {
            KeywordRule rule;
            rule.pattern = keyword;
            stem.rules.push_back (rule);
        }

        preset.schema.add (stem);
    }

    return preset;
}

Preset drumsStringsPiano()
{
    return presetWithStems ({ { "Drums", { "kick", "snare" } },
                              { "Strings", { "violin", "cello" } },
                              { "Piano", { "piano" } } });
}

juce::String stemIdNamed (const Session& session, const juce::String& displayName)
{
    for (auto& stem : session.getPreset().schema.stems)
        if (stem.displayName == displayName)
            return stem.id;

    // ADD_FAILURE marks the test failed without stopping it, and the empty id returned lets the
    // caller run on.
    ADD_FAILURE() << "no stem called " << displayName;
    return {};
}

juce::String stemNameOf (const Session& session, const TrackItem& track)
{
    // When findById gives null, as it does for an unassigned track, the result is an empty string.
    const auto* stem = session.getPreset().schema.findById (track.stemId);
    return stem != nullptr ? stem->displayName : juce::String();
}

const TrackItem& trackNamed (const Session& session, const juce::String& fileName)
{
    for (auto& track : session.getTracks())
        if (track.file.getFileName() == fileName)
            return track;

    ADD_FAILURE() << "no track called " << fileName;
    // The function-local static gives a reference that stays valid after return; every failed
    // lookup shares this one default track.
    static const TrackItem none;
    return none;
}

juce::StringArray idsOf (const std::vector<const TrackItem*>& tracks)
{
    juce::StringArray ids;

    for (auto* track : tracks)
        ids.add (track->id);

    return ids;
}

juce::StringArray fileNamesOf (const std::vector<const TrackItem*>& tracks)
{
    juce::StringArray names;

    for (auto* track : tracks)
        names.add (track->file.getFileName());

    return names;
}

juce::StringArray allTrackIds (const Session& session)
{
    juce::StringArray ids;

    for (auto& track : session.getTracks())
        ids.add (track.id);

    return ids;
}

juce::StringArray trackFileNames (const Session& session)
{
    juce::StringArray names;

    for (auto& track : session.getTracks())
        names.add (track.file.getFileName());

    return names;
}

RecordingListener::RecordingListener (Session& sessionToWatch)
    : session (sessionToWatch)
{
    // Registering here and unregistering in the destructor ties the recording to the listener's
    // scope, so the listener must not outlive the watched session.
    session.addListener (this);
}

RecordingListener::~RecordingListener()
{
    session.removeListener (this);
}

juce::String RecordingListener::take()
{
    // For example, calls "tracks" then "assignments" give "tracks assignments", and no calls give
    // "". Clearing lets a test take each step's callbacks separately.
    const auto text = calls.joinIntoString (" ");
    calls.clear();
    return text;
}

} // namespace brenlow::test
