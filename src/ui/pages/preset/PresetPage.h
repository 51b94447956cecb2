#pragma once

// The "Preset & Stems" step: the preset, its stems and their alternative mixes.

#include "core/model/Session.h"
#include "core/model/StemTemplates.h"
#include "core/preset/PresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace brenlow::ui
{
class AppState;
class WaveformView;

// Wizard step 1, "Preset & Stems": on the left the preset's project fields
// above the preset library, in the middle the stem list, on the right the
// stem editor. Every edit copies the session's preset, changes the copy and
// hands it back through Session::updatePresetInPlace. Message thread only.
class PresetPage : public juce::Component,
                   public juce::DragAndDropContainer,
                   public juce::ListBoxModel,
                   public juce::ChangeListener,
                   public juce::Timer,
                   public juce::ScrollBar::Listener,
                   public juce::KeyListener,
                   public Session::Listener
{
public:
    explicit PresetPage (AppState& state);
    ~PresetPage() override;

    // Stops this page's audition, or auditions the selected stem of the
    // chosen cue; nothing when neither applies.
    void toggleAudition();

    //==========================================================================
    // Layout and painting
    void mouseExit (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The preset list
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    // The inline rename editor's keys
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component* origin) override;

    // The stem-field debounce and the colour selector
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // The session
    void sessionPresetChanged() override;
    void sessionTracksChanged() override;
    void sessionAssignmentsChanged() override;

    // The alternative-mix columns' scroll bar
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    //==========================================================================
    // Project fields and the edit cycle
    void commitMetadata();
    void commitMetadataAndDefocus();

    // True while one of the page's text fields (or a child of one) has the
    // keyboard focus.
    bool isEditingAField() const;

    // The next (+1) or previous (-1) member of the focus block holding the
    // component that can take the focus; the component itself when none can,
    // null when it belongs to no block.
    juce::Component* neighbourInBlock (juce::Component* component, int step) const;

    //==========================================================================
    // The preset library
    void refreshPresetList();
    // Puts the library preset of that id in the session; one that cannot be
    // read is reported, and the session keeps what it holds.
    void loadPreset (const juce::String& id);
    void newPreset();
    void duplicatePreset();
    void renamePreset();
    void savePreset();
    void savePresetAs();
    void deletePreset();
    void importPreset();
    void exportPreset();
    void restoreDefaults();

    // A one-field name prompt; the callback gets the trimmed name after OK,
    // never an empty one.
    void askForName (const juce::String& title, const juce::String& initialText,
                     std::function<void (juce::String)> onName, const juce::String& message);

    // A warning box attached to the page.
    void showError (const juce::String& title, const juce::String& message);

    //==========================================================================
    // The stem list
    void refreshSchemaList();
    void pushSchemaChange();
    void commitSchema (const StemSchema& schema);
    const StemDefinition* getSelectedStem() const;
    juce::StringArray selectedStemIds() const;
    void reorderStem (int from, int insertion);
    void showStemContextMenu (int row);
    void duplicateStem();
    void deleteStem();
    void deleteAllStems();
    void moveStem (int delta);
    void beginInlineRename (int row);
    void finishInlineRename (bool commit);

    // Asks about a name that another stem has (or nearly has) and runs
    // onConfirmed once the user agrees, or at once when nothing clashes.
    void confirmNameClash (const juce::String& newName, const juce::String& stemId,
                           std::function<void()> onConfirmed);

    // The id of the stem the editor fields show (empty when none).
    const juce::String& getEditingStemId() const noexcept { return editingStemId; }

    //==========================================================================
    // The stem editor
    void refreshStemEditor();
    void commitStemEditor();
    void commitStemEditorAndDefocus();
    void chooseStemColour();

    //==========================================================================
    // Adding stems
    void addStem();
    void addFromTemplate (int libraryIndex);
    void addFromUserTemplate (int index);
    void confirmForgetTemplate (int index);
    void showTemplateEditor();
    void addSeveralStems();
    void askForStemCount();
    void addPlainStems (int count);

    // The "No room for more stems" box when the schema is full; true then.
    bool refuseWhenFull();

    // True while the audition engine plays or loads something this page
    // started.
    bool isOurAudio() const;

    //==========================================================================
    // Alternative mixes and the cues' exceptions
    void updateSubmixScroll (juce::Rectangle<int> listArea);
    void refreshSubmixViews();
    void addSubmix();
    void removeSubmix (const juce::String& mixId);
    void renameSubmix (const juce::String& mixId);
    void toggleSubmixMembership (const juce::String& mixId, const juce::String& stemId);
    void refreshCueSelector();

    // Whether the stem belongs to the mix: for the chosen cue (its exception
    // when it has one), else in the preset.
    bool submixIncludes (const SubmixDefinition& mix, const juce::String& stemId) const;

    // Rows and headings have play cells while a cue is chosen.
    bool showsPlayCells() const { return selectedCueId.isNotEmpty(); }

    //==========================================================================
    // Stem and mix audition of the chosen cue
    juce::Array<juce::File> filesForStem (const juce::String& stemId) const;
    juce::Array<juce::File> filesForSubmix (const SubmixDefinition& mix) const;
    void startAudition (const juce::Array<juce::File>& files, const juce::String& label, const juce::String& key);
    void auditionStem (const juce::String& stemId);
    void auditionSubmix (const SubmixDefinition& mix);
    bool isAuditioning (const juce::String& key) const;
    void refreshWaveform();
    juce::String stemAuditionKey (const juce::String& stemId) const;
    juce::String submixAuditionKey (const juce::String& mixId) const;

    // The play or stop mark of a cell.
    static void drawPlayGlyph (juce::Graphics&, juce::Rectangle<int> cell, bool playing, bool enabled);

    class StemListModel;
    class StemListBox;
    class BlockTraverser;
    struct SubmixColumns;
    class SubmixHeader;
    class AuditionRepainter;

private:
    AppState& appState;
    Session& session;

    juce::Label libraryHeading { {}, "Preset library" };
    juce::ListBox presetList;
    juce::TextButton newButton { "New" }, duplicateButton { "Duplicate" }, renameButton { "Rename" },
        saveButton { "Save" }, saveAsButton { "Save as" }, deleteButton { "Delete" }, importButton { "Import" },
        exportButton { "Export" }, restoreButton { "Restore" };
    juce::Label unsavedLabel;
    juce::Label projectHeading { {}, "Project fields" };
    juce::Label publisherLabel { {}, "Publisher" }, pubCodeLabel { {}, "PubCode" }, composerLabel { {}, "Composer" },
        versionLabel { {}, "Version" };
    juce::TextEditor publisherField, pubCodeField, composerField, versionField;
    std::unique_ptr<StemListModel> stemListModel;
    std::unique_ptr<StemListBox> stemList;
    juce::Label numberingLabel { {}, "Numbering" };
    juce::ComboBox numberingBox;
    juce::Label keywordsLabel { {}, "Keywords" };
    juce::ToggleButton pluralSwitch { "Match singular and plural" };
    juce::Label stemHint;
    juce::ScrollBar submixScrollBar { false };
    std::unique_ptr<SubmixHeader> submixHeader;
    juce::TextButton addMixButton { "Add Alternative Mix" };
    juce::Label cueLabel { {}, "Cue" };
    juce::ComboBox cueBox;
    std::unique_ptr<WaveformView> waveformView;
    std::unique_ptr<AuditionRepainter> auditionRepainter;
    juce::String shownEnvelopeKey;
    juce::TextEditor inlineRenameEditor;
    juce::TextButton addStemButton { "Add stem" }, addSeveralButton { "Add N stems" },
        duplicateStemButton { "Duplicate" }, deleteStemButton { "Delete" }, deleteAllButton { "Delete all" };
    std::unique_ptr<juce::TextButton> moveUpButton, moveDownButton;
    juce::Label nameLabel { {}, "Name" }, codeLabel { {}, "Short code" }, tokenLabel { {}, "File name token" },
        priorityLabel { {}, "Stem priority" };
    juce::TextEditor nameField, codeField, tokenField;
    std::unique_ptr<juce::Slider> priorityStepper;
    juce::TextButton colourButton { "Colour" };
    juce::Label rulesLabel { {}, "Keyword rules" };
    juce::TextEditor rulesField;
    juce::Label exclusionsLabel { {}, "Stem-wide exclusions" };
    juce::TextEditor exclusionsField;

    std::vector<juce::Component*> projectBlock;
    std::vector<juce::Component*> stemBlock;
    std::vector<PresetStore::Entry> presetEntries;

    bool refreshingFields = false;
    bool stemEditPending = false;
    bool choosingAnotherStem = false;   // the list's selection changed and the stem shown so far is committed
    juce::String editingStemId;
    int inlineRenameRow = -1;
    juce::String colourStemId;
    juce::String refusedStemEdit;  // the last reason a stem edit was not stored
    juce::Component::SafePointer<juce::Component> colourSelector;  // the open juce::ColourSelector

    // The alternative-mix columns of the rows.
    juce::String selectedCueId;
    int submixColumnWidth = 116;
    int submixScrollOffset = 0;

    // Results of the layout, read by paint.
    int separatorY = 0;
    juce::Rectangle<int> editorCard, listCard, stemNameBox;
    juce::Array<juce::Rectangle<int>> subPanels;

    void updateUnsavedLabel();
    void updateLibraryButtons();

    // Highlights the row of the session's preset, or no row when it has
    // none (a project's preset), so a click on any other row loads it.
    void selectCurrentPresetRow();

    // Runs `replacePreset` at once when the session's preset has no unsaved
    // changes; else asks first, `consequence` saying in one sentence how
    // the action discards them, and runs it only when the user chooses to.
    // Keeping the changes brings the highlight back to the session's preset.
    void askBeforeDiscardingChanges (const juce::String& consequence, std::function<void()> replacePreset);

    // What New, Duplicate and Delete do once unsaved changes may go.
    void askForNewPresetName();
    void askForDuplicateName();
    void askBeforeDeleting();

    const PresetStore::Entry* currentEntry() const;
    int rowOfId (const juce::String& id) const;
    void layOutStemButtons (juce::Rectangle<int> row);
    void layOutStemEditor (int editorX, int editorWidth);
    void wireStemEditor();
    juce::Array<juce::Component*> stemEditorControls();
    void addStemsAndSelectLast (const std::vector<StemDefinition>& stems);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPage)
};

} // namespace brenlow::ui
