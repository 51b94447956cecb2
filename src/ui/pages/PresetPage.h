#pragma once

#include "core/model/Session.h"
#include "core/preset/PresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace brenlow::ui
{
class AppState;

// Wizard step 1, "Preset & Stems": on the left the preset's project fields
// above the preset library, in the middle the stem list, on the right the
// stem editor. Every edit copies the session's preset, changes the copy and
// hands it back through Session::updatePresetInPlace. Message thread only.
class PresetPage : public juce::Component,
                   public juce::ListBoxModel,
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
    void visibilityChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The preset list
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    // The session
    void sessionPresetChanged() override;
    void sessionTracksChanged() override;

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
    void loadSelectedPreset();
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
    // The schema side
    void refreshSchemaList();
    void pushSchemaChange();
    void refreshStemEditor();
    const StemDefinition* getSelectedStem() const;

    // True while the audition engine plays or loads something this page
    // started.
    bool isOurAudio() const;

    class StemListModel;
    class StemListBox;
    class BlockTraverser;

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

    std::vector<juce::Component*> projectBlock;
    std::vector<juce::Component*> stemBlock;
    std::vector<PresetStore::Entry> presetEntries;

    bool refreshingFields = false;
    juce::String editingStemId;

    // Results of the layout, read by paint.
    int separatorY = 0;
    juce::Rectangle<int> editorCard, listCard, stemNameBox;
    juce::Array<juce::Rectangle<int>> subPanels;

    void updateUnsavedLabel();
    void updateLibraryButtons();
    const PresetStore::Entry* currentEntry() const;
    int rowOfId (const juce::String& id) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPage)
};

} // namespace brenlow::ui
