#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brenlow
{

// Opens a sound file for a walk over its header, or null when it cannot be
// opened. The stream has a small buffer of its own: a header is usually a
// few hundred bytes, and the reader's large buffer stays where it is.
inline std::unique_ptr<juce::InputStream> openHeaderStream (const juce::File& file)
{
    auto fileStream = std::make_unique<juce::FileInputStream> (file);

    if (fileStream->failedToOpen())
        return {};

    return std::make_unique<juce::BufferedInputStream> (fileStream.release(), 4096, true);
}

} // namespace brenlow
