#pragma once

#include "core/model/Session.h"

#include <juce_core/juce_core.h>

#include <initializer_list>

namespace brenlow::test
{

// A short 16-bit WAV of silence; creates the parent folders.
void writeWav (const juce::File& file, int channels = 2, double sampleRate = 48000.0, int frames = 32);

// Bytes that no audio reader accepts, under an audio file name.
void writeNotAudio (const juce::File& file);

struct StemSpec
{
    const char* name;
    std::initializer_list<const char*> keywords;
};

// A preset whose schema holds one stem per StemSpec entry, each keyword a token rule.
Preset presetWithStems (std::initializer_list<StemSpec> stems);

// Drums (kick, snare), Strings (violin, cello) and Piano (piano).
Preset drumsStringsPiano();

juce::String stemIdNamed (const Session& session, const juce::String& displayName);

// The display name of the track's stem, or "" when unassigned.
juce::String stemNameOf (const Session& session, const TrackItem& track);

// The track whose file has this name.
const TrackItem& trackNamed (const Session& session, const juce::String& fileName);

juce::StringArray idsOf (const std::vector<const TrackItem*>& tracks);
juce::StringArray fileNamesOf (const std::vector<const TrackItem*>& tracks);
juce::StringArray allTrackIds (const Session& session);

// The file names of the session's tracks, in the session's order.
juce::StringArray trackFileNames (const Session& session);

// Records every callback, in order, while registered with a session.
class RecordingListener : public Session::Listener
{
public:
    explicit RecordingListener (Session& sessionToWatch);
    ~RecordingListener() override;

    void sessionTracksChanged() override { calls.add ("tracks"); }
    void sessionAssignmentsChanged() override { calls.add ("assignments"); }
    void sessionPresetChanged() override { calls.add ("preset"); }

    // The calls so far joined with spaces; clears them.
    juce::String take();

    juce::StringArray calls;

private:
    Session& session;
};

} // namespace brenlow::test
