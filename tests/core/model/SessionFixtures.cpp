#include "SessionFixtures.h"

#include "core/codec/JuceFileEncoder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace brenlow::test
{

namespace
{

// Encoding writes safely and so slowly; each distinct layout is encoded once
// and copied from then on.
juce::File encodedSilence (int channels, double sampleRate, int frames)
{
    static TempFolder cache;
    const auto file = cache.child (juce::String (channels) + "_" + juce::String (sampleRate) + "_"
                                   + juce::String (frames) + ".wav");

    if (file.existsAsFile())
        return file;

    juce::AudioBuffer<double> silence (channels, frames);
    silence.clear();

    EncoderSpec spec;
    spec.codec = Codec::wav;
    spec.sampleFormat = SampleFormat::pcm16;
    spec.sampleRate = sampleRate;
    spec.channels = channels;

    JuceFileEncoder encoder (Codec::wav);
    juce::String error;
    EXPECT_TRUE (encoder.encode (silence, file, spec, error)) << error;
    return file;
}

} // namespace

void writeWav (const juce::File& file, int channels, double sampleRate, int frames)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (encodedSilence (channels, sampleRate, frames).copyFileTo (file));
}

void writeNotAudio (const juce::File& file)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText ("This is a text file with an audio file's name."));
}

Preset presetWithStems (std::initializer_list<StemSpec> stems)
{
    auto preset = Preset::makeBuiltInDefault();

    for (auto& spec : stems)
    {
        StemDefinition stem;
        stem.displayName = spec.name;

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

    ADD_FAILURE() << "no stem called " << displayName;
    return {};
}

juce::String stemNameOf (const Session& session, const TrackItem& track)
{
    const auto* stem = session.getPreset().schema.findById (track.stemId);
    return stem != nullptr ? stem->displayName : juce::String();
}

const TrackItem& trackNamed (const Session& session, const juce::String& fileName)
{
    for (auto& track : session.getTracks())
        if (track.file.getFileName() == fileName)
            return track;

    ADD_FAILURE() << "no track called " << fileName;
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

RecordingListener::RecordingListener (Session& sessionToWatch)
    : session (sessionToWatch)
{
    session.addListener (this);
}

RecordingListener::~RecordingListener()
{
    session.removeListener (this);
}

juce::String RecordingListener::take()
{
    const auto text = calls.joinIntoString (" ");
    calls.clear();
    return text;
}

} // namespace brenlow::test
