/*
 * Swaps in a resource lookup that serves PNG data encoded from test images and counts each request
 * by name. The destructor clears the lookup again.
 */
#include "LookTestSupport.h"

namespace brenlow::ui::test
{

FakeArtwork::FakeArtwork()
{
    // The lambda captures this, so the fake must outlive any lookup it serves. Unknown names
    // report size 0 and null.
    artwork::detail::setResourceLookup ([this] (const char* name, int& size) -> const char* {
        ++lookups[name];
        const auto found = files.find (name);
        if (found == files.end())
        {
            size = 0;
            return nullptr;
        }
        size = (int) found->second.getSize();
        return static_cast<const char*> (found->second.getData());
    });
}

FakeArtwork::~FakeArtwork()
{
    artwork::detail::setResourceLookup ({});
}

void FakeArtwork::add (const juce::String& fileName, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    files[artwork::detail::resourceNameFor (fileName)] = out.getMemoryBlock();
}

} // namespace brenlow::ui::test
