// All settings blocks of the export step together: pulling the preset into
// them, pushing them back, and the rules that run between blocks.
#include "ui/pages/export/SettingsBlocks.h"

#include "ui/pages/export/NamingPreview.h"

namespace brenlow::ui
{

ExportSettingsControls::ExportSettingsControls()
{
    for (auto* block : blocks())
        block->onEdited = [this]
        {
            if (onEdited)
                onEdited();
        };

    // The editors join their pieces with the chosen separator at once.
    auto& chooser = namingRules.separatorChooser;
    const auto previous = chooser.onChange;
    chooser.onChange = [this, previous] (const juce::String& separator)
    {
        naming.stemEditor.setSeparator (separator);
        naming.mixEditor.setSeparator (separator);
        if (previous)
            previous (separator);
    };
}

std::vector<SettingsBlock*> ExportSettingsControls::blocks()
{
    return { &naming, &namingRules, &cues, &cleanup, &rules, &formats, &headroom };
}

void ExportSettingsControls::pullFrom (const Preset& preset)
{
    for (auto* block : blocks())
        block->pullFrom (preset.exportSettings);
}

void ExportSettingsControls::pushTo (ExportSettings& settings)
{
    for (auto* block : blocks())
        block->pushTo (settings);

    // A new separator changes every name: both templates are joined with it.
    if (namingRules.wasChangedByUser (namingRules.separatorChooser))
    {
        const auto& separator = namingRules.separatorChooser.getSeparator();
        naming.stemEditor.setSeparator (separator);
        naming.mixEditor.setSeparator (separator);
        settings.naming.stemTemplate = naming.stemEditor.getTemplateString();
        settings.naming.mixTemplate = naming.mixEditor.getTemplateString();
    }
}

void ExportSettingsControls::refreshDependents (const ExportSettings& settings)
{
    for (auto* block : blocks())
        block->refreshDependents (settings);
}

} // namespace brenlow::ui

namespace brenlow::ui
{

bool ExportSettingsControls::showSession (const Preset& preset, const std::vector<TrackItem>& tracks,
                                          const std::vector<TrackGroup>& cueList)
{
    cues.showCues (cueList);
    return namingRules.showPreview (namingPreviewText (preset, tracks, cueList));
}

} // namespace brenlow::ui
