#include "ui/DesktopActions.h"

namespace brenlow::ui
{

void openFolderContents (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    if (! folder.startAsProcess())
        folder.revealToUser();
}

} // namespace brenlow::ui
