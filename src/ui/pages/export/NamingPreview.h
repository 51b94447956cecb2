#pragma once

#include "core/model/Preset.h"
#include "core/model/TrackItem.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow::ui
{

// Up to six example file names the preset gives, one a line: the first
// three stems, the full mix and the first two alternative mixes, named as
// the render names them for the first cue, in the first format written;
// then a count of further alternative mixes and any unknown tokens.
juce::String namingPreviewText (const Preset& preset, const std::vector<TrackGroup>& cues);

} // namespace brenlow::ui
