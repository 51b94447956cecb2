// The cleaned-track list: its rows and drawing, clicks, wheel and keys,
// zoom and row height, and the detail envelopes read in the background for
// narrow views.
#include "ui/pages/export/GatedTrackList.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/widgets/WaveformView.h"

#include <algorithm>
#include <cmath>

namespace brenlow::ui
{
namespace
{
constexpr int margin = 12;
// With the 12 px margin above and below, these make the 58 px base height of getPreferredHeight.
constexpr int headerLineHeight = 34;
constexpr int cueHeaderHeight = 30;
// A view change must rest this long before detail envelopes are read, so a burst of wheel steps
// starts one read.
constexpr int settleMilliseconds = 180;
// The narrowest view zooming can reach, as a proportion of the track.
constexpr double minimumViewWidth = 0.0005;
// Slack when testing whether a detail covers the view, so rounding in start and end does not force
// a new read.
constexpr double rangeTolerance = 1e-9;
// Buckets per detail envelope, whatever the view width.
constexpr int detailBuckets = 2400;

juce::Font nameFont() { return juce::Font (13.5f); }

// An inner end before the outer end means sound fades back in. Skipping only lands on such spans.
bool hasFadeIn (const silenceGate::Span& span) { return span.innerEnd < span.outerEnd; }

// Spans, details and the view are all proportions of the track from 0 to 1.
bool covers (const GatedTrackList::Detail& detail, double start, double end)
{
    return start >= detail.start - rangeTolerance && end <= detail.end + rangeTolerance;
}

// Reads the envelope of part of one file and hands it to the list, which
// takes it only while it still shows that file in that row.
class DetailJob : public juce::ThreadPoolJob
{
public:
    // The list is held through a SafePointer, and file, range and row are copied, so the job reads
    // without touching the list.
    DetailJob (GatedTrackList& list, juce::File f, double s, double e, int i)
        : juce::ThreadPoolJob ("detail envelope"), owner (&list), file (std::move (f)), start (s), end (e), index (i)
    {
    }

    JobStatus runJob() override
    {
        juce::String error;
        auto envelope = computeEnvelopeFromFileRange (file, start, end, detailBuckets, error);
        // An empty envelope or a job asked to exit hands nothing back.
        if (envelope.isEmpty() || shouldExit())
            return jobHasFinished;

        // The result is posted to the message thread. There the SafePointer shows whether the list
        // still exists, and takeDetail checks the row still shows this file.
        juce::MessageManager::callAsync ([owner = owner, file = file, start = start, end = end, index = index,
                                          envelope = std::move (envelope)]() mutable {
            auto* list = dynamic_cast<GatedTrackList*> (owner.getComponent());
            if (list == nullptr)
                return;
            list->takeDetail (index, file, start, end, std::move (envelope));
        });
        return jobHasFinished;
    }

private:
    juce::Component::SafePointer<juce::Component> owner;
    juce::File file;
    double start, end;
    int index;
};
} // namespace

GatedTrackList::GatedTrackList()
{
    // Clicks go to the list, not its children. It takes focus for space and the arrow keys and
    // stays hidden until setRows gives it rows.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (true);
    setOpaque (false);
    setVisible (false);
}

GatedTrackList::~GatedTrackList()
{
    // The timer is stopped before the pool is reset, so no fetchDetails starts while the list is
    // destroyed.
    rows.clear();
    collapsedCues.clear();
    settleTimer.stopTimer();
    detailPool.reset();
}

void GatedTrackList::SettleTimer::timerCallback()
{
    // One-shot: the timer stops itself, so each settle reads details once.
    stopTimer();
    list.fetchDetails();
}

void GatedTrackList::setRows (std::vector<Row> newRows)
{
    // Old jobs are cancelled and collapsed cues and details reset, since indices now refer to the
    // new rows. In a narrow view the new rows get details after the settle delay.
    cancelDetailJobs();
    rows = std::move (newRows);
    collapsedCues.clear();
    details.assign (rows.size(), Detail {});
    measureNames();
    setVisible (! rows.empty());
    repaint();
    if (isNarrowView())
        settleLater();
}

void GatedTrackList::measureNames()
{
    const auto font = nameFont();
    int widest = 0;
    for (const auto& row : rows)
        widest = std::max (widest, (int) std::ceil (AppLookAndFeel::textWidth (font, row.fileName)));
    // The column fits the widest name, capped at 446 px, plus 174 px for buttons and amount; names
    // up to 105 px get 280. For example, a widest name of 200 px gives 374, and one of 600 px
    // gives 620.
    nameColumnWidth = widest > 105 ? std::min (widest, 446) + 174 : 280;
}

int GatedTrackList::getPreferredHeight() const
{
    if (rows.empty())
        return 0;

    // Each cue adds a 30 px header wherever the cue name differs from the row above, and rows of a
    // collapsed cue add nothing.
    int height = 58;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (i == 0 || rows[i].cueName != rows[i - 1].cueName)
            height += cueHeaderHeight;
        if (! collapsedCues.contains (rows[i].cueName))
            height += rowHeight;
    }
    return height;
}

