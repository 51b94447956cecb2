#pragma once

// The text of the naming preview.

#include "core/model/Preset.h"
#include "core/model/TrackItem.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow::ui
{

// Up to six file names the render of the first cue writes, one a line, in
// the first format written: its first three stems with a count of its
// further stems, the full mix and its first two alternative mixes with a
// count of its further ones, numbered as the render numbers them; then any
// unknown tokens. While no stem of that cue has a track (nothing imported
// yet, nothing assigned), the names are those every stem of the preset would
// get.
juce::String namingPreviewText (const Preset& preset, const std::vector<TrackItem>& tracks,
                                const std::vector<TrackGroup>& cues);

} // namespace brenlow::ui
