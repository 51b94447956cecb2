/*
 * Draws a one-line footer of groups, each a small line-drawn mark followed by its text, and turns
 * the group of kind destination into a clickable link. layout() places the groups left to right
 * within the width. paint, hitTest, destinationArea and mouseUp each call it afresh, so every
 * reading follows the current size and groups. hitTest accepts only points inside the destination
 * area, and only while onDestinationClick is set, so hover, the hand cursor and clicks happen only
 * over the link. setGroups repaints only when the list changes, and clears hover if the link has
 * moved away from the pointer.
 */
#include "ui/widgets/FooterSummary.h"

#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// All three are in pixels: the mark column width, the space between groups, and the space between
// a mark and its text.
constexpr int markWidth = 18;
constexpr int groupGap = 26;
constexpr int markTextGap = 7;

// Every glyph is stroked with this one thin, rounded stroke.
const juce::PathStrokeType glyphStroke (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

// Glyph coordinates on a 24 x 24 grid scaled into r.
struct Grid
{
    juce::Rectangle<float> r;
    // Maps grid point (i, j) into r. In an 18 px box, for example, (12, 6) lands 9 px right of and
    // 4.5 px below its corner.
    juce::Point<float> operator() (float i, float j) const
    {
        return { r.getX() + i * r.getWidth() / 24.0f, r.getY() + j * r.getHeight() / 24.0f };
    }
    // This scales by the width alone, which equals the height for the square boxes that paint
    // passes.
    float length (float units) const { return units * r.getWidth() / 24.0f; }
};

void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    juce::Path circle;
    circle.addEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));
    g.strokePath (circle, glyphStroke);
}

void strokeLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    g.strokePath (line, glyphStroke);
}

void drawTracksMark (juce::Graphics& g, const Grid& p)
{
    juce::Path page;
    // The outline runs from the fold point (14, 3) round the page's rounded corners to (19, 8),
    // and closing the path draws the cut corner as a diagonal. The fold path then adds the inner
    // crease, and the last strokes draw a note with its head at (10, 16).
    page.startNewSubPath (p (14, 3));
    page.lineTo (p (7, 3));
    page.quadraticTo (p (5, 3), p (5, 5));
    page.lineTo (p (5, 19));
    page.quadraticTo (p (5, 21), p (7, 21));
    page.lineTo (p (17, 21));
    page.quadraticTo (p (19, 21), p (19, 19));
    page.lineTo (p (19, 8));
    page.closeSubPath();
    g.strokePath (page, glyphStroke);

    juce::Path fold;
    fold.startNewSubPath (p (14, 3));
    fold.lineTo (p (14, 7));
    fold.quadraticTo (p (14, 8), p (15, 8));
    fold.lineTo (p (19, 8));
    g.strokePath (fold, glyphStroke);

    juce::Path note;
    note.startNewSubPath (p (12, 16));
    note.lineTo (p (12, 11));
    note.lineTo (p (14, 12));
    g.strokePath (note, glyphStroke);

    strokeCircle (g, p (10, 16), p.length (1.6f));
}

void drawLevelsMark (juce::Graphics& g, const Grid& p)
{
    // There are three slider rows, each with a knob of radius 2. Each line stops short of its knob
    // so the circle sits in the gap: the first row ends at 12 and restarts at 16 around the knob
    // at 14.
    strokeLine (g, p (4, 6), p (12, 6));
    strokeLine (g, p (16, 6), p (20, 6));
    strokeLine (g, p (4, 12), p (6, 12));
    strokeLine (g, p (10, 12), p (20, 12));
    strokeLine (g, p (4, 18), p (15, 18));
    strokeLine (g, p (19, 18), p (20, 18));
    for (auto centre : { p (14, 6), p (8, 12), p (17, 18) })
        strokeCircle (g, centre, p.length (2.0f));
}

void drawFolderMark (juce::Graphics& g, juce::Rectangle<float> r)
{
    // The folder works in r's own pixel coordinates rather than the grid, with 0.5 and 1.5 px
    // insets. At 42% of the width the raised tab edge steps down 2.5 px to the body's top.
    const auto left = r.getX() + 0.5f, top = r.getY() + 1.5f;
    const auto w = juce::jmax (r.getWidth() - 1.0f, 0.0f);
    const auto right = left + w, bottom = top + juce::jmax (r.getHeight() - 3.0f, 0.0f);
    const auto tab = left + 0.42f * w;

    juce::Path folder;
    folder.startNewSubPath (left, bottom);
    folder.lineTo (left, top + 1.0f);
    folder.quadraticTo (left, top, left + 1.0f, top);
    folder.lineTo (tab - 1.5f, top);
    folder.lineTo (tab + 0.5f, top + 2.5f);
    folder.lineTo (right - 1.0f, top + 2.5f);
    folder.quadraticTo (right, top + 2.5f, right, top + 3.5f);
    folder.lineTo (right, bottom);
    folder.closeSubPath();
    g.strokePath (folder, glyphStroke);
}
} // namespace

