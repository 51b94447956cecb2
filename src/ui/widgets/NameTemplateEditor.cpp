/*
 * Edits a file-name template as rows of draggable chips. The editor holds the parts (tokens or
 * literal words), the separator and a word vocabulary; the Palette shows every available token,
 * the user's words and a chip for new text, and the Sequence shows the parts in order. A chip
 * starts a drag whose description encodes move or add, an index, a token mark and the text; the
 * Sequence parses it on drop and calls moveItem, insertItem or insertNewText. Each change to the
 * parts ends in rebuildChips or notifyChanged, which recreate every chip, so callers must not
 * touch a chip after calling into the editor. One text field overlays the piece being typed, and
 * clicks elsewhere commit it first.
 */
#include "ui/widgets/NameTemplateEditor.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
// Drag descriptions that do not start with this are refused by the Sequence, so drags from other
// sources are ignored.
const juce::String dragPrefix { "brenlow.namechip:" };

// Left and right padding inside the sequence; the chip rows start this far from each side.
constexpr int sequenceInset = 8;
constexpr int sequenceTop = 6;
// The rightmost 20 pixels of a chip that has a cross count as the cross, a little wider than the
// 16 pixels drawn.
constexpr int crossHotZone = 20;

// Places chips left to right from `origin`, wrapping when a chip would pass
// `right` (a row's first chip never wraps); returns the row count.
template <typename WidthOf>
int flowChips (int count, WidthOf widthOf, int originX, int right,
               const std::function<void (int index, juce::Rectangle<int>)>& place)
{
    // No chips gives 0 rows; Sequence::rowCountAt raises that to 1.
    if (count == 0)
        return 0;

    int x = originX;
    int row = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto width = widthOf (i);
        // A chip wraps only when it is not first on its row, so a chip wider than the room
        // overflows rather than wrapping forever. With origin 8, right 192, two chips of width
        // 100: the second would end past 192 and starts row 1.
        if (x > originX && x + width > right)
        {
            ++row;
            x = originX;
        }
        // place is null when only the row count is wanted.
        if (place)
            place (i, { x, row * NameTemplateEditor::rowPitch, width, NameTemplateEditor::chipHeight });
        x += width + NameTemplateEditor::chipGap;
    }
    // row is the index of the last row used, so the count is one more.
    return row + 1;
}

// "{project}" has its own caption; other tokens lose their braces and have each capital after the
// first letter turned into a space and a lower-case letter: "{trackName}" gives "Track name".
juce::String tokenCaption (const juce::String& token)
{
    if (token == "{project}")
        return "PubCode";

    const auto inner = token.removeCharacters ("{}");
    // A token that was only braces gives an empty caption.
    if (inner.isEmpty())
        return inner;

    juce::String caption = inner.substring (0, 1).toUpperCase();
    for (auto c : inner.substring (1))
    {
        if (c >= 'A' && c <= 'Z')
            caption << ' ' << juce::CharacterFunctions::toLowerCase (c);
        else
            caption << c;
    }
    return caption;
}

// The text with every separator character removed from both ends.
juce::String trimSeparators (const juce::String& text)
{
    const auto& separators = FileNameBuilder::separatorCharacters();
    return text.trimCharactersAtStart (separators).trimCharactersAtEnd (separators);
}
} // namespace

// ---------------------------------------------------------------------------
// Chip

NameTemplateEditor::Chip::Chip (NameTemplateEditor& owner, const juce::String& chipText, bool token, Role chipRole,
                                int chipIndex)
    : text (chipText), isToken (token), role (chipRole), index (chipIndex), editor (owner)
{
    // Each role gets its own tooltip matching what a click or drag does for it in mouseUp.
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    switch (role)
    {
        case Role::namePiece:
            setTooltip (isToken ? "Drag to reorder, or click the cross to remove."
                                : "Click to retype it, drag to reorder, cross to remove.");
            break;
        case Role::paletteToken: setTooltip ("Drag down into the name below."); break;
        case Role::paletteWord: setTooltip ("One of your words. Drag it in, or click the cross to forget it."); break;
        case Role::newText: setTooltip ("Adds a word of your own, ready to type."); break;
    }
}

juce::String NameTemplateEditor::Chip::getDisplayText() const
{
    // The new-text chip is checked first because its text is empty and would otherwise show as
    // "Text".
    if (role == Role::newText)
        return "Text...";
    if (isToken)
        return tokenCaption (text);
    if (text.isEmpty())
        return "Text";
    // Literal words are shown quoted so they are told apart from token captions.
    return "\"" + text + "\"";
}

