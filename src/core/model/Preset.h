#pragma once

#include "core/model/ExportSettings.h"
#include "core/model/StemSchema.h"
#include "core/model/ValidationResult.h"

#include <juce_core/juce_core.h>

namespace brenlow
{

enum class PresetKind : int { publisher = 0, project };

// "project" for project, "publisher" otherwise.
juce::String toString (PresetKind kind);

// Accepts "publisher" or "project" ignoring case (not trimmed); `out`
// changes only on success.
bool parsePresetKind (const juce::String& text, PresetKind& out);

// The values of the naming tokens {publisher}, {project}, {cue}, {composer}
// and {version}.
struct ProjectMetadata
{
    juce::String publisher;
    juce::String project;
    juce::String cue;
    juce::String composer;
    juce::String version = "v1";

    bool operator== (const ProjectMetadata& other) const;
    bool operator!= (const ProjectMetadata& other) const { return ! operator== (other); }
};

// Everything a delivery requires: identity, stems, export settings, names.
struct Preset
{
    juce::String id;
    juce::String name;
    juce::String description;
    PresetKind kind = PresetKind::publisher;
    juce::String basedOnPresetId;    // of the publisher preset a project preset came from
    juce::String basedOnPresetName;  // and its name at that time
    bool isBuiltIn = false;
    StemSchema schema;
    ExportSettings exportSettings;
    ProjectMetadata metadata;
    juce::int64 modifiedUtcMs = 0;

    static juce::String makeId();
    void touch();

    // An independent copy with new preset and stem ids (alternative mixes
    // follow their stems); a blank name gives the source's name + " copy".
    Preset duplicatedAs (const juce::String& newName, PresetKind newKind) const;

    // A project-kind copy for one project.
    Preset makeProjectCopy (const juce::String& projectName) const;

    ValidationResult validate() const;

    // Content equality, which tells whether a preset has unsaved changes;
    // the modification time is not compared.
    bool operator== (const Preset& other) const;
    bool operator!= (const Preset& other) const { return ! operator== (other); }

    static Preset makeBuiltInDefault();
    static Preset makeHybridOrchestraExample();
};

} // namespace brenlow