FooterSummary::FooterSummary()
{
    setTooltip ("Open the output folder");
}

void FooterSummary::setGroups (std::vector<Group> newGroups)
{
    if (newGroups == groups)
        return;

    groups = std::move (newGroups);
    // If new groups move the link away from a hovering pointer, hover is cleared so the link does
    // not stay highlighted.
    if (hovering && ! destinationArea().contains (getMouseXYRelative()))
        setHovering (false);
    repaint();
}

std::vector<FooterSummary::Placed> FooterSummary::layout() const
{
    std::vector<Placed> placed;
    const auto font = AppLookAndFeel::footerFont();
    const auto bounds = getLocalBounds();

    int free = bounds.getWidth();
    int x = bounds.getX();

    for (size_t i = 0; i < groups.size(); ++i)
    {
        if (i > 0)
        {
            // Each gap shrinks to whatever width is left, so free never goes negative.
            const auto gap = juce::jmin (free, groupGap);
            x += gap;
            free -= gap;
        }
        // A group that cannot have its whole mark and more is dropped, with
        // every group after it.
        if (free <= markWidth)
            break;

        Placed p;
        p.group = (int) i;
        p.markArea = { x, bounds.getY(), markWidth, bounds.getHeight() };
        x += markWidth;
        free -= markWidth;

        // The text gets what is left after its gap, so the last placed text may be clipped to any
        // width down to 0. For example, free 20 becomes 2 after the mark, 0 after the gap, and
        // leaves no text width.
        const auto gap = juce::jmin (free, markTextGap);
        x += gap;
        free -= gap;

        // The measured width is rounded up, then 2 px are added so the full text is not clipped.
        const auto wanted = (int) std::ceil (AppLookAndFeel::textWidth (font, groups[i].text)) + 2;
        const auto textWidth = juce::jmin (free, wanted);
        p.textArea = { x, bounds.getY(), textWidth, bounds.getHeight() };
        x += textWidth;
        free -= textWidth;

        placed.push_back (p);
    }
    return placed;
}

juce::Rectangle<int> FooterSummary::destinationArea() const
{
    for (const auto& p : layout())
    {
        // The first placed group of kind destination defines the link. If it was dropped by
        // layout, the result is an empty rectangle, so nothing hits or hovers.
        if (groups[(size_t) p.group].kind != destination)
            continue;
        if (p.markArea.isEmpty())
            return p.textArea;
        if (p.textArea.isEmpty())
            return p.markArea;
        // The union spans mark, gap and text as one clickable strip.
        return p.markArea.getUnion (p.textArea);
    }
    return {};
}

void FooterSummary::drawMark (juce::Graphics& g, Mark mark, juce::Rectangle<float> r)
{
    switch (mark)
    {
        case tracks: drawTracksMark (g, Grid { r }); break;
        case levels: drawLevelsMark (g, Grid { r }); break;
        case destination: drawFolderMark (g, r); break;
        // Any other kind draws no mark, only its text.
        default: break;
    }
}

void FooterSummary::paint (juce::Graphics& g)
{
    const auto& palette = detail::activePalette;
    g.setFont (AppLookAndFeel::footerFont());

    for (const auto& p : layout())
    {
        const auto& group = groups[(size_t) p.group];
        const bool hoveredLink = hovering && group.kind == destination;

        g.setColour (hoveredLink ? palette.accent.brighter (0.4f) : palette.accent);
        // The mark is drawn in a markWidth square centred in its column, so it does not stretch
        // with the footer's height.
        const auto markBox = juce::Rectangle<float> ((float) markWidth, (float) markWidth).withCentre (p.markArea.toFloat().getCentre());
        drawMark (g, static_cast<Mark> (group.kind), markBox);

        g.setColour (hoveredLink ? palette.textPrimary : palette.textSecondary);
        g.drawText (group.text, p.textArea, juce::Justification::centredLeft, true);
    }
}

bool FooterSummary::hitTest (int x, int y)
{
    // Without a click handler no point hits, and mouse events pass to whatever lies behind.
    return onDestinationClick != nullptr && destinationArea().contains (x, y);
}

void FooterSummary::setHovering (bool shouldHover)
{
    if (hovering == shouldHover)
        return;
    hovering = shouldHover;
    // While hovering, the cursor becomes a pointing hand to show the link.
    setMouseCursor (hovering ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void FooterSummary::mouseEnter (const juce::MouseEvent&)
{
    setHovering (true);
}

void FooterSummary::mouseExit (const juce::MouseEvent&)
{
    setHovering (false);
}

void FooterSummary::mouseUp (const juce::MouseEvent& event)
{
    // mouseWasClicked rules out drags. The position is checked again because the press may be
    // released outside the link, and the handler is tested before it is called.
    if (event.mouseWasClicked() && destinationArea().contains (event.getPosition()) && onDestinationClick)
        onDestinationClick();
}

} // namespace brenlow::ui
