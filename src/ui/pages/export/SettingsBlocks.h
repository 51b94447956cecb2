#pragma once

// The export step's settings blocks, the base they share, and the set of all
// of them.

#include "core/model/ExportSettings.h"
#include "core/model/Preset.h"
#include "core/model/TrackItem.h"
#include "ui/pages/export/FormatRow.h"
#include "ui/pages/export/SectionHeader.h"
#include "ui/pages/export/SeparatorChooser.h"
#include "ui/widgets/NameTemplateEditor.h"
#include "ui/widgets/ScrollSafeSlider.h"
#include "ui/widgets/TextBlock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace brenlow::ui
{

// One card of export settings: a section header and the controls that edit
// a part of the session preset's ExportSettings.
//
// pullFrom shows the stored values without notifications. pushTo writes
// back only the fields whose control the user has changed since the last
// pull: a control that cannot show its stored value (a target below the
// slider's range, a padding the list lacks) must not overwrite it merely
// because another control was changed. onEdited follows every user change
// the preset should take; a slider being dragged reports once, on release.
class SettingsBlock : public juce::Component
{
public:
    SettingsBlock (const juce::String& title, const juce::String& subtitle);

    virtual void pullFrom (const ExportSettings& settings) = 0;
    virtual void pushTo (ExportSettings& settings) const = 0;

    // Enablement and texts that follow the stored settings (after a pull,
    // and after the page pushed).
    virtual void refreshDependents (const ExportSettings&) {}

    // The height a simple top-to-bottom layout of the block needs.
    int getPreferredHeight (int width) const;
    void resized() override;

    // The width a combo box needs for its longest item.
    static int comboWidth (const juce::ComboBox& box);

    bool wasChangedByUser (const juce::Component& control) const { return touched.count (&control) > 0; }

    std::function<void()> onEdited;
    SectionHeader header;

protected:
    // A user change of the control.
    void userChanged (juce::Component& control);
    void forgetChanges() { touched.clear(); }

    // Wires a combo box, toggle or slider to userChanged.
    void watch (juce::ComboBox& box);
    void watch (juce::Button& button);
    void watch (juce::Slider& slider);

    // The slider's value rounded to the decimals its step shows, so a
    // stored 3 s is 3 and not 3.0000000000000004.
    static double steppedValue (const juce::Slider& slider);

    static void setUpSlider (juce::Slider& slider, double minimum, double maximum, double step,
                             const juce::String& suffix, const juce::String& tooltip);
    static void setUpCaption (juce::Label& label, const juce::String& text, bool secondaryTone);

    // A row's maximum control width that follows its combo box's items.
    static constexpr int comboSized = -1;

    // Rows of the simple layout, top to bottom.
    struct Row
    {
        juce::Label* label = nullptr;
        juce::Component* control = nullptr;
        std::function<int (int width)> height;
        int maximumControlWidth = 0;   // 0: the whole width
        bool underControls = false;    // starts at the control column
    };
    void addRow (juce::Label* label, juce::Component* control, int height, int maximumControlWidth = 0);
    void addRow (Row row);
    void addToggleRow (juce::Button& toggle, bool underControls = false);

    // The common width of the block's labels.
    int labelColumnWidth() const;

private:
    static bool labelGoesAbove (const Row& row, int width, int labelWidth);

    std::vector<Row> rows;
    std::set<const juce::Component*> touched;
    bool sliderDragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsBlock)
};

// "Cues": how source folders name the cues and lay out the delivery.
class CuesBlock : public SettingsBlock
{
public:
    CuesBlock();

    void pullFrom (const ExportSettings&) override;
    void pushTo (ExportSettings&) const override;
    void refreshDependents (const ExportSettings&) override;

    // The caption under the header, from the cues that hold tracks.
    void showCues (const std::vector<TrackGroup>& cues);

    juce::Label cueCaption;
    juce::Label folderNameLabel;
    juce::ComboBox folderNameBox;
    juce::ToggleButton mirrorToggle { "Reproduce the source folder structure in the output" };
    juce::ToggleButton folderPerCueToggle { "Give every cue a folder of its own" };
};

// "Headroom": the target peak, how it is measured and reached.
class HeadroomBlock : public SettingsBlock
{
public:
    HeadroomBlock();

    void pullFrom (const ExportSettings&) override;
    void pushTo (ExportSettings&) const override;

    juce::Label targetLabel, gainScopeLabel, measureLabel, gainModeLabel, oversamplingLabel, projectRateLabel;
    ScrollSafeSlider targetSlider;
    juce::ComboBox gainScopeBox, measureBox, gainModeBox, oversamplingBox, projectRateBox;
    juce::ToggleButton remeasureToggle { "Re-measure the mix after the gain" };
};

