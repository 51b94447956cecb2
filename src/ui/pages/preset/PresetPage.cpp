// The Preset page's frame: its controls and their wiring, the focus blocks
// that Tab goes round, the project fields' edits, the session's
// notifications, and the page's layout and painting.
#include "ui/pages/preset/PresetPage.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppState.h"
#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/RowSlices.h"
#include "ui/pages/preset/PresetStemList.h"
#include "ui/widgets/ArrowStepButton.h"
#include "ui/widgets/StepperSlider.h"
#include "ui/widgets/WaveformView.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace brenlow::ui
{
namespace
{

// These are the ids in the numbering box. onChange turns the consecutive id into
// consecutiveExported and any other selection into schemaIndex.
constexpr int numberingKeepSchemaNumber = 1;
constexpr int numberingConsecutive = 2;

// updateUnsavedLabel shows this only while the app state reports unsaved preset changes, and empty
// text otherwise.
const char* const unsavedText = "Unsaved changes in this session";


juce::String pluralSwitchTooltip()
{
    return "Treat singular and plural as the same word, so a keyword written \"guitar\" also finds Guitars.wav "
           "and one written \"guitars\" also finds Guitar.wav. Applies to the exclusions as well.\n\n"
           "On by default, in both built-in presets and every new preset. Switching it changes which files land "
           "in which stem, and that is not a change to make behind your back in a preset you rely on.";
}

// The project rows' labels use this, so they share a tone and align to the left beside their
// controls.
void setLeftLabel (juce::Label& label, LabelTone tone)
{
    setLabelTone (label, tone);
    label.setJustificationType (juce::Justification::centredLeft);
}

} // namespace

//==============================================================================
// Tab and Shift+Tab go round the project controls, or round the stem
// controls, and never leave the block they started in.
class PresetPage::BlockTraverser : public juce::KeyboardFocusTraverser
{
public:
    // The traverser keeps a reference to the page, which must outlive it;
    // createKeyboardFocusTraverser creates a new one for each request.
    explicit BlockTraverser (const PresetPage& owner) : page (owner) {}

    juce::Component* getNextComponent (juce::Component* current) override
    {
        // neighbourInBlock returns null only for a component in neither block, and such components
        // fall back to the default traversal order.
        if (auto* next = page.neighbourInBlock (current, 1))
            return next;
        return juce::KeyboardFocusTraverser::getNextComponent (current);
    }

    juce::Component* getPreviousComponent (juce::Component* current) override
    {
        if (auto* previous = page.neighbourInBlock (current, -1))
            return previous;
        return juce::KeyboardFocusTraverser::getPreviousComponent (current);
    }

private:
    const PresetPage& page;
};

//==============================================================================
PresetPage::PresetPage (AppState& state)
    : appState (state), session (state.session)
{
    // The owned children are built before anything else, because the add calls and wiring below
    // refer to them. The stem list box takes the model created on the line before.
    stemListModel = std::make_unique<StemListModel> (*this);
    stemList = std::make_unique<StemListBox> (*this, *stemListModel);
    moveUpButton = std::make_unique<ArrowStepButton> (true);
    moveDownButton = std::make_unique<ArrowStepButton> (false);
    priorityStepper = std::make_unique<StepperSlider>();
    submixHeader = std::make_unique<SubmixHeader> (*this);
    waveformView = std::make_unique<WaveformView>();
    auditionRepainter = std::make_unique<AuditionRepainter> (*this);

    for (auto* heading : { &libraryHeading, &projectHeading })
        heading->setFont (AppLookAndFeel::headingFont());

    for (auto* label : { &publisherLabel, &pubCodeLabel, &composerLabel, &versionLabel, &numberingLabel,
                         &keywordsLabel })
        setLeftLabel (*label, LabelTone::secondary);

    setLabelTone (unsavedLabel, LabelTone::warning);

    stemHint.setText ("Double-click to rename,\ndrag to reorder", juce::dontSendNotification);
    setLabelTone (stemHint, LabelTone::disabled);
    stemHint.setFont (AppLookAndFeel::captionFont());
    stemHint.setJustificationType (juce::Justification::centredLeft);

    addAllAndMakeVisible (*this, { &stemHint, &numberingLabel, &numberingBox, &keywordsLabel, &pluralSwitch,
                                   &deleteAllButton, &inlineRenameEditor, submixHeader.get(), &addMixButton,
                                   &addSeveralButton, &cueLabel, &cueBox });
    // The scroll bar and the waveform are added hidden. updateSubmixScroll and refreshWaveform
    // decide when they appear.
    addChildComponent (submixScrollBar);
    addChildComponent (waveformView.get());
    waveformView->setPlaceholderText ({});
    waveformView->setComponentID ("auditionWaveform");
    waveformView->onSeek = [this] (double proportion)
    {
        // Seeking works only while this page's audio is actually playing, not while it loads and
        // not while another page's preview plays.
        if (isOurAudio() && appState.preview.isPlaying())
            appState.preview.seekToProportionWithinWindow (proportion);
    };
    addAllAndMakeVisible (*this, { &libraryHeading, &presetList, &newButton, &duplicateButton, &renameButton,
                                   &saveButton, &saveAsButton, &deleteButton, &importButton, &exportButton,
                                   &restoreButton, &unsavedLabel, &projectHeading, &publisherLabel, &pubCodeLabel,
                                   &composerLabel, &versionLabel, &publisherField, &pubCodeField, &composerField,
                                   &versionField, stemList.get(), &addStemButton, &duplicateStemButton,
                                   &deleteStemButton, moveUpButton.get(), moveDownButton.get(), &nameLabel,
                                   &codeLabel, &tokenLabel, &priorityLabel, &nameField, &codeField, &tokenField,
                                   priorityStepper.get(), &colourButton, &rulesLabel, &rulesField, &exclusionsLabel,
                                   &exclusionsField });
    inlineRenameEditor.setVisible (false);

    // The page itself is the preset list's model.
    presetList.setModel (this);
    presetList.setRowHeight (28);
    presetList.setMultipleSelectionEnabled (false);
    presetList.setComponentID ("presetList");

    stemList->setRowHeight (28);
    stemList->setMultipleSelectionEnabled (true);
    stemList->setComponentID ("stemList");
    stemList->setTooltip ("Double-click a stem to rename it. Drag a stem to move it in the order. "
                          "Shift-click for a run, Ctrl-click to pick them out one at a time.");

    unsavedLabel.setComponentID ("unsavedLabel");

    submixScrollBar.setAutoHide (false);
    submixScrollBar.addListener (this);
    submixScrollBar.setComponentID ("submixScrollBar");
    submixHeader->setComponentID ("submixHeader");
    addMixButton.setComponentID ("addMixButton");
    addMixButton.setTooltip ("An extra file built from the stems you tick in its column, such as an instrumental. "
                             "The full mix still contains every stem.");
    addMixButton.onClick = [this] { addSubmix(); };
    setLabelTone (cueLabel, LabelTone::secondary);
    cueLabel.setJustificationType (juce::Justification::centredRight);
    cueBox.setComponentID ("cueBox");
    cueBox.setTooltip ("Which cue these ticks are about. With All cues you are editing the preset; with one cue you "
                       "are making an exception for that cue, kept in the project.");
    // The cue box is filled before its onChange is set, and without notifications, so building it
    // does not stop the preview or lay out the page.
    refreshCueSelector();
    cueBox.onChange = [this]
    {
        const auto cues = session.getGroups();
        // This reverses the item ids: All cues (1) gives -1, and id 4 gives cues[2]. Any position
        // out of range clears the cue, which means All cues.
        const auto position = cueBox.getSelectedId() - 2;
        selectedCueId = juce::isPositiveAndBelow (position, (int) cues.size()) ? cues[(size_t) position].id
                                                                              : juce::String();
        // The preview stops on every cue change, because audition keys and files both depend on
        // the cue.
        appState.preview.stop();
        resized();  // the play cells change the columns' room
        refreshSubmixViews();
    };

    inlineRenameEditor.setComponentID ("inlineRenameEditor");
    inlineRenameEditor.setSelectAllWhenFocused (true);
    inlineRenameEditor.addKeyListener (this);
    // Return and focus loss commit the rename, while Escape abandons it.
    inlineRenameEditor.onReturnKey = [this] { finishInlineRename (true); };
    inlineRenameEditor.onEscapeKey = [this] { finishInlineRename (false); };
    inlineRenameEditor.onFocusLost = [this] { finishInlineRename (true); };

    addStemButton.setComponentID ("addStemButton");
    addSeveralButton.setComponentID ("addSeveralButton");
    duplicateStemButton.setComponentID ("duplicateStemButton");
    deleteStemButton.setComponentID ("deleteStemButton");
    deleteAllButton.setComponentID ("deleteAllButton");
    moveUpButton->setComponentID ("moveUpButton");
    moveDownButton->setComponentID ("moveDownButton");
    addSeveralButton.setTooltip ("Adds a run of plain stems in one go, each with a colour of its own. Faster than "
                                 "picking a template sixteen times when the publisher's list is nothing like the "
                                 "built-in ones.");
    deleteAllButton.setTooltip ("Empties the stem list. The preset keeps its name, its publisher fields and its "
                                "export settings.");
    moveUpButton->setTooltip ("Move the selected stem earlier in the delivery order");
    moveDownButton->setTooltip ("Move the selected stem later in the delivery order");
    addStemButton.onClick = [this] { addStem(); };
    addSeveralButton.onClick = [this] { addSeveralStems(); };
    duplicateStemButton.onClick = [this] { duplicateStem(); };
    deleteStemButton.onClick = [this] { deleteStem(); };
    deleteAllButton.onClick = [this] { deleteAllStems(); };
    moveUpButton->onClick = [this] { moveStem (-1); };
    moveDownButton->onClick = [this] { moveStem (1); };

    saveButton.setTooltip ("Write these changes back to the selected preset.");
    saveAsButton.setTooltip ("Store the current settings as a new preset.");
    restoreButton.setTooltip ("Rewrite the built-in presets. Your own presets are not touched.");

    newButton.onClick = [this] { newPreset(); };
    duplicateButton.onClick = [this] { duplicatePreset(); };
    renameButton.onClick = [this] { renamePreset(); };
    saveButton.onClick = [this] { savePreset(); };
    saveAsButton.onClick = [this] { savePresetAs(); };
    deleteButton.onClick = [this] { deletePreset(); };
    importButton.onClick = [this] { importPreset(); };
    exportButton.onClick = [this] { exportPreset(); };
    restoreButton.onClick = [this] { restoreDefaults(); };

    numberingBox.addItem ("Keep the schema number (gaps where stems are skipped)", numberingKeepSchemaNumber);
    numberingBox.addItem ("Renumber the exported stems 1..N (no gaps)", numberingConsecutive);
    numberingBox.setTooltip ("What {stemIndex} counts when some stems come out empty and are left unwritten. "
                             "Publishers ask for both ways round.");
    numberingBox.setComponentID ("numberingBox");
    numberingBox.onChange = [this]
    {
        // refreshingFields stops the box's own programmatic updates during a refresh from being
        // written back as an edit.
        if (refreshingFields)
            return;

        // The edit is made on a copy of the preset, written in place, and then broadcast through
        // the app state's change message.
        auto edited = session.getPreset();
        edited.exportSettings.naming.numbering = numberingBox.getSelectedId() == numberingConsecutive
                                                     ? StemNumbering::consecutiveExported
                                                     : StemNumbering::schemaIndex;
        session.updatePresetInPlace (edited);
        appState.sendChangeMessage();
    };

    pluralSwitch.setTooltip (pluralSwitchTooltip());
    pluralSwitch.onClick = [this]
    {
        // The plural switch goes through pushSchemaChange, not only a change message, because it
        // alters which files match which stem.
        auto edited = session.getPreset();
        edited.schema.matchPlurals = pluralSwitch.getToggleState();
        session.updatePresetInPlace (edited);
        pushSchemaChange();
    };

    const std::pair<juce::TextEditor*, const char*> fields[] = { { &publisherField, "publisherField" },
                                                                 { &pubCodeField, "pubCodeField" },
                                                                 { &composerField, "composerField" },
                                                                 { &versionField, "versionField" } };
    // All four project fields share these handlers. Return and Escape both commit and drop the
    // focus, so Escape does not revert, and focus loss commits as well.
    for (auto& [field, id] : fields)
    {
        field->setMultiLine (false);
        field->setComponentID (id);
        field->onReturnKey = [this] { commitMetadataAndDefocus(); };
        field->onEscapeKey = [this] { commitMetadataAndDefocus(); };
        field->onFocusLost = [this] { commitMetadata(); };
    }

    wireStemEditor();

    // The order of this list is the Tab order for the project controls used by neighbourInBlock.
    projectBlock = { &publisherField, &pubCodeField, &composerField, &versionField, &numberingBox, &pluralSwitch };

    session.addListener (this);

    // Registering for session notifications comes before this first fill, so any change from then
    // on reaches the page.
    refreshPresetList();
    refreshSchemaList();
    refreshStemEditor();
}

PresetPage::~PresetPage()
{
    // Both timers stop first, so no callback can touch members that are being destroyed.
    stopTimer();
    auditionRepainter->stopTimer();

    // A field losing the focus while the page goes must not commit.
    for (auto* field : { &publisherField, &pubCodeField, &composerField, &versionField, &nameField, &codeField,
                         &tokenField, &rulesField, &exclusionsField, &inlineRenameEditor })
        field->onFocusLost = nullptr;

    // The page is removed as mouse listener from the stem editor fields before they are destroyed.
    for (auto* field : { &nameField, &codeField, &tokenField, &rulesField, &exclusionsField })
        field->removeMouseListener (this);

    inlineRenameEditor.removeKeyListener (this);
    submixScrollBar.removeListener (this);

    // A colour selector that is still open stops reporting to the page.
    if (auto* selector = dynamic_cast<juce::ChangeBroadcaster*> (colourSelector.getComponent()))
        selector->removeChangeListener (this);

    session.removeListener (this);
    // Both list boxes lose their models before the models and the boxes are destroyed.
    presetList.setModel (nullptr);
    stemList->setModel (nullptr);
    subPanels.clear();
}

//==============================================================================
void PresetPage::visibilityChanged()
{
    // The preset list is rebuilt each time the page comes into view.
    if (isVisible())
        refreshPresetList();
}

std::unique_ptr<juce::ComponentTraverser> PresetPage::createKeyboardFocusTraverser()
{
    return std::make_unique<BlockTraverser> (*this);
}

juce::Component* PresetPage::neighbourInBlock (juce::Component* component, int step) const
{
    // The project block is searched first, then the stem block. A component in neither returns
    // null, which the traverser treats as a cue to use its default order.
    const auto* block = &projectBlock;
    auto found = std::find (block->begin(), block->end(), component);

    if (found == block->end())
    {
        block = &stemBlock;
        found = std::find (block->begin(), block->end(), component);

        if (found == block->end())
            return nullptr;
    }

    const auto count = (int) block->size();

    // A block of one keeps the focus where it is.
    if (count < 2)
        return component;

    const auto index = (int) std::distance (block->begin(), found);

    for (int k = 1; k < count; ++k)
    {
        // The double modulo wraps in both directions. With 6 controls, index 0 and step -1, k = 1
        // gives ((0 - 1) % 6 + 6) % 6 = 5, the last control.
        auto* candidate = (*block)[(size_t) (((index + k * step) % count + count) % count)];

        // Hidden, disabled or non-focusable controls are skipped. If none qualifies, the current
        // component is returned, so Tab never leaves the block.
        if (candidate->isShowing() && candidate->isEnabled() && candidate->getWantsKeyboardFocus())
            return candidate;
    }

    return component;
}

bool PresetPage::isEditingAField() const
{
    // Passing true to hasKeyboardFocus counts focus held by a child as well. The inline rename
    // editor is left out here, and sessionPresetChanged checks it separately.
    for (const auto* field : { &publisherField, &pubCodeField, &composerField, &versionField, &nameField, &codeField,
                               &tokenField, &rulesField, &exclusionsField })
        if (field->hasKeyboardFocus (true))
            return true;

    return false;
}

//==============================================================================
void PresetPage::commitMetadata()
{
    // During a refresh the fields hold text set by the code, not typed by the user, so nothing is
    // committed.
    if (refreshingFields)
        return;

    auto edited = session.getPreset();
    // All values are trimmed. The publisher code field feeds metadata.project.
    edited.metadata.publisher = publisherField.getText().trim();
    edited.metadata.project = pubCodeField.getText().trim();
    edited.metadata.composer = composerField.getText().trim();
    edited.metadata.version = versionField.getText().trim();
    session.updatePresetInPlace (edited);
    appState.sendChangeMessage();
    updateUnsavedLabel();
}

void PresetPage::commitMetadataAndDefocus()
{
    commitMetadata();
    // Unfocusing sets off the field's focus-lost handler, which commits the same text a second
    // time.
    juce::Component::unfocusAllComponents();
}

void PresetPage::updateUnsavedLabel()
{
    unsavedLabel.setText (appState.hasUnsavedPresetChanges() ? unsavedText : "", juce::dontSendNotification);
}

//==============================================================================
void PresetPage::sessionPresetChanged()
{
    // A field being typed in keeps its text: moving the focus from one
    // project field to the next commits the first, inside that commit.
    // An open rename stays open too: a project field that lost the focus to
    // it commits (asynchronously) after the rename has begun. A commit made
    // because another stem was chosen leaves the list's new selection alone.
    if (refreshingFields || choosingAnotherStem || isEditingAField() || inlineRenameEditor.isVisible())
        stemList->repaint();
    else
        refreshSchemaList();

    // The preset may have come from elsewhere (a project), so the current
    // row, the highlight and what the buttons allow follow too.
    selectCurrentPresetRow();
    presetList.repaint();
    updateLibraryButtons();
    updateUnsavedLabel();
}

void PresetPage::sessionTracksChanged()
{
    // Track changes alter each cue's count of playable stems and the files that an audition would
    // play.
    refreshCueSelector();
    refreshSubmixViews();
}

void PresetPage::sessionAssignmentsChanged()
{
    // Assignment changes can change which stems a cue's tracks belong to, and so the counts in the
    // cue labels.
    refreshCueSelector();
}

//==============================================================================
void PresetPage::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // Left column: project fields above the preset library.
    const auto left = juce::jmin (width, 340);
    // A 12-pixel margin sits on each side of the left column, so a width of 1200 gives left 340
    // and contentWidth 316.
    const auto contentWidth = juce::jmax (0, left - 24);
    auto column = juce::Rectangle<int> (12, 18, contentWidth, juce::jmax (0, height - 12 - 18));

    // Each row takes its height from the column and leaves a 5-pixel gap below it.
    const auto nextRow = [&column] (int rowHeight)
    {
        auto row = column.removeFromTop (rowHeight);
        column.removeFromTop (5);
        return row;
    };

    projectHeading.setBounds (nextRow (26));

    // Each row is an 80-pixel label, a 5-pixel gap and the control, limited to maximumWidth, which
    // is 90 for the version field.
    const auto placeRow = [&] (juce::Label& label, juce::Component& control, int maximumWidth)
    {
        auto row = nextRow (30);
        label.setBounds (sliceLeft (row, 80));
        row.removeFromLeft (5);
        control.setBounds (row.withWidth (juce::jmin (row.getWidth(), maximumWidth)));
    };

    placeRow (publisherLabel, publisherField, contentWidth);
    placeRow (pubCodeLabel, pubCodeField, contentWidth);
    placeRow (composerLabel, composerField, contentWidth);
    placeRow (versionLabel, versionField, 90);
    placeRow (numberingLabel, numberingBox, contentWidth);
    placeRow (keywordsLabel, pluralSwitch, contentWidth);

    // The separator sits 12 px below the last row's gap; the library 12 px under it.
    column.removeFromTop (12);
    separatorY = column.getY();
    column.removeFromTop (12);
    libraryHeading.setBounds (nextRow (26));

    const auto remaining = column.getHeight();
    // With 251 px or more left, the list takes all but 131 px, leaving room for the unsaved label
    // and the three button rows. Below that it gets at most 120, so 500 left gives 369 and 200
    // left gives 120.
    presetList.setBounds (column.removeFromTop (remaining >= 251 ? remaining - 131 : juce::jmin (remaining, 120)));
    column.removeFromTop (5);
    unsavedLabel.setBounds (nextRow (20));

    juce::TextButton* const rows[3][3] = { { &newButton, &duplicateButton, &renameButton },
                                           { &saveButton, &saveAsButton, &deleteButton },
                                           { &importButton, &exportButton, &restoreButton } };
    // Three buttons share the width with two 5-pixel gaps, and the third takes whatever remains. A
    // row 300 wide gives 96, 96 and 98.
    const auto buttonWidth = (contentWidth - 10) / 3;

    for (auto& buttons : rows)
    {
        auto row = nextRow (30);
        buttons[0]->setBounds (row.removeFromLeft (buttonWidth));
        row.removeFromLeft (5);
        buttons[1]->setBounds (row.removeFromLeft (buttonWidth));
        row.removeFromLeft (5);
        buttons[2]->setBounds (row);
    }

    // Right area: the stem list's card, then the editor column.
    const auto right = juce::jmax (0, width - left - 24);
    // Below 810 px the editor is 270 wide, or the whole right area if that is narrower. Otherwise
    // it takes a third, capped at 320. Width 1200 gives right 836 and an editor 278 wide.
    const auto editorWidth = juce::jmin (right, right < 810 ? 270 : juce::jmin (right / 3, 320));
    const auto editorX = left + 12 + right - editorWidth;

    // The list card ends 24 px before the editor column, which is aligned to the right of the
    // area.
    listCard = { left + 12, 12, juce::jmax (0, right - editorWidth - 24), juce::jmax (0, height - 24) };
    const auto listContent = juce::Rectangle<int>::leftTopRightBottom (left + 24, 16,
                                                                       left + 24 + juce::jmax (0, listCard.getWidth() - 24),
                                                                       juce::jmax (16, height - 24));

    // Below the cue row (30) and 12 px the mix header (28) starts at y 58;
    // the stem buttons' row (30) and 6 px stay free at the bottom.
    auto cueRow = juce::Rectangle<int> (listContent.getX(), 16, listContent.getWidth(), 30);
    // The cue box gets half of what is left after the label and a gap, up to 230 px; the add
    // button then takes 160 px.
    cueLabel.setBounds (sliceLeft (cueRow, 34));
    sliceLeft (cueRow, 6);
    cueBox.setBounds (cueRow.removeFromLeft (juce::jmin (cueRow.getWidth() / 2, 230)));
    sliceLeft (cueRow, 5);
    addMixButton.setBounds (sliceLeft (cueRow, 160));

    // The 42 px trimmed here are the cue row's 30 px and a 12-pixel gap.
    auto listArea = listContent.withTrimmedTop (42);
    submixHeader->setBounds (sliceTop (listArea, 28));
    const auto buttonRow = sliceBottom (listArea, 30);
    sliceBottom (listArea, 6);
    // This must run before the isVisible test below, because it decides whether the scroll bar
    // shows; the bar's 13 px then come out of the stem list.
    updateSubmixScroll (listArea);

    if (submixScrollBar.isVisible())
    {
        submixScrollBar.setBounds (sliceBottom (listArea, 10));
        sliceBottom (listArea, 3);
    }

    stemList->setBounds (listArea);
    layOutStemButtons (buttonRow);

    stemNameBox = { editorX, 18, editorWidth, 26 };
    // The waveform covers the stem name box exactly, and paint draws the box only while the
    // waveform is hidden.
    waveformView->setBounds (stemNameBox);
    editorCard = { editorX - 12, 12, width - editorX + 12, juce::jmax (0, height - 12) };
    // The panel list is emptied before the editor layout, so paint does not draw panels left over
    // from an earlier layout.
    subPanels.clear();
    layOutStemEditor (editorX, editorWidth);
}

