#include "ui/pages/PresetPage.h"

#include "ui/AppState.h"

namespace brenlow::ui
{

PresetPage::PresetPage (AppState& state)
    : appState (state)
{
}

PresetPage::~PresetPage() = default;

void PresetPage::toggleAudition()
{
    // No stem list yet, so never a selected stem.
}

} // namespace brenlow::ui