std::vector<GatedTrackList::Item> GatedTrackList::layoutItems() const
{
    std::vector<Item> items;
    const auto inner = getLocalBounds().reduced (margin);
    // Items run top-down below the summary line. Near the bottom their heights are clipped to the
    // space left, down to 0, so their y never decreases.
    int y = inner.getY() + std::min (headerLineHeight, inner.getHeight());
    const int bottom = inner.getBottom();

    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (i == 0 || rows[i].cueName != rows[i - 1].cueName)
        {
            const int h = std::min (cueHeaderHeight, bottom - y);
            items.push_back ({ true, (int) i, { inner.getX(), y, inner.getWidth(), std::max (0, h) } });
            y += std::max (0, h);
        }
        if (collapsedCues.contains (rows[i].cueName))
            continue;
        const int h = std::max (0, std::min (rowHeight, bottom - y));
        items.push_back ({ false, (int) i, { inner.getX(), y, inner.getWidth(), h } });
        y += h;
    }
    return items;
}

GatedTrackList::RowParts GatedTrackList::partsOf (juce::Rectangle<int> row) const
{
    RowParts parts;
    const auto band = row.reduced (0, 2);
    const int w = row.getWidth();
    // After a 64 px lead-in for the two buttons, the name gets the column less 164 px, and the
    // amount gets the rest of the column. For example, a 280 px column in a wide row gives nameW
    // 216, name 116 and amount 100.
    const int nameW = std::max (0, std::min (w - 64, nameColumnWidth - 64));
    const int textW = std::max (0, std::min (nameW, nameColumnWidth - 164));

    parts.transport = band.withX (row.getX() + 4).withWidth (std::max (0, std::min (std::max (w, 4), 30) - 4));
    parts.skip = band.withX (row.getX() + 32).withWidth (std::max (0, std::min (std::max (w, 32), 58) - 32));
    parts.name = band.withX (row.getX() + 64).withWidth (textW);
    parts.amount = band.withX (parts.name.getRight()).withWidth (nameW - textW);
    // In a wide row the waveform begins 5 px past the name column, where mouseDown's click area
    // also begins.
    const int waveX = row.getX() + 64 + nameW + 5;
    parts.waveform = band.withX (waveX).withWidth (std::max (0, row.getRight() - waveX));
    return parts;
}

juce::Rectangle<int> GatedTrackList::visibleArea() const
{
    // Intersect with every parent, so a list inside a scrolled viewport
    // knows which of its rows can be seen.
    auto area = getLocalBounds();
    const juce::Component* child = this;
    // Each parent's bounds are mapped into this list's coordinates before intersecting.
    for (auto* parent = getParentComponent(); parent != nullptr; child = parent, parent = parent->getParentComponent())
        area = area.getIntersection (getLocalArea (parent, parent->getLocalBounds()));
    juce::ignoreUnused (child);
    return area;
}

