#pragma once

// The list of tracks the noise-floor cleanup went through.

#include "core/audio/SilenceGate.h"
#include "core/audio/WaveformData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace brenlow::ui
{

// Every track the noise-floor cleanup went through, grouped by cue: a play
// and a skip button, the file name, how much was taken down and the cleaned
// waveform with its cleaned stretches shaded and fades marked. One visible
// range applies to every row; narrow ranges get detailed envelopes of the
// shown rows from a background thread. The list plays nothing itself: the
// owner connects the audition callbacks.
class GatedTrackList : public juce::Component
{
public:
    struct Row
    {
        juce::File file;
        juce::String cueId;
        juce::String cueName;
        juce::String fileName;
        juce::String stemName;
        double secondsTakenDown = 0.0;
        double durationSeconds = 0.0;
        int runs = 0;
        bool wholeTrack = false;
        std::vector<silenceGate::Span> spans;
        WaveformEnvelope envelope;
    };

    // A more detailed envelope of part of a take, as fractions of it.
    struct Detail
    {
        double start = 0.0;
        double end = 1.0;
        WaveformEnvelope envelope;
    };

    GatedTrackList();
    ~GatedTrackList() override;

    void setRows (std::vector<Row> newRows);
    const std::vector<Row>& getRows() const noexcept { return rows; }
    std::vector<Row>& getRowsForEditing() noexcept { return rows; }
    const std::vector<Detail>& getDetails() const noexcept { return details; }

    int getPreferredHeight() const;
    void measureNames();

    // Toggles the first row of an open cue from its start second.
    bool playFirstRow();

    // Plays the row from its next (or, backwards, an earlier) come-back point.
    bool skipWithin (const Row& row, bool forward);

    // Where a row's transport starts: the end of a cleaned stretch that opens
    // the take, else 0.
    static double startSecondOf (const Row& row);

    // The render bar's buttons.
    void zoomIn();
    void zoomOut();
    void showWholeTake();
    void makeTaller();
    void makeShorter();

    int getRowHeight() const noexcept { return rowHeight; }
    int getNameColumnWidth() const noexcept { return nameColumnWidth; }
    double getViewStart() const noexcept { return viewStart; }
    double getViewEnd() const noexcept { return viewEnd; }
    const juce::StringArray& getCollapsedCues() const noexcept { return collapsedCues; }

    // Where each cue header and track row lies, as drawing and clicks see it.
    struct Item
    {
        bool isHeader = false;
        int index = 0; // the row, or for a header the first row of its cue
        juce::Rectangle<int> bounds;
    };
    std::vector<Item> layoutItems() const;

    // The enclosing view scrolled: fetch details of the newly shown rows once
    // it settles.
    void viewScrolled();

    // Reads detail envelopes of the rows in view when the range is narrow.
    void fetchDetails();

    // A detail read finished: taken only while the row still shows the file.
    void takeDetail (int index, const juce::File& file, double start, double end, WaveformEnvelope envelope);

    // Stop the row's audition when it is active, else play it from the second.
    std::function<void (int row, double startSecond)> onToggleRow;
    // Play the row from the second, or seek there when it already plays.
    std::function<void (int row, double second)> onPlayRowAt;
    std::function<bool (int row)> isRowPlaying;
    // The row's playhead as a fraction of the take, or -1 when not active.
    std::function<double (int row)> rowPlayhead;
    std::function<void()> onToggleAudition;
    // The list's height changed (rows collapsed or resized).
    std::function<void()> onLayoutChanged;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    static constexpr juce::uint32 cleanedColour = 0xff8fc9e8;
    static constexpr juce::uint32 fadeColour = 0xff2f6ad9;

private:
    struct SettleTimer : public juce::Timer
    {
        explicit SettleTimer (GatedTrackList& l) : list (l) {}
        void timerCallback() override;
        GatedTrackList& list;
    };

    struct RowParts
    {
        juce::Rectangle<int> transport, skip, name, amount, waveform;
    };

    RowParts partsOf (juce::Rectangle<int> row) const;
    juce::Rectangle<int> visibleArea() const;
    void paintRow (juce::Graphics&, juce::Rectangle<int> bounds, const Row& row, int index);
    void drawArrow (juce::Graphics&, juce::Rectangle<float> area, bool collapsed) const;
    void drawTransport (juce::Graphics&, juce::Rectangle<float> area, bool playing, bool accent) const;
    void drawSkip (juce::Graphics&, juce::Rectangle<float> area, bool enabled) const;
    void setView (double start, double width);
    void cancelDetailJobs();
    void settleLater();
    bool isNarrowView() const noexcept;

    std::vector<Row> rows;
    std::vector<Detail> details;
    int rowHeight = 58;
    int nameColumnWidth = 320;
    double viewStart = 0.0;
    double viewEnd = 1.0;
    juce::StringArray collapsedCues;
    std::unique_ptr<juce::ThreadPool> detailPool;
    SettleTimer settleTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GatedTrackList)
};

} // namespace brenlow::ui
