// The Preset page's stem list: the row geometry, drawing, clicks and drags
// of the rows, moving, duplicating and deleting stems, the context menu,
// renaming in place and the list's keys.
#include "ui/pages/preset/PresetStemList.h"

#include "core/preset/PresetSerializer.h"
#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/AsyncDialogs.h"
#include "ui/Palette.h"

namespace brenlow::ui
{
namespace
{

// A drag description is this prefix followed by the first dragged row's index. StemListBox accepts
// only descriptions that start with it.
const char* const stemRowDragPrefix = "brenlow.stemrow:";

juce::String paddedIndex (int index)
{
    // Index 3 becomes "03". Numbers of two or more digits are unchanged.
    return juce::String (index).paddedLeft ('0', 2);
}

bool isPopupClick (const juce::MouseEvent& e)
{
    return e.mods.isPopupMenu();
}

} // namespace

//==============================================================================
int PresetPage::SubmixColumns::contentWidthFor (int mixCount, int columnWidth)
{
    // A negative mix count counts as zero. For example, 5 mixes of 40 px give 200.
    return juce::jmax (mixCount, 0) * columnWidth;
}

// Painting, clicking and inline renaming all call this, so they agree on where each part of a row
// lies. With a 500 px row, a chosen cue and 3 mixes of 40 px at scroll 0: play 0–22, name 22–252,
// ticks 252–500, columns at 252, 292 and 332. Scrolling moves columns left of the tick area, so
// callers clip or hit-test against it.
PresetPage::SubmixColumns::RowLayout PresetPage::SubmixColumns::forRow (juce::Rectangle<int> row, int mixCount,
                                                                       int scrollOffset, bool cueChosen,
                                                                       int columnWidth)
{
    RowLayout layout;
    layout.playCell = { row.getX(), row.getY(), cueChosen ? juce::jmin (row.getWidth(), 22) : 0, row.getHeight() };
    const auto playWidth = layout.playCell.getWidth();
    const auto rest = row.getWidth() - playWidth;
    const auto nameWidth = mixCount > 0 ? juce::jmin (rest, 230) : rest;
    layout.nameArea = { row.getX() + playWidth, row.getY(), nameWidth, row.getHeight() };
    layout.tickArea = { row.getX() + playWidth + nameWidth, row.getY(), rest - nameWidth, row.getHeight() };

    for (int i = 0; i < mixCount; ++i)
        layout.columns.add ({ layout.tickArea.getX() - scrollOffset + i * columnWidth, row.getY(), columnWidth,
                              row.getHeight() });

    return layout;
}

//==============================================================================
int PresetPage::StemListModel::getNumRows()
{
    // The row count is read from the session each time, so it follows every schema change.
    return (int) page.session.getPreset().schema.stems.size();
}

void PresetPage::StemListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto& schema = page.session.getPreset().schema;

    if (! juce::isPositiveAndBelow (row, (int) schema.stems.size()))
        return;

    const auto& palette = detail::activePalette;
    const auto& stem = schema.stems[(size_t) row];

    if (selected)
        g.fillAll (palette.accent.withAlpha (0.25f));

    const auto layout = SubmixColumns::forRow ({ 0, 0, width, height }, (int) schema.submixes.size(),
                                               page.submixScrollOffset, page.showsPlayCells(),
                                               page.submixColumnWidth);

    if (! layout.columns.isEmpty())
    {
        // Clipping to the tick area keeps columns scrolled left from drawing over the name. The
        // saved state restores the clip when the block ends.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (layout.tickArea);

        for (int i = 0; i < layout.columns.size(); ++i)
        {
            const auto column = layout.columns.getReference (i);
            AppLookAndFeel::drawColumnDivider (g, column.getX(), 0, height);

            // The 15 px box is centred in its column. Column i shows membership of submix i.
            const juce::Rectangle<int> box (column.getX() + column.getWidth() / 2 - 7,
                                            column.getY() + column.getHeight() / 2 - 7, 15, 15);

            if (page.submixIncludes (schema.submixes[(size_t) i], stem.id))
            {
                AppLookAndFeel::drawTickedFill (g, box.toFloat(), juce::Colour (stem.colour), 3.0f);
            }
            else
            {
                g.setColour (fieldWell());
                g.fillRoundedRectangle (box.toFloat(), 3.0f);
                g.setColour (palette.outline);
                // The 14 px outline is shifted half a pixel so its 1 px line falls on whole
                // pixels.
                g.drawRoundedRectangle (box.toFloat().withSize (14.0f, 14.0f).translated (0.5f, 0.5f), 3.0f, 1.0f);
            }
        }
    }

