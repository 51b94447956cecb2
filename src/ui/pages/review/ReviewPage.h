#pragma once

#include "core/model/Session.h"
#include "ui/WaveformCache.h"
#include "ui/pages/StemMeters.h"
#include "ui/widgets/TransportButton.h"
#include "ui/widgets/WaveformView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace brenlow::ui
{
class AppState;

// Wizard step 2: every track placed under its stem in one tree, with the
// tools to correct, lock and audition the placement and to turn a
// correction into a keyword rule. Stem headings carry level meters while
// the page's own audition plays.
//
// The page learns of changes only through the session's notifications and
// rebuilds its tree on the next tick of a 10 Hz timer, so a burst of
// notifications costs one rebuild. Message thread only.
class ReviewPage : public juce::Component,
                   public juce::DragAndDropContainer,
                   private Session::Listener,
                   private WaveformCache::Listener,
                   private juce::Timer,
                   private juce::AsyncUpdater
{
public:
    explicit ReviewPage (AppState& state);
    ~ReviewPage() override;

    // Toggles the audition of the selected tracks; without a start (a
    // proportion of the file) it plays from the first audible sound.
    // Nothing without a selected track.
    void auditionSelection (std::optional<double> startProportion);

    // Rebuilds the cue and mix-target boxes and the whole tree from the
    // session, keeping openness, selection and scroll position by name.
    void rebuildTree();

    // The ids of the selected tracks, in tree order: a selected stem heading
    // stands for the tracks shown under it. Each id once. Gathered in one
    // walk of the tree after each change of the selection or of the tree.
    const juce::StringArray& getSelectedTrackIds() const;

    // Whether the page shows the track under the cue and "Show" filters.
    bool shouldShow (const TrackItem& track) const;

    bool cueSelectorNeeded() const;
    bool alphabeticalStems() const;
    void setAlphabeticalStems (bool alphabetical);

    // The selection's audition key: "track:" and the ids joined by "+".
    juce::String currentTrackKey() const;

    // The files "Mix" plays: the selected cue's usable assigned tracks, of
    // the chosen alternative mix's stems (with the cue's own exceptions)
    // when one is chosen. None while several cues exist and none is chosen.
    juce::Array<juce::File> filesForMixTarget() const;

    // The engine plays or loads an audition of this page's kind of key.
    bool isAuditioningOurs() const;

    // Meter level and held peak of a stem heading (empty id: "Unassigned").
    float stemLevel (const juce::String& stemId) const { return meters.level (stemId); }
    float stemPeak (const juce::String& stemId) const { return meters.peak (stemId); }

    // The meter target per stem id for the audition key at a position:
    // each played track's envelope level there, the loudest per stem.
    StemMeters::Targets meterTargetsFor (const juce::String& key, double positionSeconds);

    // One step of the meters; run at 60 Hz while the audition plays.
    void updateStemLevels();

    // The meters the stem headings draw (fed by updateStemLevels).
    StemMeters& getMeters() noexcept { return meters; }

    juce::TreeView& getTree() noexcept { return tree; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    class RootNode;
    class StemNode;
    class TrackNode;

    class MeterTimer : public juce::Timer
    {
    public:
        explicit MeterTimer (ReviewPage& owner) : page (owner) {}
        void timerCallback() override;

    private:
        ReviewPage& page;
    };

    void rebuildCueBox();
    void rebuildMixTargetBox();
    void refreshButtons();
    void refreshTransport();
    void showSelectedTrackWaveform();
    void selectionChanged();
    int transportReadoutWidth() const;

    void assignTracksTo (const juce::StringArray& trackIds, const juce::String& stemId);
    void buildAssignMenu (bool atPointer);
    void showAssignMenu() { buildAssignMenu (false); }
    void showAssignMenuAtPointer() { buildAssignMenu (true); }
    void showStemMenu();
    void showRuleMenu();
    void setAllHeadingsOpen (bool open);

    void cueBoxChanged();
    void filterBoxChanged();
    void mixTargetBoxChanged();
    void playMix();
    void waveformClicked (double proportion);
    void toggleAudition (const juce::Array<juce::File>& files, const juce::String& label, const juce::String& key,
                         std::optional<double> startProportion);
    void updateMeterTimerAndReadout();

    // The tracks "Mix" plays, in session order.
    std::vector<const TrackItem*> tracksForMixTarget() const;

    // The track a row shows, found through the position noted at the last
    // rebuild when it still holds that track; null when it is gone.
    const TrackItem* trackForRow (const juce::String& trackId) const;

    void sessionChanged();
    void sessionTracksChanged() override { sessionChanged(); }
    void sessionAssignmentsChanged() override { sessionChanged(); }
    void sessionPresetChanged() override { sessionChanged(); }
    void waveformsReady() override;
    void timerCallback() override;
    void handleAsyncUpdate() override;

    AppState& appState;

    juce::TreeView tree;
    std::unique_ptr<RootNode> rootNode;

    juce::TextButton rerunButton { "Re-run auto assign" }, undoButton { "Undo" }, redoButton { "Redo" },
        assignButton { "Assign to..." }, lockButton { "Lock" }, unlockButton { "Unlock" },
        ruleButton { "Save as rule..." }, expandButton { "Expand all" }, collapseButton { "Collapse all" };

    juce::ComboBox filterBox;
    juce::Label filterLabel { {}, "Show" };
    juce::ComboBox cueBox;
    juce::Label cueLabel { {}, "Cue" };

    TransportButton trackButton { "Track" }, mixButton { "Mix" };
    juce::ComboBox mixTargetBox;
    juce::String mixTargetId;
    WaveformView waveformView;
    juce::Label readoutLabel;

    juce::Label summaryLabel;

    StemMeters meters;
    MeterTimer meterTimer { *this };

    // The played tracks of the meters' key, kept while the key and the
    // session stay the same, with their envelopes once the cache has them.
    struct MeteredTrack
    {
        juce::String stemId;
        juce::File file;
        std::shared_ptr<const WaveformEnvelope> envelope;
    };
    juce::String meteredKey;
    std::vector<MeteredTrack> meteredTracks;
    bool meteredTracksStale = true;

    std::unordered_map<juce::String, size_t> rowPositions;   // track id -> session position at the last rebuild

    // getSelectedTrackIds' answer, kept until the selection or the tree
    // changes: the buttons, the transport and the waveform all ask for it
    // at every tick.
    mutable juce::StringArray selectedTrackIds;
    mutable bool selectedTrackIdsStale = true;

    WaveformEnvelope shownEnvelope;
    juce::String shownWindowTag;
    juce::File shownFile;

    int filterMode = 0;
    juce::String selectedCueId;
    bool cueChosenByUser = false;
    bool treeDirty = false;
    bool rebuilding = false;

    // A selection that changes item by item (a shift-click over many rows)
    // is acted on once, after the last item: whether the user changed it
    // (a rebuild restoring it never stops a track audition).
    bool selectionChangedByUser = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReviewPage)
};

} // namespace brenlow::ui
