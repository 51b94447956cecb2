#pragma once

#include "core/render/RenderPlan.h"
#include "core/render/RenderReport.h"
#include "core/model/Session.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow::ui::test
{

// A stereo 48 kHz 24-bit WAV of a tone that is exactly silent in the given
// stretches (seconds from, to), so the noise-floor cleanup takes them down.
void writeTrackWithPauses (const juce::File& file, double seconds, const std::vector<std::pair<double, double>>& pauses,
                           double frequency = 330.0);

// Cue folders of real tracks in a temporary folder, imported into a session
// on the built-in orchestral preset with the noise-floor cleanup on.
struct AnalysisFixture
{
    AnalysisFixture();
    ~AnalysisFixture();

    // "Opening": Brass (cleaned twice), Strings (opens with 1.5 s of
    // silence), Piano (never silent); every track starts 0.3 s late.
    // "Chase": Drums and Brass with one pause each.
    // "Night Theme" (only with `withThirdCue`): Strings and Choir.
    void writeCues (bool withThirdCue = false);
    void importAll();

    juce::String cueIdNamed (const juce::String& name) const;

    // The batch the next export would write, planned as the page plans it.
    RenderPlanner::BatchResult planExport() const;

    // A level analysis run on a render job as the page runs it; fails the
    // test when it does not finish in time.
    BatchReport analyse() const;

    juce::File root;
    juce::File exportFolder;
    Session session;
};

} // namespace brenlow::ui::test