    if (page.showsPlayCells())
        drawPlayGlyph (g, layout.playCell, page.isAuditioning (page.stemAuditionKey (stem.id)),
                       ! page.filesForStem (stem.id).isEmpty());

    const auto nameArea = layout.nameArea;
    // With a 230 px name area: swatch 6, gap 6, 8 px held back, code 74. The name then gets 136 px
    // from x + 12, and the code is right-aligned in the last 74 of those 210.
    const auto swatchWidth = juce::jmin (nameArea.getWidth(), 6);
    g.setColour (juce::Colour (stem.colour));
    g.fillRoundedRectangle (juce::Rectangle<int> (nameArea.getX(), nameArea.getY() + 3, swatchWidth,
                                                  juce::jmax (nameArea.getHeight() - 6, 0))
                                .toFloat(),
                            2.0f);

    auto rest = nameArea.getWidth() - swatchWidth;
    const auto gap = juce::jmin (rest, 6);
    rest -= gap;
    rest -= juce::jmin (rest, 8);
    const auto codeWidth = juce::jmin (rest, 74);
    const auto textX = nameArea.getX() + swatchWidth + gap;

    g.setFont (AppLookAndFeel::bodyFont());
    g.setColour (palette.textPrimary);
    g.drawText (paddedIndex (stem.index) + "  " + stem.displayName, textX, nameArea.getY(), rest - codeWidth,
                nameArea.getHeight(), juce::Justification::centredLeft, true);
    g.setColour (palette.textSecondary);
    g.drawText (stem.shortCode, textX + rest - codeWidth, nameArea.getY(), codeWidth, nameArea.getHeight(),
                juce::Justification::centredRight, true);
}

void PresetPage::StemListModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // A popup click opens the menu even on an invalid row, and showStemContextMenu checks the row
    // itself.
    if (isPopupClick (e))
    {
        page.showStemContextMenu (row);
        return;
    }

    const auto& schema = page.session.getPreset().schema;

    if (! juce::isPositiveAndBelow (row, (int) schema.stems.size()))
        return;

    const auto rowWidth = e.eventComponent != nullptr ? e.eventComponent->getWidth() : page.stemList->getWidth();
    const auto layout = SubmixColumns::forRow ({ 0, 0, rowWidth, page.stemList->getRowHeight() },
                                               (int) schema.submixes.size(), page.submixScrollOffset,
                                               page.showsPlayCells(), page.submixColumnWidth);

    // A click in the play cell auditions the stem and toggles no submix.
    if (layout.playCell.getWidth() > 0 && e.x >= layout.playCell.getX() && e.x < layout.playCell.getRight())
    {
        page.auditionStem (schema.stems[(size_t) row].id);
        return;
    }

    // Only x is tested, against the tick area's centre line, so any height within the row counts.
    // Clicks left of the tick area, including the visible part of columns scrolled under the name,
    // end here.
    if (! layout.tickArea.contains (e.x, layout.tickArea.getCentreY()))
        return;

    // A column partly scrolled out of view can be hit only in its visible part.
    for (int i = 0; i < layout.columns.size(); ++i)
    {
        const auto column = layout.columns.getReference (i);
        if (e.x >= column.getX() && e.x < column.getRight())
        {
            page.toggleSubmixMembership (schema.submixes[(size_t) i].id, schema.stems[(size_t) row].id);
            return;
        }
    }
}

void PresetPage::StemListModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // A double-click renames in place over the row.
    page.beginInlineRename (row);
}

