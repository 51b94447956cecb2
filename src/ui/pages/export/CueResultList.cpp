// The cue table of the export step's "Report" section: its columns and
// drawing, the tick, name and cut edits, and the cut's menu.
#include "ui/pages/export/CueResultList.h"

#include "core/render/RenderReport.h"
#include "core/model/Types.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/Palette.h"
#include "ui/TypedNumber.h"

#include <algorithm>

namespace brenlow::ui
{
namespace
{
// The hint or message line above the table is drawn in at most the top 20 px; the header strip
// starts at 28.
constexpr int headerTop = 28;
constexpr int rowHeight = 34;

// Shown on the first line whenever no error message is set.
const char* const hintText = "Untick a cue to leave it out. Double-click its name to rename it, or click the silence "
                             "figure on the right to cut the start off every file it writes.";
const char* const badCutText = "The cut is a number of seconds, and cannot be negative.";
const char* const badNameText = "That name cannot be used: a cue name becomes part of a file name, so it cannot be "
                                "empty or contain / or \\.";

// An excluded cue is drawn at 40% of each colour's alpha.
juce::Colour dimmed (juce::Colour colour, bool included)
{
    return included ? colour : colour.withMultipliedAlpha (0.4f);
}

juce::String twoDecimals (double value) { return juce::String (value, 2); }
} // namespace

// The table stays hidden until it has entries. One editor serves both the name and the cut: Return
// and loss of focus commit, and Escape discards. The key listener lets Tab move the edit between
// rows.
CueResultList::CueResultList()
{
    setVisible (false);
    addChildComponent (editor);
    editor.setSelectAllWhenFocused (true);
    editor.addKeyListener (this);
    editor.onReturnKey = [this] { finishEdit (true); };
    editor.onEscapeKey = [this] { finishEdit (false); };
    editor.onFocusLost = [this] { finishEdit (true); };
}

CueResultList::~CueResultList()
{
    editor.removeKeyListener (this);
}

// Fixed positions clamped to the width. At width 600 the columns give tick 14, name 32..242, c1
// 248, cut 256..384 and c2 392. At width 100 the cut width becomes 0 and c1 and c2 both sit at
// 100.
CueResultList::Columns CueResultList::columns() const
{
    const int w = getWidth();
    Columns c {};
    c.tickWidth = std::max (0, std::min (w, 22) - 8);
    c.nameX = std::min (w, 32);
    c.nameWidth = std::max (0, std::min (w - c.nameX, 210));
    c.c1 = std::min (w, 248);
    c.cutX = c.c1 + 8;
    c.cutWidth = std::max (0, std::min (w - c.c1, 144) - 16);
    c.c2 = std::min (w, 392);
    return c;
}

// Any open edit is dropped without committing, because its row may not exist in the new list. The
// hover state and the message are cleared as well.
void CueResultList::setEntries (std::vector<Entry> newEntries)
{
    finishEdit (false);
    entries = std::move (newEntries);
    setVisible (! entries.empty());
    hoveredNameRow = -1;
    message.clear();
    repaint();
}

// The row is the whole number of rowHeight steps below the first row's top, so a point 40 px below
// it falls in row 1. Rows with an empty cueId count as no row and cannot be clicked or edited.
int CueResultList::rowAt (juce::Point<int> pos) const
{
    if (pos.y < rowTop (0))
        return -1;
    const int row = (pos.y - rowTop (0)) / rowHeight;
    if (row < 0 || (size_t) row >= entries.size() || entries[(size_t) row].cueId.isEmpty())
        return -1;
    return row;
}

// The tick zone also needs the point to lie 2 to 32 px into the row. The name and cut zones test x
// only, and the tick is checked first.
CueResultList::Zone CueResultList::zoneAt (juce::Point<int> pos, int row) const
{
    if (row < 0)
        return Zone::none;
    const auto c = columns();
    const int y0 = rowTop (row);
    if (pos.x > 0 && pos.x < c.tickWidth + 7 && pos.y >= y0 + 2 && pos.y < y0 + 32)
        return Zone::tick;
    if (pos.x >= c.nameX && pos.x < c.nameX + c.nameWidth)
        return Zone::name;
    if (pos.x >= c.cutX && pos.x < c.cutX + c.cutWidth)
        return Zone::cut;
    return Zone::other;
}

juce::String CueResultList::getTooltip()
{
    return "Untick a cue and it stays in the session, named and assigned, but is not written this time.\n\n"
           "Click a name to type a new one - the name is the {cue} token in every file the cue writes.\n\n"
           "The figure on the right is the silence the analysis found at the start of the cue. Click it to choose "
           "how much of that to cut - all of it, all but a tenth of a second, an amount you type, or the same for "
           "every cue at once.\n\n"
           "Whatever you choose is applied to the stems, the full mix and every alternative mix alike, at a zero "
           "crossing and with a short fade, so the delivery still adds up.";
}

// Draws the hint or message, then the header with its dividers, then one row per entry: stripe,
// tick, status bar, name, cut face and measured values.
void CueResultList::paint (juce::Graphics& g)
{
    const auto& p = detail::activePalette;
    const int w = getWidth();
    const auto c = columns();

    g.setFont (AppLookAndFeel::captionFont());
    g.setColour (message.isNotEmpty() ? p.bad : p.textSecondary);
    g.drawText (message.isNotEmpty() ? message : juce::String (hintText), 0, 0, w, std::min (getHeight(), 20),
                juce::Justification::centredLeft, true);

    const juce::Rectangle<int> header (0, headerTop, w, 28);
    g.setGradientFill (AppLookAndFeel::raisedFill (p.raisedBackground, header.toFloat()));
    g.fillRect (header);

    // The value columns after the cut column: header, width.
    struct ValueColumn
    {
        const char* title;
        int width;
    };
    // The value columns are laid out from c2, each clipped to the width that is left and inset by
    // 8 px on each side. At width 600: Duration spans 392..472, Peak 472..562, Gain keeps only 38
    // px and the last two get 0.
    static constexpr ValueColumn valueColumns[] = {
        { "Duration", 80 }, { "Peak", 90 }, { "Gain", 90 }, { "Assigned stems", 120 }, { "Empty stems", 110 }
    };
    int valueX[5] {};
    int valueW[5] {};
    {
        int x = c.c2;
        for (int i = 0; i < 5; ++i)
        {
            const int width = std::min (std::max (0, w - x), valueColumns[i].width);
            valueX[i] = x + 8;
            valueW[i] = std::max (0, width - 16);
            x += width;
        }
    }

    g.setFont (AppLookAndFeel::tableHeaderFont());
    g.setColour (p.textSecondary);
    g.drawText ("Cue", c.nameX, headerTop, c.nameWidth, 28, juce::Justification::centredLeft, true);
    g.drawText ("Leading silence", c.cutX, headerTop, c.cutWidth, 28, juce::Justification::centredLeft, true);
    // Headers squeeze a little rather than lose their last letters.
    for (int i = 0; i < 5; ++i)
        g.drawFittedText (valueColumns[i].title, valueX[i], headerTop, valueW[i], 28,
                          juce::Justification::centredLeft, 1, 0.8f);

    AppLookAndFeel::drawColumnDivider (g, c.c1, headerTop, 27);
    {
        int x = c.c2;
        AppLookAndFeel::drawColumnDivider (g, x, headerTop, 27);
        // One divider at c2 and one after each of the first four value columns, none after the
        // last.
        for (int i = 0; i < 4; ++i)
        {
            x += std::min (std::max (0, w - x), valueColumns[i].width);
            AppLookAndFeel::drawColumnDivider (g, x, headerTop, 27);
        }
    }
    g.setColour (findColour (juce::TableHeaderComponent::outlineColourId));
    // The rule at the foot of the header strip, whose 28 px run from 28 to 55.
    g.fillRect (0, 55, w, 1);

    for (size_t index = 0; index < entries.size(); ++index)
    {
        const auto& e = entries[index];
        const int row = (int) index;
        const int y0 = rowTop (row);
        const bool on = e.included;

        if (row % 2 == 1)
        {
            g.setColour (p.raisedBackground.withAlpha (0.35f));
            g.fillRect (0, y0, w, rowHeight);
        }

        const juce::Rectangle<float> tick (4.0f, (float) y0 + 5.0f, (float) c.tickWidth, 24.0f);
        // An included cue gets a ticked fill. An excluded one gets an empty well inset by half a
        // pixel so its 1 px outline stays crisp.
        if (on)
            AppLookAndFeel::drawTickedFill (g, tick, p.accent, 3.0f);
        else
        {
            const juce::Rectangle<float> well (4.5f, (float) y0 + 5.5f, std::max (0.0f, (float) c.tickWidth - 1.0f),
                                               23.0f);
            g.setColour (fieldWell());
            g.fillRoundedRectangle (well, 3.0f);
            g.setColour (p.outline);
            g.drawRoundedRectangle (well, 3.0f, 1.0f);
        }

        const int left = std::min (w, 22);
        // A cue with a problem gets a faint red wash across the row and a red status bar. Other
        // cues get a bar in the good colour.
        if (e.problem)
        {
            g.setColour (p.bad.withAlpha (0.16f));
            g.fillRoundedRectangle (juce::Rectangle<float> ((float) left, (float) y0 + 1.0f, (float) (w - left), 32.0f),
                                    3.0f);
        }
        g.setColour (dimmed (e.problem ? p.bad : p.good, on));
        g.fillRoundedRectangle (juce::Rectangle<float> ((float) left, (float) y0 + 3.0f, 4.0f, 28.0f), 2.0f);

        const auto textColour = dimmed (e.problem ? p.bad : p.textPrimary, on);
        const auto font = AppLookAndFeel::bodyFont();
        g.setFont (font);
        g.setColour (textColour);
        const int nameLeft = left + 4 + 6;
        // The name ends 4 px before c1 and is never wider than 210 px.
        const int nameRoom = std::max (0, std::min (210, c.c1 - nameLeft - 4));
        g.drawText (e.name, nameLeft, y0, nameRoom, rowHeight, juce::Justification::centredLeft, true);
        if (row == hoveredNameRow)
        {
            // The underline follows the measured text width but is clipped to the room the name
            // has. It is drawn only on the hovered name.
            const auto underline = std::min ((int) std::ceil (AppLookAndFeel::textWidth (font, e.name)), nameRoom);
            g.setColour (textColour.withMultipliedAlpha (0.6f));
            g.fillRect (nameLeft, y0 + 30, underline, 1);
        }

        const juce::Rectangle<float> face ((float) c.c1 + 8.5f, (float) y0 + 3.5f,
                                           std::max (0.0f, (float) c.cutWidth - 1.0f), 27.0f);
        // The hover fill appears only on an included cue, matching the face's dimming.
        const auto faceFill = (row == hoveredCutRow && on) ? AppLookAndFeel::hoverFill (p.controlBackground, false)
                                                           : p.controlBackground;
        AppLookAndFeel::drawMenuFace (g, face, dimmed (faceFill, on),
                                      dimmed (e.trimSeconds > 0.0 ? p.accent : p.outline, on),
                                      dimmed (p.textSecondary, on), 1.0f);
        juce::String cutText;
        auto cutColour = p.textPrimary;
        // A set trim shows "cut x s" in the accent colour. Otherwise silence of at least 0.05 s
        // shows as, for example, "1.24 s silent" for 1.237, and anything shorter shows as "no
        // silence".
        if (e.trimSeconds > 0.0)
        {
            cutText = "cut " + twoDecimals (e.trimSeconds) + " s";
            cutColour = p.accent;
        }
        else
            cutText = e.leadingSilence >= 0.05 ? twoDecimals (e.leadingSilence) + " s silent" : juce::String ("no silence");
        g.setColour (dimmed (cutColour, on));
        g.drawText (cutText, juce::Rectangle<float> (face.getX() + 6.0f, face.getY(), std::max (0.0f, face.getWidth() - 34.0f), 27.0f),
                    juce::Justification::centredLeft, true);

        // Measured values are drawn only for cues that have an analysis; the other cells stay
        // empty.
        if (e.analysed)
        {
            g.setColour (textColour);
            // The empty-stem count is left blank when it is zero, so only non-zero counts stand
            // out.
            const juce::String values[] = { describeDuration (e.seconds), decibelText (e.peakDb) + " dB",
                                            decibelText (e.gainDb) + " dB", juce::String (e.assignedStems),
                                            e.emptyStems > 0 ? juce::String (e.emptyStems) : juce::String() };
            for (int i = 0; i < 5; ++i)
                g.drawText (values[i], valueX[i], y0, valueW[i], rowHeight, juce::Justification::centredLeft, true);
        }
    }
}

// The editor is moved only while it is shown; a hidden one is placed when the next edit starts.
void CueResultList::resized()
{
    if (editor.isVisible())
        placeEditor();
}

// 57 is the header's top (28) plus its height (28) plus the rule (1). The name editor takes the
// name column's width, and the cut editor the cut face's width.
void CueResultList::placeEditor()
{
    const auto c = columns();
    const int y = 57 + rowHeight * editingRow;
    if (editingField == Field::name)
        editor.setBounds (c.nameX, y, std::max (0, std::min (getWidth() - c.nameX, 210)), 32);
    else
        editor.setBounds (c.cutX, y, c.cutWidth, 32);
}

// Hover is tracked only for the name and cut zones, which repaint on change. The pointer cursor
// also shows over the tick.
void CueResultList::mouseMove (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    const int row = pos.y < headerTop ? -1 : rowAt (pos);
    const auto zone = zoneAt (pos, row);

    const int nameRow = zone == Zone::name ? row : -1;
    const int cutRow = zone == Zone::cut ? row : -1;
    const bool changed = nameRow != hoveredNameRow || cutRow != hoveredCutRow;
    hoveredNameRow = nameRow;
    hoveredCutRow = cutRow;
    setMouseCursor ((zone == Zone::tick || zone == Zone::name || zone == Zone::cut)
                        ? juce::MouseCursor::PointingHandCursor
                        : juce::MouseCursor::NormalCursor);
    if (changed)
        repaint();
}

// Returns early when nothing is hovered, so leaving the table does not cause a needless repaint.
void CueResultList::mouseExit (const juce::MouseEvent&)
{
    if (hoveredNameRow == -1 && hoveredCutRow == -1)
        return;
    hoveredNameRow = -1;
    hoveredCutRow = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

// A tick click commits any open edit before it flips the cue. A cut click opens the menu, which
// commits on its own. Any other click just commits, because a name edit starts only on a
// double-click.
void CueResultList::mouseDown (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    const int row = pos.y < headerTop ? -1 : rowAt (pos);
    const auto zone = zoneAt (pos, row);

    if (zone == Zone::tick)
    {
        finishEdit (true);
        auto& entry = entries[(size_t) row];
        entry.included = ! entry.included;
        repaint();
        if (onIncludedChanged)
            onIncludedChanged (entry.cueId, entry.included);
        return;
    }
    if (zone == Zone::cut)
    {
        showTrimMenu (row);
        return;
    }
    finishEdit (true);
}

// Only a double-click on a name opens the editor; elsewhere in a row it commits any open edit.
void CueResultList::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    if (pos.y < headerTop)
        return;
    const int row = rowAt (pos);
    const auto zone = zoneAt (pos, row);
    if (zone == Zone::none || zone == Zone::tick || zone == Zone::cut)
        return;
    if (zone == Zone::name)
        beginEdit (row, Field::name);
    else
        finishEdit (true);
}

// Any open edit is committed first, so two rows are never edited at once.
void CueResultList::beginEdit (int row, Field field)
{
    finishEdit (true);
    if (row < 0 || (size_t) row >= entries.size())
        return;
    moveEditorTo (row, field);
    editor.setVisible (true);
    editor.toFront (false);
    editor.grabKeyboardFocus();
    editor.selectAll();
}

// The cut is shown with three decimals, so a trim of 1.5 appears as "1.500".
void CueResultList::moveEditorTo (int row, Field field)
{
    editingRow = row;
    editingField = field;
    message.clear();
    placeEditor();
    const auto& e = entries[(size_t) row];
    editor.setText (field == Field::name ? e.name : juce::String (e.trimSeconds, 3), false);
    editor.selectAll();
    repaint();
}

// The editor is hidden and editingRow reset before the commit. A focus-loss call triggered by
// hiding it then finds the editor invisible and returns at once, so the row is not committed
// twice.
bool CueResultList::finishEdit (bool commit)
{
    if (! editor.isVisible())
        return true;
    const auto text = editor.getText().trim();
    const int row = editingRow;
    editingRow = -1;
    editor.setVisible (false);
    return commit ? commitRow (row, text) : true;
}

// An empty cut means 0. Otherwise the text may hold only digits, dot, comma, plus and spaces, with
// at least one digit, and must read as a number of at least 0. A minus sign is therefore refused
// by its character alone. A refused text leaves the entry unchanged and returns false.
bool CueResultList::commitRow (int row, const juce::String& text)
{
    if (row < 0 || (size_t) row >= entries.size())
        return true;
    auto& e = entries[(size_t) row];

    if (editingField == Field::cut)
    {
        const bool readable = text.isEmpty()
                              || (text.containsOnly ("0123456789.,+ ") && text.containsAnyOf ("0123456789")
                                  && readTypedNumber (text) >= 0.0);
        if (! readable)
        {
            message = badCutText;
            repaint();
            return false;
        }
        e.trimSeconds = text.isEmpty() ? 0.0 : readTypedNumber (text);
        message.clear();
        repaint();
        if (onTrimChanged)
            onTrimChanged (e.cueId, e.trimSeconds);
        return true;
    }

    // An unchanged name, or one with no handler, is accepted without a call. Otherwise onRename
    // decides, and only on true is the entry's name changed here.
    if (text == e.name || ! onRename)
        return true;
    if (onRename (e.cueId, text))
    {
        e.name = text;
        message.clear();
        repaint();
        return true;
    }
    message = badNameText;
    repaint();
    return false;
}

// Tab moves the edit to the next row and Shift-Tab to the previous one. At either end the key is
// not used and passes on. If the commit is refused, the editor stays on its row with the text
// selected for retyping.
bool CueResultList::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() != juce::KeyPress::tabKey || editingRow < 0)
        return false;
    const int next = editingRow + (key.getModifiers().isShiftDown() ? -1 : 1);
    if (next < 0 || (size_t) next >= entries.size())
        return false;
    if (commitRow (editingRow, editor.getText().trim()))
        moveEditorTo (next, editingField);
    else
        editor.selectAll();
    return true;
}

