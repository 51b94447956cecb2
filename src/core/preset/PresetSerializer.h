#pragma once

#include "core/model/Preset.h"
#include "core/model/ValidationResult.h"

#include <juce_core/juce_core.h>

namespace brenlow
{

// What reading a preset document gives back.
struct PresetLoadResult
{
    bool ok = false;             // read without error and validated without error
    Preset preset;               // the preset read when ok, otherwise a new preset
    ValidationResult validation; // every reader, migration and validation message
    int schemaVersion = 0;       // as found in the document, before any migration
    bool migrated = false;       // rewritten from an older version before reading
};

// Writes a preset as its JSON document and reads it back. The reader is the
// door for files from other people: it checks every value for type, length,
// entry count and range, collects every problem as one sentence naming its
// place as a dotted path (preset.schema.stems[3].rules[2]), and hands a preset
// back only when there was none and the preset validates. The writer refuses
// any value the reader would refuse, so whatever is saved loads again.
class PresetSerializer
{
public:
    static constexpr int currentSchemaVersion = 3;

    // Limits of a document, checked by the reader and by saveFile.
    static constexpr juce::int64 maximumFileBytes = 4 * 1024 * 1024;
    static constexpr int maximumTextLength = 4096;  // characters of one text
    static constexpr int maximumListEntries = 256;  // entries of one word list
    static constexpr int maximumStems = 256;
    static constexpr int maximumRulesPerStem = 2000;
    static constexpr int maximumStemsPerSubmix = 256;
    static constexpr int maximumFormats = 32;
    static constexpr int minimumPriority = -1000;  // of stems and keyword rules
    static constexpr int maximumPriority = 1000;

    // The document as multi-line text; nothing is checked or changed.
    static juce::String toJson (const Preset& preset);

    // What a load does with a preset that was read without error but fails
    // validation: refuse it, or accept it with the validation errors turned
    // into warnings (for a project, whose render validates the preset again).
    enum class ValidationErrors { refuse, reportAsWarnings };

    static PresetLoadResult fromJson (const juce::String& json,
                                      ValidationErrors validationErrors = ValidationErrors::refuse);

    // Refuses a missing, empty or over-large file before reading it.
    static PresetLoadResult loadFile (const juce::File& file);

    // Writes only a preset that validates and whose every value the reader
    // accepts, atomically. On false `error` says why and nothing was written.
    static bool saveFile (const Preset& preset, const juce::File& file, juce::String& error);
};

} // namespace brenlow
