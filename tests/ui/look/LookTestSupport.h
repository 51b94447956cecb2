#pragma once

#include "core/job/DeliverableColours.h"
#include "ui/Artwork.h"
#include "ui/Palette.h"

#include <map>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::ui::test
{

// Puts the default palette and deliverable colours back when it goes, so a
// test's palette never leaks into the next.
struct ScopedDefaultPalette
{
    ScopedDefaultPalette();
    ~ScopedDefaultPalette();

    DeliverableColours saved[3];
};

// Runs the message loop for a while, so windows paint and timers fire.
void pump (int milliseconds = 60);

// The component drawn into an image of its size.
juce::Image snapshot (juce::Component& component);

// A mouse event at a point of the component, as a click (or a drag).
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position, bool dragged = false);

// Each of alpha, red, green and blue within the tolerance.
::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 2);

// The component shown on the desktop as a window of its own for the
// object's life.
class ScopedWindow
{
public:
    explicit ScopedWindow (juce::Component& component, juce::Rectangle<int> bounds);
    ~ScopedWindow();

private:
    juce::Component& shown;
};

// A component that counts its paints, to see whether a change repaints.
template <typename ComponentType>
struct PaintCounting : ComponentType
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        ComponentType::paint (g);
    }
    int paints = 0;
};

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
