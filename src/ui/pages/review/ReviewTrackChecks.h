#pragma once

// What the review page's source files ask of a track: whether it is filed
// under a stem, and whether it is one the page's mix would play.

#include "core/model/Session.h"

namespace brenlow::ui::reviewTracks
{

inline bool isUnassigned (const TrackItem& track) { return track.stemId.isEmpty(); }

inline bool isAssignedAndUsable (const TrackItem& track)
{
    return Session::isUsable (track) && ! isUnassigned (track);
}

} // namespace brenlow::ui::reviewTracks
