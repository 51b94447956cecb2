// The review tree's items: the stem headings with their level meters and the
// track rows, how they draw, what clicks, double-clicks and drops on them do,
// and the drag description that carries track ids from rows to headings.
#include "ui/pages/review/ReviewTreeItems.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"

namespace brenlow::ui
{
namespace
{
// This tag marks descriptions built by makeTracksDragDescription; tracksFromDragDescription
// rejects any other.
const juce::String tracksDragType = "brenlow.tracks";

bool isPopupClick (const juce::MouseEvent& event)
{
    return event.mods.isPopupMenu();
}

// Selects the item alone (with notification) unless it is already selected.
void selectAloneUnlessSelected (juce::TreeViewItem& item)
{
    // A right-click on an item that is already part of a multi-selection keeps the whole selection
    // for the menu. Otherwise the item becomes the only selected one, since the second true
    // deselects others first.
    if (! item.isSelected())
        item.setSelected (true, true);
}

juce::String describeCount (int count)
{
    return juce::String (count) + (count == 1 ? " track" : " tracks");
}
} // namespace

juce::var makeTracksDragDescription (const juce::StringArray& trackIds)
{
    // The returned var holds the reference-counted object.
    auto* object = new juce::DynamicObject();
    object->setProperty ("type", tracksDragType);
    object->setProperty ("tracks", trackIds.joinIntoString ("\n"));
    return juce::var (object);
}

juce::StringArray tracksFromDragDescription (const juce::var& description)
{
    juce::StringArray ids;
    auto* object = description.getDynamicObject();

    // Anything not made by these rows, such as a file drag or another component's description,
    // yields an empty list.
    if (object == nullptr || object->getProperty ("type").toString() != tracksDragType)
        return ids;

    ids.addTokens (object->getProperty ("tracks").toString(), "\n", {});

    // Blank or whitespace-only entries are dropped. The loop walks backwards so each removal
    // leaves the indices still to be checked unchanged.
    for (int i = ids.size(); --i >= 0;)
        if (ids[i].trim().isEmpty())
            ids.remove (i);

    return ids;
}

//==============================================================================
ReviewPage::StemNode::StemNode (ReviewPage& owner, juce::String id, juce::String name, juce::Colour headingColour,
                                int stemIndex)
    : page (owner), stemId (std::move (id)), displayName (std::move (name)), colour (headingColour), index (stemIndex)
{
    // Headings start open; restoreOpennessState in rebuildTree then closes any that the saved
    // state recorded as closed.
    setOpen (true);
}

juce::String ReviewPage::StemNode::getUniqueName() const
{
    // Unique names key the openness state. The Unassigned heading gets a fixed name because its
    // stem id is empty.
    return "stem:" + (stemId.isEmpty() ? juce::String ("unassigned") : stemId);
}

void ReviewPage::StemNode::paintItem (juce::Graphics& g, int width, int height)
{
    const auto& palette = detail::activePalette;
    // Unassigned always draws in the palette's bad colour, whatever colour it was given.
    const auto headingColour = stemId.isEmpty() ? palette.bad : colour;
    const float level = page.stemLevel (stemId);
    const float peakLevel = page.stemPeak (stemId);

    g.setColour (palette.raisedBackground);
    // The 2 px inset top and bottom leaves a gap between headings; jmax keeps the height at zero
    // or more for rows shorter than 4 px.
    g.fillRect (0, 2, width, juce::jmax (0, height - 4));

    if (isSelected())
    {
        g.setColour (palette.accent.withAlpha (0.25f));
        g.fillRect (0, 2, width, juce::jmax (0, height - 4));
    }

    // The meter: a bar growing to the right with a bright edge, and the held peak.
    const bool barDrawn = level > 0.001f;

    // Levels at or below 0.001 draw neither the bar nor the swatch glow.
    if (barDrawn)
    {
        // The level scales the width: at width 400 and level 0.5 the bar is 200 px. The gradient
        // runs from faint to stronger across the bar, and jmax(1, ...) keeps its end apart from
        // its start when the bar rounds to 0. A 2 px bright edge sits at the bar's end.
        const int barWidth = juce::jmax (0, juce::roundToInt ((float) width * level));
        const auto barHeight = (float) juce::jmax (0, height - 4);
        g.setGradientFill (juce::ColourGradient (headingColour.withAlpha (0.06f), 0.0f, 0.0f,
                                                 headingColour.withAlpha (0.34f), (float) juce::jmax (1, barWidth), 0.0f,
                                                 false));
        g.fillRect (0.0f, 2.0f, (float) barWidth, barHeight);
        g.setColour (headingColour.withAlpha (0.85f));
        g.fillRect ((float) barWidth - 2.0f, 2.0f, 2.0f, barHeight);
    }

    // The held peak is drawn only when it lies more than 0.004 beyond the level, so it does not
    // merge with the bar's edge.
    if (peakLevel > level + 0.004f)
    {
        g.setColour (headingColour.brighter (0.6f));
        g.fillRect ((float) width * peakLevel - 2.0f, 4.0f, 2.0f, (float) juce::jmax (0, height - 8));
    }

    // The swatch is 5 px wide, or the row's width if that is narrower, and inset 3 px top and
    // bottom.
    const auto swatch = juce::Rectangle<float> (0.0f, 3.0f, (float) juce::jmin (5, width), (float) juce::jmax (0, height - 6));

    if (barDrawn)
    {
        // Three rings surround the swatch, the widest faintest. At level 1 the glow is 0.16,
        // giving alphas of about 0.053, 0.08 and 0.16 at 4.8, 3.2 and 1.6 px out.
        const float glow = 0.16f * level;
        const std::pair<float, float> rings[] = { { 4.8f, glow / 3.0f }, { 3.2f, glow / 2.0f }, { 1.6f, glow } };

        for (auto [grow, alpha] : rings)
        {
            g.setColour (headingColour.withAlpha (alpha));
            g.fillRoundedRectangle (swatch.expanded (grow), 3.0f);
        }
    }

    // The swatch brightens with the level, by up to 0.9 at full level.
    g.setColour (headingColour.brighter (0.9f * level));
    g.fillRoundedRectangle (swatch, 2.0f);

    // The title starts 6 px right of the swatch; countArea takes the right 150 px for the track
    // count.
    auto area = juce::Rectangle<int> (0, 0, width, height).withTrimmedLeft ((int) swatch.getRight() + 6);
    const auto countArea = sliceRight (area, 150);

    g.setFont (AppLookAndFeel::headingFont());
    g.setColour (palette.textPrimary);
    // Stem index 3 named Bass, for example, gives "03  Bass".
    const auto title = stemId.isEmpty() ? juce::String ("Unassigned")
                                        : juce::String (index).paddedLeft ('0', 2) + "  " + displayName;
    g.drawText (title, area, juce::Justification::centredLeft, true);

    g.setFont (AppLookAndFeel::smallFont());
    g.setColour (palette.textSecondary);
    // The count is the number of rows under the heading, which means only the tracks the current
    // filters show: "1 track", "5 tracks".
    g.drawText (describeCount (getNumSubItems()), countArea.withTrimmedRight (6), juce::Justification::centredRight, true);
}

void ReviewPage::StemNode::itemClicked (const juce::MouseEvent& event)
{
    // Only popup clicks act here; plain clicks are left to the tree's own selection handling.
    if (! isPopupClick (event))
        return;

    selectAloneUnlessSelected (*this);
    page.showStemMenu();
}

void ReviewPage::StemNode::itemDoubleClicked (const juce::MouseEvent&)
{
    // A double-click makes the heading the only selection and then auditions it, passing
    // std::nullopt for the optional argument.
    setSelected (true, true);
    page.auditionSelection (std::nullopt);
}

void ReviewPage::StemNode::itemSelectionChanged (bool)
{
    page.selectionChanged();
}

juce::String ReviewPage::StemNode::getTooltip()
{
    if (stemId.isEmpty())
        return "Tracks the engine could not place. Drag them onto a stem.";

    return "Click to select the whole stem, then press Track to hear its tracks summed. Double-click does the same.\n"
           "Right-click for the stem order and for expanding everything at once.";
}

bool ReviewPage::StemNode::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    // The heading accepts a drag only if it carries at least one track id.
    return ! tracksFromDragDescription (details.description).isEmpty();
}

