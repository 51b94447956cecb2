#include "ui/pages/ExportPage.h"

#include "ui/AppState.h"

namespace brenlow::ui
{
namespace
{
const juce::String blockColumnsKey = "exportBlockColumns";
const juce::String columnWidthsKey = "exportColumnWidths";
} // namespace

ExportPage::ExportPage (AppState& state)
    : appState (state)
{
}

ExportPage::~ExportPage() = default;

bool ExportPage::isRendering() const
{
    // No render job yet.
    return false;
}

void ExportPage::toggleAudition()
{
    // No cleaned-track list yet, so nothing to audition.
}

bool ExportPage::skipAudition (bool)
{
    return false;
}

void ExportPage::resetBlockArrangement()
{
    if (appState.settings != nullptr)
    {
        appState.settings->setValue (blockColumnsKey, juce::String());
        appState.settings->setValue (columnWidthsKey, juce::String());
        appState.settings->saveIfNeeded();
    }

    resized();
    repaint();
}

} // namespace brenlow::ui
