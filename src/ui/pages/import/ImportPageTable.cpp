// The import step's track table: the rows the search leaves, sorted by the
// chosen column and followed by their selection, the envelopes fetched ahead,
// the cells and their tooltips, the columns fitted to their texts, removing
// and clearing tracks, and the assign menu a right-click on a row opens.
#include "ui/pages/import/ImportPage.h"

#include "core/fs/NameText.h"
#include "core/model/Types.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/Palette.h"
#include "ui/pages/AssignMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brenlow::ui
{
namespace
{
// This many envelope requests are made during each rebuild itself; the rest of the queue waits for
// later prefetchSome calls.
constexpr int prefetchesPerRebuild = 64;

const Palette& palette() { return detail::activePalette; }

bool hasClipping (const WaveformEnvelope* envelope)
{
    // More than two clipped samples counts as clipping. A null envelope, not computed yet, counts
    // as not clipped.
    return envelope != nullptr && envelope->clippedSamples > 2;
}

// Negative sizes are clamped to zero, so a column narrower than its 16-pixel inset draws nothing
// instead of passing a negative box.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Justification justification,
               bool ellipsis = true)
{
    g.drawText (text, box.getX(), box.getY(), juce::jmax (0, box.getWidth()), juce::jmax (0, box.getHeight()),
                justification, ellipsis);
}

} // namespace

bool ImportPage::isReadable (const TrackItem& track) const
{
    // A track is readable only when it has no read error and at least one sample.
    return track.readError.isEmpty() && track.info.lengthInSamples >= 1;
}

double ImportPage::lengthOf (const TrackItem& track)
{
    // Gives the length in seconds, for example 441,000 samples at 44,100 Hz give 10 s. When the
    // sample rate is zero or unknown it gives 0.
    return track.info.sampleRate > 0.0 ? (double) track.info.lengthInSamples / track.info.sampleRate : 0.0;
}

// Returns -1 when the list is empty or the search hides nothing; otherwise returns how many rows
// are shown. For example, 3 matches out of 10 give 3, and 10 out of 10 give -1.
int ImportPage::filteredTrackCount() const
{
    const auto& tracks = appState.session.getTracks();
    const auto total = (int) tracks.size();
    auto shown = (int) visibleRowIds.size();

    // Asked between a session change and the rebuild it scheduled: counted
    // afresh.
    if (isUpdatePending())
    {
        const auto filter = searchBox.getText().trim();
        shown = filter.isEmpty() ? total
                                 : (int) std::count_if (tracks.begin(), tracks.end(), [&filter] (const TrackItem& t)
                                                        { return t.displayFileName().containsIgnoreCase (filter); });
    }

    return total == 0 || shown == total ? -1 : shown;
}

