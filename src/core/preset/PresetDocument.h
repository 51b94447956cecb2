#pragma once

// What the source files of the preset document share: the ranges its numbers
// must keep to, the sentences that name a refused value (the reader and the
// writer's check word them alike), the dotted paths of its objects, and the
// parts that write, read and check a document. Used by the preset
// serializer's and the migration's own source files only.

#include "core/model/Preset.h"
#include "core/preset/PresetSerializer.h"

#include <juce_core/juce_core.h>

namespace brenlow::presetDocument
{

using Limits = PresetSerializer;

// Ranges of the numbers a document may hold.
constexpr int minimumPriority = Limits::minimumPriority, maximumPriority = Limits::maximumPriority;
constexpr int maximumStemIndex = 256;
constexpr double minimumProjectRate = 8000.0, maximumRate = 768000.0;
constexpr int minimumBitrate = 8, maximumBitrate = 640;
constexpr double minimumTargetDb = -120.0;
constexpr int minimumOversampling = 1, maximumOversampling = 16;
constexpr int minimumIndexPadding = 1, maximumIndexPadding = 6;
constexpr int maximumFullMixIndex = 256;
constexpr double minimumGateThresholdDb = -140.0, maximumGateSeconds = 600.0, maximumFadeSeconds = 10.0;
constexpr double minimumFloorDb = -400.0, minimumToleranceDb = -300.0;

// The places of the document's objects, as its messages name them.
inline const juce::String presetPath ("preset");
inline const juce::String schemaPath ("preset.schema");
inline const juce::String exportPath ("preset.export");

// The sentences of the reader, shared with the writer's limit check so that
// a refused save names the field as a refused load would.
inline juce::String tooLong (const juce::String& place)
{
    return place + " is longer than the " + juce::String (Limits::maximumTextLength) + " character limit.";
}

inline juce::String tooManyEntries (const juce::String& place, int count, int limit)
{
    return place + " has " + juce::String (count) + " entries, the limit is " + juce::String (limit) + ".";
}

inline juce::String outsideIntegerRange (const juce::String& place, int minimum, int maximum)
{
    return place + " must be between " + juce::String (minimum) + " and " + juce::String (maximum) + ".";
}

inline juce::String outOfRange (const juce::String& place)
{
    return place + " is out of range.";
}

inline juce::String overLongEntry (const juce::String& place)
{
    return place + " contains an over-long entry.";
}

inline juce::String indexed (const juce::String& path, const char* key, int position)
{
    return path + "." + key + "[" + juce::String (position) + "]";
}

// juce::var counts arrays as objects too; a JSON object is a DynamicObject.
inline bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

inline bool isNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isDouble();
}

inline bool isWithin (double value, double minimum, double maximum)
{
    return value >= minimum && value <= maximum;  // false for NaN
}

class ValueReader;

// The preset object of the document, all of it; nothing is checked.
juce::var toVar (const Preset& preset);

// Reads the preset object into `preset`; false at an early stop.
bool readPreset (ValueReader& reader, const juce::var& object, Preset& preset);

// Reads the "export" object. Sub-objects are read only when present, so an
// absent one keeps the values of new settings; one that is not an object
// reads as an empty object.
ExportSettings readExportSettings (ValueReader& reader, const juce::var& object);

// The writer's half of "what we write we can read back": the first value of
// the preset that the reader would refuse, worded as the reader words it, or
// an empty text.
juce::String firstValueTheReaderRefuses (const Preset& preset);

} // namespace brenlow::presetDocument
