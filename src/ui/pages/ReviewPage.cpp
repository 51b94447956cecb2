#include "ui/pages/ReviewPage.h"

#include "ui/AppState.h"

namespace brenlow::ui
{

ReviewPage::ReviewPage (AppState& state)
    : appState (state)
{
}

ReviewPage::~ReviewPage() = default;

void ReviewPage::auditionSelection (std::optional<double>)
{
    // No assignment tree yet, so never a selected track.
}

} // namespace brenlow::ui
