#pragma once

#include <juce_core/juce_core.h>

namespace brenlow
{

// The kind of a written file.
enum class DeliverableKind : juce::int32 { stem = 0, fullMix, alternativeMix };

// The three ARGB colours a deliverable's waveform is drawn with: the top of
// its gradient, the bottom, and the outline.
struct DeliverableColours
{
    juce::uint32 base = 0;
    juce::uint32 dark = 0;
    juce::uint32 light = 0;

    bool operator== (const DeliverableColours& other) const noexcept
    {
        return base == other.base && dark == other.dark && light == other.light;
    }
    bool operator!= (const DeliverableColours& other) const noexcept { return ! operator== (other); }
};

// The current colours of a kind (a value outside the three counts as a stem).
// The interface's palette sets them; the views and the HTML report read them.
// Message thread only.
DeliverableColours coloursFor (DeliverableKind kind) noexcept;
void setColoursFor (DeliverableKind kind, DeliverableColours colours) noexcept;

} // namespace brenlow
