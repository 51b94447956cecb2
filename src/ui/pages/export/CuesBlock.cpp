// The "Cues" settings block: how source folders name the cues and lay out
// the delivery, with a caption listing the session's cues.
#include "ui/pages/export/SettingsBlocks.h"

#include "ui/AppLookAndFeel.h"
#include "ui/AppTheme.h"

namespace brenlow::ui
{

// Rows are added in display order: a caption-only row fixed at 18 px with no label, the
// folder-name combo, then the two toggles. The caption starts out with the empty-session text from
// showCues.
CuesBlock::CuesBlock()
    : SettingsBlock ("Cues", "one delivery per folder of stems")
{
    setLabelTone (cueCaption, LabelTone::disabled);
    cueCaption.setFont (AppLookAndFeel::captionFont());
    cueCaption.setBorderSize ({});

    setUpCaption (folderNameLabel, "Folder name", true);
    // Combo ids run from 1 to 3 and match the FolderTitleTarget values 0 to 2. pullFrom adds 1 to
    // the value and pushTo subtracts 1.
    folderNameBox.addItem ("Do not use the folder name", 1);
    folderNameBox.addItem ("Folder name becomes the cue", 2);
    folderNameBox.addItem ("Folder name becomes the project", 3);
    folderNameBox.setTooltip ("The folder that holds a set of stems names the track it belongs to.");
    folderPerCueToggle.setTooltip ("One folder per cue, named after the cue, directly under the export folder. For "
                                   "when the sources have no structure to reproduce - a pile of files dropped in at once.");

    // These three watched controls are exactly the ones pushTo checks with wasChangedByUser before
    // it writes them back.
    watch (folderNameBox);
    watch (mirrorToggle);
    watch (folderPerCueToggle);

    addRow ({ nullptr, &cueCaption, [] (int) { return 18; }, 0, false });
    addRow (&folderNameLabel, &folderNameBox, 30, comboSized);
    addToggleRow (mirrorToggle);
    addToggleRow (folderPerCueToggle);
    showCues ({});
}

void CuesBlock::pullFrom (const ExportSettings& settings)
{
    // forgetChanges runs before the controls are set, and every set uses dontSendNotification, so
    // loading a preset is not counted as a user edit in the next pushTo.
    forgetChanges();
    // The stored value plus 1 gives the combo id. For example, value 1 selects id 2, "Folder name
    // becomes the cue".
    folderNameBox.setSelectedId ((int) settings.batch.folderNameTarget + 1, juce::dontSendNotification);
    mirrorToggle.setToggleState (settings.batch.mirrorFolderStructure, juce::dontSendNotification);
    folderPerCueToggle.setToggleState (settings.batch.folderPerCue, juce::dontSendNotification);
    refreshDependents (settings);
}

void CuesBlock::pushTo (ExportSettings& settings) const
{
    // Only the controls the user touched are written, so every other field in the settings keeps
    // its current value.
    if (wasChangedByUser (folderNameBox))
    {
        const auto id = folderNameBox.getSelectedId();
        // Id 0 (nothing selected) maps to none. Larger ids are clamped to 3, so they map to the
        // third value. Id 2 gives value 1.
        settings.batch.folderNameTarget = id <= 0 ? FolderTitleTarget::none
                                                  : static_cast<FolderTitleTarget> (juce::jmin (id, 3) - 1);
    }
    if (wasChangedByUser (mirrorToggle))
        settings.batch.mirrorFolderStructure = mirrorToggle.getToggleState();
    if (wasChangedByUser (folderPerCueToggle))
        settings.batch.folderPerCue = folderPerCueToggle.getToggleState();
}

void CuesBlock::refreshDependents (const ExportSettings& settings)
{
    // The toggle reads the stored settings, not mirrorToggle, so it is greyed out only once a
    // mirroring change has reached the settings.
    folderPerCueToggle.setEnabled (! settings.batch.mirrorFolderStructure);
}

void CuesBlock::showCues (const std::vector<TrackGroup>& cues)
{
    juce::String text;
    // Three cases by count. With 3 cues the caption reads "3 cues will be rendered one after the
    // other, never summed together."
    if (cues.empty())
        text = "Nothing imported yet.";
    else if (cues.size() == 1)
        text = "One cue: " + cues.front().name;
    else
        text = juce::String ((int) cues.size()) + " cues will be rendered one after the other, never summed together.";
    cueCaption.setText (text, juce::dontSendNotification);
}

} // namespace brenlow::ui