void GatedTrackList::paint (juce::Graphics& g)
{
    if (rows.empty())
        return;

    const auto& p = detail::activePalette;
    const auto inner = getLocalBounds().reduced (margin);
    const auto clip = g.getClipBounds();
    const int headerH = std::min (headerLineHeight, inner.getHeight());
    const juce::Rectangle<int> header (inner.getX(), inner.getY(), inner.getWidth(), headerH);

    if (header.intersects (clip))
    {
        g.setGradientFill (AppLookAndFeel::raisedFill (p.panelBackground, header.toFloat()));
        g.fillRect (header);

        // Rows with at least one run count as touched, giving for example "3 of 8 tracks touched,
        // 12.4 s taken down."
        int touched = 0;
        double takenDown = 0.0;
        for (const auto& row : rows)
        {
            touched += row.runs > 0 ? 1 : 0;
            takenDown += row.secondsTakenDown;
        }
        const auto text = juce::String (touched) + " of " + juce::String ((int) rows.size()) + " tracks touched, "
                          + juce::String (takenDown, 1) + " s taken down. "
                          + "Shaded is what was cleaned, blue its fades. Click one to hear it come back.";
        g.setColour (p.textSecondary);
        g.setFont (AppLookAndFeel::bodyFont());
        g.drawText (text, juce::Rectangle<int> (24, inner.getY(), std::max (0, inner.getWidth() - 201), headerH),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (p.windowBackground);
    g.fillRect (inner.withTrimmedTop (headerH).getIntersection (clip));

    for (const auto& item : layoutItems())
    {
        // Items above the clip are skipped, and the loop stops at the first item below it, since
        // items only go down.
        if (item.bounds.getBottom() <= clip.getY())
            continue;
        if (item.bounds.getY() >= clip.getBottom())
            break;

        if (! item.isHeader)
        {
            paintRow (g, item.bounds, rows[(size_t) item.index], item.index);
            continue;
        }

        const auto& cueName = rows[(size_t) item.index].cueName;
        const bool collapsed = collapsedCues.contains (cueName);
        const auto b = item.bounds;
        // The header is drawn inside its own clip so the title and arrow stay within it.
        juce::Graphics::ScopedSaveState headerClip (g);
        g.reduceClipRegion (b);
        g.setGradientFill (AppLookAndFeel::raisedFill (p.raisedBackground, b.toFloat()));
        g.fillRect (b);
        g.setColour (p.subtleOutline);
        g.fillRect (b.getX(), b.getY(), b.getWidth(), 1);
        g.fillRect (b.getX(), b.getBottom() - 1, b.getWidth(), 1);
        g.setColour (p.textSecondary);
        drawArrow (g, juce::Rectangle<float> ((float) b.getX() + 5.0f, (float) b.getY() + 8.0f, 12.0f, 12.0f), collapsed);

        auto title = cueName;
        // A collapsed cue shows how many rows carry its name.
        if (collapsed)
        {
            int count = 0;
            for (const auto& row : rows)
                count += row.cueName == cueName ? 1 : 0;
            title << "   (" << count << " tracks)";
        }
        g.setColour (p.textPrimary);
        g.setFont (juce::Font (14.0f, juce::Font::bold));
        g.drawText (title, juce::Rectangle<int> (b.getX() + 22, b.getY(), std::max (0, b.getWidth() - 22), 29),
                    juce::Justification::centredLeft, true);
    }
}

void GatedTrackList::paintRow (juce::Graphics& g, juce::Rectangle<int> bounds, const Row& row, int index)
{
    const auto& p = detail::activePalette;

    // Paths are rasterised over the clip's height, so keep the clip to the row.
    juce::Graphics::ScopedSaveState rowClip (g);
    g.reduceClipRegion (bounds);

    // Odd rows get a faint band so neighbouring rows can be told apart.
    if (index % 2 == 1)
    {
        g.setColour (p.raisedBackground.withAlpha (0.32f));
        g.fillRect (bounds);
    }

    const auto parts = partsOf (bounds);
    const bool playing = isRowPlaying ? isRowPlaying (index) : false;
    drawTransport (g, parts.transport.toFloat(), playing, playing);
    drawSkip (g, parts.skip.toFloat(), ! row.spans.empty());

    g.setFont (nameFont());
    g.setColour (row.runs > 0 ? p.textPrimary : p.textSecondary);
    g.drawText (row.fileName, parts.name, juce::Justification::centredLeft, false);

    // The amount reads "all of it" for a wholly cleaned track, seconds with one decimal when
    // anything was cleaned, and "-" for an untouched track.
    const auto amount = row.wholeTrack ? juce::String ("all of it")
                        : row.runs != 0 ? juce::String (row.secondsTakenDown, 1) + " s"
                                        : juce::String ("-");
    g.setFont (juce::Font (11.0f));
    g.setColour (p.textSecondary);
    g.drawText (amount, parts.amount, juce::Justification::centredRight, true);

    const auto wave = parts.waveform;
    if (wave.isEmpty())
        return;

    g.setColour (screenBackground());
    g.fillRect (wave);

    // The detail envelope is used only when it covers the whole view. Otherwise the whole-track
    // envelope, spanning 0 to 1, is drawn zoomed: coarser but always there.
    const Detail* detail = (size_t) index < details.size() ? &details[(size_t) index] : nullptr;
    if (detail != nullptr && ! detail->envelope.isEmpty() && covers (*detail, viewStart, viewEnd))
        WaveformView::drawEnvelope (g, wave.toFloat(), detail->envelope, p.stem, false, detail->start, detail->end,
                                    viewStart, viewEnd);
    else
        WaveformView::drawEnvelope (g, wave.toFloat(), row.envelope, p.stem, false, 0.0, 1.0, viewStart, viewEnd);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (wave);
    const double width = viewEnd - viewStart;
    // Example: with view 0.2 to 0.4 on a 400 px box, proportion 0.3 lands 200 px from the box's
    // left.
    const auto xOf = [&] (double proportion) {
        return (float) wave.getX() + (float) ((proportion - viewStart) / width * wave.getWidth());
    };
    const auto top = (float) wave.getY();
    const auto height = (float) wave.getHeight();
    const auto fade = juce::Colour (fadeColour);

    const auto markFade = [&] (double from, double to) {
        const auto x1 = xOf (from);
        const auto x2 = xOf (to);
        // Fades narrower than a pixel are not drawn. A fade gets a translucent band with solid
        // one-pixel edges.
        if (x2 - x1 < 1.0f)
            return;
        g.setColour (fade.withAlpha (0.42f));
        g.fillRect (juce::Rectangle<float> (x1, top, x2 - x1, height));
        g.setColour (fade.withAlpha (0.95f));
        g.fillRect (juce::Rectangle<float> (x1, top, 1.0f, height));
        g.fillRect (juce::Rectangle<float> (x2 - 1.0f, top, 1.0f, height));
    };

    for (const auto& span : row.spans)
    {
        // The cleaned span is shaded from outer start to outer end, and the stretches between the
        // outer and inner edges are marked as fades.
        if (span.outerEnd < viewStart || span.outerStart > viewEnd)
            continue;
        const auto x1 = xOf (span.outerStart);
        g.setColour (juce::Colour (cleanedColour).withAlpha (0.16f));
        g.fillRect (juce::Rectangle<float> (x1, top, std::max (0.0f, xOf (span.outerEnd) - x1), height));
        if (span.innerStart > span.outerStart)
            markFade (span.outerStart, span.innerStart);
        if (span.outerEnd > span.innerEnd)
            markFade (span.innerEnd, span.outerEnd);
    }

    // A negative playhead means the row is not playing.
    const double playhead = rowPlayhead ? rowPlayhead (index) : -1.0;
    if (playhead >= 0.0 && playhead >= viewStart && playhead <= viewEnd)
    {
        g.setColour (p.playhead);
        g.fillRect (juce::Rectangle<float> (xOf (playhead), top, 1.6f, height));
    }
}

void GatedTrackList::drawArrow (juce::Graphics& g, juce::Rectangle<float> area, bool collapsed) const
{
    // Collapsed points right, expanded points down.
    const auto r = area.reduced (1.0f);
    juce::Path arrow;
    if (collapsed)
        arrow.addTriangle (r.getX(), r.getY(), r.getRight(), r.getCentreY(), r.getX(), r.getBottom());
    else
        arrow.addTriangle (r.getX(), r.getY(), r.getRight(), r.getY(), r.getCentreX(), r.getBottom());
    g.fillPath (arrow);
}

namespace
{
// Draws the rounded square behind a button, the largest square centred in the area, and returns it
// so the glyph can be sized from it.
juce::Rectangle<float> glyphBox (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& p = detail::activePalette;
    const auto side = std::min (area.getWidth(), area.getHeight());
    const auto box = juce::Rectangle<float> (side, side).withCentre (area.getCentre()).reduced (1.5f);
    g.setColour (p.controlBackground);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (p.outline);
    g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 1.0f);
    return box;
}
} // namespace

void GatedTrackList::drawTransport (juce::Graphics& g, juce::Rectangle<float> area, bool playing, bool accent) const
{
    if (area.isEmpty())
        return;
    const auto box = glyphBox (g, area);
    // A playing row shows a filled square, otherwise a play triangle.
    const auto glyph = box.reduced (0.26f * box.getWidth());
    g.setColour (accent ? detail::activePalette.accent : detail::activePalette.textPrimary);
    if (playing)
    {
        g.fillRect (glyph);
        return;
    }
    juce::Path triangle;
    triangle.addTriangle (glyph.getX(), glyph.getY(), glyph.getRight(), glyph.getCentreY(), glyph.getX(),
                          glyph.getBottom());
    g.fillPath (triangle);
}

void GatedTrackList::drawSkip (juce::Graphics& g, juce::Rectangle<float> area, bool enabled) const
{
    if (area.isEmpty())
        return;
    const auto box = glyphBox (g, area);
    const auto glyph = box.reduced (0.28f * box.getWidth());
    // The skip button dims when the row has no spans.
    g.setColour (enabled ? detail::activePalette.textPrimary : detail::activePalette.textDisabled);
    const auto triangleW = glyph.getWidth() * 0.78f;
    juce::Path triangle;
    triangle.addTriangle (glyph.getX(), glyph.getY(), glyph.getX() + triangleW, glyph.getCentreY(), glyph.getX(),
                          glyph.getBottom());
    g.fillPath (triangle);
    const auto barW = glyph.getWidth() * 0.132f;
    g.fillRect (juce::Rectangle<float> (glyph.getRight() - barW, glyph.getY(), barW, glyph.getHeight()));
}

double GatedTrackList::startSecondOf (const Row& row)
{
    if (! row.spans.empty() && row.spans.front().outerStart <= 0.0001)
        return row.spans.front().innerEnd * row.durationSeconds;
    return 0.0;
}

void GatedTrackList::mouseDown (const juce::MouseEvent& e)
{
    // Focus is taken first so the keys work after any click on the list.
    grabKeyboardFocus();
    const auto pos = e.getPosition();

    for (const auto& item : layoutItems())
    {
        if (! item.bounds.contains (pos))
            continue;

        if (item.isHeader)
        {
            // A header click toggles its cue. onLayoutChanged lets the owner resize the list, and
            // details are read again since other rows come into view.
            const auto& cueName = rows[(size_t) item.index].cueName;
            if (collapsedCues.contains (cueName))
                collapsedCues.removeString (cueName);
            else
                collapsedCues.add (cueName);
            if (onLayoutChanged)
                onLayoutChanged();
            repaint();
            settleLater();
            return;
        }

        const auto& row = rows[(size_t) item.index];
        const auto parts = partsOf (item.bounds);
        if (parts.transport.contains (pos))
        {
            if (onToggleRow)
                onToggleRow (item.index, startSecondOf (row));
            repaint();
            return;
        }
        if (parts.skip.contains (pos))
        {
            // Jumps to the first span with a fade-in that returns after the playhead, or to the
            // first such span when the row is not playing. The 0.000001 margin keeps it from
            // choosing the span it just jumped to.
            const double t = rowPlayhead ? rowPlayhead (item.index) : -1.0;
            for (const auto& span : row.spans)
            {
                if (hasFadeIn (span) && (t < 0.0 || span.innerEnd > t + 0.000001))
                {
                    if (onPlayRowAt)
                    {
                        onPlayRowAt (item.index, span.innerEnd * row.durationSeconds);
                        repaint();
                    }
                    break;
                }
            }
            return;
        }

        const juce::Rectangle<int> clickArea (item.bounds.getX() + nameColumnWidth + 5, item.bounds.getY(),
                                              std::max (0, item.bounds.getWidth() - nameColumnWidth - 5),
                                              item.bounds.getHeight());
        if (clickArea.contains (pos) && onPlayRowAt)
        {
            // A click maps to a proportion of the view, and a click inside a cleaned span plays
            // from where that span ends. For example, view 0 to 1, a 500 px area and a click at
            // 250 px give 0.5, which is 60 s on a 120 s track.
            const double areaW = clickArea.getWidth() < 2 ? 1.0 : (double) clickArea.getWidth();
            const double at = viewStart + (pos.x - clickArea.getX()) * (viewEnd - viewStart) / areaW;
            double second = at * row.durationSeconds;
            for (const auto& span : row.spans)
                if (span.outerStart <= at && at <= span.outerEnd)
                {
                    second = span.innerEnd * row.durationSeconds;
                    break;
                }
            onPlayRowAt (item.index, second);
            repaint();
        }
        return;
    }
}

void GatedTrackList::mouseDoubleClick (const juce::MouseEvent&)
{
    showWholeTake();
}

void GatedTrackList::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto inner = getLocalBounds().reduced (margin);
    // The zone is the waveform column below the summary line, 12 + 34 = 46 px from the top. A
    // wheel outside it, or one with no vertical movement, goes to the base class so an enclosing
    // viewport can scroll.
    const juce::Rectangle<int> zone (nameColumnWidth + 17, 46, std::max (0, inner.getWidth() - nameColumnWidth - 5),
                                     std::max (0, 12 + std::max (34, inner.getHeight()) - 46));
    if (! zone.contains (e.getPosition()) || wheel.deltaY == 0.0f)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    // Wheel up narrows the view by 10% and wheel down widens it by the inverse, keeping the
    // proportion under the pointer in place. For example, view 0 to 1 with the pointer in the
    // middle and wheel up gives width 0.9 and anchor 0.5, so the view becomes 0.05 to 0.95.
    const double factor = wheel.deltaY > 0.0f ? 0.9 : 1.0 / 0.9;
    const double oldWidth = viewEnd - viewStart;
    const double newWidth = juce::jlimit (minimumViewWidth, 1.0, oldWidth * factor);
    const double zoneW = zone.getWidth() < 2 ? 1.0 : (double) zone.getWidth();
    const double r = juce::jlimit (0.0, 1.0, (e.position.x - zone.getX()) / zoneW);
    const double anchor = viewStart + r * oldWidth;
    setView (anchor - newWidth / oldWidth * (anchor - viewStart), newWidth);
}

