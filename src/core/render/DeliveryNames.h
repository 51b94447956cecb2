#pragma once

#include "core/fs/FileNameBuilder.h"
#include "core/render/DeliverableWriter.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow::deliveryNames
{

// The naming fields of each kind of deliverable; the writer's callers add the
// peak, the gain flag and the plan index.
Deliverable forStem (const StemPlan& plan, int planIndex, int number);
Deliverable forFullMix (const ExportSettings& settings);
Deliverable forAlternativeMix (const SubmixDefinition& submix, const ExportSettings& settings, int number);

// The token values of one file of a deliverable in one output format.
NamingContext contextFor (const RenderRequest& request, const OutputFormat& format, const Deliverable& deliverable,
                          double outputRate);

// The sub-folder parts of a format's files ("FLAC/STEMS"), empty when they go
// straight into the cue's output folder.
juce::String subFolderOf (const RenderRequest& request, const OutputFormat& format, DeliverableKind kind);

// Names every file the cue will write, in writing order, without touching the
// disk, and refuses the cue when a name cannot be written: a file or folder
// name too long for the file system (with the temporary beside it), two files
// that only share a name because their names were shortened to fit, or a path
// over the length limit. Problems that the writer reports at their turn
// (collisions under the chosen policy, invalid sub-folders) are left to it.
bool checkTargets (const RenderRequest& request, const std::vector<int>& stemNumbers, juce::String& error);

} // namespace brenlow::deliveryNames