int NameTemplateEditor::Chip::getPreferredWidth() const
{
    const auto width = (int) std::ceil (AppLookAndFeel::textWidth (AppLookAndFeel::bodyFont(), getDisplayText()));
    // 22 pixels of padding around the text, plus 16 for the cross, the same width paint reserves
    // for it.
    return width + 22 + (hasCross() ? 16 : 0);
}

juce::String NameTemplateEditor::Chip::dragDescription() const
{
    // Format is prefix, "move" or "add", index, "t" or "x", then the text, joined by colons; the
    // text comes last so colons inside it survive parsing in itemDropped. Palette chips carry
    // index -1.
    return dragPrefix + (role == Role::namePiece ? "move" : "add") + ":" + juce::String (index) + ":"
           + (isToken ? "t" : "x") + ":" + text;
}

void NameTemplateEditor::Chip::paint (juce::Graphics& g)
{
    const auto& colours = detail::activePalette;
    const auto body = getLocalBounds().toFloat().reduced (0.5f);
    // Tokens use the accent colour and literal words the good colour, both as a translucent fill
    // and a stronger outline.
    const auto colour = isToken ? colours.accent : colours.good;

    g.setColour (colour.withAlpha (mouseOver ? 0.34f : 0.22f));
    g.fillRoundedRectangle (body, 11.0f);
    g.setColour (colour.withAlpha (0.75f));
    g.drawRoundedRectangle (body, 11.0f, 1.0f);

    // Text is inset 10 pixels on each side; the width is clamped at 0 for very narrow chips.
    auto textArea = juce::Rectangle<int> (10, 0, juce::jmax (0, getWidth() - 20), getHeight());
    if (hasCross())
    {
        // The cross takes at most the text area's width, so on a narrow chip it cannot reach past
        // the left inset.
        const auto crossWidth = juce::jmin (16, textArea.getWidth());
        const auto right = (float) textArea.getRight();
        textArea.removeFromRight (crossWidth);
        const auto cy = (float) getHeight() * 0.5f;
        g.setColour (mouseOverCross ? colours.bad : colours.textSecondary);
        g.drawLine (right - (float) crossWidth + 4.0f, cy - 4.0f, right - 4.0f, cy + 4.0f, 1.4f);
        g.drawLine (right - 4.0f, cy - 4.0f, right - (float) crossWidth + 4.0f, cy + 4.0f, 1.4f);
    }

    g.setColour (colours.textPrimary);
    g.setFont (AppLookAndFeel::bodyFont());
    g.drawText (getDisplayText(), textArea, juce::Justification::centredLeft, true);
}

void NameTemplateEditor::Chip::mouseMove (const juce::MouseEvent& e)
{
    // Only repaints when the cross hover state actually flips.
    const auto overCross = hasCross() && e.x >= getWidth() - crossHotZone;
    if (overCross != mouseOverCross)
    {
        mouseOverCross = overCross;
        repaint();
    }
}

void NameTemplateEditor::Chip::mouseEnter (const juce::MouseEvent& e)
{
    mouseOver = true;
    // Updates the cross hover state at once, so a pointer entering straight onto the cross shows
    // it highlighted.
    mouseMove (e);
    repaint();
}

void NameTemplateEditor::Chip::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    mouseOverCross = false;
    repaint();
}

void NameTemplateEditor::Chip::mouseDown (const juce::MouseEvent& e)
{
    // Chips take no keyboard focus, so a click on one would leave a piece
    // being typed open: it is committed first. That may rebuild the pieces,
    // this chip among them, and then the click has done its work.
    if (editor.textField.isVisible())
    {
        // finishEditingText can rebuild the chips and delete this one; the SafePointer turns null
        // when that happens.
        juce::Component::SafePointer<Chip> safeThis (this);
        editor.finishEditingText (true);
        if (safeThis == nullptr)
            return;
    }

    dragStarted = false;
    // Reset for this gesture; mouseDrag and mouseUp read dragStarted to tell a drag from a click.
    mouseOverCross = hasCross() && e.x >= getWidth() - crossHotZone;
}