bool GatedTrackList::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Keys with any modifier are left for shortcuts elsewhere.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        if (onToggleAudition)
            onToggleAudition();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::leftKey || key.getKeyCode() == juce::KeyPress::rightKey)
    {
        if (! isRowPlaying)
            return false;
        // Arrows act on the first row reported as playing; with none playing the key is not taken.
        for (size_t i = 0; i < rows.size(); ++i)
            if (isRowPlaying ((int) i))
                return skipWithin (rows[i], key.getKeyCode() == juce::KeyPress::rightKey);
    }
    return false;
}

bool GatedTrackList::skipWithin (const Row& row, bool forward)
{
    // The index comes from the row's address, so only an element of rows can play; any other row
    // makes inList false.
    const int index = (int) (&row - rows.data());
    const bool inList = index >= 0 && (size_t) index < rows.size();
    const double t = (rowPlayhead && inList) ? rowPlayhead (index) : -1.0;
    // Without a playhead, forward starts before the first span and backward after the last.
    double b = t >= 0.0 ? t : (forward ? -1.0 : 1.0);

    const silenceGate::Span* target = nullptr;
    if (forward)
    {
        for (const auto& span : row.spans)
            if (hasFadeIn (span) && span.innerEnd > b + 0.000001)
            {
                target = &span;
                break;
            }
    }
    else
    {
        if (row.spans.empty())
            return false;
        // Going back moves the reference one second earlier, as 1 / duration in proportion, so a
        // press just after a return goes to the span before it. The last span returning before
        // that point wins.
        if (row.durationSeconds > 0.0)
            b -= 1.0 / row.durationSeconds;
        for (const auto& span : row.spans)
            if (hasFadeIn (span) && span.innerEnd < b)
                target = &span;
    }

    if (target == nullptr || ! onPlayRowAt || ! inList)
        return false;
    onPlayRowAt (index, target->innerEnd * row.durationSeconds);
    repaint();
    return true;
}