void ImportPage::rebuildVisibleRows()
{
    // A pending scheduled rebuild is cancelled, because this call does that work now.
    cancelPendingUpdate();
    const auto filter = searchBox.getText().trim();
    const auto& session = appState.session;
    const auto& tracks = session.getTracks();
    const auto& schema = session.getPreset().schema;

    // The selection follows its tracks, not its row numbers; tracks gone
    // leave it.
    juce::StringArray selectedBefore;
    {
        const auto selection = table.getSelectedRows();
        for (int r = 0; r < selection.getNumRanges(); ++r)
            for (auto row = selection.getRange (r).getStart(); row < selection.getRange (r).getEnd(); ++row)
                if (row >= 0 && row < (int) visibleRowIds.size())
                    selectedBefore.add (visibleRowIds[(size_t) row]);
    }

    std::unordered_map<juce::String, juce::String> cueNames;
    // Cue names are collected only when the table is sorted by the cue column.
    if (sortColumnId == cueColumn)
        for (const auto& cue : session.getGroups())
            cueNames[cue.id] = cue.name;

    // Each row's key is made once per rebuild.
    struct Row
    {
        const TrackItem* track;
        juce::String key;
    };

    std::vector<Row> rows;
    rows.reserve (tracks.size());

    for (const auto& track : tracks)
    {
        if (filter.isNotEmpty() && ! track.displayFileName().containsIgnoreCase (filter))
            continue;

        juce::String key;

        switch (sortColumnId)
        {
            case cueColumn:
                if (const auto found = cueNames.find (track.groupId); found != cueNames.end())
                    key = found->second;
                break;
            case formatColumn: key = track.info.formatName; break;
            // Keys are compared as text, so numbers are left-padded with zeros to a fixed width to
            // sort by value. For example, 9.5 s becomes "000000009.500000" and 12 s becomes
            // "000000012.000000", so 9.5 s sorts first.
            case durationColumn: key = juce::String (lengthOf (track), 6).paddedLeft ('0', 16); break;
            case rateColumn: key = juce::String (track.info.sampleRate, 1).paddedLeft ('0', 12); break;
            case depthColumn: key = juce::String (track.info.bitsPerSample).paddedLeft ('0', 4); break;
            case channelsColumn: key = juce::String (track.info.numChannels).paddedLeft ('0', 4); break;
            case stemColumn:
            {
                const auto* stem = track.stemId.isNotEmpty() ? schema.findById (track.stemId) : nullptr;
                // Unassigned tracks get a key that sorts after stem names when sorting forwards.
                key = stem != nullptr ? stem->displayName : juce::String ("zzz unassigned");
                break;
            }
            case clipColumn:
                // Only what is cached already: sorting must not queue every file.
                key = hasClipping (appState.waveforms.peek (track.file).get()) ? "0 clipped" : "1";
                break;
            case statusColumn: key = toString (track.confidence); break;
            default: key = track.displayFileName(); break;
        }

        rows.push_back ({ &track, std::move (key) });
    }

    if (sortForwards)
        std::stable_sort (rows.begin(), rows.end(),
                          [] (const Row& a, const Row& b) { return a.key.compareIgnoreCase (b.key) < 0; });
    else
        std::stable_sort (rows.begin(), rows.end(),
                          [] (const Row& a, const Row& b) { return b.key.compareIgnoreCase (a.key) < 0; });

    // visibleRowIds and visibleRowTracks are rebuilt in step; the same index refers to the same
    // row in both.
    visibleRowIds.clear();
    visibleRowIds.reserve (rows.size());
    visibleRowTracks.clear();
    visibleRowTracks.reserve (rows.size());
    for (const auto& row : rows)
    {
        visibleRowIds.push_back (row.track->id);
        visibleRowTracks.push_back (row.track);
    }

    // Every readable track's envelope is prepared ahead, the shown rows
    // first, a few at once and the rest at the transport timer's pace.
    prefetchQueue.clear();
    prefetchNext = 0;
    prefetchQueue.reserve (tracks.size());
    for (const auto& row : rows)
        if (isReadable (*row.track))
            prefetchQueue.push_back (row.track->file);
    // Readable tracks hidden by the search are queued after the shown rows, so their envelopes are
    // ready if the search is cleared.
    if (filter.isNotEmpty())
        for (const auto& track : tracks)
            if (isReadable (track) && ! track.displayFileName().containsIgnoreCase (filter))
                prefetchQueue.push_back (track.file);
    prefetchSome (prefetchesPerRebuild);

    // The table learns the new row count before the selection is mapped onto the new rows.
    table.updateContent();

    {
        std::unordered_map<juce::String, int> rowOfId;
        rowOfId.reserve (visibleRowIds.size());
        for (int i = 0; i < (int) visibleRowIds.size(); ++i)
            rowOfId.emplace (visibleRowIds[(size_t) i], i);

        juce::SparseSet<int> selection;
        for (const auto& id : selectedBefore)
            if (const auto found = rowOfId.find (id); found != rowOfId.end())
                selection.addRange ({ found->second, found->second + 1 });

        // The selection is restored without notifying listeners, so the rebuild does not trigger a
        // selection-change action.
        table.setSelectedRows (selection, juce::dontSendNotification);
    }

    table.repaint();
    updateSummary();
}

void ImportPage::prefetchSome (int count)
{
    // Advances through the queue by at most count entries. For example, with 100 files queued, a
    // rebuild requests 0 to 63 and a later call of 64 requests 64 to 99.
    for (; count > 0 && prefetchNext < prefetchQueue.size(); --count)
        appState.waveforms.prefetch (prefetchQueue[prefetchNext++]);

    if (prefetchNext >= prefetchQueue.size())
    {
        // Once every entry has been requested the queue is emptied, so later calls do nothing
        // until the next rebuild.
        prefetchQueue.clear();
        prefetchNext = 0;
    }
}