void NameTemplateEditor::Chip::mouseDrag (const juce::MouseEvent& e)
{
    // A drag is started once per gesture, and only after the pointer has moved past JUCE's drag
    // threshold.
    if (dragStarted || ! e.mouseWasDraggedSinceMouseDown())
        return;

    dragStarted = true;
    // Without a DragAndDropContainer among the parents no drag starts, but dragStarted stays set
    // so the release is not taken as a click.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (dragDescription(), this, juce::ScaledImage(), false);
}

void NameTemplateEditor::Chip::mouseUp (const juce::MouseEvent& e)
{
    // A release after any drag is not a click.
    if (dragStarted || e.mouseWasDraggedSinceMouseDown())
        return;

    // The editor may rebuild its chips (this one included) in what follows,
    // so nothing of the chip is touched after the call.
    auto& owner = editor;
    // Taken before the switch because every branch may delete this chip.
    const auto overCross = hasCross() && e.x >= getWidth() - crossHotZone;
    switch (role)
    {
        case Role::namePiece:
            // A click on a token's body does nothing; only literal words open for typing.
            if (overCross)
                owner.removeItem (index);
            else if (! isToken)
                owner.beginEditingText (index);
            break;
        // Index -1 is out of range, so insertItem appends at the end.
        case Role::paletteToken: owner.insertItem ({ true, text }, -1); break;
        case Role::paletteWord:
            if (overCross)
                owner.confirmRemoveFromVocabulary (text);
            else
                owner.insertItem ({ false, text }, -1);
            break;
        case Role::newText: owner.insertNewText (-1); break;
    }
}

// ---------------------------------------------------------------------------
// Palette

NameTemplateEditor::Palette::Palette (NameTemplateEditor& owner) : editor (owner) {}

void NameTemplateEditor::Palette::rebuild()
{
    // Clearing destroys the old chips, so any chip that called in must not be used after this.
    chips.clear();
    for (const auto& token : FileNameBuilder::availableTokens())
        chips.push_back (std::make_unique<Chip> (editor, token, true, Chip::Role::paletteToken, -1));
    for (const auto& word : editor.vocabulary)
        chips.push_back (std::make_unique<Chip> (editor, word, false, Chip::Role::paletteWord, -1));
    // The new-text chip is always last in the palette.
    chips.push_back (std::make_unique<Chip> (editor, juce::String(), false, Chip::Role::newText, -1));

    for (auto& chip : chips)
        addAndMakeVisible (*chip);
    // Lays out the fresh chips at the current width.
    resized();
}

void NameTemplateEditor::Palette::mouseDown (const juce::MouseEvent&)
{
    // A click on empty palette space commits the piece being typed, since chips and the palette
    // take no focus.
    editor.finishEditingText (true);
}

int NameTemplateEditor::Palette::rowCountAt (int width) const
{
    // The palette has no inset: rows start at x 0 and may use the full width.
    return flowChips ((int) chips.size(), [this] (int i) { return chips[(size_t) i]->getPreferredWidth(); }, 0, width,
                      nullptr);
}

void NameTemplateEditor::Palette::resized()
{
    flowChips ((int) chips.size(), [this] (int i) { return chips[(size_t) i]->getPreferredWidth(); }, 0, getWidth(),
               [this] (int i, juce::Rectangle<int> area) { chips[(size_t) i]->setBounds (area); });
}

// ---------------------------------------------------------------------------
// Sequence

NameTemplateEditor::Sequence::Sequence (NameTemplateEditor& owner) : editor (owner) {}

void NameTemplateEditor::Sequence::rebuild()
{
    chips.clear();
    // Each chip's index is the position of its part, which is what moveItem and removeItem
    // receive.
    for (size_t i = 0; i < editor.parts.size(); ++i)
    {
        const auto& part = editor.parts[i];
        chips.push_back (std::make_unique<Chip> (editor, part.text, part.isToken, Chip::Role::namePiece, (int) i));
        addAndMakeVisible (*chips.back());
    }
    resized();
    repaint();
}

void NameTemplateEditor::Sequence::mouseDown (const juce::MouseEvent&)
{
    editor.finishEditingText (true);
}

int NameTemplateEditor::Sequence::rowCountAt (int width) const
{
    // The same inset is kept on the right.
    const auto right = width - sequenceInset;
    const auto rows = flowChips ((int) chips.size(), [this, right] (int i) { return editor.pieceWidth (i, right); },
                                 sequenceInset, right, nullptr);
    // At least one row, so an empty sequence keeps room for its placeholder and drop target.
    return juce::jmax (1, rows);
}

