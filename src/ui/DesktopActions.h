#pragma once

#include <juce_core/juce_core.h>

namespace brenlow::ui
{

// Shows an existing folder's contents in the desktop's file manager (reveals
// it when it cannot be opened); anything but an existing directory is ignored.
void openFolderContents (const juce::File& folder);

} // namespace brenlow::ui