// "File naming": the stem and the mix file-name templates.
class NamingBlock : public SettingsBlock
{
public:
    NamingBlock();

    void pullFrom (const ExportSettings&) override;
    // Writes a template only when its editor was changed; the separator of
    // the rules block is given to the editors before (see the controls).
    void pushTo (ExportSettings&) const override;

    // A thin line between the stem and the mix editor.
    void paint (juce::Graphics&) override;

    NameTemplateEditor stemEditor;
    NameTemplateEditor mixEditor;
};

// "File naming rules": separator, full mix name, numbering, collisions and
// the naming preview.
class NamingRulesBlock : public SettingsBlock
{
public:
    NamingRulesBlock();

    void pullFrom (const ExportSettings&) override;
    void pushTo (ExportSettings&) const override;

    // Shows the preview lines, repainting only when they changed. True when
    // the preview now needs another height, so the blocks must be laid out
    // again.
    bool showPreview (const juce::String& text);

    // The separator's caption takes the label column, so its box lines up
    // with the controls below.
    void resized() override;

    SeparatorChooser separatorChooser;
    juce::Label fullMixNameLabel, indexPaddingLabel, numberingLabel, collisionLabel, previewCaption;
    juce::TextEditor fullMixNameField;
    juce::ComboBox indexPaddingBox, numberingBox, collisionBox;
    juce::ToggleButton mixesFirstToggle { "Number the mixes first, then the stems" };
    TextBlock preview;

private:
    void commitFullMixName();
    juce::String committedName;   // the text of the field at the last pull or commit
};

// "Noise floor cleanup": the silence gate applied to each track.
class CleanupBlock : public SettingsBlock
{
public:
    CleanupBlock();

    void pullFrom (const ExportSettings&) override;
    void pushTo (ExportSettings&) const override;
    void refreshDependents (const ExportSettings&) override;

    juce::ToggleButton gateToggle { "Do not mix silent parts and background noise" };
    juce::Label belowLabel, holdLabel, fadeInLabel, fadeOutLabel, depthLabel;
    ScrollSafeSlider belowSlider, holdSlider, fadeInSlider, fadeOutSlider, depthSlider;
};

// "Delivery rules": empty stems, unassigned tracks, mixes and the stems folder.
class DeliveryRulesBlock : public SettingsBlock
{
public:
    DeliveryRulesBlock();

    void pullFrom (const ExportSettings&) override;
    void pushTo (ExportSettings&) const override;
    void refreshDependents (const ExportSettings&) override;

    juce::Label emptyStemsLabel;
    juce::ComboBox emptyStemsBox;
    juce::ToggleButton refuseToggle { "Refuse to export while tracks are unassigned" };
    juce::ToggleButton fullMixToggle { "Export the full mix" };
    juce::ToggleButton submixesToggle { "Export the alternative mixes" };
    juce::ToggleButton stemsFolderToggle { "Put the stems in a STEMS folder inside each cue folder" };
};

// "Output formats": the column captions and the two format rows.
class FormatsBlock : public SettingsBlock
{
public:
    FormatsBlock();

    // The first two formats, a switched-off WAV row for a missing one.
    void pullFrom (const ExportSettings&) override;
    // Both rows, once either was changed.
    void pushTo (ExportSettings&) const override;

    // Where the rows' sub-folder chooser starts and what it must stay inside.
    std::function<juce::File()> exportFolder;

    FormatCaptions captions;
    FormatRow firstRow, secondRow;

private:
    bool rowChanged = false;
};

// Every settings block of the export step and the rules between them. The
// page places the blocks, pulls the session preset into them and pushes
// them back when onEdited fires.
class ExportSettingsControls
{
public:
    ExportSettingsControls();

    void pullFrom (const Preset& preset);
    // The separator goes to both template editors first; a new separator
    // rewrites both templates with it.
    void pushTo (ExportSettings& settings);
    void refreshDependents (const ExportSettings& settings);

    // The example names under "Preview" and the cue count under "Cues";
    // true when the preview now needs another height.
    bool showSession (const Preset& preset, const std::vector<TrackItem>& tracks, const std::vector<TrackGroup>& cues);

    // Each block, in the order the layout registers them.
    std::vector<SettingsBlock*> blocks();

    std::function<void()> onEdited;

    NamingBlock naming;
    NamingRulesBlock namingRules;
    CuesBlock cues;
    CleanupBlock cleanup;
    DeliveryRulesBlock rules;
    FormatsBlock formats;
    HeadroomBlock headroom;

private:
    JUCE_DECLARE_NON_COPYABLE (ExportSettingsControls)
};

} // namespace brenlow::ui