void NameTemplateEditor::Sequence::resized()
{
    const auto right = getWidth() - sequenceInset;
    // Uses pieceWidth, so the piece being typed may be wider than its preferred width; rows are
    // moved down by sequenceTop.
    flowChips ((int) chips.size(), [this, right] (int i) { return editor.pieceWidth (i, right); }, sequenceInset, right,
               [this] (int i, juce::Rectangle<int> area) { chips[(size_t) i]->setBounds (area.translated (0, sequenceTop)); });
}

// Returns the first chip whose bottom is below the point and whose centre is right of it, i.e. the
// chip the drop goes before; a point past every such chip gives the end.
int NameTemplateEditor::Sequence::insertionIndexAt (juce::Point<int> point) const
{
    for (size_t i = 0; i < chips.size(); ++i)
    {
        const auto bounds = chips[i]->getBounds();
        if (point.y < bounds.getBottom() && point.x < bounds.getCentreX())
            return (int) i;
    }
    return (int) chips.size();
}

bool NameTemplateEditor::Sequence::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    if (! description.startsWith (dragPrefix))
        return false;
    // Add drags from any palette are accepted; move drags are checked for their origin.
    if (description.substring (dragPrefix.length()).startsWith ("move:"))
    {
        // Pieces move only within their own editor.
        auto* source = details.sourceComponent.get();
        // Sequence chips are direct children of this component, so a chip from another editor's
        // sequence fails this test.
        return source != nullptr && source->getParentComponent() == this;
    }
    return true;
}

void NameTemplateEditor::Sequence::itemDragEnter (const SourceDetails& details)
{
    // Entering behaves like the first move, so the bar shows at once.
    itemDragMove (details);
}

void NameTemplateEditor::Sequence::itemDragMove (const SourceDetails& details)
{
    dragOver = true;
    // Stored only for paint; the drop recomputes it from the drop position.
    insertionIndex = insertionIndexAt (details.localPosition);
    repaint();
}

void NameTemplateEditor::Sequence::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    insertionIndex = -1;
    repaint();
}

void NameTemplateEditor::Sequence::itemDropped (const SourceDetails& details)
{
    // Taken before the drag state is cleared; repaint hides the insertion bar.
    const auto at = insertionIndexAt (details.localPosition);
    dragOver = false;
    insertionIndex = -1;
    repaint();

    // Splits the description on its first three colons: "move:3:x:Mix" gives kind "move", index 3,
    // mark "x", text "Mix". The rest after the third colon is the text whole.
    const auto rest = details.description.toString().substring (dragPrefix.length());
    const auto kind = rest.upToFirstOccurrenceOf (":", false, false);
    const auto afterKind = rest.fromFirstOccurrenceOf (":", false, false);
    const auto index = afterKind.upToFirstOccurrenceOf (":", false, false).getIntValue();
    const auto afterIndex = afterKind.fromFirstOccurrenceOf (":", false, false);
    const auto mark = afterIndex.upToFirstOccurrenceOf (":", false, false);
    const auto text = afterIndex.fromFirstOccurrenceOf (":", false, false);

    // The editor rebuilds the chips, the dragged one among them.
    auto& owner = editor;
    // The palette index is -1 and is unused for adds; only moves read it.
    if (kind == "move")
        owner.moveItem (index, at);
    else if (mark == "x" && text.isEmpty())
        owner.insertNewText (at);
    else
        owner.insertItem ({ mark == "t", text }, at);
}