void PresetPage::StemListModel::backgroundClicked (const juce::MouseEvent& e)
{
    // Passing -1 opens the menu without changing the selection.
    if (isPopupClick (e))
        page.showStemContextMenu (-1);
}

void PresetPage::StemListModel::selectedRowsChanged (int)
{
    // The commit goes to the stem shown so far: editingStemId still names it.
    // Its notification must not refill the list, which would select that
    // stem again and lose the row the user chose.
    {
        // The setter restores choosingAnotherStem when the block ends, so the flag is set only
        // while this commit runs. The editor is then refilled for the new row.
        const juce::ScopedValueSetter<bool> choosing (page.choosingAnotherStem, true);
        page.commitStemEditor();
    }

    page.refreshStemEditor();
}

juce::var PresetPage::StemListModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (rows.isEmpty())
        return {};

    // Only the first selected row goes into the description, so a drag moves a single stem.
    return juce::String (stemRowDragPrefix) + juce::String (rows[0]);
}

//==============================================================================
PresetPage::StemListBox::StemListBox (PresetPage& owner, StemListModel& model)
    : juce::ListBox ({}, &model), page (owner)
{
}

int PresetPage::StemListBox::insertionRowAt (juce::Point<int> position)
{
    // The row height is floored at 2 to rule out division by zero. Each position rounds to the
    // nearest row boundary: with 30 px rows and no scroll, y 44 gives (44+15)/30 = 1 and y 46
    // gives 2. The result lies in 0…row count, and the row count means after the last row.
    const auto rowHeight = juce::jmax (2, getRowHeight());
    const auto scroll = getViewport() != nullptr ? getViewport()->getViewPositionY() : 0;
    return juce::jlimit (0, getModel()->getNumRows(), (position.y + scroll + rowHeight / 2) / rowHeight);
}

void PresetPage::StemListBox::updateInsertion (juce::Point<int> position)
{
    insertionRow = insertionRowAt (position);
    repaint();
}

void PresetPage::StemListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);

    if (insertionRow < 0)
        return;

    const auto rowHeight = juce::jmax (2, getRowHeight());
    const auto scroll = getViewport() != nullptr ? getViewport()->getViewPositionY() : 0;
    // The 2 px line is centred on the boundary by the -1 and clamped to stay within the visible
    // list. An insertion row of -1 means no drag is over the list.
    const auto y = juce::jlimit (0, juce::jmax (0, getHeight() - 2), insertionRow * rowHeight - scroll) - 1;
    g.setColour (detail::activePalette.accent);
    g.fillRect (0, y, getWidth(), 2);
}

bool PresetPage::StemListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.toString().startsWith (stemRowDragPrefix);
}

void PresetPage::StemListBox::itemDragEnter (const SourceDetails& details)
{
    updateInsertion (details.localPosition);
}

void PresetPage::StemListBox::itemDragMove (const SourceDetails& details)
{
    updateInsertion (details.localPosition);
}

void PresetPage::StemListBox::itemDragExit (const SourceDetails&)
{
    // Leaving the list removes the insertion line, and the next drag enter sets it again.
    insertionRow = -1;
    repaint();
}

void PresetPage::StemListBox::itemDropped (const SourceDetails& details)
{
    // The dragged row is read back from the description. The insertion is worked out again at the
    // drop point, and reorderStem does the range checks.
    const auto source = details.description.toString().fromFirstOccurrenceOf (stemRowDragPrefix, false, false)
                            .getIntValue();
    const auto insertion = insertionRowAt (details.localPosition);
    insertionRow = -1;
    repaint();
    page.reorderStem (source, insertion);
}

//==============================================================================
const StemDefinition* PresetPage::getSelectedStem() const
{
    const auto& stems = session.getPreset().schema.stems;
    // This uses the first selected row only, and gives null when nothing valid is selected.
    const auto row = stemList->getSelectedRow (0);
    return juce::isPositiveAndBelow (row, (int) stems.size()) ? &stems[(size_t) row] : nullptr;
}

