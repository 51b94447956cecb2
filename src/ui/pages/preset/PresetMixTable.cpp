// The Preset page's alternative mixes: their column headings with play
// cells and crosses, the columns' scrolling, adding, removing and renaming a
// mix, ticking stems into it, and the cue chooser for the cues' exceptions.
#include "ui/pages/preset/PresetStemList.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/NamePrompt.h"
#include "ui/Palette.h"

#include <cmath>
#include <memory>
#include <set>

namespace brenlow::ui
{
namespace
{

// nameAreaWidth is the room left of the mix columns, and updateSubmixScroll subtracts it as well.
// crossZoneWidth is the number of pixels at a heading's right end that act as its remove cross.
constexpr int nameAreaWidth = 230;
constexpr int crossZoneWidth = 16;
// The All cues entry uses id 1, and cue i gets the id i + 2, which the cue box's onChange
// reverses.
constexpr int allCuesId = 1;

} // namespace

//==============================================================================
int PresetPage::SubmixColumns::widthFor (const std::vector<SubmixDefinition>& mixes)
{
    // With no mixes the columns are 116 wide. Otherwise the widest name in the body font decides.
    // Names of up to 70 px get 116; wider names are capped at 165 and given 45 px of padding.
    // Widest 92.3 gives ceil 93, so 138; widest 200 gives 210.
    if (mixes.empty())
        return 116;

    auto widest = 0.0f;
    for (auto& mix : mixes)
        widest = juce::jmax (widest, AppLookAndFeel::textWidth (AppLookAndFeel::bodyFont(), mix.name));

    const auto width = (int) std::ceil (widest);
    return width <= 70 ? 116 : juce::jmin (width, 165) + 45;
}

//==============================================================================
PresetPage::SubmixColumns::RowLayout PresetPage::SubmixHeader::layout() const
{
    // Every hit test and paint asks for this layout, with the current scroll offset, play-cell
    // flag and column width, so clicks land on the same rectangles that were drawn.
    return SubmixColumns::forRow (getLocalBounds(), (int) page.session.getPreset().schema.submixes.size(),
                                  page.submixScrollOffset, page.showsPlayCells(), page.submixColumnWidth);
}

int PresetPage::SubmixHeader::columnAt (int x) const
{
    // An x outside the tick area, such as over the stem names, returns -1 even where a scrolled
    // column's rectangle reaches there.
    const auto rows = layout();
    if (x < rows.tickArea.getX() || x >= rows.tickArea.getRight())
        return -1;

    for (int i = 0; i < rows.columns.size(); ++i)
        if (x >= rows.columns[i].getX() && x < rows.columns[i].getRight())
            return i;

    return -1;
}

int PresetPage::SubmixHeader::crossAt (int x) const
{
    const auto rows = layout();
    if (x < rows.tickArea.getX() || x >= rows.tickArea.getRight())
        return -1;

    for (int i = 0; i < rows.columns.size(); ++i)
    {
        const auto column = rows.columns[i];
        // The cross zone is the last 16 px of the column, or the whole column if it is narrower.
        if (x >= column.getRight() - juce::jmin (column.getWidth(), crossZoneWidth) && x < column.getRight())
            return i;
    }

    return -1;
}

int PresetPage::SubmixHeader::playAt (int x) const
{
    if (! page.showsPlayCells())
        return -1;

    const auto rows = layout();
    if (x < rows.tickArea.getX() || x >= rows.tickArea.getRight())
        return -1;

    for (int i = 0; i < rows.columns.size(); ++i)
    {
        const auto column = rows.columns[i];
        // The play zone starts at the column's left edge and is at most 18 px wide. It never
        // reaches into the cross zone: a 138-wide column gives min(122, 18) = 18, and a 20-wide
        // column gives 4.
        const auto zone = juce::jmin (column.getWidth() - juce::jmin (column.getWidth(), crossZoneWidth), 18);
        if (x >= column.getX() && x < column.getX() + zone)
            return i;
    }

    return -1;
}

void PresetPage::SubmixHeader::mouseMove (const juce::MouseEvent& e)
{
    // Repaints only when the hovered cross changes, to brighten the cross under the pointer.
    const auto hovered = crossAt (e.x);
    if (hovered != hoveredCross)
    {
        hoveredCross = hovered;
        repaint();
    }
}

void PresetPage::SubmixHeader::mouseExit (const juce::MouseEvent&)
{
    if (hoveredCross != -1)
    {
        hoveredCross = -1;
        repaint();
    }
}

void PresetPage::SubmixHeader::mouseDown (const juce::MouseEvent& e)
{
    const auto column = columnAt (e.x);
    const auto& mixes = page.session.getPreset().schema.submixes;

    // The column index is checked against the schema's mixes before any indexing, since the layout
    // may hold a different number of columns.
    if (column < 0 || column >= (int) mixes.size())
        return;

    // The id is copied, not referenced, because the menu callback runs after the menu closes, when
    // the schema may have been replaced.
    const auto mixId = mixes[(size_t) column].id;

    // The cross is tested first, then the play zone, then the popup menu. A plain click elsewhere
    // on a heading does nothing, and renaming is left to a double-click.
    if (crossAt (e.x) == column)
    {
        page.removeSubmix (mixId);
        return;
    }

    if (playAt (e.x) == column)
    {
        page.auditionSubmix (mixes[(size_t) column]);
        return;
    }

    if (! e.mods.isPopupMenu())
        return;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&page.getLookAndFeel());
    menu.addItem (1, "Rename...");
    menu.addItem (2, "Remove this alternative mix");

