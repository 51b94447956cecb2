/*
 * Upgrades a parsed preset tree one schema version at a time. readSchemaVersion finds the declared
 * version, and migrateToCurrent runs one step per version until it reaches the target. Each step
 * edits the shared juce::var tree in place through its DynamicObjects. Version 1 to 2 adds the
 * "brenlow" header, turns stem keyword lists into rule objects and gathers loose export keys into
 * "headroom" and "fullMix" objects. Version 2 to 3 only raises the header number. A failing step
 * adds one sentence and ends the run, and earlier edits are kept.
 */
#include "core/preset/PresetMigration.h"

#include "core/preset/PresetDocument.h"

#include <limits>

namespace brenlow::migration
{
namespace
{

using presetDocument::isJsonObject;
using presetDocument::isNumber;

// A plain int is returned as it is. An int64 or a double is clamped, so 3.9 gives 3 and 1e12 gives
// the int maximum.
int toVersion (const juce::var& number)
{
    if (number.isInt())
        return (int) number;

    // Checked as a double before converting: the conversion of a value
    // outside the int range is undefined.
    const auto value = (double) number;

    if (value >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();

    if (value <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();

    return (int) value;
}

// Moves the listed keys of `from`, when present, into a new object under the
// new names; returns that object, or a void value when nothing moved.
juce::var moveIntoNewObject (juce::DynamicObject& from,
                             std::initializer_list<std::pair<const char*, const char*>> oldAndNewKeys)
{
    // Stays null until the first listed key is found, so no empty object is ever returned. For
    // example, an export holding only headroomDb -6 yields {targetDb: -6}.
    juce::DynamicObject::Ptr moved;

    for (const auto& [oldKey, newKey] : oldAndNewKeys)
    {
        if (! from.hasProperty (oldKey))
            continue;

        if (moved == nullptr)
            moved = new juce::DynamicObject();

        moved->setProperty (newKey, from.getProperty (oldKey));
        from.removeProperty (oldKey);
    }

    return moved != nullptr ? juce::var (moved.get()) : juce::var();
}

// Version 1 stems list plain keywords; version 2 holds rule objects.
bool convertKeywordsToRules (juce::DynamicObject& stem, ValidationResult& result)
{
    if (stem.hasProperty ("keywords"))
    {
        const auto* keywords = stem.getProperty ("keywords").getArray();

        if (keywords == nullptr)
        {
            result.addError ("Migration 1->2: 'keywords' must be an array of strings.");
            // Returns before this stem is changed. Stems converted earlier in the same document
            // stay converted.
            return false;
        }

        juce::Array<juce::var> rules;
        rules.ensureStorageAllocated (keywords->size());

        for (const auto& keyword : *keywords)
        {
            if (! keyword.isString())
            {
                result.addError ("Migration 1->2: 'keywords' must contain only strings.");
                return false;
            }

            const auto pattern = keyword.toString();
            auto* rule = new juce::DynamicObject();
            rule->setProperty ("pattern", pattern);
            // "lead vocal" contains a space and becomes a phrase rule, while "kick" becomes a
            // token rule. Every converted rule gets priority 0.
            rule->setProperty ("mode", pattern.containsChar (' ') ? "phrase" : "token");
            rule->setProperty ("priority", 0);
            rules.add (juce::var (rule));
        }

        stem.setProperty ("rules", rules);
        stem.removeProperty ("keywords");
    }

    if (stem.hasProperty ("exclude"))
    {
        stem.setProperty ("excludeKeywords", stem.getProperty ("exclude"));
        stem.removeProperty ("exclude");
    }

    return true;
}

} // namespace

int readSchemaVersion (const juce::var& document)
{
    if (! isJsonObject (document))
        return 0;

    // The header's number wins over a root number. A header that is missing, or whose version is
    // not a number, falls back to the root key.
    const auto header = document["brenlow"];

    if (isJsonObject (header) && isNumber (header["schemaVersion"]))
        return toVersion (header["schemaVersion"]);

    const auto rootVersion = document["schemaVersion"];
    return isNumber (rootVersion) ? toVersion (rootVersion) : 0;
}

bool migrateV1ToV2 (juce::var& document, ValidationResult& result)
{
    auto* root = document.getDynamicObject();

    if (root == nullptr)
    {
        result.addError ("Migration 1->2: the document root is not an object.");
        return false;
    }

    // The header is written and the root version removed before the preset check. A document that
    // fails at the next step therefore already carries the version 2 header.
    auto* header = new juce::DynamicObject();
    header->setProperty ("schemaVersion", 2);
    header->setProperty ("application", "Corvane");
    root->setProperty ("brenlow", juce::var (header));
    root->removeProperty ("schemaVersion");

    auto* preset = root->getProperty ("preset").getDynamicObject();

    if (preset == nullptr)
    {
        result.addError ("Migration 1->2: the 'preset' object is missing.");
        return false;
    }

    const auto schema = preset->getProperty ("schema");

    // A missing schema, or a "stems" value that is not an array, skips stem conversion without an
    // error.
    if (auto* stems = isJsonObject (schema) ? schema["stems"].getArray() : nullptr)
    {
        for (auto& entry : *stems)
        {
            auto* stem = entry.getDynamicObject();

            if (stem == nullptr)
            {
                result.addError ("Migration 1->2: a stem entry is not an object.");
                return false;
            }

            if (! convertKeywordsToRules (*stem, result))
                return false;
        }
    }

    if (auto* exportObject = preset->getProperty ("export").getDynamicObject())
    {
        const auto headroom = moveIntoNewObject (*exportObject, { { "headroomDb", "targetDb" },
                                                                  { "peakMode", "peakMode" },
                                                                  { "gainMode", "gainMode" } });
        // isJsonObject is false for the void value returned when nothing moved, so no empty group
        // is added.
        if (isJsonObject (headroom))
            exportObject->setProperty ("headroom", headroom);

        const auto fullMix = moveIntoNewObject (*exportObject, { { "exportFullMix", "export" },
                                                                 { "fullMixName", "name" },
                                                                 { "fullMixCode", "code" } });
        if (isJsonObject (fullMix))
            exportObject->setProperty ("fullMix", fullMix);
    }

    return true;
}

bool migrateV2ToV3 (juce::var& document, ValidationResult& result)
{
    if (! isJsonObject (document))
    {
        result.addError ("Migration 2->3: the document root is not an object.");
        return false;
    }

    // A document without a header object is left unchanged and still counts as stepped.
    if (auto* header = document["brenlow"].getDynamicObject())
        header->setProperty ("schemaVersion", 3);

    return true;
}

bool migrateToCurrent (juce::var& document, int foundVersion, int targetVersion, ValidationResult& result)
{
    // When foundVersion is not below targetVersion, the loop never runs and the call succeeds.
    // With found 1 and target 3, the steps run as 1 to 2 and then 2 to 3. Any version other than 1
    // or 2 leaves stepped false and stops the run with an error.
    for (auto version = foundVersion; version < targetVersion; ++version)
    {
        bool stepped = false;

        if (version == 1)
            stepped = migrateV1ToV2 (document, result);
        else if (version == 2)
            stepped = migrateV2ToV3 (document, result);
        else
            result.addError ("No migration path from schema version " + juce::String (version) + ".");

        if (! stepped)
            return false;
    }

    return true;
}

} // namespace brenlow::migration
