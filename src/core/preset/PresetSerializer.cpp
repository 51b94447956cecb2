// The preset serializer's entry points: the JSON text of a preset, reading one back
// (its version, migration, every value and the preset's validation), and
// loading and saving a file within the document's limits. The document's
// parts are written, read and checked in the files beside this one.
#include "core/preset/PresetSerializer.h"

#include "core/fs/AtomicWrite.h"
#include "core/fs/JsonFile.h"
#include "core/preset/PresetDocument.h"
#include "core/preset/PresetMigration.h"
#include "core/preset/PresetValueReader.h"

namespace brenlow
{
namespace
{

// Written into the document header and named in the message for a newer schema version.
const juce::String applicationName ("Corvane");

// A preset document is eight levels deep; this leaves room without letting a
// hostile file drive the recursive parser deep into the stack.
constexpr int maximumJsonDepth = 32;

// Builds a result that is not ok and holds this one error.
PresetLoadResult failedLoad (const juce::String& sentence)
{
    PresetLoadResult result;
    result.validation.addError (sentence);
    return result;
}

} // namespace

//==============================================================================
juce::String PresetSerializer::toJson (const Preset& preset)
{
    // The document is {"brenlow": {"schemaVersion", "application"}, "preset": {...}}. The
    // DynamicObjects are reference counted and owned by the vars that hold them.
    auto* header = new juce::DynamicObject();
    header->setProperty ("schemaVersion", currentSchemaVersion);
    header->setProperty ("application", applicationName);

    auto* root = new juce::DynamicObject();
    root->setProperty ("brenlow", header);
    root->setProperty ("preset", presetDocument::toVar (preset));

    // Produces multi-line text, with up to 15 decimal places for numbers.
    return juce::JSON::toString (juce::var (root), false, 15);
}

// The stages run in order: parse, root object, version, migration, preset object, reading,
// validation. Each failing stage returns at once with ok false and a default preset.
PresetLoadResult PresetSerializer::fromJson (const juce::String& json, ValidationErrors validationErrors)
{
    PresetLoadResult result;
    juce::var root;
    juce::String reason, syntaxError;

    // The parse is bounded by maximumJsonDepth. The message prefers the parser's syntax detail and
    // falls back to the general reason.
    if (! fs::parseJsonText (json, maximumJsonDepth, root, reason, &syntaxError))
    {
        result.validation.addError ("This is not valid JSON: " + (syntaxError.isNotEmpty() ? syntaxError : reason) + ".");
        return result;
    }

    if (! presetDocument::isJsonObject (root))
    {
        result.validation.addError ("The preset file must contain a JSON object.");
        return result;
    }

    // The version is recorded as found. A value below 1 is treated as undeclared.
    result.schemaVersion = migration::readSchemaVersion (root);

    if (result.schemaVersion < 1)
    {
        result.validation.addError ("The preset file does not declare a schema version.");
        return result;
    }

    // For example, version 4 against a current version of 3 is refused before any value is read.
    if (result.schemaVersion > currentSchemaVersion)
    {
        result.validation.addError ("This preset was written by a newer version of " + applicationName
                                    + " (schema version " + juce::String (result.schemaVersion)
                                    + ", this build understands up to " + juce::String (currentSchemaVersion) + ").");
        return result;
    }

    // Migration rewrites root in place and adds its own messages to result.validation. A failed
    // migration returns the result without reading.
    if (result.schemaVersion < currentSchemaVersion)
    {
        if (! migration::migrateToCurrent (root, result.schemaVersion, currentSchemaVersion, result.validation))
            return result;

        result.migrated = true;
    }

    const auto presetObject = root["preset"];

    if (! presetDocument::isJsonObject (presetObject))
    {
        result.validation.addError ("The 'preset' object is missing.");
        return result;
    }

    presetDocument::ValueReader reader (result.validation);
    Preset preset;

    // The reader writes into result.validation, so a read that returns true but reported problems
    // stops at the next check, before validation.
    if (! presetDocument::readPreset (reader, presetObject, preset))
        return result;

    if (! result.validation.errors.isEmpty())
        return result;

    // Validation runs only after a read without any reader error.
    auto validation = preset.validate();

    // Validation errors are moved in front of the warnings and then cleared. For example, 2 errors
    // and 1 warning become 3 warnings and no errors, so they do not block ok.
    if (validationErrors == ValidationErrors::reportAsWarnings)
    {
        auto warnings = validation.errors;
        warnings.addArray (validation.warnings);
        validation.warnings = warnings;
        validation.errors.clear();
    }

    result.validation.merge (validation, {});

    // The preset is handed over only when no error remains. Otherwise result.preset stays a new
    // preset.
    if (result.validation.errors.isEmpty())
    {
        result.preset = std::move (preset);
        result.ok = true;
    }

    return result;
}

PresetLoadResult PresetSerializer::loadFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return failedLoad ("The preset file does not exist: " + file.getFullPathName() + ".");

    // Refuses a zero-byte file before opening it.
    if (file.getSize() <= 0)
        return failedLoad ("The preset file is empty.");

    // With the 4 MB limit this reports 4096 kB.
    const auto tooLarge = "The preset file is larger than the " + juce::String (maximumFileBytes / 1024) + " kB limit.";

    if (file.getSize() > maximumFileBytes)
        return failedLoad (tooLarge);

    // Read with a bound too: the file may have grown since it was measured.
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return failedLoad ("The preset file could not be opened: " + stream.getStatus().getErrorMessage() + ".");

    juce::MemoryBlock bytes;
    // Reads at most one byte past the limit, so a file that grew after getSize is caught by the
    // check below.
    stream.readIntoMemoryBlock (bytes, (ssize_t) maximumFileBytes + 1);

    if ((juce::int64) bytes.getSize() > maximumFileBytes)
        return failedLoad (tooLarge);

    // Loaded files always use the default refuse mode for validation errors.
    return fromJson (fs::textOfFileBytes (bytes));
}

// A preset that fails validation, or holds a value the reader would refuse, is rejected before
// anything touches the file.
bool PresetSerializer::saveFile (const Preset& preset, const juce::File& file, juce::String& error)
{
    const auto validation = preset.validate();

    if (! validation.errors.isEmpty())
    {
        error = "The preset is not valid and was not saved:\n" + validation.toString();
        return false;
    }

    // Returns a description of the first value the reader would refuse, and is empty when there is
    // none.
    const auto refused = presetDocument::firstValueTheReaderRefuses (preset);

    if (refused.isNotEmpty())
    {
        error = "The preset was not saved because it could not be read back: " + refused;
        return false;
    }

    return fs::writeTextAtomically (file, toJson (preset), error);
}

} // namespace brenlow
