// The cleaned-track audition: rendering a track's cleaned copy on a pool
// thread, naming it after its source and values, and playing, seeking and
// skipping it through the preview engine.
#include "ui/pages/export/CleanedTrackAudition.h"

#include "core/audio/AudioIO.h"
#include "core/codec/EncoderFactory.h"

namespace brenlow::ui
{
namespace
{
// The frame limit passed as the last argument of AudioIO::readFile when a source is read to make
// its cleaned copy.
constexpr juce::int64 maximumCopyFrames = 1000000000;

// Formats the five gate values at fixed decimals: two for the decibel values, three for the
// seconds. Values that differ only beyond those decimals give the same text and therefore share
// one copy. For example, thresholdDb -60.004 and -60.0 both give "-60.00".
juce::String valuesKey (const silenceGate::Settings& values)
{
    return juce::String (values.thresholdDb, 2) + "_" + juce::String (values.minimumSeconds, 3) + "_"
         + juce::String (values.fadeOutSeconds, 3) + "_" + juce::String (values.fadeInSeconds, 3) + "_"
         + juce::String (values.floorDb, 2);
}
} // namespace

// Lets a finished copy find the audition only while it still exists.
struct CleanedTrackAudition::Shared
{
    // The constructor sets this to the audition and the destructor clears it before anything else.
    // A call posted from a job reads it to learn whether the audition still exists.
    CleanedTrackAudition* owner = nullptr;
};

// The shared block is made once here. Every job holds only a weak reference to it, so the jobs
// never keep the audition alive.
CleanedTrackAudition::CleanedTrackAudition (PreviewEngine& e, std::function<silenceGate::Settings()> values,
                                            std::function<double()> rate)
    : engine (e), cleanupValues (std::move (values)), projectRate (std::move (rate)),
      shared (std::make_shared<Shared>())
{
    shared->owner = this;
}

// Clearing owner before the pool is reset means that any posted call that can still lock the block
// finds no audition and returns without touching it.
CleanedTrackAudition::~CleanedTrackAudition()
{
    shared->owner = nullptr;
    // Removes queued copies and waits for the one being written.
    pool.reset();
}

// The key depends only on the source path, not on the cleanup values or the rate. A row therefore
// counts as playing whichever of its cleaned copies the engine holds.
juce::String CleanedTrackAudition::keyFor (const juce::File& source)
{
    return "cleanup:" + source.getFullPathName();
}

juce::File CleanedTrackAudition::gatedCopyFor (const juce::File& source, const silenceGate::Settings& values,
                                               double rate)
{
    // The version text joins the values, the file size, the modification time in milliseconds and
    // the rate at three decimals. It is hashed with hashCode, while the path is hashed with
    // hashCode64, which gives a name such as "<pathhash>-<versionhash>.wav".
    const auto version = valuesKey (values) + "_" + juce::String (source.getSize()) + "_"
                       + juce::String (source.getLastModificationTime().toMilliseconds()) + "_" + juce::String (rate, 3);
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("Corvane")
        .getChildFile ("cleanup-preview")
        .getChildFile (juce::String (source.getFullPathName().hashCode64()) + "-" + juce::String (version.hashCode())
                       + ".wav");
}

// Reads the values and the rate once, so the copy it names, renders and plays all agree. The
// toggle flag only matters when the copy already exists: a copy rendered here is always played,
// never toggled.
void CleanedTrackAudition::auditionGated (const juce::File& source, const juce::String& label, double second,
                                          bool toggle)
{
    const auto key = keyFor (source);
    const auto values = cleanupValues();
    const auto rate = projectRate();
    const auto copy = gatedCopyFor (source, values, rate);

    if (copy.existsAsFile())
    {
        if (toggle)
            engine.toggle ({ copy }, rate, label, key, second, second);
        else
            engine.play ({ copy }, rate, label, key, second, second);
        return;
    }

    // The pool is made on first need and has a single thread, so copies render one after another
    // in the order they were asked for.
    if (pool == nullptr)
        pool = std::make_unique<juce::ThreadPool> (1, 0, juce::Thread::Priority::normal);
    if (onStatus)
        onStatus ("Preparing " + label + " ...");

    // Everything the job needs is copied; it reaches the audition only
    // through the posted call, which checks that it still exists.
    std::weak_ptr<Shared> weak = shared;
    // Every value is captured by copy, so the job does not depend on the caller's arguments or on
    // the audition's members while it runs.
    pool->addJob ([weak, source, copy, label, key, second, rate, values]
                  {
                      juce::AudioBuffer<double> buffer;
                      juce::String error;
                      // A failed read, a missing encoder or a failed encode each end the job here.
                      // No copy is written and no call is posted, so nothing plays.
                      if (! AudioIO::readFile (source, rate, buffer, error, maximumCopyFrames))
                          return;
                      // The gate runs in place on the decoded buffer at the project rate before it
                      // is written. The copy on disk therefore already holds the cleaned audio.
                      silenceGate::applyTo (buffer, rate, values);
                      copy.getParentDirectory().createDirectory();

                      auto encoder = createEncoder (Codec::wav, error);
                      if (encoder == nullptr)
                          return;
                      // The copy is written as 32-bit float WAV at the project rate without
                      // dither, with as many channels as the decoded buffer.
                      EncoderSpec spec;
                      spec.codec = Codec::wav;
                      spec.sampleFormat = SampleFormat::float32;
                      spec.sampleRate = rate;
                      spec.channels = buffer.getNumChannels();
                      spec.mp3Bitrate = 320;
                      spec.dither = DitherMode::none;
                      spec.ditherSeed = 1;
                      if (! encoder->encode (buffer, copy, spec, error))
                          return;

                      // Runs on the message thread and carries only copies and the weak reference.
                      // It checks both the block and its owner before it reaches the engine.
                      juce::MessageManager::callAsync ([weak, copy, label, key, second, rate]
                                                       {
                                                           const auto alive = weak.lock();
                                                           if (alive == nullptr || alive->owner == nullptr)
                                                               return;
                                                           auto& self = *alive->owner;
                                                           if (self.onStatus)
                                                               self.onStatus ({});
                                                           // Plays from the requested second, then repaints the
                                                           // rows so the row shows that it is playing.
                                                           self.engine.play ({ copy }, rate, label, key, second, second);
                                                           if (self.rows != nullptr)
                                                               self.rows->repaintRows();
                                                       });
                  });
}

// A source that no longer exists is ignored. Otherwise the track is remembered so that Space can
// replay it later.
void CleanedTrackAudition::toggleRow (const juce::File& source, const juce::String& label, double second)
{
    if (! source.existsAsFile())
        return;
    lastFile = source;
    lastLabel = label;
    lastSeconds = second;
    auditionGated (source, label, second, true);
}

void CleanedTrackAudition::playRowAt (const juce::File& source, const juce::String& label, double second,
                                      double durationSeconds)
{
    if (! source.existsAsFile() || durationSeconds <= 0.0)
        return;
    // When this source is already the engine's active item and is playing or loading, the click
    // only seeks. The proportion is second / duration, clamped to 0..1: a click at 30 s of 120 s
    // seeks to 0.25, and a click past the end seeks to 1.0.
    if (engine.isActive (keyFor (source)) && (engine.isPlaying() || engine.isLoading()))
    {
        engine.seekToProportion (juce::jlimit (0.0, 1.0, second / durationSeconds));
        return;
    }
    lastFile = source;
    lastLabel = label;
    lastSeconds = second;
    auditionGated (source, label, second, false);
}

bool CleanedTrackAudition::isPlaying (const juce::File& source) const
{
    return engine.isActive (keyFor (source));
}

double CleanedTrackAudition::playhead (const juce::File& source) const
{
    // Returns -1 whenever the engine's active key is not this source's key.
    return isPlaying (source) ? engine.getPlayheadProportion() : -1.0;
}

void CleanedTrackAudition::toggleAudition()
{
    // Checks in order: stop anything that plays or loads, else replay the remembered track, else
    // play the list's first row when it is shown.
    if (engine.isPlaying() || engine.isLoading())
        engine.stop();
    else if (lastFile.existsAsFile())
        auditionGated (lastFile, lastLabel, lastSeconds, false);
    else if (rows != nullptr && rows->isListShown())
        rows->playFirstRow();
    else
        return;

    // Reached only when one of the three branches acted; the last else returns before this
    // repaint.
    if (rows != nullptr)
        rows->repaintRows();
}

// Returns false when there is no list, when it is hidden or when no row plays. Otherwise the row's
// own skipWithin decides.
bool CleanedTrackAudition::skipAudition (bool forward)
{
    if (rows == nullptr || ! rows->isListShown())
        return false;
    const auto row = rows->playingRow();
    return row >= 0 && rows->skipWithin (row, forward);
}

} // namespace brenlow::ui