void PresetPage::paint (juce::Graphics& g)
{
    const auto& palette = detail::activePalette;
    g.fillAll (palette.windowBackground);

    // This repeats the 340 cap used by resized, so the card matches the left column.
    const auto left = juce::jmin (getWidth(), 340);
    const juce::Rectangle<int> leftCard (0, 12, left, juce::jmax (0, getHeight() - 12));

    const auto fillRaised = [&g] (juce::Rectangle<int> area, juce::Colour colour)
    {
        if (area.isEmpty())
            return;
        g.setGradientFill (AppLookAndFeel::raisedFill (colour, area.toFloat()));
        g.fillRect (area);
    };

    // Before the first layout separatorY is 0 and the left side is one card. After it, the side is
    // drawn as two cards split at the separator.
    if (separatorY <= 0)
    {
        fillRaised (leftCard, palette.panelBackground);
    }
    else
    {
        const auto upperHeight = juce::jmin (separatorY - leftCard.getY(), getHeight() - 12);
        fillRaised (leftCard.withHeight (juce::jmax (0, upperHeight)), palette.panelBackground);
        fillRaised (leftCard.withTop (juce::jmin (separatorY, leftCard.getBottom())), palette.panelBackground);
    }

    fillRaised (editorCard, palette.panelBackground);

    // The name box is drawn only while the waveform that shares its bounds is hidden.
    if (! stemNameBox.isEmpty() && ! waveformView->isVisible())
    {
        const auto box = stemNameBox.toFloat();
        g.setGradientFill (AppLookAndFeel::raisedFill (palette.raisedBackground, box));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (palette.subtleOutline);
        g.drawRoundedRectangle (box.reduced (0.5f), 4.0f, 1.0f);

        const auto* stem = getSelectedStem();
        g.setFont (AppLookAndFeel::sectionFont());
        g.setColour (stem != nullptr ? palette.textPrimary : palette.textDisabled);
        g.drawText (stem != nullptr ? stem->displayName : juce::String ("No stem selected"),
                    stemNameBox.reduced (6, 0), juce::Justification::centred, true);
    }

    if (separatorY > 0)
    {
        // A dark line one pixel above the separator and an outline line on it make the break
        // between the two cards.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRect (0, separatorY - 1, 340, 1);
        g.setColour (palette.outline);
        g.fillRect (0, separatorY, 340, 1);
    }

    // The list card is drawn first and the editor's panels on top of it.
    drawSubPanel (g, listCard, palette.panelBackground);

    for (auto& panel : subPanels)
        drawSubPanel (g, panel, palette.raisedBackground);
}