juce::StringArray PresetPage::selectedStemIds() const
{
    const auto& stems = session.getPreset().schema.stems;
    juce::StringArray ids;

    // Every selected row within range is collected. When none is, the stem shown in the editor
    // stands in, so a delete still has a target.
    for (int i = 0; i < stemList->getNumSelectedRows(); ++i)
    {
        const auto row = stemList->getSelectedRow (i);
        if (juce::isPositiveAndBelow (row, (int) stems.size()))
            ids.add (stems[(size_t) row].id);
    }

    if (ids.isEmpty() && editingStemId.isNotEmpty())
        ids.add (editingStemId);

    return ids;
}

void PresetPage::refreshSchemaList()
{
    // An open rename is closed without saving before the rows are refilled.
    finishInlineRename (false);

    const auto& preset = session.getPreset();
    refreshingFields = true;

    // Box id 2 stands for consecutiveExported numbering and 1 for every other choice. The
    // notifications are suppressed so filling the controls is not an edit.
    numberingBox.setSelectedId (preset.exportSettings.naming.numbering == StemNumbering::consecutiveExported ? 2 : 1,
                                juce::dontSendNotification);
    pluralSwitch.setToggleState (preset.schema.matchPlurals, juce::dontSendNotification);
    publisherField.setText (preset.metadata.publisher, false);
    pubCodeField.setText (preset.metadata.project, false);
    composerField.setText (preset.metadata.composer, false);
    versionField.setText (preset.metadata.version, false);

    stemList->updateContent();
    // The row of the stem being edited is reselected, else the first row, else none. selectRow can
    // reach selectedRowsChanged, whose commit returns early while refreshingFields is set.
    const auto editingRow = preset.schema.indexOfId (editingStemId);

    if (editingRow >= 0)
        stemList->selectRow (editingRow, true, true);
    else if (! preset.schema.stems.empty())
        stemList->selectRow (0, true, true);
    else
        stemList->deselectAllRows();

    stemList->repaint();
    submixHeader->repaint();
    // The flag is cleared before refreshStemEditor, which sets and clears it itself.
    refreshingFields = false;
    resized();
    refreshStemEditor();
}

void PresetPage::pushSchemaChange()
{
    // Schema edits call this after refreshSchemaList. It updates the list and editor, tells
    // appState listeners and updates the unsaved label.
    stemList->updateContent();
    stemList->repaint();
    refreshStemEditor();
    appState.sendChangeMessage();
    updateUnsavedLabel();
}

// The whole schema is replaced in one session update, then the list, editor and layout are redone.
void PresetPage::commitSchema (const StemSchema& schema)
{
    auto edited = session.getPreset();
    edited.schema = schema;
    session.updatePresetInPlace (edited);
    refreshSchemaList();
    pushSchemaChange();
    resized();
    repaint();
}

bool PresetPage::refuseWhenFull()
{
    // Callers return when this gives true, after the error box. A schema exactly at maximumStems
    // counts as full.
    if ((int) session.getPreset().schema.stems.size() < PresetSerializer::maximumStems)
        return false;

    showError ("No room for more stems",
               "A schema holds at most " + juce::String (PresetSerializer::maximumStems) + " stems.");
    return true;
}

//==============================================================================
void PresetPage::reorderStem (int from, int insertion)
{
    const auto& stems = session.getPreset().schema.stems;
    const auto count = (int) stems.size();

    if (! juce::isPositiveAndBelow (from, count))
        return;

    // The insertion is a boundary between rows. When a stem moves down, taking it out shifts the
    // later rows up, so the target is insertion − 1. With 5 stems, row 1 dropped at boundary 4
    // goes to 3, row 3 at boundary 1 goes to 1, and row 1 at boundary 2 stays put.
    const auto target = juce::jlimit (0, count - 1, from < insertion ? insertion - 1 : insertion);

    if (target == from)
        return;

    auto edited = session.getPreset();
    const auto id = edited.schema.stems[(size_t) from].id;
    edited.schema.move (id, target);
    // The moved stem becomes the edited one, so refreshSchemaList selects it at its new row.
    editingStemId = id;
    session.updatePresetInPlace (edited);
    refreshSchemaList();
    pushSchemaChange();
}