void ImportPage::handleAsyncUpdate()
{
    // Runs the rebuild that was scheduled after a session change.
    rebuildVisibleRows();
}

juce::StringArray ImportPage::selectedTrackIds() const
{
    juce::StringArray ids;
    const auto selection = table.getSelectedRows();

    for (int r = 0; r < selection.getNumRanges(); ++r)
    {
        const auto range = selection.getRange (r);

        for (int row = range.getStart(); row < range.getEnd(); ++row)
            if (trackForRow (row) != nullptr)
                ids.add (visibleRowIds[(size_t) row]);
    }

    return ids;
}

const TrackItem* ImportPage::trackForRow (int row) const
{
    if (row < 0 || row >= (int) visibleRowIds.size())
        return nullptr;

    const auto& id = visibleRowIds[(size_t) row];
    const auto& tracks = appState.session.getTracks();
    // visibleRowTracks may be shorter than visibleRowIds, or a row may have no remembered track;
    // either case falls back to the search.
    const auto* remembered = row < (int) visibleRowTracks.size() ? visibleRowTracks[(size_t) row] : nullptr;

    // The remembered track when it is still in the list under that id; a
    // search otherwise.
    if (remembered != nullptr && ! tracks.empty())
    {
        const auto first = reinterpret_cast<std::uintptr_t> (tracks.data());
        const auto last = reinterpret_cast<std::uintptr_t> (tracks.data() + tracks.size());
        const auto at = reinterpret_cast<std::uintptr_t> (remembered);

        // The remembered pointer is used only when its address lies within the current track array
        // and the track there still has the row's id. Otherwise the track is found by id, which
        // gives null if the track has gone.
        if (at >= first && at < last && remembered->id == id)
            return remembered;
    }

    return appState.session.findTrack (id);
}

void ImportPage::updateSummary()
{
    const bool hasTracks = ! appState.session.getTracks().empty();
    // The drop hint shows only on an empty list, and the remove and clear buttons work only when
    // there are tracks.
    dropHint.setVisible (! hasTracks);
    setAllEnabled ({ &removeButton, &clearButton }, hasTracks);

    // The cue column is shown only when the session has more than one group.
    const bool showCues = appState.session.getGroups().size() > 1;
    if (table.getHeader().isColumnVisible (cueColumn) != showCues)
        table.getHeader().setColumnVisible (cueColumn, showCues);

    fitNameColumns();
}

int ImportPage::measuredWidth (const juce::String& text)
{
    if (text.isEmpty())
        return 0;

    if (const auto found = textWidths.find (text); found != textWidths.end())
        return found->second;

    // When the cache passes 50,000 texts it is emptied all at once rather than trimmed.
    if (textWidths.size() > 50000)
        textWidths.clear();

    const auto width = (int) std::ceil (AppLookAndFeel::textWidth (AppLookAndFeel::bodyFont(), text));
    textWidths.emplace (text, width);
    return width;
}