bool GatedTrackList::playFirstRow()
{
    if (! onToggleRow)
        return false;
    // Plays the first row not hidden in a collapsed cue.
    for (size_t i = 0; i < rows.size(); ++i)
        if (! collapsedCues.contains (rows[i].cueName))
        {
            onToggleRow ((int) i, startSecondOf (rows[i]));
            return true;
        }
    return false;
}

void GatedTrackList::setView (double start, double width)
{
    // The start is clamped so the view stays within 0 to 1 at the given width. For example, start
    // 0.9 with width 0.3 becomes 0.7.
    viewStart = juce::jlimit (0.0, 1.0 - width, start);
    viewEnd = viewStart + width;
    repaint();
    settleLater();
}

void GatedTrackList::zoomIn()
{
    // Zooms about the centre, keeping 60% of the width, within minimumViewWidth and 1.
    const double width = juce::jlimit (minimumViewWidth, 1.0, (viewEnd - viewStart) * 0.6);
    setView ((viewStart + viewEnd) * 0.5 - width * 0.5, width);
}

void GatedTrackList::zoomOut()
{
    // Zooming out divides the width by 0.6, undoing one zoomIn step.
    const double width = juce::jlimit (minimumViewWidth, 1.0, (viewEnd - viewStart) * 1.6666666666666667);
    setView ((viewStart + viewEnd) * 0.5 - width * 0.5, width);
}