void NameTemplateEditor::Sequence::paint (juce::Graphics& g)
{
    const auto& colours = detail::activePalette;
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (fieldWell());
    g.fillRoundedRectangle (area, 4.0f);
    // A thicker accent outline marks the sequence as the drop target.
    if (dragOver)
    {
        g.setColour (colours.accent);
        g.drawRoundedRectangle (area, 4.0f, 1.8f);
    }
    else
    {
        g.setColour (colours.outline);
        g.drawRoundedRectangle (area, 4.0f, 1.0f);
    }

    // Placeholder text is drawn only when there are no pieces.
    if (chips.empty())
    {
        g.setColour (placeholderTone());
        g.setFont (AppLookAndFeel::bodyFont());
        g.drawText ("Drag pieces here to build the file name", getLocalBounds(), juce::Justification::centred, true);
    }

    if (dragOver && insertionIndex >= 0)
    {
        int x = sequenceInset;
        int top = 4;
        int bottom = getHeight() - 4;
        if (! chips.empty())
        {
            // Inserting at the end puts the bar just right of the last chip; otherwise just left
            // of the chip it goes before.
            const auto& chip = insertionIndex < (int) chips.size() ? *chips[(size_t) insertionIndex] : *chips.back();
            x = insertionIndex < (int) chips.size() ? chip.getX() - 2 : chip.getRight() + 2;
            // On a row of its own, the bar marks the row the piece goes into.
            top = juce::jmax (4, chip.getY() - 2);
            // Clamped so the bar stays 4 pixels inside the well.
            bottom = juce::jmin (getHeight() - 4, chip.getBottom() + 2);
        }
        g.setColour (colours.accent);
        // A 2-pixel bar centred on x; a negative height is clamped to 0.
        g.fillRect (x - 1, top, 2, juce::jmax (0, bottom - top));
    }
}

// ---------------------------------------------------------------------------
// Editor

NameTemplateEditor::NameTemplateEditor()
{
    // The text field is added last so it sits above the sequence when shown; it stays hidden until
    // a piece is typed.
    addAndMakeVisible (palette);
    addAndMakeVisible (sequence);
    addAndMakeVisible (title);
    addAndMakeVisible (textField);
    textField.setVisible (false);

    title.setFont (AppLookAndFeel::sectionFont());
    title.setBorderSize ({});
    textField.setMultiLine (false);
    textField.setFont (AppLookAndFeel::bodyFont());
    textField.setSelectAllWhenFocused (true);
    // Return and losing focus commit, Escape cancels; a second call after the field hides returns
    // early in finishEditingText.
    textField.onReturnKey = [this] { finishEditingText (true); };
    textField.onEscapeKey = [this] { finishEditingText (false); };
    textField.onFocusLost = [this] { finishEditingText (true); };
    // A long word widens the field instead of scrolling inside the chip.
    textField.onTextChange = [this] { resized(); };

    // The palette is built once here and again only when the vocabulary changes.
    palette.rebuild();
}

NameTemplateEditor::~NameTemplateEditor() = default;

void NameTemplateEditor::setTitle (const juce::String& text)
{
    title.setText (text, juce::dontSendNotification);
}

void NameTemplateEditor::setTemplateString (const juce::String& nameTemplate)
{
    // found starts as the current separator, so it is kept unless splitTemplate writes another one
    // back through the pointer.
    auto found = separator;
    parts = FileNameBuilder::splitTemplate (nameTemplate, &found, separator);
    separator = found;
    rebuildChips();
}

juce::String NameTemplateEditor::getTemplateString() const
{
    // The current separator is used to join, so the string reflects any separator set after the
    // template.
    return FileNameBuilder::joinTemplate (parts, separator);
}

void NameTemplateEditor::setSeparator (const juce::String& newSeparator)
{
    // An unchanged separator skips the rebuild, which would otherwise destroy the chips.
    if (newSeparator == separator)
        return;
    separator = newSeparator;
    rebuildChips();
}

void NameTemplateEditor::setVocabulary (const juce::StringArray& words)
{
    if (words == vocabulary)
        return;
    // Rebuilding the palette can change its row count, so the layout is redone.
    vocabulary = words;
    palette.rebuild();
    resized();
}

void NameTemplateEditor::setPaletteVisible (bool shouldShow)
{
    if (shouldShow == paletteVisible)
        return;
    paletteVisible = shouldShow;
    palette.setVisible (shouldShow);
    resized();
}

int NameTemplateEditor::getPreferredHeight (int width) const
{
    // Widths up to 200 are measured as 200. The 40 is title 22, gap 10 and sequence padding 8,
    // matching resized; 16 is the gap below a palette with rows. Palette 2 rows and sequence 1 row
    // give 16 + 3 rowPitch + 40.
    const auto w = width <= 200 ? 200 : width;
    const auto b = paletteVisible ? palette.rowCountAt (w) : 0;
    const auto c = sequence.rowCountAt (w);
    return (b > 0 ? 16 : 0) + (b + c) * rowPitch + 40;
}

