#pragma once

#include "core/fs/FileNameBuilder.h"
#include "core/render/DeliverableWriter.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow::deliveryNames
{

// The naming fields of each kind of deliverable; the writer's callers add the
// peak and the gain flag. An alternative mix is numbered after the full mix
// and the alternative mixes written before it.
Deliverable forStem (const StemPlan& plan, int planIndex, int number);
Deliverable forFullMix (const ExportSettings& settings);
Deliverable forAlternativeMix (const SubmixDefinition& submix, const ExportSettings& settings, int mixesWrittenBefore);

// True when the render writes files for the stem: it has tracks, or its
// empty-stem policy writes it as silence.
bool writesStem (const StemPlan& plan);

// The {stemIndex} value of each stem's files, by plan position: the schema
// number, or with consecutive numbering 1..N over the stems written (after
// the mixes when those are numbered first); 0 for a stem that is not written.
std::vector<int> stemNumbersOf (const RenderRequest& request);

// The number the paperwork gives a stem: the one its files carry, or its
// schema number when its files carry none (a name template without
// {stemIndex}). A stem that is not written keeps the number it would carry:
// its schema number, or 0 (none) when the written stems were renumbered
// 1..N, since its schema number may then be another stem's.
int listedNumberOf (const StemPlan& plan, int stemNumber);

// Every deliverable the render of the request writes, in writing order: the
// stems written, the full mix when it is exported, and the alternative mixes
// (when exported) that hold at least one written stem.
std::vector<Deliverable> deliverablesOf (const RenderRequest& request);

// The rate a format's files are written at.
double outputRateOf (const RenderRequest& request, const OutputFormat& format);

// How many files the render of the request writes: every deliverable in each
// enabled format among the first ones written.
int fileCountOf (const RenderRequest& request);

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
bool checkTargets (const RenderRequest& request, juce::String& error);

} // namespace brenlow::deliveryNames