void GatedTrackList::showWholeTake()
{
    viewStart = 0.0;
    viewEnd = 1.0;
    repaint();
    settleLater();
}

void GatedTrackList::makeTaller()
{
    // Rows grow by 16 px. Clamping first keeps the result between 26 and 220, and a row already at
    // 220 stays, with nothing laid out again.
    const int height = juce::jlimit (10, 204, rowHeight) + 16;
    if (height == rowHeight)
        return;
    rowHeight = height;
    if (onLayoutChanged)
        onLayoutChanged();
    repaint();
}

void GatedTrackList::makeShorter()
{
    // Rows shrink by 16 px within the same 26 to 220 range as makeTaller.
    const int height = juce::jlimit (42, 236, rowHeight) - 16;
    if (height == rowHeight)
        return;
    rowHeight = height;
    if (onLayoutChanged)
        onLayoutChanged();
    repaint();
}

void GatedTrackList::settleLater()
{
    // Restarting the timer pushes the read back, so only the last of a run of changes reaches
    // fetchDetails.
    settleTimer.startTimer (settleMilliseconds);
}

bool GatedTrackList::isNarrowView() const noexcept
{
    // Details are read only when a quarter of the track or less is in view.
    return viewEnd - viewStart <= 0.25;
}

void GatedTrackList::cancelDetailJobs()
{
    // Never waits: a read already under way finishes on its own thread and
    // its result is dropped unless the row still shows the same file.
    if (detailPool != nullptr)
        detailPool->removeAllJobs (true, 0);
}