void ReviewPage::StemNode::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    const auto ids = tracksFromDragDescription (details.description);

    // A drop on Unassigned passes the empty stem id.
    if (! ids.isEmpty())
        page.assignTracksTo (ids, stemId);
}

//==============================================================================
ReviewPage::TrackNode::TrackNode (ReviewPage& owner, juce::String id)
    : page (owner), trackId (std::move (id))
{
}

void ReviewPage::TrackNode::paintItem (juce::Graphics& g, int width, int height)
{
    // A row whose track is no longer in the session draws nothing.
    const auto* track = page.trackForRow (trackId);

    if (track == nullptr)
        return;

    const auto& palette = detail::activePalette;

    if (isSelected())
    {
        g.setColour (palette.accent.withAlpha (0.25f));
        g.fillRect (0, 0, width, height);
    }

    auto area = juce::Rectangle<int> (6, 0, juce::jmax (0, width - 12), height);

    const auto confidenceColour = colourForConfidence ((int) track->confidence);
    // The confidence badge takes the left 78 px, inset 4 px top and bottom, and is tinted by
    // colourForConfidence.
    const auto badge = sliceLeft (area, 78).withY (4).withHeight (juce::jmax (0, height - 8)).toFloat();
    g.setColour (confidenceColour.withAlpha (0.22f));
    g.fillRoundedRectangle (badge, 3.0f);
    g.setColour (confidenceColour);
    g.setFont (AppLookAndFeel::tinyFont());
    g.drawText (describe (track->confidence), badge, juce::Justification::centred, true);

    area.removeFromLeft (6);

    // An "L" marks tracks whose assignment source is locked.
    if (track->source == AssignmentSource::locked)
    {
        g.setColour (palette.accent);
        g.setFont (AppLookAndFeel::smallFont());
        g.drawText ("L", sliceLeft (area, 18), juce::Justification::centred, false);
    }

    const bool usable = Session::isUsable (*track);
    // The right part, at most 280 px or half the remaining width, shows the matched keywords for
    // usable tracks and the read error for the rest, whose names turn the bad colour.
    const auto keywordArea = area.removeFromRight (juce::jmin (280, area.getWidth() / 2));

    g.setFont (AppLookAndFeel::bodyFont());
    g.setColour (usable ? palette.textPrimary : palette.bad);
    g.drawText (track->displayFileName(), area, juce::Justification::centredLeft, true);

    g.setFont (AppLookAndFeel::smallFont());
    g.setColour (palette.textSecondary);
    const auto keywords = usable ? track->matchedKeywords.joinIntoString (", ") : track->readError;
    g.drawText (keywords, keywordArea, juce::Justification::centredRight, true);
}