    // If the page is deleted while the menu is open, the SafePointer is null and the choice is
    // ignored.
    juce::Component::SafePointer<PresetPage> safe (&page);
    dialogs::showMenu (menu, menuIn (page).withTargetComponent (this),
                       [safe, mixId] (int chosen)
                       {
                           auto* owner = safe.getComponent();
                           if (owner == nullptr)
                               return;
                           if (chosen == 1)
                               owner->renameSubmix (mixId);
                           else if (chosen == 2)
                               owner->removeSubmix (mixId);
                       });
}

void PresetPage::SubmixHeader::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto column = columnAt (e.x);
    const auto& mixes = page.session.getPreset().schema.submixes;

    // A double-click on the cross does not also open a rename, because its first click already
    // asked to remove the mix.
    if (column >= 0 && column < (int) mixes.size() && crossAt (e.x) == -1)
        page.renameSubmix (mixes[(size_t) column].id);
}

void PresetPage::SubmixHeader::paint (juce::Graphics& g)
{
    const auto& palette = detail::activePalette;
    const auto& lookAndFeel = getLookAndFeel();
    const auto background = lookAndFeel.findColour (juce::TableHeaderComponent::backgroundColourId);
    const auto textColour = lookAndFeel.findColour (juce::TableHeaderComponent::textColourId);
    const auto bounds = getLocalBounds();

    // A raised gradient fills all but the bottom pixel, and that pixel gets the header outline
    // colour.
    g.setGradientFill (AppLookAndFeel::raisedFill (background, bounds.withTrimmedBottom (1).toFloat()));
    g.fillRect (bounds.withTrimmedBottom (1));
    g.setColour (lookAndFeel.findColour (juce::TableHeaderComponent::outlineColourId));
    g.fillRect (bounds.withTop (bounds.getBottom() - 1));

    const auto rows = layout();
    g.setFont (AppLookAndFeel::tableHeaderFont());
    g.setColour (textColour);
    g.drawText ("Stem", rows.nameArea.getX() + 12, 0, juce::jmax (rows.nameArea.getWidth() - 12, 0), getHeight(),
                juce::Justification::centredLeft, true);

    const auto& mixes = page.session.getPreset().schema.submixes;
    // Clipping to the tick area keeps scrolled columns from painting over the "Stem" heading. The
    // saved state undoes the clip when paint returns.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (rows.tickArea);

    for (int i = 0; i < rows.columns.size() && i < (int) mixes.size(); ++i)
    {
        const auto column = rows.columns[i];
        AppLookAndFeel::drawColumnDivider (g, column.getX(), 0, getHeight() - 1);

        const auto crossWidth = juce::jmin (column.getWidth(), crossZoneWidth);
        auto rest = column.getWidth() - crossWidth;
        auto textStart = column.getX();

        // When play cells are shown, the column's first 18 px at most hold the glyph, and the name
        // is shifted right and narrowed by the same amount.
        if (page.showsPlayCells())
        {
            const auto zone = juce::jmin (rest, 18);
            drawPlayGlyph (g, { column.getX(), column.getY(), zone, column.getHeight() },
                           page.isAuditioning (page.submixAuditionKey (mixes[(size_t) i].id)), true);
            rest -= zone;
            textStart += zone;
        }

        g.setColour (textColour);
        g.drawText (mixes[(size_t) i].name, textStart + 4, column.getY(), juce::jmax (rest - 8, 0),
                    column.getHeight(), juce::Justification::centred, true);

        // The cross is 9 by 9 and centred in the cross zone. For a column whose right edge is 300,
        // x is 300 - 16 + 3 = 287.
        const auto crossX = (float) (column.getRight() - crossWidth + (crossWidth - 9) / 2);
        const auto crossY = (float) (column.getY() + (column.getHeight() - 9) / 2);
        g.setColour (hoveredCross == i ? palette.textPrimary : palette.textSecondary);
        g.drawLine (crossX, crossY, crossX + 9.0f, crossY + 9.0f, 1.4f);
        g.drawLine (crossX, crossY + 9.0f, crossX + 9.0f, crossY, 1.4f);
    }
}