// Each column is sized from the widest text over the shown rows, plus 24 pixels of padding. For
// the file column, a widest name under 176 gives 200 + 24 = 224, a width of 300 gives 324, and
// anything over 596 is capped at 620.
void ImportPage::fitNameColumns()
{
    auto& header = table.getHeader();
    int fileWidth = 0, cueWidth = 0, formatWidth = 0, durationWidth = 0, rateWidth = 0, depthWidth = 0;
    int shownRows = 0;
    const bool cueShown = header.isColumnVisible (cueColumn);

    std::unordered_map<juce::String, int> cueWidths;
    if (cueShown)
        for (const auto& cue : appState.session.getGroups())
            cueWidths[cue.id] = measuredWidth (cue.name);

    for (int row = 0; row < (int) visibleRowIds.size(); ++row)
    {
        const auto* track = trackForRow (row);
        if (track == nullptr)
            continue;

        ++shownRows;
        fileWidth = juce::jmax (fileWidth, measuredWidth (track->displayFileName()));
        formatWidth = juce::jmax (formatWidth, measuredWidth (track->info.formatName));
        durationWidth = juce::jmax (durationWidth, measuredWidth (track->info.describeDuration()));
        rateWidth = juce::jmax (rateWidth, measuredWidth (track->info.describeSampleRate()));
        depthWidth = juce::jmax (depthWidth, measuredWidth (track->info.describeDepth()));

        if (cueShown)
        {
            const auto found = cueWidths.find (track->groupId);
            // A track without a known group is measured as "-", which is what paintCell draws for
            // it.
            cueWidth = juce::jmax (cueWidth, found != cueWidths.end() ? found->second : measuredWidth ("-"));
        }
    }

    const auto setWidth = [&header] (int column, int width)
    {
        // A width is set only when it changes, so the header is not updated needlessly.
        if (header.getColumnWidth (column) != width)
            header.setColumnWidth (column, width);
    };

    // With no shown rows, the file and cue columns keep their widths.
    if (shownRows > 0)
    {
        if (fileWidth > 0)
            setWidth (fileColumn, (fileWidth < 176 ? 200 : juce::jmin (fileWidth, 596)) + 24);

        if (cueShown && cueWidth > 0)
            setWidth (cueColumn, (cueWidth < 66 ? 90 : juce::jmin (cueWidth, 296)) + 24);
    }

    // Each of these columns is at least as wide as its title.
    const auto titled = [this] (const juce::String& title, int widest) { return juce::jmax (measuredWidth (title), widest) + 24; };
    setWidth (formatColumn, titled ("Format", formatWidth));
    setWidth (durationColumn, titled ("Duration", durationWidth));
    setWidth (rateColumn, titled ("Rate", rateWidth));
    setWidth (depthColumn, titled ("Depth", depthWidth));

    fitPreviewColumn();
}

// The preview column takes whatever visible width the other shown columns leave, with a minimum of
// 120. For example, a 1000-pixel viewport with 700 used gives 300, and with 950 used gives 120.
void ImportPage::fitPreviewColumn()
{
    auto& header = table.getHeader();
    int others = 0;

    for (int i = 0; i < header.getNumColumns (true); ++i)
    {
        const auto id = header.getColumnIdOfIndex (i, true);
        if (id != previewColumn)
            others += header.getColumnWidth (id);
    }

    const auto available = table.getViewport()->getMaximumVisibleWidth();
    // Before the viewport has a size there is nothing to fit.
    if (available <= 0)
        return;

    const auto width = juce::jmax (120, available - others);
    if (header.getColumnWidth (previewColumn) != width)
        header.setColumnWidth (previewColumn, width);
}

int ImportPage::getNumRows()
{
    return (int) visibleRowIds.size();
}

void ImportPage::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    // Selected rows take the accent colour, and unselected odd rows get a faint stripe.
    if (rowIsSelected)
        g.fillAll (palette().accent.withAlpha (0.25f));
    else if (rowNumber % 2 == 1)
        g.fillAll (palette().raisedBackground.withAlpha (0.35f));
}

