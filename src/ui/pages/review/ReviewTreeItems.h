#pragma once

// The items of the review tree; shared by the review page's own source files only.

#include "ui/pages/review/ReviewPage.h"

namespace brenlow::ui
{

// The drag description of track rows: {"type": "brenlow.tracks",
// "tracks": ids joined by line feeds}.
juce::var makeTracksDragDescription (const juce::StringArray& trackIds);

// The track ids of such a description; empty for anything else.
juce::StringArray tracksFromDragDescription (const juce::var& description);

class ReviewPage::RootNode : public juce::TreeViewItem
{
public:
    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override { return "root"; }
};

// One stem heading, or "Unassigned" (empty stem id, index 0).
class ReviewPage::StemNode : public juce::TreeViewItem
{
public:
    StemNode (ReviewPage& owner, juce::String stemId, juce::String displayName, juce::Colour colour, int index);

    const juce::String& getStemId() const noexcept { return stemId; }

    bool mightContainSubItems() override { return getNumSubItems() > 0; }
    juce::String getUniqueName() const override;
    int getItemHeight() const override { return 34; }
    bool canBeSelected() const override { return true; }
    void paintItem (juce::Graphics&, int width, int height) override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemDoubleClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::String getTooltip() override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;

private:
    ReviewPage& page;
    juce::String stemId;
    juce::String displayName;
    juce::Colour colour;
    int index;
};

// One track row.
class ReviewPage::TrackNode : public juce::TreeViewItem
{
public:
    TrackNode (ReviewPage& owner, juce::String trackId);

    const juce::String& getTrackId() const noexcept { return trackId; }

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return "track:" + trackId; }
    int getItemHeight() const override { return 28; }
    void paintItem (juce::Graphics&, int width, int height) override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemDoubleClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::String getTooltip() override;
    juce::var getDragSourceDescription() override;

private:
    ReviewPage& page;
    juce::String trackId;
};

} // namespace brenlow::ui
