#include "LookTestSupport.h"

namespace brenlow::ui::test
{

ScopedDefaultPalette::ScopedDefaultPalette()
    : saved { coloursFor (DeliverableKind::stem), coloursFor (DeliverableKind::fullMix),
              coloursFor (DeliverableKind::alternativeMix) }
{
    applyPalette (defaultPalette());
}

ScopedDefaultPalette::~ScopedDefaultPalette()
{
    applyPalette (defaultPalette());
    for (int i = 0; i < 3; ++i)
        setColoursFor (static_cast<DeliverableKind> (i), saved[i]);
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    const auto where = position.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where, juce::ModifierKeys(), 0.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &component, &component, now, where, now, 1, dragged);
}

::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not near "
                                         << expected.toDisplayString (true);
}

ScopedWindow::ScopedWindow (juce::Component& component, juce::Rectangle<int> bounds) : shown (component)
{
    shown.setBounds (bounds);
    shown.addToDesktop (0);
    shown.setVisible (true);
    pump (80);
}

ScopedWindow::~ScopedWindow()
{
    shown.removeFromDesktop();
}

FakeArtwork::FakeArtwork()
{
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