void ImportPage::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    const auto* track = trackForRow (rowNumber);
    if (track == nullptr)
        return;

    const bool readable = isReadable (*track);
    const juce::Rectangle<int> box (8, 0, width - 16, height);
    g.setFont (AppLookAndFeel::bodyFont());
    // Unreadable tracks draw their texts in the warning colour.
    g.setColour (readable ? palette().textPrimary : palette().bad);

    const auto& schema = appState.session.getPreset().schema;
    const auto* stem = track->stemId.isNotEmpty() ? schema.findById (track->stemId) : nullptr;

    switch (columnId)
    {
        case fileColumn:
            drawText (g, track->displayFileName(), box, juce::Justification::centredLeft);
            break;

        case previewColumn:
        {
            if (! readable)
            {
                g.setColour (palette().textDisabled);
                g.setFont (AppLookAndFeel::tinyFont());
                drawText (g, "unreadable", box, juce::Justification::centred, false);
                break;
            }

            // Until the envelope is ready this gives null, and "..." is drawn in its place.
            const auto envelope = appState.waveforms.get (track->file);

            // While painting, envelopes for the next eight readable rows are also requested, so
            // scrolling down finds them ready sooner.
            for (int next = rowNumber + 1; next <= rowNumber + 8; ++next)
                if (const auto* ahead = trackForRow (next); ahead != nullptr && isReadable (*ahead))
                    appState.waveforms.prefetch (ahead->file);

            if (envelope != nullptr)
            {
                // The waveform takes the assigned stem's colour, or the unassigned colour when
                // there is no stem.
                const auto colour = stem != nullptr ? juce::Colour (stem->colour) : palette().unassigned;
                WaveformView::drawEnvelope (g, juce::Rectangle<int> (8, 4, width - 16, height - 8).toFloat(), *envelope,
                                            colour, true, 0.0, 1.0, 0.0, 1.0);
            }
            else
            {
                g.setColour (palette().textDisabled);
                g.setFont (AppLookAndFeel::tinyFont());
                drawText (g, "...", box, juce::Justification::centred, false);
            }
            break;
        }

        case cueColumn:
        {
            const auto* cue = appState.session.findGroup (track->groupId);
            g.setColour (palette().textSecondary);
            drawText (g, cue != nullptr ? cue->name : juce::String ("-"), box, juce::Justification::centredLeft);
            break;
        }

        case formatColumn:
            drawText (g, track->info.formatName, box, juce::Justification::centredLeft);
            break;
        case durationColumn:
            drawText (g, track->info.describeDuration(), box, juce::Justification::centredRight);
            break;
        case rateColumn:
            drawText (g, track->info.describeSampleRate(), box, juce::Justification::centredRight);
            break;
        case depthColumn:
            drawText (g, track->info.describeDepth(), box, juce::Justification::centredRight);
            break;
        case channelsColumn:
            drawText (g, track->info.describeChannels(), box, juce::Justification::centredRight);
            break;

        case stemColumn:
            if (stem != nullptr)
            {
                g.setColour (juce::Colour (stem->colour));
                g.fillRoundedRectangle (juce::Rectangle<int> (8, 8, 10, juce::jmax (0, height - 16)).toFloat(), 2.0f);
                g.setColour (palette().textPrimary);
                drawText (g, stem->displayName, { 24, 0, width - 32, height }, juce::Justification::centredLeft);
            }
            else
            {
                g.setColour (palette().textDisabled);
                drawText (g, "-", box, juce::Justification::centredLeft);
            }
            break;

        case clipColumn:
            if (readable && hasClipping (appState.waveforms.get (track->file).get()))
            {
                // The badge is 62 pixels wide and centred within the inset cell.
                const juce::Rectangle<int> badge (8 + (width - 16 - 62) / 2, 6, 62, juce::jmax (0, height - 12));
                g.setColour (palette().bad.withAlpha (0.22f));
                g.fillRoundedRectangle (badge.toFloat(), 3.0f);
                g.setColour (palette().bad);
                g.setFont (AppLookAndFeel::captionFont());
                drawText (g, "Clipped", badge, juce::Justification::centred);
            }
            break;

        case statusColumn:
            // A read error is shown in place of the pill. A track with no error but zero length
            // shows nothing in this column.
            if (track->readError.isNotEmpty())
            {
                g.setColour (palette().bad);
                drawText (g, track->readError, box, juce::Justification::centredLeft);
            }
            else if (readable)
            {
                // The pill is at most 86 pixels wide, and the matched keywords are drawn to its
                // right.
                const auto pillWidth = juce::jmin (width - 16, 86);
                const juce::Rectangle<int> pill (8, 6, juce::jmax (0, pillWidth), juce::jmax (0, height - 12));
                const auto colour = colourForConfidence ((int) track->confidence);
                g.setColour (colour.withAlpha (0.22f));
                g.fillRoundedRectangle (pill.toFloat(), 3.0f);
                g.setColour (colour);
                g.setFont (AppLookAndFeel::captionFont());
                drawText (g, describe (track->confidence), pill, juce::Justification::centred);
                g.setColour (palette().textSecondary);
                g.setFont (AppLookAndFeel::bodyFont());
                drawText (g, track->matchedKeywords.joinIntoString (", "),
                          { pillWidth + 14, 0, width - 16 - pillWidth - 6, height }, juce::Justification::centredLeft);
            }
            break;

        default:
            break;
    }
}