void PresetPage::moveStem (int delta)
{
    const auto& schema = session.getPreset().schema;
    // This acts on the stem in the editor, which stays edited and selected after the move.
    const auto index = schema.indexOfId (editingStemId);

    if (index < 0)
        return;

    // A press that cannot move the stem is no edit at all.
    const auto target = juce::jlimit (0, (int) schema.stems.size() - 1, index + delta);
    if (target == index)
        return;

    auto edited = session.getPreset();
    edited.schema.move (editingStemId, target);
    session.updatePresetInPlace (edited);
    refreshSchemaList();
    pushSchemaChange();
}

void PresetPage::duplicateStem()
{
    if (editingStemId.isEmpty() || refuseWhenFull())
        return;

    auto edited = session.getPreset();
    // An empty id means no copy was made. Otherwise the copy becomes the edited and selected stem.
    const auto newId = edited.schema.duplicate (editingStemId);

    if (newId.isEmpty())
        return;

    editingStemId = newId;
    session.updatePresetInPlace (edited);
    refreshSchemaList();
    pushSchemaChange();
}

void PresetPage::deleteStem()
{
    const auto ids = selectedStemIds();

    if (ids.isEmpty())
        return;

    const auto& schema = session.getPreset().schema;
    juce::String title;

    if (ids.size() == 1)
    {
        const auto* stem = schema.findById (ids[0]);
        title = "Delete the stem '" + (stem != nullptr ? stem->displayName : juce::String()) + "'?";
    }
    else
    {
        juce::StringArray names;
        for (auto& id : ids)
            if (const auto* stem = schema.findById (id))
                names.add (stem->displayName);

        title = "Delete " + juce::String (ids.size()) + " stems?  " + names.joinIntoString (", ");
    }

    // The question does not block, so the page may be gone when it is answered. The SafePointer
    // turns that case into a no-op, and the ids are those captured when asking.
    juce::Component::SafePointer<PresetPage> safe (this);
    dialogs::askBeforeActing (juce::MessageBoxIconType::QuestionIcon, title,
                              "Any track assigned to them becomes unassigned.", { "Delete", "Cancel" }, this,
                              [safe, ids] (bool yes)
                              {
                                  auto* page = safe.getComponent();
                                  if (! yes || page == nullptr)
                                      return;

                                  auto edited = page->session.getPreset();
                                  auto removedAny = false;
                                  for (auto& id : ids)
                                      removedAny = edited.schema.remove (id) || removedAny;

                                  // The stems went while the question was open.
                                  if (! removedAny)
                                      return;

                                  // Clearing the edited id makes refreshSchemaList select the
                                  // first remaining stem.
                                  page->editingStemId.clear();
                                  page->session.updatePresetInPlace (edited);
                                  page->refreshSchemaList();
                                  page->pushSchemaChange();
                              });
}

void PresetPage::deleteAllStems()
{
    const auto count = (int) session.getPreset().schema.stems.size();

    if (count == 0)
        return;

    juce::Component::SafePointer<PresetPage> safe (this);
    dialogs::askBeforeActing (juce::MessageBoxIconType::WarningIcon, "Delete every stem?",
                              "This removes all " + juce::String (count)
                                  + " stems from this preset, with their keyword rules and their colours.\n\n"
                                    "The preset keeps its name, its publisher fields and its export settings, and "
                                    "nothing is written to the library until you save it.",
                              { "Delete every stem", "Cancel" }, this,
                              [safe] (bool yes)
                              {
                                  auto* page = safe.getComponent();
                                  if (! yes || page == nullptr)
                                      return;

                                  // The preset is read again at answer time. The count in the
                                  // message reflects the moment of asking.
                                  auto edited = page->session.getPreset();
                                  if (edited.schema.stems.empty())
                                      return;

                                  while (! edited.schema.stems.empty())
                                      edited.schema.remove (edited.schema.stems.front().id);

                                  page->editingStemId.clear();
                                  page->session.updatePresetInPlace (edited);
                                  page->refreshSchemaList();
                                  page->pushSchemaChange();
                              });
}

