#pragma once

#include "core/render/RenderReport.h"

namespace brenlow::test
{

// An envelope of `buckets` buckets shaped like a phrase that swells and fades,
// with its loudest value at `peak`.
WaveformEnvelope phraseEnvelope (int buckets, float peak, int seed);

// A delivery as the render leaves it: four cues under one output root with a
// shared gain: "Opening Titles" delivered completely (stems, a full mix and an
// alternative mix, a skipped stem, one stem written as silence, an unassigned
// track); "Chase" failed part-way (a stem with read errors, no full mix);
// "Love Theme" completed but its reconstruction check failed; and a cue whose
// name is made of markup characters. Every written file has a waveform.
BatchReport realisticDelivery();

// The hostile cue name used in the delivery above, as the browser shows it.
juce::String hostileCueName();

} // namespace brenlow::test