void PresetPage::layOutStemButtons (juce::Rectangle<int> row)
{
    juce::Component* const buttons[] = { &addStemButton, &addSeveralButton, &duplicateStemButton, &deleteStemButton,
                                         &deleteAllButton, moveUpButton.get(), moveDownButton.get() };
    const auto buttonFont = getLookAndFeel().getTextButtonFont (addStemButton, 30);
    int natural[std::size (buttons)];
    auto sum = 0;

    for (size_t i = 0; i < std::size (buttons); ++i)
    {
        auto* asText = dynamic_cast<juce::TextButton*> (buttons[i]);
        // A button with no text gets 30 px; any other is its text width in the button font plus
        // 24.
        natural[i] = asText->getButtonText().isEmpty()
                         ? 30
                         : (int) std::ceil (buttonFont.getStringWidthFloat (asText->getButtonText())) + 24;
        sum += natural[i];
    }

    const auto hintFont = stemHint.getFont();
    const auto hintBorder = stemHint.getBorderSize();
    const auto hintWidth = (int) std::ceil (juce::jmax (hintFont.getStringWidthFloat ("Double-click to rename,"),
                                                        hintFont.getStringWidthFloat ("drag to reorder")))
                           + 2 + hintBorder.getLeftAndRight();
    // The hint shows only if every button at its natural width, the hint and 42 spare pixels fit
    // in the row.
    const auto showHint = sum + hintWidth + 42 <= row.getWidth();
    stemHint.setVisible (showHint);

    auto space = row.getWidth() - (showHint ? hintWidth + 12 : 0);

    // When the buttons exceed the space less 30 px, every width is scaled by the same factor. With
    // sum 600 and space 530, a 120-pixel button becomes 120 × 500 / 600 = 100.
    if (sum > space - 30 && sum > 0)
        for (auto& width : natural)
            width = width * juce::jmax (0, space - 30) / sum;

    auto x = row.getX();

    for (size_t i = 0; i < std::size (buttons); ++i)
    {
        // Each button is cut to what is left of the row, so none spills past its right edge, and
        // buttons are set 5 px apart.
        const auto width = juce::jmin (natural[i], juce::jmax (0, row.getRight() - x));
        buttons[i]->setBounds (x, row.getY(), width, row.getHeight());
        x += width + 5;
    }

    // The hint sits 12 px right of the last button and is narrowed to fit the row.
    if (showHint)
        stemHint.setBounds (moveDownButton->getRight() + 12, row.getY(),
                            juce::jmin (hintWidth, juce::jmax (0, row.getRight() - moveDownButton->getRight() - 12)),
                            row.getHeight());
}

} // namespace brenlow::ui