void NameTemplateEditor::resized()
{
    auto area = getLocalBounds();

    if (paletteVisible)
    {
        // The palette gets exactly its row count in height, then a 16-pixel gap.
        palette.setBounds (sliceTop (area, rowPitch * palette.rowCountAt (getWidth())));
        sliceTop (area, 16);
    }
    title.setBounds (sliceTop (area, 22));
    sliceTop (area, 10);
    // The extra 8 covers the sequenceTop offset plus a margin below the last row.
    sequence.setBounds (sliceTop (area, rowPitch * sequence.rowCountAt (getWidth()) + 8));
    // The piece being typed changes width without the sequence changing size.
    sequence.resized();

    // The piece being typed has grown with its text (see pieceWidth): the
    // field covers it and nothing else.
    if (textField.isVisible() && juce::isPositiveAndBelow (editingIndex, (int) sequence.getChips().size()))
    {
        const auto& chip = *sequence.getChips()[(size_t) editingIndex];
        // The chip's area is moved from sequence to editor coordinates and widened 2 pixels each
        // side so the field's border covers the chip edge.
        textField.setBounds (getLocalArea (&sequence, chip.getBounds()).expanded (2, 0));
    }
}

// A piece's width in the sequence. The piece being typed grows with its text,
// but only into the room its row has left after the pieces that follow it on
// that row: the pieces after it move along, none moves to another row while
// typing (the page's layout would not know), and the field covers no other
// piece. Longer text scrolls inside the field.
int NameTemplateEditor::pieceWidth (int index, int right) const
{
    const auto& chips = sequence.getChips();
    const auto preferred = chips[(size_t) index]->getPreferredWidth();

    // Only the piece being typed is widened; all others use their preferred width.
    if (index != editingIndex || ! textField.isVisible())
        return preferred;

    // Lays out every chip at its preferred width to find the row and position of the typed piece
    // without it growing.
    std::vector<juce::Rectangle<int>> places (chips.size());
    flowChips ((int) chips.size(), [&chips] (int i) { return chips[(size_t) i]->getPreferredWidth(); }, sequenceInset,
               right, [&places] (int i, juce::Rectangle<int> area) { places[(size_t) i] = area; });

    const auto& own = places[(size_t) index];
    int followers = 0;

    // Sums the widths and gaps of the pieces after it on the same row; they keep their row and
    // need this room.
    for (auto i = (size_t) index + 1; i < places.size() && places[i].getY() == own.getY(); ++i)
        followers += chipGap + places[i].getWidth();

    const auto typed = (int) std::ceil (AppLookAndFeel::textWidth (textField.getFont(), textField.getText())) + 20;
    // At least the preferred width, at most what the row leaves. With right 400, the piece at x
    // 100 and 120 of followers, the cap is 180: a typed width of 250 gives 180, and a typed 50
    // with preferred 70 gives 70.
    return juce::jmax (preferred, juce::jmin (typed, right - own.getX() - followers));
}

void NameTemplateEditor::rebuildChips()
{
    // A field shown with no piece index has nothing to cover, so it is hidden before the chips are
    // recreated.
    if (textField.isVisible() && editingIndex < 0)
        textField.setVisible (false);
    // Recreates every chip, destroying the old ones, then redoes the layout.
    sequence.rebuild();
    resized();
}

void NameTemplateEditor::notifyChanged()
{
    rebuildChips();
    // Chips are rebuilt before onChange runs, so a listener sees the editor already in its new
    // state.
    if (onChange)
        onChange();
}

void NameTemplateEditor::insertItem (const TemplatePart& part, int index)
{
    // An empty literal is not inserted as is; it opens a new piece for typing instead.
    if (! part.isToken && part.text.trim().isEmpty())
    {
        insertNewText (index);
        return;
    }

    // Any index outside 0..size, including -1, appends at the end.
    const auto at = juce::isPositiveAndNotGreaterThan (index, (int) parts.size()) ? index : (int) parts.size();
    parts.insert (parts.begin() + at, part);
    notifyChanged();
}

void NameTemplateEditor::insertNewText (int index)
{
    const auto at = juce::isPositiveAndNotGreaterThan (index, (int) parts.size()) ? index : (int) parts.size();
    // The empty piece is inserted without onChange; if it is left empty, finishEditingText removes
    // it without notifying either.
    parts.insert (parts.begin() + at, TemplatePart { false, {} });
    // Chips are rebuilt first so the new piece has a chip for the field to cover.
    rebuildChips();
    beginEditingText (at);
}

