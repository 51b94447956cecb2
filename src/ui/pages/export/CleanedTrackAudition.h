#pragma once

// The audition of tracks as the noise-floor cleanup leaves them.

#include "core/audio/SilenceGate.h"
#include "ui/PreviewEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brenlow::ui
{

// Plays tracks as the noise-floor cleanup leaves them. A cleaned copy of a
// track is rendered once into the temporary folder, on a pool thread, and
// played through the shared preview engine under the key "cleanup:" + the
// source's path, so the list can tell which row plays and where.
//
// The cleaned-track list meets it through List: the list implements it and
// calls toggleRow, playRowAt, isPlaying and playhead for its rows.
class CleanedTrackAudition
{
public:
    // What the audition needs of the cleaned-track list.
    class List
    {
    public:
        virtual ~List() = default;
        virtual bool isListShown() const = 0;
        // Plays the first row of the first cue that is open.
        virtual void playFirstRow() = 0;
        // The row that plays, or -1.
        virtual int playingRow() const = 0;
        // Moves the row's audition to its next or previous cleaned span;
        // false when there is none.
        virtual bool skipWithin (int row, bool forward) = 0;
        virtual void repaintRows() = 0;
    };

    // The cleanup values and project rate come from the session preset
    // each time a copy is asked for.
    CleanedTrackAudition (PreviewEngine& engine,
                          std::function<silenceGate::Settings()> cleanupValues,
                          std::function<double()> projectRate);
    ~CleanedTrackAudition();

    void setList (List* list) { rows = list; }

    // Receives "Preparing <label> ..." while a copy renders, and an empty
    // text when it starts playing.
    std::function<void (const juce::String&)> onStatus;

    static juce::String keyFor (const juce::File& source);

    // The copy for the source under these values. Any change of the source
    // file (size or modification time), of the values or of the rate gives
    // another name, so a stale copy is never played.
    static juce::File gatedCopyFor (const juce::File& source, const silenceGate::Settings& values, double projectRate);

    // A row's play button: plays (or, once the copy exists, toggles) from
    // `second`, and remembers it for Space.
    void toggleRow (const juce::File& source, const juce::String& label, double second);
    // A click into a row's waveform: seeks within the row's audition when it
    // plays, else plays from there.
    void playRowAt (const juce::File& source, const juce::String& label, double second, double durationSeconds);
    bool isPlaying (const juce::File& source) const;
    // The playhead of the source's audition, 0..1, or -1 when it does not play.
    double playhead (const juce::File& source) const;

    // Space: stops whatever the engine plays, else replays the remembered
    // track, else plays the list's first row.
    void toggleAudition();
    // Left and Right: false (the key is not used) unless a row plays.
    bool skipAudition (bool forward);

    void auditionGated (const juce::File& source, const juce::String& label, double second, bool toggle);

private:
    struct Shared;

    PreviewEngine& engine;
    std::function<silenceGate::Settings()> cleanupValues;
    std::function<double()> projectRate;
    List* rows = nullptr;
    std::unique_ptr<juce::ThreadPool> pool;
    std::shared_ptr<Shared> shared;

    juce::File lastFile;
    juce::String lastLabel;
    double lastSeconds = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CleanedTrackAudition)
};

} // namespace brenlow::ui
