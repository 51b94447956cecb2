#include "ui/pages/ImportPage.h"

#include "ui/AppState.h"

namespace brenlow::ui
{

ImportPage::ImportPage (AppState& state)
    : appState (state)
{
}

ImportPage::~ImportPage() = default;

void ImportPage::togglePlayback()
{
    // No track table yet, so never a selected track.
}

int ImportPage::filteredTrackCount() const
{
    // The table is not filtered: it would show every track.
    return -1;
}

} // namespace brenlow::ui