void NameTemplateEditor::beginEditingText (int index)
{
    // Out-of-range indices and tokens are ignored; only literal words can be typed.
    if (! juce::isPositiveAndBelow (index, (int) parts.size()) || parts[(size_t) index].isToken)
        return;

    editingIndex = index;
    textField.setText (parts[(size_t) index].text, juce::dontSendNotification);
    textField.setVisible (true);
    resized();
    // Brought in front of the chips without taking focus, then focus is taken only when the field
    // is on screen.
    textField.toFront (false);
    if (textField.isShowing())
        textField.grabKeyboardFocus();
    // Everything is selected so typing replaces the old word.
    textField.selectAll();
}

void NameTemplateEditor::finishEditingText (bool commit)
{
    // The field's visibility marks an edit in progress, so repeated calls, such as Return followed
    // by the focus loss it causes, act once.
    if (! textField.isVisible())
        return;

    const auto typed = textField.getText().trim();
    const auto index = editingIndex;
    // Cleared and hidden before anything else, so calls that re-enter from what follows see no
    // edit open.
    editingIndex = -1;
    textField.setVisible (false);

    // A piece that no longer exists or has become a token is left alone; only the chips are
    // refreshed.
    if (! juce::isPositiveAndBelow (index, (int) parts.size()) || parts[(size_t) index].isToken)
    {
        rebuildChips();
        return;
    }

    auto& part = parts[(size_t) index];
    const auto previous = part.text;

    if (commit && typed.isNotEmpty())
    {
        // Text made only of separator characters leaves nothing, and the piece is removed with a
        // change notice.
        const auto word = trimSeparators (typed);
        if (word.isEmpty())
        {
            removeItem (index);
            return;
        }

        part.text = word;
        // A word not already in the vocabulary (compared ignoring case) is reported; the
        // vocabulary itself is changed only through setVocabulary.
        if (! vocabulary.contains (word, true) && onWordAdded)
            onWordAdded (word);
        // A new piece, or one whose text changed, counts as a change; retyping the same word only
        // refreshes the chips.
        if (word != previous || previous.isEmpty())
            notifyChanged();
        else
            rebuildChips();
        return;
    }

    // Escape on a piece that already had text keeps it unchanged.
    if (! commit && previous.isNotEmpty())
    {
        // Escape while retyping a piece keeps the piece as it was.
        rebuildChips();
        return;
    }

    // Reached for an empty commit, or Escape on a new piece: the piece is dropped, with a change
    // notice only if it had text before.
    parts.erase (parts.begin() + index);
    if (previous.isNotEmpty())
        notifyChanged();
    else
        rebuildChips();
}

void NameTemplateEditor::moveItem (int from, int to)
{
    if (! juce::isPositiveAndBelow (from, (int) parts.size()))
        return;

    const auto part = parts[(size_t) from];
    parts.erase (parts.begin() + from);
    // to counts positions before the removal, so it shifts down by one when moving right. Parts A
    // B C D, moving 0 to 3 removes A, to becomes 2, giving B C A D.
    if (from < to)
        --to;
    // Clamped so a target past the end appends.
    to = juce::jlimit (0, (int) parts.size(), to);
    parts.insert (parts.begin() + to, part);
    notifyChanged();
}

void NameTemplateEditor::removeItem (int index)
{
    // Out-of-range indices are ignored without a change notice.
    if (! juce::isPositiveAndBelow (index, (int) parts.size()))
        return;
    parts.erase (parts.begin() + index);
    notifyChanged();
}

void NameTemplateEditor::confirmRemoveFromVocabulary (const juce::String& word)
{
    // The dialog answers later; the weak reference turns null if the editor is deleted before
    // then.
    juce::WeakReference<NameTemplateEditor> weakThis (this);
    dialogs::askBeforeActing (juce::MessageBoxIconType::QuestionIcon, "Forget this word?",
                              "\"" + word + "\" will no longer be offered when you build a file name.\n\n"
                                  "Names that already use it are not affected.",
                              { "Forget the word", "Cancel" }, this,
                              [weakThis, word] (bool yes)
                              {
                                  // Only a yes reaches onWordForgotten; the palette changes when
                                  // the owner passes a new vocabulary.
                                  if (yes && weakThis != nullptr && weakThis->onWordForgotten)
                                      weakThis->onWordForgotten (word);
                              });
}

} // namespace brenlow::ui