void ReviewPage::TrackNode::itemClicked (const juce::MouseEvent& event)
{
    if (! isPopupClick (event))
        return;

    selectAloneUnlessSelected (*this);
    page.showAssignMenuAtPointer();
}

void ReviewPage::TrackNode::itemDoubleClicked (const juce::MouseEvent&)
{
    // Here the track is looked up through the session's findTrack; nothing happens if it is gone.
    // The audition key "track:" plus the id is what toggleAudition receives.
    if (const auto* track = page.appState.session.findTrack (trackId))
        page.toggleAudition ({ track->file }, track->displayFileName(), "track:" + trackId, std::nullopt);
}

void ReviewPage::TrackNode::itemSelectionChanged (bool)
{
    page.selectionChanged();
}

juce::String ReviewPage::TrackNode::getTooltip()
{
    if (const auto* track = page.trackForRow (trackId))
        return track->file.getFullPathName() + "\n" + track->reason;

    return {};
}

juce::var ReviewPage::TrackNode::getDragSourceDescription()
{
    // Dragging a selected row carries the whole selection, with every selected heading's visible
    // rows included. Dragging an unselected row carries only that row. ids is a copy, so replacing
    // it leaves the cache untouched.
    auto ids = page.getSelectedTrackIds();

    if (! ids.contains (trackId))
        ids = juce::StringArray (trackId);

    return makeTracksDragDescription (ids);
}

} // namespace brenlow::ui
