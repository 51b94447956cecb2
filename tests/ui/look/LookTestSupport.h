#pragma once

#include "GuiTestSupport.h"
#include "ui/Artwork.h"

#include <map>

namespace brenlow::ui::test
{

// Serves pictures made by the test instead of the embedded ones, and counts
// how often each name is looked up. Pictures it lacks are missing.
class FakeArtwork
{
public:
    FakeArtwork();
    ~FakeArtwork();

    void add (const juce::String& fileName, const juce::Image& image);

    std::map<juce::String, juce::MemoryBlock> files;
    std::map<juce::String, int> lookups;
};

} // namespace brenlow::ui::test