void GatedTrackList::fetchDetails()
{
    if (rows.empty())
        return;

    // The pool is made on first use with one thread, so reads run one after another.
    if (detailPool == nullptr)
        detailPool = std::make_unique<juce::ThreadPool> (1);

    cancelDetailJobs();

    const double width = viewEnd - viewStart;
    // Outside a narrow view all details are dropped and the whole-track envelope is used again.
    if (! isNarrowView())
    {
        for (auto& d : details)
            d = Detail {};
        repaint();
        return;
    }

    details.resize (rows.size());
    const auto visible = visibleArea();
    // Only rows that can be seen now and whose files exist get a job.
    for (const auto& item : layoutItems())
    {
        if (item.isHeader || ! item.bounds.intersects (visible))
            continue;
        const auto i = (size_t) item.index;
        if (! rows[i].file.existsAsFile())
            continue;
        const auto& d = details[i];
        // A covering detail is kept unless it is more than 1.6 times the view's width. For
        // example, a detail of 0.1 to 0.3 after zooming to 0.15 to 0.25 is read again.
        if (! d.envelope.isEmpty() && covers (d, viewStart, viewEnd) && d.end - d.start <= 1.6 * width)
            continue;
        // The pool takes ownership of the job and deletes it when done.
        detailPool->addJob (new DetailJob (*this, rows[i].file, viewStart, viewEnd, item.index), true);
    }
}

void GatedTrackList::takeDetail (int index, const juce::File& file, double start, double end, WaveformEnvelope envelope)
{
    // Results for a row that no longer exists or now shows another file are dropped, as after
    // setRows ran during a read.
    if (index < 0 || (size_t) index >= details.size() || (size_t) index >= rows.size() || rows[(size_t) index].file != file)
        return;
    details[(size_t) index] = Detail { start, end, std::move (envelope) };
    repaint();
}

void GatedTrackList::viewScrolled()
{
    // Scrolling changes which rows are visible, so a narrow view reads their details after the
    // settle delay.
    if (! rows.empty() && isNarrowView())
        settleLater();
}

} // namespace brenlow::ui