void ImportPage::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // The new order is stored and applied at once, not on the next scheduled rebuild.
    sortColumnId = newSortColumnId;
    sortForwards = isForwards;
    rebuildVisibleRows();
}

juce::String ImportPage::getCellTooltip (int rowNumber, int columnId)
{
    const auto* track = trackForRow (rowNumber);
    if (track == nullptr)
        return {};

    auto fileText = [track]
    {
        // The path comes first, then each warning on its own line.
        juce::StringArray lines { paths::displayPathOf (track->file) };
        lines.addArray (track->warnings);
        return lines.joinIntoString ("\n");
    };

    switch (columnId)
    {
        case fileColumn: return fileText();
        case previewColumn: return fileText() + "\nDouble-click to audition.";
        case cueColumn:
        {
            const auto* cue = appState.session.findGroup (track->groupId);
            return cue != nullptr ? "Cue folder: " + paths::displayPathOf (cue->folder) : juce::String();
        }
        case clipColumn:
        {
            const auto envelope = appState.waveforms.get (track->file);
            // A null envelope has not been computed yet, so clipping is reported as not checked.
            if (envelope == nullptr)
                return "Not checked yet.";
            return hasClipping (envelope.get()) ? "Clipped." : "Not clipped.";
        }
        case stemColumn:
        case statusColumn:
            return track->reason + "\nRight-click to assign this to a stem.";
        default:
            return {};
    }
}

void ImportPage::deleteKeyPressed (int)
{
    removeSelected();
}

void ImportPage::removeSelected()
{
    // Removes the selected tracks by id; the session change then schedules the table's rebuild.
    appState.session.removeTracks (selectedTrackIds());
}

void ImportPage::askToClear()
{
    // With an empty list, no question is asked.
    if (appState.session.getTracks().empty())
        return;

    dialogs::askBeforeActing (juce::MessageBoxIconType::QuestionIcon, "Clear the track list?",
                              "This removes every track from the list. The files on disk are not affected.",
                              { "Clear the list", "Cancel" }, this,
                              [safe = juce::Component::SafePointer<ImportPage> (this)] (bool yes)
                              {
                                  if (safe == nullptr || ! yes)
                                      return;
                                  // Playback stops and the selected file is cleared along with the
                                  // list, so nothing left refers to a removed track.
                                  safe->appState.preview.stop();
                                  safe->appState.session.clearTracks();
                                  safe->setSelectedFile ({}, {});
                                  safe->refreshTransport();
                              });
}

//==============================================================================
// The assign menu

void ImportPage::cellClicked (int rowNumber, int, const juce::MouseEvent& event)
{
    // Only popup-menu clicks act here; ordinary clicks are left to the table.
    if (! event.mods.isPopupMenu())
        return;

    // Right-clicking an unselected row makes it the only selection, while right-clicking inside a
    // selection keeps it, so the menu applies to every selected row.
    if (! table.isRowSelected (rowNumber))
        table.selectRow (rowNumber);

    showAssignMenu (rowNumber, event.getScreenPosition());
}

void ImportPage::showAssignMenu (int, juce::Point<int> screenPosition)
{
    const auto ids = selectedTrackIds();
    if (ids.isEmpty())
        return;

    auto menu = assignMenu::build (appState, ids.size(), true);
    menu.setLookAndFeel (&getLookAndFeel());

    // A 2-by-2 target area around the pointer makes the menu open where the click was.
    dialogs::showMenu (menu,
                       menuIn (*this).withTargetScreenArea ({ screenPosition.x - 1, screenPosition.y - 1, 2, 2 }),
                       [safe = juce::Component::SafePointer<ImportPage> (this), ids] (int result)
                       {
                           // The ids captured when the menu opened are assigned, even if the
                           // selection changed while it was open.
                           if (safe != nullptr)
                               assignMenu::handleResult (result, safe->appState, safe.getComponent(), ids);
                       });
}

} // namespace brenlow::ui