// Does nothing when the value is unchanged, so onTrimChanged fires only on a real change,
// including for each cue in the every-cue items.
void CueResultList::setTrim (int row, double seconds)
{
    if (row < 0 || (size_t) row >= entries.size() || entries[(size_t) row].trimSeconds == seconds)
        return;
    auto& e = entries[(size_t) row];
    e.trimSeconds = seconds;
    message.clear();
    repaint();
    if (onTrimChanged)
        onTrimChanged (e.cueId, seconds);
}

// The header reports silence from 0.005 s. Both cut items need at least 0.05 s, and "all but 0.1"
// also needs the remainder to be at least 0.005. For s = 0.08 only "Keep it all" and "Cut all of
// it" appear; for s = 0.5 item 3 cuts 0.4 s.
void CueResultList::showTrimMenu (int row)
{
    finishEdit (true);
    if (row < 0 || (size_t) row >= entries.size())
        return;
    const double s = entries[(size_t) row].leadingSilence;
    const double t = entries[(size_t) row].trimSeconds;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addSectionHeader (s >= 0.005 ? "Silence found: " + twoDecimals (s) + " s"
                                      : juce::String ("No silence found at the start"));
    menu.addItem (1, "Keep it all", true, t <= 0.0);
    if (s >= 0.05)
    {
        menu.addItem (2, "Cut all of it   (" + twoDecimals (s) + " s)");
        if (s - 0.1 >= 0.005)
            menu.addItem (3, "Cut all but " + twoDecimals (0.1) + " s   (" + twoDecimals (s - 0.1) + " s)");
    }
    menu.addSeparator();
    menu.addItem (4, "Type an amount...");
    // The every-cue items appear only when the table has more than one cue.
    if (entries.size() > 1)
    {
        menu.addItem (5, "Cut the silence from every cue");
        menu.addItem (6, "Cut the silence from every cue, but " + twoDecimals (0.1) + " s");
    }

    const auto c = columns();
    const auto target = localAreaToGlobal (juce::Rectangle<int> (c.cutX, rowTop (row), c.cutWidth, rowHeight));
    // The menu answers later, so the list may be gone or its entries replaced by then. The
    // callback checks for both before it acts on the row.
    juce::Component::SafePointer<CueResultList> safe (this);
    dialogs::showMenu (menu, menuIn (*this).withTargetScreenArea (target), [safe, row, s] (int id) {
        auto* list = safe.getComponent();
        if (list == nullptr || id <= 0 || row < 0 || (size_t) row >= list->entries.size())
            return;
        switch (id)
        {
            case 1: list->setTrim (row, 0.0); break;
            case 2: list->setTrim (row, s); break;
            case 3: list->setTrim (row, std::max (0.0, s - 0.1)); break;
            case 4: list->beginEdit (row, Field::cut); break;
            // Cues with less than 0.05 s of silence keep whatever trim they already had.
            case 5:
                for (size_t i = 0; i < list->entries.size(); ++i)
                    if (list->entries[i].leadingSilence >= 0.05)
                        list->setTrim ((int) i, list->entries[i].leadingSilence);
                break;
            // Only cues whose silence leaves at least 0.005 s after the 0.1 s kept get a trim. The
            // rest keep their trim.
            case 6:
                for (size_t i = 0; i < list->entries.size(); ++i)
                    if (list->entries[i].leadingSilence - 0.1 >= 0.005)
                        list->setTrim ((int) i, list->entries[i].leadingSilence - 0.1);
                break;
            default: break;
        }
    });
}

} // namespace brenlow::ui
