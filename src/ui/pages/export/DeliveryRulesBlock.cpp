// The "Delivery rules" settings block: empty stems, unassigned tracks,
// mixes and the stems folder.
#include "ui/pages/export/SettingsBlocks.h"

namespace brenlow::ui
{
namespace
{
// Serves as the folder name when the stems-folder toggle is switched on with no name set, and as
// the toggle's label when no name is set.
const juce::String defaultStemsFolder { "STEMS" };
} // namespace

// The combo and all four toggles are watched, and each gets its own row in this order.
DeliveryRulesBlock::DeliveryRulesBlock()
    : SettingsBlock ("Delivery rules", {})
{
    setUpCaption (emptyStemsLabel, "Empty stems", true);
    emptyStemsBox.addItem ("Do not export empty stems", 1);
    emptyStemsBox.addItem ("Export empty stems as silence", 2);
    emptyStemsBox.addItem ("Treat an empty stem as an error", 3);
    submixesToggle.setTooltip ("The alternative mixes defined in step 2. Switch it off and they stay in the preset, "
                               "unwritten this time round.");
    stemsFolderToggle.setTooltip ("Only the stems move down into it. The full mix and the alternative mixes stay at "
                                  "the top of the cue folder.");

    watch (emptyStemsBox);
    for (auto* toggle : { &refuseToggle, &fullMixToggle, &submixesToggle, &stemsFolderToggle })
        watch (*toggle);

    addRow (&emptyStemsLabel, &emptyStemsBox, 30, comboSized);
    addToggleRow (refuseToggle);
    addToggleRow (fullMixToggle);
    addToggleRow (submixesToggle);
    addToggleRow (stemsFolderToggle);
}

void DeliveryRulesBlock::pullFrom (const ExportSettings& settings)
{
    forgetChanges();
    // The stored policy plus 1 gives the combo id. Skip is stored as 0 and shows as id 1.
    emptyStemsBox.setSelectedId ((int) settings.emptyStemPolicy + 1, juce::dontSendNotification);
    refuseToggle.setToggleState (settings.requireDecisionOnUnassigned, juce::dontSendNotification);
    fullMixToggle.setToggleState (settings.exportFullMix, juce::dontSendNotification);
    submixesToggle.setToggleState (settings.exportSubmixes, juce::dontSendNotification);
    // No separate flag exists: the toggle is on exactly when a stems folder name is set.
    stemsFolderToggle.setToggleState (settings.stemsSubFolder.isNotEmpty(), juce::dontSendNotification);
    refreshDependents (settings);
}

void DeliveryRulesBlock::pushTo (ExportSettings& settings) const
{
    // Only controls the user changed are written, so the settings' other fields stay as they are.
    if (wasChangedByUser (emptyStemsBox))
    {
        const auto id = emptyStemsBox.getSelectedId();
        // Id 0 or below falls back to skip. Ids above 3 are clamped to the third policy. For
        // example, id 3 gives value 2.
        settings.emptyStemPolicy = id <= 0 ? EmptyStemPolicy::skip : static_cast<EmptyStemPolicy> (juce::jmin (id, 3) - 1);
    }
    if (wasChangedByUser (refuseToggle))
        settings.requireDecisionOnUnassigned = refuseToggle.getToggleState();
    if (wasChangedByUser (fullMixToggle))
        settings.exportFullMix = fullMixToggle.getToggleState();
    if (wasChangedByUser (submixesToggle))
        settings.exportSubmixes = submixesToggle.getToggleState();
    if (wasChangedByUser (stemsFolderToggle))
    {
        // Switching the toggle off clears the name. Switching it on keeps any existing name and
        // writes STEMS only when none is set. A custom name is lost once the toggle is switched
        // off and pushed.
        if (! stemsFolderToggle.getToggleState())
            settings.stemsSubFolder.clear();
        else if (settings.stemsSubFolder.isEmpty())
            settings.stemsSubFolder = defaultStemsFolder;
    }
}

void DeliveryRulesBlock::refreshDependents (const ExportSettings& settings)
{
    // The label shows the stored folder name, or STEMS when none is set. So a preset folder
    // "AUDIO" reads "Put the stems in a AUDIO folder inside each cue folder".
    const auto folder = settings.stemsSubFolder.isNotEmpty() ? settings.stemsSubFolder : defaultStemsFolder;
    stemsFolderToggle.setButtonText ("Put the stems in a " + folder + " folder inside each cue folder");
}

} // namespace brenlow::ui