//==============================================================================
void PresetPage::showStemContextMenu (int row)
{
    const auto count = (int) session.getPreset().schema.stems.size();
    const auto onRow = juce::isPositiveAndBelow (row, count);

    if (onRow)
    {
        // Right-clicking a row replaces the whole selection with that row, so the menu acts on it.
        // The "Delete N stems" form shows only when the menu opens on the background with several
        // rows selected.
        stemList->scrollToEnsureRowIsOnscreen (row);
        stemList->selectRow (row, true, true);
    }

    const auto hasStem = editingStemId.isNotEmpty();
    const auto selectedCount = selectedStemIds().size();
    // The row is captured now because the selection can change before the menu's result arrives.
    const auto renameRow = stemList->getSelectedRow (0);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // Item ids 1–6 match the cases below, and 0 means the menu was dismissed. Items 3–6 are
    // disabled when no stem is shown.
    menu.addItem (1, "Add stem");
    if (onRow)
        menu.addItem (2, "Add several stems...");
    menu.addSeparator();
    menu.addItem (3, "Duplicate", hasStem);
    menu.addItem (4, "Rename", hasStem);
    menu.addItem (5, "Colour...", hasStem);
    menu.addSeparator();
    menu.addItem (6, selectedCount >= 2 ? "Delete " + juce::String (selectedCount) + " stems" : juce::String ("Delete"),
                  hasStem);

    juce::Component::SafePointer<PresetPage> safe (this);
    dialogs::showMenu (menu, menuIn (*this),
                       [safe, renameRow] (int chosen)
                       {
                           auto* page = safe.getComponent();
                           if (page == nullptr)
                               return;

                           switch (chosen)
                           {
                               case 1: page->addPlainStems (1); break;
                               case 2: page->addSeveralStems(); break;
                               case 3: page->duplicateStem(); break;
                               case 4: page->beginInlineRename (renameRow); break;
                               case 5: page->chooseStemColour(); break;
                               case 6: page->deleteStem(); break;
                               default: break;
                           }
                       });
}

//==============================================================================
void PresetPage::beginInlineRename (int row)
{
    const auto& schema = session.getPreset().schema;

    if (! juce::isPositiveAndBelow (row, (int) schema.stems.size()))
        return;

    // The row is remembered for finishInlineRename and for moving between rows with Tab.
    inlineRenameRow = row;
    stemList->scrollToEnsureRowIsOnscreen (row);
    // The row's bounds are converted into the page's coordinates, where the editor is placed.
    const auto rowBounds = getLocalArea (stemList.get(), stemList->getRowPosition (row, true));
    const auto layout = SubmixColumns::forRow ({ 0, 0, rowBounds.getWidth(), rowBounds.getHeight() },
                                               (int) schema.submixes.size(), submixScrollOffset,
                                               showsPlayCells(), submixColumnWidth);
    const auto nameArea = layout.nameArea;
    // The editor skips the 12 px of swatch and gap, and leaves the 74 px code column clear. A 230
    // px name area gives an editor 144 px wide at x + 12.
    const auto skip = juce::jmin (nameArea.getWidth(), 12);
    const auto width = nameArea.getWidth() - skip;

    inlineRenameEditor.setBounds (rowBounds.getX() + nameArea.getX() + skip, rowBounds.getY() + nameArea.getY(),
                                  width - juce::jmin (width, 74), nameArea.getHeight());
    inlineRenameEditor.setText (schema.stems[(size_t) row].displayName, false);
    inlineRenameEditor.setVisible (true);
    inlineRenameEditor.toFront (false);
    inlineRenameEditor.grabKeyboardFocus();
    inlineRenameEditor.selectAll();
}