juce::String PresetPage::SubmixHeader::getTooltip()
{
    return "Double-click a heading to rename it. The cross removes that alternative mix.";
}

//==============================================================================
void PresetPage::updateSubmixScroll (juce::Rectangle<int> listArea)
{
    const auto& mixes = session.getPreset().schema.submixes;
    // A heading's play zone must not cost its name the room widthFor gave it.
    submixColumnWidth = SubmixColumns::widthFor (mixes) + (showsPlayCells() && ! mixes.empty() ? 18 : 0);

    // The play cell takes its width from the columns too, so the last column
    // and its cross can always be scrolled into view.
    const auto taken = nameAreaWidth + (showsPlayCells() ? juce::jmin (listArea.getWidth(), 22) : 0);
    // This is the width left for the tick columns, or 0 when not even one pixel remains. A
    // 700-wide list with play cells loses 230 + 22 and shows 448.
    const auto visible = listArea.getWidth() >= taken + 1 ? listArea.getWidth() - taken : 0;
    const auto content = SubmixColumns::contentWidthFor ((int) mixes.size(), submixColumnWidth);
    // Without overflow the bar hides and the offset resets to 0, so the columns start flush
    // against the name area.
    const auto needed = visible != 0 && content > visible;
    submixScrollBar.setVisible (needed);

    if (! needed)
    {
        submixScrollOffset = 0;
        return;
    }

    // dontSendNotification keeps layout from calling scrollBarMoved and repainting partway through
    // resized.
    submixScrollBar.setRangeLimits (0.0, (double) content, juce::dontSendNotification);
    // The old offset is clamped into range, so shrinking the content pulls the view back. With
    // content 600, visible 448 and offset 300, the start becomes 152.
    const auto start = juce::jlimit (0, content - visible, juce::jmax (0, submixScrollOffset));
    submixScrollBar.setCurrentRange ((double) start, (double) visible, juce::dontSendNotification);
    // The offset is read back from the bar, so it holds exactly what the bar accepted.
    submixScrollOffset = (int) submixScrollBar.getCurrentRangeStart();
}

void PresetPage::scrollBarMoved (juce::ScrollBar*, double newRangeStart)
{
    // Both the stem rows and the header lay out from this offset, so both are repainted.
    submixScrollOffset = (int) newRangeStart;
    refreshSubmixViews();
}

void PresetPage::refreshSubmixViews()
{
    // The tick cells in the stem rows and the headings share the same columns, so they are always
    // repainted together.
    stemList->repaint();
    submixHeader->repaint();
}

void PresetPage::addSubmix()
{
    // The cap is checked before the name prompt opens, so the user is not asked for a name that
    // cannot be used.
    if ((int) session.getPreset().schema.submixes.size() >= StemSchema::maximumSubmixes)
    {
        dialogs::showNotice (juce::MessageBoxIconType::InfoIcon, "That is as many as you can have",
                             "A schema can define up to " + juce::String (StemSchema::maximumSubmixes)
                                 + " alternative mixes. Each one is a whole extra render of the project.",
                             this);
        return;
    }

    juce::Component::SafePointer<PresetPage> safe (this);
    askForName (
        "New alternative mix", "Instrumental",
        [safe] (juce::String name)
        {
            auto* page = safe.getComponent();
            if (page == nullptr)
                return;

            // The schema is read again inside the callback, so edits made while the prompt was
            // open are kept. It is committed only when addSubmix returns a non-empty id.
            auto schema = page->session.getPreset().schema;
            if (schema.addSubmix (name).isNotEmpty())
                page->commitSchema (schema);
        },
        "Name:");
}

void PresetPage::removeSubmix (const juce::String& mixId)
{
    const auto* mix = session.getPreset().schema.findSubmix (mixId);

    if (mix == nullptr)
        return;

    juce::Component::SafePointer<PresetPage> safe (this);
    // Only the id is captured. When the user confirms, the current schema is copied, and nothing
    // is committed unless removeSubmix reports that it removed the mix.
    dialogs::askBeforeActing (juce::MessageBoxIconType::QuestionIcon, "Remove this alternative mix?",
                              "\"" + mix->name + "\" will no longer be written. The stems themselves are not affected.",
                              { "Remove the mix", "Cancel" }, this,
                              [safe, mixId] (bool yes)
                              {
                                  auto* page = safe.getComponent();
                                  if (! yes || page == nullptr)
                                      return;

                                  auto schema = page->session.getPreset().schema;
                                  if (schema.removeSubmix (mixId))
                                      page->commitSchema (schema);
                              });
}

