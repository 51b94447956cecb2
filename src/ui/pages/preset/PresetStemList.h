#pragma once

// The Preset page's inner pieces: the row geometry, the mix headings, the
// audition repainter and the stem list; shared by the page's own source files
// only.

#include "ui/pages/preset/PresetPage.h"

namespace brenlow::ui
{

// The geometry of one stem row: the play cell (only while a cue is chosen),
// the name area and one tick column per alternative mix. The mix header uses
// the same geometry so that headings and ticks line up.
struct PresetPage::SubmixColumns
{
    struct RowLayout
    {
        juce::Rectangle<int> playCell, nameArea, tickArea;
        juce::Array<juce::Rectangle<int>> columns;
    };

    static int contentWidthFor (int mixCount, int columnWidth);
    static int widthFor (const std::vector<SubmixDefinition>& mixes);
    static RowLayout forRow (juce::Rectangle<int> row, int mixCount, int scrollOffset, bool cueChosen,
                             int columnWidth);
};

// The headings of the alternative-mix columns above the stem list, with a
// cross that removes a mix.
class PresetPage::SubmixHeader : public juce::Component,
                                 public juce::TooltipClient
{
public:
    explicit SubmixHeader (PresetPage& owner) : page (owner) {}

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

    // Column index under x, or -1.
    int columnAt (int x) const;
    int crossAt (int x) const;
    int playAt (int x) const;

    int hoveredCross = -1;

private:
    PresetPage& page;

    SubmixColumns::RowLayout layout() const;
};

// Repaints the play marks and the waveform at 12 Hz while an audition of
// the page loads or plays; stops by itself.
class PresetPage::AuditionRepainter : public juce::Timer
{
public:
    explicit AuditionRepainter (PresetPage& owner) : page (owner) {}

    void timerCallback() override;

private:
    PresetPage& page;
};

// The stem list's model: one row per stem of the session's schema, in
// delivery order.
class PresetPage::StemListModel : public juce::ListBoxModel
{
public:
    explicit StemListModel (PresetPage& owner) : page (owner) {}

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

private:
    PresetPage& page;
};

// The stem list; a stem row dragged over it shows where it would land.
class PresetPage::StemListBox : public juce::ListBox,
                                public juce::DragAndDropTarget
{
public:
    StemListBox (PresetPage& owner, StemListModel& model);

    void paintOverChildren (juce::Graphics&) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    // The row a stem dropped at this point (list coordinates) would be
    // inserted before.
    int insertionRowAt (juce::Point<int> position);

    int insertionRow = -1;

private:
    PresetPage& page;

    void updateInsertion (juce::Point<int> position);
};

} // namespace brenlow::ui
