#include "ui/pages/ReportPage.h"

#include "ui/AppState.h"

namespace brenlow::ui
{

ReportPage::ReportPage (AppState& state)
    : appState (state)
{
    appState.addChangeListener (this);
}

ReportPage::~ReportPage()
{
    appState.removeChangeListener (this);
}

void ReportPage::toggleAudition()
{
    // No delivery table yet, so no delivered file to play.
}

void ReportPage::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

} // namespace brenlow::ui