void PresetPage::renameSubmix (const juce::String& mixId)
{
    const auto* mix = session.getPreset().schema.findSubmix (mixId);

    if (mix == nullptr)
        return;

    auto window = makePromptWindow ("Rename the alternative mix", "This name is what the file is called.", this);
    window->addTextEditor ("name", mix->name, "Name");
    window->addTextEditor ("code", mix->shortCode, "Short code (optional)");
    window->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    juce::Component::SafePointer<PresetPage> safe (this);
    // The window is released to run modally. The callback takes it back into a unique_ptr, so it
    // is deleted whatever button ends it.
    auto* shown = window.release();
    shown->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [safe, shown, mixId] (int result)
                                {
                                    const std::unique_ptr<juce::AlertWindow> owned (shown);
                                    const auto name = owned->getTextEditorContents ("name").trim();
                                    const auto code = owned->getTextEditorContents ("code").trim();
                                    auto* page = safe.getComponent();

                                    // Cancel or Escape gives 0. An empty name is ignored, but an
                                    // empty short code is accepted.
                                    if (result != 1 || page == nullptr || name.isEmpty())
                                        return;

                                    auto schema = page->session.getPreset().schema;
                                    // The mix is looked up again by id, so a mix removed while the
                                    // window was open is simply not renamed.
                                    if (auto* renamed = schema.findSubmix (mixId))
                                    {
                                        renamed->name = name;
                                        renamed->shortCode = code;
                                        page->commitSchema (schema);
                                    }
                                }),
                            false);
}

bool PresetPage::submixIncludes (const SubmixDefinition& mix, const juce::String& stemId) const
{
    // With a chosen cue that still exists, that cue's stemsForSubmix decides, exceptions included.
    // Otherwise the preset's own ticks decide, including when the remembered cue has gone.
    if (selectedCueId.isNotEmpty())
        if (const auto* cue = session.findGroup (selectedCueId))
            return cue->stemsForSubmix (mix).contains (stemId);

    return mix.stems.contains (stemId);
}

void PresetPage::toggleSubmixMembership (const juce::String& mixId, const juce::String& stemId)
{
    const auto* mix = session.getPreset().schema.findSubmix (mixId);

    if (mix == nullptr)
        return;

    if (selectedCueId.isNotEmpty() && session.findGroup (selectedCueId) != nullptr)
    {
        // An exception of this cue, kept in the project: the preset is untouched.
        const auto copy = *mix;
        // The flip is taken from what the cue currently shows, not from the preset's tick. The
        // result is stored in the session for that cue only, so the views are repainted and no
        // schema is committed.
        session.setSubmixStemForGroup (selectedCueId, copy, stemId, ! submixIncludes (copy, stemId));
        refreshSubmixViews();
        return;
    }

    auto schema = session.getPreset().schema;
    // Without a cue, the preset's own tick is flipped on a copy of the schema, which is committed
    // only when setSubmixMembership reports a change.
    if (schema.setSubmixMembership (mixId, stemId, ! mix->stems.contains (stemId)))
        commitSchema (schema);
}

void PresetPage::refreshCueSelector()
{
    const auto cues = session.getGroups();
    const auto remembered = selectedCueId;

    cueBox.clear (juce::dontSendNotification);
    cueBox.addItem ("All cues", allCuesId);
    auto selectedItem = allCuesId;

    for (size_t i = 0; i < cues.size(); ++i)
    {
        // Each cue's label counts the distinct stems with at least one playable track, so a cue
        // with three bass files and one drum file shows "(2)".
        std::set<juce::String> stems;
        for (const auto* track : session.tracksInGroup (cues[i].id))
            if (track->stemId.isNotEmpty() && track->readError.isEmpty() && track->info.lengthInSamples > 0)
                stems.insert (track->stemId);

        const auto itemId = (int) i + 2;
        cueBox.addItem (cues[i].name + "  (" + juce::String ((int) stems.size()) + ")", itemId);

        // The earlier choice is found again by cue id, not by position, because the item ids shift
        // when cues are added or removed.
        if (cues[i].id == remembered && remembered.isNotEmpty())
            selectedItem = itemId;
    }

    cueBox.setSelectedId (selectedItem, juce::dontSendNotification);
    if (selectedItem == allCuesId && selectedCueId.isNotEmpty())
    {
        // The chosen cue went: back to the preset's ticks, without play cells.
        selectedCueId.clear();
        resized();
    }

    // With no cues the box stays on All cues and is disabled.
    cueBox.setEnabled (! cues.empty());
}

} // namespace brenlow::ui
