// The review step's audition bar: what Track and Mix play, the waveform with
// its seeking and the readout, and the stem meters that follow what plays.
#include "ui/pages/review/ReviewPage.h"

#include "ui/AppState.h"
#include "ui/AsyncDialogs.h"
#include "ui/pages/review/ReviewTrackChecks.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace brenlow::ui
{
namespace
{
// The meter timer runs only while this page's audition plays and until the meters have settled
// afterwards.
constexpr int meterTimerHz = 60;
// A start point before this keeps the window at the file's beginning: a click at 0.5 of a
// 300-second file starts at 150 s in a window from 0, while 0.9 of a 600-second file starts both
// the window and the playback at 540 s.
constexpr double laterStartSeconds = 225.0;   // start points beyond this begin the window there

using reviewTracks::isAssignedAndUsable;

bool keyIsOurs (const juce::String& key)
{
    // Only keys built by currentTrackKey and playMix count as this page's auditions; keys with
    // other prefixes are left to whoever started them.
    return key.startsWith ("track:") || key.startsWith ("mix:");
}

void showNoAudioOutput (const PreviewEngine& engine, juce::Component* page)
{
    // The notice carries the engine's own device error after the fixed explanation.
    dialogs::showNotice (juce::MessageBoxIconType::WarningIcon, "No audio output",
                         "Corvane could not open an audio device, so auditioning is unavailable.\n\n"
                             + engine.getDeviceError(),
                         page);
}
} // namespace

//==============================================================================
juce::String ReviewPage::currentTrackKey() const
{
    const auto ids = getSelectedTrackIds();
    // Ids a and b give "track:a+b"; an empty selection gives "track:none".
    return "track:" + (ids.isEmpty() ? juce::String ("none") : ids.joinIntoString ("+"));
}

bool ReviewPage::isAuditioningOurs() const
{
    const auto& engine = appState.preview;
    // A loading audition counts as ours, so the transport, readout and meters treat a mix being
    // prepared the same as one playing.
    return (engine.isPlaying() || engine.isLoading()) && keyIsOurs (engine.getCurrentKey());
}

std::vector<const TrackItem*> ReviewPage::tracksForMixTarget() const
{
    std::vector<const TrackItem*> chosen;
    const auto& session = appState.session;

    // Cues are never summed, so with several cues and none chosen nothing is returned.
    if (selectedCueId.isEmpty() && session.getGroups().size() > 1)
        return chosen;

    // Null when no alternative mix is chosen or the id is not in the schema; every assigned usable
    // track of the cue then plays.
    const auto* mix = session.getPreset().schema.findSubmix (mixTargetId);

    // An alternative mix plays the stems each cue keeps for it: the mix's
    // own list unless the cue has its own exceptions.
    std::unordered_map<juce::String, std::unordered_set<juce::String>> stemsByCue;

    // Each cue's stem set is built once, on its first track, and looked up afterwards; it is only
    // called when a mix exists, so the dereferences of mix are guarded by the check below. A cue
    // that cannot be found falls back to the mix's own stem list.
    auto stemsOfMixFor = [&] (const juce::String& cueId) -> const std::unordered_set<juce::String>&
    {
        auto found = stemsByCue.find (cueId);

        if (found == stemsByCue.end())
        {
            std::unordered_set<juce::String> stems;
            const auto* group = session.findGroup (cueId);
            const auto list = group != nullptr ? group->stemsForSubmix (*mix) : mix->stems;

            for (const auto& stemId : list)
                stems.insert (stemId);

            found = stemsByCue.emplace (cueId, std::move (stems)).first;
        }

        return found->second;
    };

    // Tracks are taken in session order, and the order is kept in the returned list.
    for (const auto& track : session.getTracks())
    {
        if ((selectedCueId.isNotEmpty() && track.groupId != selectedCueId) || ! isAssignedAndUsable (track))
            continue;

        if (mix != nullptr && stemsOfMixFor (track.groupId).count (track.stemId) == 0)
            continue;

        chosen.push_back (&track);
    }

    return chosen;
}

juce::Array<juce::File> ReviewPage::filesForMixTarget() const
{
    juce::Array<juce::File> files;

    for (const auto* track : tracksForMixTarget())
        files.add (track->file);

    return files;
}

void ReviewPage::mixTargetBoxChanged()
{
    const auto& mixes = appState.session.getPreset().schema.submixes;
    // Box id 1 plays everything and ids from 2 map to the schema's submixes: id 3 selects
    // submixes[1], while id 1 or 0 gives an index below zero and so an empty mix id.
    const int index = mixTargetBox.getSelectedId() - 2;
    mixTargetId = juce::isPositiveAndBelow (index, (int) mixes.size()) ? mixes[(size_t) index].id : juce::String();
    // The mix key includes mixTargetId, so a running mix would no longer match the Mix button; it
    // is stopped, and the meters recollect their tracks.
    meteredTracksStale = true;
    appState.preview.stop();
    refreshButtons();
}

void ReviewPage::auditionSelection (std::optional<double> startProportion)
{
    const auto ids = getSelectedTrackIds();

    // Without a selection there is nothing to hear, device or not.
    if (ids.isEmpty())
        return;

    juce::Array<juce::File> files;
    juce::String label;

    // Ids no longer in the session are skipped; the label names the first track found.
    for (const auto& id : ids)
    {
        if (const auto* track = appState.session.findTrack (id))
        {
            if (files.isEmpty())
                label = track->displayFileName();

            files.add (track->file);
        }
    }

    // The count comes from the ids, not the files found: three selected tracks label as the first
    // one's name followed by " + 2 more".
    if (ids.size() > 1)
        label << " + " << (ids.size() - 1) << " more";

    // The key is derived from the selection, so pressing Track again with the same selection
    // toggles the same audition off.
    toggleAudition (files, label, currentTrackKey(), startProportion);
}

void ReviewPage::playMix()
{
    const auto files = filesForMixTarget();
    const auto& session = appState.session;
    const auto* mix = session.getPreset().schema.findSubmix (mixTargetId);

    juce::String label;

    if (const auto* group = session.findGroup (selectedCueId))
        label << group->name << " - ";

    // For a cue named "Cue A" with no alternative mix chosen and 8 files, the label is "Cue A -
    // Full mix (8 tracks)".
    label << (mix != nullptr ? mix->name : juce::String ("Full mix")) << " (" << files.size() << " tracks)";

    // The key joins cue and mix ids, "mix::" when both are empty, and is built the same way in
    // refreshTransport so the Mix button's state can be matched to it.
    toggleAudition (files, label, "mix:" + selectedCueId + ":" + mixTargetId, std::nullopt);
}

void ReviewPage::toggleAudition (const juce::Array<juce::File>& files, const juce::String& label,
                                 const juce::String& key, std::optional<double> startProportion)
{
    auto& engine = appState.preview;

    // Without a device the notice is shown and nothing plays.
    if (! engine.hasDevice())
    {
        showNoAudioOutput (engine, this);
        return;
    }

    if (files.isEmpty())
        return;

    const double rate = appState.session.getPreset().exportSettings.masterSampleRate;

    if (startProportion.has_value())
    {
        double start = 0.0;

        // The start is measured on the waveform currently shown; with no shown envelope the click
        // starts from zero.
        if (! shownEnvelope.isEmpty() && shownEnvelope.durationSeconds > 0.0)
            start = juce::jlimit (0.0, 1.0, *startProportion) * shownEnvelope.durationSeconds;

        // A click always plays, never toggles, with the window start chosen by laterStartSeconds.
        engine.play (files, rate, label, key, start < laterStartSeconds ? 0.0 : start, start);
    }
    else
    {
        engine.toggle (files, rate, label, key, 0.0, PreviewEngine::fromFirstSound);
    }

    // The buttons and waveform update at once instead of waiting for the next tick.
    refreshTransport();
}

//==============================================================================
void ReviewPage::handleAsyncUpdate()
{
    auto& engine = appState.preview;

    // The flag is read and cleared in one step; a track audition is stopped only when the user
    // changed the selection and the running track key no longer matches it, so a running mix keeps
    // playing.
    if (std::exchange (selectionChangedByUser, false) && engine.getCurrentKey().startsWith ("track:")
        && ! engine.isActive (currentTrackKey()))
        engine.stop();

    showSelectedTrackWaveform();
}

void ReviewPage::showSelectedTrackWaveform()
{
    const auto ids = getSelectedTrackIds();
    // Only a single selected track has a waveform of its own.
    const auto* track = ids.size() == 1 ? appState.session.findTrack (ids[0]) : nullptr;

    if (track == nullptr || ! Session::isUsable (*track))
    {
        shownFile = juce::File();
        waveformView.clearEnvelope();
        waveformView.setLoading (false);
        return;
    }

    // refreshTransport calls this at every tick, so an already-shown file is not fetched and set
    // again.
    if (shownFile == track->file)
        return;

    // When the cache does not have the envelope yet, shownFile stays empty so the next call tries
    // again, and waveformsReady triggers that call.
    if (const auto envelope = appState.waveforms.get (track->file))
    {
        shownFile = track->file;
        shownEnvelope = *envelope;
        waveformView.setEnvelope (shownEnvelope);
        waveformView.setLoading (false);
        // Clearing the window tag makes a later audition view fetch the engine's envelope afresh.
        shownWindowTag.clear();
    }
    else
    {
        shownFile = juce::File();
        waveformView.clearEnvelope();
        waveformView.setLoading (true);
    }
}

void ReviewPage::refreshTransport()
{
    auto& engine = appState.preview;
    const auto trackKey = currentTrackKey();
    const auto mixKey = "mix:" + selectedCueId + ":" + mixTargetId;

    trackButton.setPlaying (engine.isActive (trackKey) && engine.isPlaying());
    trackButton.setBusy (engine.isActive (trackKey) && engine.isLoading());
    mixButton.setPlaying (engine.isActive (mixKey) && engine.isPlaying());
    mixButton.setBusy (engine.isActive (mixKey) && engine.isLoading());

    const bool ours = isAuditioningOurs();
    const bool mixAudible = ours && engine.getCurrentKey().startsWith ("mix:");

    // One selected track with no mix of ours running shows that track's own file; its playhead is
    // -1 unless this selection is the active audition.
    if (getSelectedTrackIds().size() == 1 && ! mixAudible)
    {
        showSelectedTrackWaveform();
        shownWindowTag.clear();
        waveformView.setPlayheadProportion (engine.isActive (trackKey) ? engine.getPlayheadProportion() : -1.0);
    }
    else if (ours)
    {
        // Clearing shownFile makes waveformClicked treat a click as a seek within the engine's
        // window rather than within a file.
        shownFile = juce::File();
        const auto loadedKey = engine.getLoadedKey();
        // The envelope is refetched only when the loaded key or its window start changes, for
        // example when "mix::@0.000" becomes another key or start.
        const auto tag = loadedKey + "@" + juce::String (engine.getWindow().startSeconds, 3);

        if (loadedKey.isNotEmpty() && tag != shownWindowTag)
        {
            shownWindowTag = tag;
            shownEnvelope = engine.getEnvelope();

            if (shownEnvelope.isEmpty())
                waveformView.clearEnvelope();
            else
                waveformView.setEnvelope (shownEnvelope);
        }

        if (engine.isLoading())
        {
            waveformView.setLoadingText (mixAudible ? "Preparing the mix" : "Preparing");
            waveformView.setLoadingProgress (engine.getLoadProgress());
        }

        waveformView.setLoading (engine.isLoading());
        waveformView.setPlayheadProportion (engine.getProportionWithinWindow());
    }
    else
    {
        // Nothing of ours is playing and the selection is not a single track: the playhead is
        // hidden and the selection's waveform shown if there is one.
        waveformView.setPlayheadProportion (-1.0);
        shownWindowTag.clear();
        showSelectedTrackWaveform();
    }
}

void ReviewPage::waveformClicked (double proportion)
{
    auto& engine = appState.preview;
    const auto trackKey = currentTrackKey();
    const bool trackActive = engine.isActive (trackKey) && (engine.isPlaying() || engine.isLoading());

    // A shown file means a single track: a click seeks its running audition, or starts it from
    // that point.
    if (shownFile != juce::File())
    {
        if (trackActive)
        {
            engine.seekToProportion (proportion);
            refreshTransport();
        }
        else
        {
            auditionSelection (proportion);
        }

        return;
    }

    // A window view seeks only while playing; otherwise the click falls through to starting the
    // selection.
    if ((trackActive || engine.getCurrentKey().startsWith ("mix:")) && engine.isPlaying())
    {
        engine.seekToProportionWithinWindow (proportion);
        refreshTransport();
        return;
    }

    auditionSelection (proportion);
}

void ReviewPage::waveformsReady()
{
    // A newly cached envelope may be the one showSelectedTrackWaveform was waiting for.
    refreshTransport();
}

//==============================================================================
StemMeters::Targets ReviewPage::meterTargetsFor (const juce::String& key, double positionSeconds)
{
    // Tracks are recollected only when the key or the session changed since the last call, not on
    // every 60 Hz frame.
    if (key != meteredKey || meteredTracksStale)
    {
        meteredKey = key;
        meteredTracksStale = false;
        meteredTracks.clear();
        const auto& tracks = appState.session.getTracks();

        if (key.startsWith ("track:"))
        {
            // One pass over the tracks, however many ids the key joins.
            std::unordered_set<juce::String> ids;

            // "track:a+b" yields the ids a and b.
            for (const auto& id : juce::StringArray::fromTokens (key.fromFirstOccurrenceOf ("track:", false, false), "+", {}))
                ids.insert (id);

            for (const auto& track : tracks)
                if (ids.count (track.id) != 0)
                    meteredTracks.push_back ({ track.stemId, track.file, nullptr });
        }
        else if (key.startsWith ("mix:"))
        {
            // Mix keys are matched through the current mix target's files by full path, not by
            // parsing the cue and mix ids out of the key.
            std::unordered_set<juce::String> paths;

            for (const auto& file : filesForMixTarget())
                paths.insert (file.getFullPathName());

            for (const auto& track : tracks)
                if (paths.count (track.file.getFullPathName()) != 0)
                    meteredTracks.push_back ({ track.stemId, track.file, nullptr });
        }
    }

    StemMeters::Targets targets;

    for (auto& metered : meteredTracks)
    {
        // A missing envelope is asked for (and so queued) again each frame.
        if (metered.envelope == nullptr)
            metered.envelope = appState.waveforms.get (metered.file);

        const auto* envelope = metered.envelope.get();

        if (envelope == nullptr || envelope->isEmpty() || envelope->durationSeconds <= 0.0)
            continue;

        // Several tracks under one stem give that stem the loudest of their levels at this
        // position.
        StemMeters::raiseTarget (targets, metered.stemId, StemMeters::levelAt (*envelope, positionSeconds));
    }

    return targets;
}

void ReviewPage::updateStemLevels()
{
    const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    auto& engine = appState.preview;
    StemMeters::Targets targets;

    // When nothing of ours plays the targets stay empty, so the meters fall.
    if (isAuditioningOurs() && engine.isPlaying())
        targets = meterTargetsFor (engine.getCurrentKey(), engine.getPositionSeconds());

    meters.advance (targets, now);
}

void ReviewPage::MeterTimer::timerCallback()
{
    page.updateStemLevels();

    const bool stillPlaying = page.isAuditioningOurs() && page.appState.preview.isPlaying();

    // The timer stops itself only once the meters have fallen to rest and nothing of ours plays;
    // updateMeterTimerAndReadout starts it again.
    if (page.meters.isSettled() && ! stillPlaying)
    {
        page.meters.clear();
        stopTimer();
    }

    // The stem headings draw the meters, so the tree is repainted on every frame.
    page.tree.repaint();
}

void ReviewPage::updateMeterTimerAndReadout()
{
    auto& engine = appState.preview;
    const bool ours = isAuditioningOurs();

    if (ours && engine.isPlaying() && ! meterTimer.isTimerRunning())
        meterTimer.startTimerHz (meterTimerHz);

    if (ours)
    {
        const double length = engine.getLengthSeconds();
        // While playing with a known length the readout shows position over length; otherwise it
        // shows the engine's status text.
        const auto text = engine.isPlaying() && length > 0.0
                              ? describeDuration (engine.getPositionSeconds()) + " / " + describeDuration (length)
                              : engine.getStatus();
        readoutLabel.setText (text, juce::dontSendNotification);
    }
    else if (readoutLabel.getText().isNotEmpty())
    {
        readoutLabel.setText ({}, juce::dontSendNotification);
    }
}

} // namespace brenlow::ui
