#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenlow::bench
{

// Starts JUCE's message manager once for the whole benchmark run, for
// benchmarks whose objects need timers or fonts. It is never shut down:
// tearing it down among the other static objects at exit crashed the run,
// and the process ends right after anyway.
inline void ensureMessageManager()
{
    static const auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
}

} // namespace brenlow::bench