void PresetPage::finishInlineRename (bool commit)
{
    if (! inlineRenameEditor.isVisible())
        return;

    const auto name = inlineRenameEditor.getText().trim();
    const auto row = inlineRenameRow;
    inlineRenameRow = -1;
    // The editor is hidden before any check, so every way out closes it.
    inlineRenameEditor.setVisible (false);

    const auto& stems = session.getPreset().schema.stems;

    // Nothing is stored when cancelled, when the name is blank, when the row is gone or when the
    // name is unchanged.
    if (! commit || name.isEmpty() || ! juce::isPositiveAndBelow (row, (int) stems.size())
        || name == stems[(size_t) row].displayName)
        return;

    const auto stemId = stems[(size_t) row].id;
    juce::Component::SafePointer<PresetPage> safe (this);

    confirmNameClash (name, stemId,
                      [safe, name, stemId]
                      {
                          auto* page = safe.getComponent();
                          if (page == nullptr)
                              return;

                          auto edited = page->session.getPreset();
                          auto* stem = edited.schema.findById (stemId);
                          if (stem == nullptr)
                              return;

                          // A token that spelled the name follows it; another
                          // one (or none) stays as it is.
                          const auto tokenFollowsName = stem->fileNameToken == stem->displayName;
                          stem->displayName = name;
                          // A stem named and tokened "Drums" and renamed "Perc" gets the token
                          // "Perc". A token "DRM" stays as it is.
                          if (tokenFollowsName)
                              stem->fileNameToken = name;

                          page->session.updatePresetInPlace (edited);
                          page->refreshSchemaList();
                          page->pushSchemaChange();
                      });
}

bool PresetPage::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (origin != &inlineRenameEditor || ! key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    // Tab goes to the next row and Shift+Tab to the previous. At either end false is returned, so
    // the key is not consumed.
    const auto target = inlineRenameRow + (key.getModifiers().isShiftDown() ? -1 : 1);

    if (! juce::isPositiveAndBelow (target, (int) session.getPreset().schema.stems.size()))
        return false;

    finishInlineRename (true);

    juce::Component::SafePointer<PresetPage> safe (this);
    // The next rename starts after the current key event has finished. The row count is checked
    // again because the list may have changed by then.
    juce::MessageManager::callAsync (
        [safe, target]
        {
            auto* page = safe.getComponent();
            if (page == nullptr || ! juce::isPositiveAndBelow (target, page->stemList->getModel()->getNumRows()))
                return;

            page->stemList->scrollToEnsureRowIsOnscreen (target);
            page->stemList->selectRow (target, true, true);
            page->beginInlineRename (target);
        });
    return true;
}

//==============================================================================
void PresetPage::confirmNameClash (const juce::String& newName, const juce::String& stemId,
                                   std::function<void()> onConfirmed)
{
    const auto& schema = session.getPreset().schema;
    juce::Component::SafePointer<PresetPage> safe (this);
    // The callback runs only on a yes, and only while the page still exists.
    const auto runWhileAlive = [safe, onConfirmed] (bool yes)
    {
        if (yes && safe != nullptr)
            onConfirmed();
    };

    // An exact clash, meaning the same written file name, gets a warning. A name differing only in
    // spacing gets a question. With neither, onConfirmed runs at once, before this returns.
    if (const auto* clash = schema.findClashingName (newName, stemId))
    {
        dialogs::askYesNo (juce::MessageBoxIconType::WarningIcon, "That name is already taken",
                           "Stem " + paddedIndex (clash->index) + " is already called '" + clash->displayName
                               + "'.\n\nBoth would be written as '" + clash->effectiveFileNameToken()
                               + "', so they would produce the same file name and the second would overwrite the "
                                 "first.\n\nUse the name anyway?",
                           this, runWhileAlive);
        return;
    }

    const auto* similar = schema.findSimilarName (newName, stemId);

    if (similar == nullptr)
    {
        onConfirmed();
        return;
    }

    dialogs::askYesNo (juce::MessageBoxIconType::QuestionIcon, "Another stem is nearly called that",
                       "Stem " + paddedIndex (similar->index) + " is called '" + similar->displayName
                           + "', which is the same name apart from spacing.\n\nThese are two different stems and both "
                             "will be written, as '"
                           + similar->effectiveFileNameToken() + "' and '" + newName.trim()
                           + "'.\n\nIs that what you want?",
                       this, runWhileAlive);
}

} // namespace brenlow::ui
