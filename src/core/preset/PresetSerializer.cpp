#include "core/preset/PresetSerializer.h"

#include "core/fs/AtomicWrite.h"
#include "core/fs/JsonFile.h"
#include "core/preset/PresetMigration.h"

#include <limits>
#include <optional>

namespace brenlow
{
namespace
{

using Limits = PresetSerializer;

const juce::String applicationName ("Corvane");
constexpr const char* defaultColourText = "ff8a8a8a";
constexpr juce::uint32 defaultColour = 0xff8a8a8a;

// A preset document is eight levels deep; this leaves room without letting a
// hostile file drive the recursive parser deep into the stack.
constexpr int maximumJsonDepth = 32;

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

// The sentences of the reader, shared with the writer's limit check so that
// a refused save names the field as a refused load would.
juce::String tooLong (const juce::String& place)
{
    return place + " is longer than the " + juce::String (Limits::maximumTextLength) + " character limit.";
}

juce::String tooManyEntries (const juce::String& place, int count, int limit)
{
    return place + " has " + juce::String (count) + " entries, the limit is " + juce::String (limit) + ".";
}

juce::String outsideIntegerRange (const juce::String& place, int minimum, int maximum)
{
    return place + " must be between " + juce::String (minimum) + " and " + juce::String (maximum) + ".";
}

juce::String outOfRange (const juce::String& place)
{
    return place + " is out of range.";
}

juce::String overLongEntry (const juce::String& place)
{
    return place + " contains an over-long entry.";
}

juce::String indexed (const juce::String& path, const char* key, int position)
{
    return path + "." + key + "[" + juce::String (position) + "]";
}

// juce::var counts arrays as objects too; a JSON object is a DynamicObject.
bool isJsonObject (const juce::var& value)
{
    return value.getDynamicObject() != nullptr;
}

bool isNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isDouble();
}

bool isWithin (double value, double minimum, double maximum)
{
    return value >= minimum && value <= maximum;  // false for NaN
}

//==============================================================================
// Reads values out of the document's objects. Every problem becomes one
// error of the result being built, and reading always goes on with the
// default, so one pass reports everything that is wrong.
class Reader
{
public:
    explicit Reader (ValidationResult& resultToFill) : result (resultToFill) {}

    // The value under the key, or null when the value is not an object or
    // has no such key. Keys are compared as text: making an Identifier of
    // each key would look it up in the framework's string pool every time.
    static const juce::var* find (const juce::var& object, const char* key)
    {
        if (auto* dynamic = object.getDynamicObject())
            for (auto& entry : dynamic->getProperties())
                if (entry.name.toString() == key)
                    return &entry.value;

        return nullptr;
    }

    static bool has (const juce::var& object, const char* key) { return find (object, key) != nullptr; }

    static juce::var property (const juce::var& object, const char* key)
    {
        const auto* value = find (object, key);
        return value != nullptr ? *value : juce::var();
    }

    void error (const juce::String& sentence) { result.addError (sentence); }

    juce::String getString (const juce::var& object, const char* key, const juce::String& path,
                            const juce::String& fallback)
    {
        if (! has (object, key))
            return fallback;

        const auto value = property (object, key);

        if (! value.isString())
        {
            error (place (path, key) + " must be a string.");
            return fallback;
        }

        auto text = value.toString();

        if (text.length() > Limits::maximumTextLength)
        {
            error (tooLong (place (path, key)));
            return fallback;
        }

        return text;
    }

    juce::String getRequiredString (const juce::var& object, const char* key, const juce::String& path)
    {
        if (! has (object, key))
        {
            error (place (path, key) + " is missing.");
            return {};
        }

        auto text = getString (object, key, path, {});

        if (text.trim().isEmpty())
            error (place (path, key) + " must not be empty.");

        return text;
    }

    bool getBool (const juce::var& object, const char* key, const juce::String& path, bool fallback)
    {
        if (! has (object, key))
            return fallback;

        const auto value = property (object, key);

        if (value.isBool())
            return (bool) value;

        error (place (path, key) + " must be true or false.");
        return fallback;
    }

    juce::Array<juce::var> getArray (const juce::var& object, const char* key, const juce::String& path, int limit)
    {
        const auto value = property (object, key);

        if (value.isVoid())
            return {};

        if (auto* entries = value.getArray())
        {
            if (entries->size() <= limit)
                return *entries;

            error (tooManyEntries (place (path, key), entries->size(), limit));
            return {};
        }

        error (place (path, key) + " must be an array.");
        return {};
    }

    int getInt (const juce::var& object, const char* key, const juce::String& path,
                int fallback, int minimum, int maximum)
    {
        double number = 0.0;

        if (! numberAt (object, key, path, number))
            return fallback;

        // Compared as a double first: converting a value outside the int
        // range is undefined.
        if (! isWithin (number, minimum, maximum))
        {
            error (outsideIntegerRange (place (path, key), minimum, maximum));
            return fallback;
        }

        return (int) number;  // truncates toward zero
    }

    double getDouble (const juce::var& object, const char* key, const juce::String& path,
                      double fallback, double minimum, double maximum)
    {
        double number = 0.0;

        if (! numberAt (object, key, path, number))
            return fallback;

        if (! isWithin (number, minimum, maximum))
        {
            error (outOfRange (place (path, key)));
            return fallback;
        }

        return number;
    }

    juce::int64 getInt64 (const juce::var& object, const char* key, const juce::String& path)
    {
        const auto* value = find (object, key);

        if (value != nullptr && (value->isInt() || value->isInt64()))
            return (juce::int64) *value;

        // 2^63 is exactly representable; the range is [-2^63, 2^63).
        constexpr auto limit = 9223372036854775808.0;
        double number = 0.0;

        if (! numberAt (object, key, path, number))
            return 0;

        if (! (number >= -limit && number < limit))
        {
            error (outOfRange (place (path, key)));
            return 0;
        }

        return (juce::int64) number;
    }

    // Absent gives the fallback; otherwise the parsed value, or a message and
    // no value.
    template <typename Enum, typename Parse>
    std::optional<Enum> readEnum (const juce::var& object, const char* key, const juce::String& path, Parse parse)
    {
        const auto value = property (object, key);

        if (! value.isString())
        {
            error (place (path, key) + " must be a string.");
            return std::nullopt;
        }

        Enum parsed {};

        if (parse (value.toString(), parsed))
            return parsed;

        error (place (path, key) + ": '" + value.toString() + "' is not a value this version understands.");
        return std::nullopt;
    }

    template <typename Enum, typename Parse>
    Enum getEnum (const juce::var& object, const char* key, const juce::String& path, Enum fallback, Parse parse)
    {
        if (! has (object, key))
            return fallback;

        return readEnum<Enum> (object, key, path, parse).value_or (fallback);
    }

    juce::StringArray getStringArray (const juce::var& object, const char* key, const juce::String& path)
    {
        juce::StringArray words;

        for (const auto& entry : getArray (object, key, path, Limits::maximumListEntries))
        {
            if (! entry.isString())
            {
                error (place (path, key) + " must contain only strings.");
                continue;
            }

            const auto word = entry.toString();

            if (word.length() > Limits::maximumTextLength)
                error (overLongEntry (place (path, key)));
            else if (word.trim().isNotEmpty())
                words.add (word);
        }

        return words;
    }

    // Six or eight hexadecimal digits, "#" allowed; rgb gets an opaque alpha.
    juce::uint32 getColour (const juce::var& object, const juce::String& path)
    {
        const auto text = getString (object, "colour", path, defaultColourText).trim().removeCharacters ("#");

        if (text.length() != 6 && text.length() != 8)
        {
            error (path + ": colour must be 6 or 8 hexadecimal digits.");
            return defaultColour;
        }

        if (! text.containsOnly ("0123456789abcdefABCDEF"))
        {
            error (path + ": colour contains a non-hexadecimal character.");
            return defaultColour;
        }

        const auto value = (juce::uint32) text.getHexValue32();
        return text.length() == 6 ? (0xff000000u | value) : value;
    }

private:
    static juce::String place (const juce::String& path, const char* key) { return path + "." + key; }

    // False when the key is absent, or, with a message, when its value is
    // not a number.
    bool numberAt (const juce::var& object, const char* key, const juce::String& path, double& number)
    {
        const auto* value = find (object, key);

        if (value == nullptr)
            return false;

        if (! isNumber (*value))
        {
            error (place (path, key) + " must be a number.");
            return false;
        }

        number = (double) *value;
        return true;
    }

    ValidationResult& result;
};

//==============================================================================
// Writing.

juce::var makeArray (const juce::StringArray& words)
{
    juce::Array<juce::var> list;
    list.ensureStorageAllocated (words.size());

    for (const auto& word : words)
        list.add (word);

    return list;
}

juce::var colourText (juce::uint32 colour)
{
    return juce::String::toHexString (colour).paddedLeft ('0', 8);
}

juce::var toVar (const KeywordRule& rule)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("pattern", rule.pattern);
    object->setProperty ("mode", toString (rule.mode));
    object->setProperty ("priority", rule.priority);
    object->setProperty ("note", rule.note);
    object->setProperty ("excludes", makeArray (rule.excludes));
    return object;
}

juce::var toVar (const StemDefinition& stem)
{
    juce::Array<juce::var> rules;

    for (const auto& rule : stem.rules)
        rules.add (toVar (rule));

    auto* object = new juce::DynamicObject();
    object->setProperty ("id", stem.id);
    object->setProperty ("index", stem.index);
    object->setProperty ("displayName", stem.displayName);
    object->setProperty ("shortCode", stem.shortCode);
    object->setProperty ("fileNameToken", stem.fileNameToken);
    object->setProperty ("colour", colourText (stem.colour));
    object->setProperty ("required", stem.required);
    object->setProperty ("priority", stem.priority);
    object->setProperty ("namingTemplate", stem.namingTemplate);

    if (stem.emptyPolicy.has_value())
        object->setProperty ("emptyPolicy", toString (*stem.emptyPolicy));

    object->setProperty ("rules", rules);
    object->setProperty ("excludeKeywords", makeArray (stem.excludeKeywords));
    return object;
}

juce::var toVar (const SubmixDefinition& mix)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("id", mix.id);
    object->setProperty ("name", mix.name);
    object->setProperty ("shortCode", mix.shortCode);
    object->setProperty ("stems", makeArray (mix.stems));
    return object;
}

juce::var toVar (const StemSchema& schema)
{
    juce::Array<juce::var> stems, mixes;

    for (const auto& stem : schema.stems)
        stems.add (toVar (stem));

    for (const auto& mix : schema.submixes)
        mixes.add (toVar (mix));

    auto* object = new juce::DynamicObject();
    object->setProperty ("matchPlurals", schema.matchPlurals);
    object->setProperty ("publisher", schema.publisher);
    object->setProperty ("name", schema.name);
    object->setProperty ("description", schema.description);
    object->setProperty ("stems", stems);
    object->setProperty ("submixes", mixes);
    return object;
}

juce::var toVar (const OutputFormat& format)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("enabled", format.enabled);
    object->setProperty ("codec", toString (format.codec));
    object->setProperty ("sampleFormat", toString (format.sampleFormat));
    object->setProperty ("sampleRate", format.sampleRate);
    object->setProperty ("mp3Bitrate", format.mp3Bitrate);
    object->setProperty ("dither", toString (format.dither));
    object->setProperty ("subFolder", format.subFolder);
    return object;
}

juce::var toVar (const ExportSettings& settings)
{
    juce::Array<juce::var> formats;

    for (const auto& format : settings.formats)
        formats.add (toVar (format));

    auto* headroom = new juce::DynamicObject();
    headroom->setProperty ("targetDb", settings.headroom.targetDb);
    headroom->setProperty ("peakMode", toString (settings.headroom.peakMode));
    headroom->setProperty ("gainMode", toString (settings.headroom.gainMode));
    headroom->setProperty ("truePeakOversampling", settings.headroom.truePeakOversampling);
    headroom->setProperty ("submixesReachTargetIndependently", settings.headroom.submixesReachTargetIndependently);
    headroom->setProperty ("verifyLevelAfterGain", settings.headroom.verifyLevelAfterGain);

    auto* naming = new juce::DynamicObject();
    naming->setProperty ("stemTemplate", settings.naming.stemTemplate);
    naming->setProperty ("mixTemplate", settings.naming.mixTemplate);
    naming->setProperty ("indexPadding", settings.naming.indexPadding);
    naming->setProperty ("numbering", toString (settings.naming.numbering));
    naming->setProperty ("numberMixesFirst", settings.naming.numberMixesFirst);
    naming->setProperty ("collisionPolicy", toString (settings.naming.collisionPolicy));
    naming->setProperty ("replacementChar", settings.naming.replacementChar);
    naming->setProperty ("separator", settings.naming.separator);

    auto* batch = new juce::DynamicObject();
    batch->setProperty ("folderNameTarget", toString (settings.batch.folderNameTarget));
    batch->setProperty ("gainMode", toString (settings.batch.gainMode));
    batch->setProperty ("mirrorFolderStructure", settings.batch.mirrorFolderStructure);
    batch->setProperty ("folderPerCue", settings.batch.folderPerCue);

    auto* fullMix = new juce::DynamicObject();
    fullMix->setProperty ("export", settings.exportFullMix);
    fullMix->setProperty ("exportSubmixes", settings.exportSubmixes);
    fullMix->setProperty ("name", settings.fullMixName);
    fullMix->setProperty ("code", settings.fullMixCode);
    fullMix->setProperty ("index", settings.fullMixIndex);

    const auto& gate = settings.silenceGate;
    auto* silenceGate = new juce::DynamicObject();
    silenceGate->setProperty ("enabled", gate.enabled);
    silenceGate->setProperty ("thresholdDb", gate.thresholdDb);
    silenceGate->setProperty ("minimumSeconds", gate.minimumSeconds);
    silenceGate->setProperty ("fadeOutSeconds", gate.fadeOutSeconds);
    silenceGate->setProperty ("fadeInSeconds", gate.fadeInSeconds);
    silenceGate->setProperty ("floorDb", gate.floorDb);

    // Kept for readers of earlier files; this build always checks.
    auto* reconstructionCheck = new juce::DynamicObject();
    reconstructionCheck->setProperty ("enabled", true);
    reconstructionCheck->setProperty ("toleranceDb", -100.0);

    auto* object = new juce::DynamicObject();
    object->setProperty ("masterSampleRate", settings.masterSampleRate);
    object->setProperty ("formats", formats);
    object->setProperty ("headroom", headroom);
    object->setProperty ("naming", naming);
    object->setProperty ("batch", batch);
    object->setProperty ("emptyStemPolicy", toString (settings.emptyStemPolicy));
    object->setProperty ("fullMix", fullMix);
    object->setProperty ("silenceGate", silenceGate);
    object->setProperty ("stemsSubFolder", settings.stemsSubFolder);
    object->setProperty ("requireDecisionOnUnassigned", settings.requireDecisionOnUnassigned);
    object->setProperty ("reconstructionCheck", reconstructionCheck);
    return object;
}

juce::var toVar (const ProjectMetadata& metadata)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("publisher", metadata.publisher);
    object->setProperty ("project", metadata.project);
    object->setProperty ("cue", metadata.cue);
    object->setProperty ("composer", metadata.composer);
    object->setProperty ("version", metadata.version);
    return object;
}

//==============================================================================
// Reading.

const juce::String presetPath ("preset");
const juce::String schemaPath ("preset.schema");
const juce::String exportPath ("preset.export");

KeywordRule readRule (Reader& reader, const juce::var& entry, const juce::String& path)
{
    KeywordRule rule;
    const auto modeForPattern = [] (const juce::String& pattern)
    {
        return pattern.containsChar (' ') ? MatchMode::phrase : MatchMode::token;
    };

    if (entry.isString())
    {
        // Held to the limit of every other text, so that what is read can be
        // written as a rule object and read again.
        if (entry.toString().length() > Limits::maximumTextLength)
        {
            reader.error (tooLong (path));
            return rule;
        }

        rule.pattern = entry.toString();
        rule.mode = modeForPattern (rule.pattern);
        return rule;
    }

    if (! isJsonObject (entry))
    {
        reader.error (path + " must be a string or an object.");
        return rule;
    }

    rule.pattern = reader.getRequiredString (entry, "pattern", path);
    rule.mode = reader.getEnum (entry, "mode", path, modeForPattern (rule.pattern), parseMatchMode);
    rule.priority = reader.getInt (entry, "priority", path, 0, minimumPriority, maximumPriority);
    rule.note = reader.getString (entry, "note", path, {});
    rule.excludes = reader.getStringArray (entry, "excludes", path);
    return rule;
}

StemDefinition readStem (Reader& reader, const juce::var& entry, const juce::String& path)
{
    StemDefinition stem;

    if (! isJsonObject (entry))
    {
        reader.error (path + " must be an object.");
        return stem;
    }

    stem.id = reader.getString (entry, "id", path, {});

    if (stem.id.trim().isEmpty())
        stem.id = StemSchema::makeId();

    stem.index = reader.getInt (entry, "index", path, 1, 0, maximumStemIndex);
    stem.displayName = reader.getRequiredString (entry, "displayName", path);
    stem.shortCode = reader.getString (entry, "shortCode", path, {});
    stem.fileNameToken = reader.getString (entry, "fileNameToken", path, {});
    stem.required = reader.getBool (entry, "required", path, false);
    stem.priority = reader.getInt (entry, "priority", path, 0, minimumPriority, maximumPriority);
    stem.namingTemplate = reader.getString (entry, "namingTemplate", path, {});
    stem.colour = reader.getColour (entry, path);

    if (Reader::has (entry, "emptyPolicy") && ! Reader::property (entry, "emptyPolicy").isVoid())
        stem.emptyPolicy = reader.readEnum<EmptyStemPolicy> (entry, "emptyPolicy", path, parseEmptyStemPolicy);

    stem.excludeKeywords = reader.getStringArray (entry, "excludeKeywords", path);

    const auto rules = reader.getArray (entry, "rules", path, Limits::maximumRulesPerStem);
    stem.rules.reserve ((size_t) rules.size());

    for (int i = 0; i < rules.size(); ++i)
        stem.rules.push_back (readRule (reader, rules.getReference (i), indexed (path, "rules", i)));

    return stem;
}

SubmixDefinition readSubmix (Reader& reader, const juce::var& entry, const juce::String& path)
{
    SubmixDefinition mix;
    mix.name = {};

    if (isJsonObject (entry))
    {
        mix.id = reader.getString (entry, "id", path, {});
        mix.name = reader.getString (entry, "name", path, {});
        mix.shortCode = reader.getString (entry, "shortCode", path, {});

        for (const auto& stemId : reader.getArray (entry, "stems", path, Limits::maximumStemsPerSubmix))
        {
            const auto text = stemId.toString();

            if (text.isNotEmpty())
                mix.stems.addIfNotAlreadyThere (text);
        }
    }

    if (mix.id.isEmpty())
        mix.id = SubmixDefinition::makeId();

    return mix;
}

void readSchema (Reader& reader, const juce::var& object, StemSchema& schema)
{
    schema.matchPlurals = reader.getBool (object, "matchPlurals", schemaPath, false);
    schema.publisher = reader.getString (object, "publisher", schemaPath, {});
    schema.name = reader.getString (object, "name", schemaPath, {});
    schema.description = reader.getString (object, "description", schemaPath, {});

    const auto stems = reader.getArray (object, "stems", schemaPath, Limits::maximumStems);
    schema.stems.reserve ((size_t) stems.size());

    for (int i = 0; i < stems.size(); ++i)
        schema.stems.push_back (readStem (reader, stems.getReference (i), indexed (schemaPath, "stems", i)));

    schema.renumber();

    const auto mixes = reader.getArray (object, "submixes", schemaPath, StemSchema::maximumSubmixes);

    for (int i = 0; i < mixes.size(); ++i)
        schema.submixes.push_back (readSubmix (reader, mixes.getReference (i), indexed (schemaPath, "submixes", i)));

    schema.dropUnknownStemsFromSubmixes();
}

OutputFormat readFormat (Reader& reader, const juce::var& entry, const juce::String& path)
{
    OutputFormat format;

    if (! isJsonObject (entry))
    {
        reader.error (path + " must be an object.");
        return format;
    }

    format.enabled = reader.getBool (entry, "enabled", path, true);
    format.codec = reader.getEnum (entry, "codec", path, Codec::wav, parseCodec);
    format.sampleFormat = reader.getEnum (entry, "sampleFormat", path, SampleFormat::pcm24, parseSampleFormat);
    format.sampleRate = reader.getDouble (entry, "sampleRate", path, 0.0, 0.0, maximumRate);
    format.mp3Bitrate = reader.getInt (entry, "mp3Bitrate", path, 320, minimumBitrate, maximumBitrate);
    format.dither = reader.getEnum (entry, "dither", path, DitherMode::tpdf, parseDitherMode);
    format.subFolder = reader.getString (entry, "subFolder", path, {});
    return format;
}

void readHeadroom (Reader& reader, const juce::var& object, HeadroomSettings& headroom)
{
    const auto path = exportPath + ".headroom";
    headroom.targetDb = reader.getDouble (object, "targetDb", path, -3.0, minimumTargetDb, 0.0);
    headroom.peakMode = reader.getEnum (object, "peakMode", path, PeakMode::truePeak, parsePeakMode);
    headroom.gainMode = reader.getEnum (object, "gainMode", path, GainMode::alwaysReachTarget, parseGainMode);

    // The measurement knows 2, 4 and 8; nearby values are pulled in, the
    // odd ones in between are left for validation to refuse.
    const auto oversampling = reader.getInt (object, "truePeakOversampling", path, 4,
                                             minimumOversampling, maximumOversampling);
    headroom.truePeakOversampling = oversampling > 8 ? 8 : (oversampling < 3 ? 2 : oversampling);

    headroom.submixesReachTargetIndependently = reader.getBool (object, "submixesReachTargetIndependently", path, false);
    headroom.verifyLevelAfterGain = reader.getBool (object, "verifyLevelAfterGain", path, false);
}

void readNaming (Reader& reader, const juce::var& object, NamingSettings& naming)
{
    const auto path = exportPath + ".naming";
    naming.stemTemplate = reader.getString (object, "stemTemplate", path, "{project}_{cue}_{stemIndex}_{stemName}");
    naming.mixTemplate = reader.getString (object, "mixTemplate", path, "{project}_{cue}_{stemName}");
    naming.indexPadding = reader.getInt (object, "indexPadding", path, 2, minimumIndexPadding, maximumIndexPadding);
    naming.numbering = reader.getEnum (object, "numbering", path, StemNumbering::schemaIndex, parseStemNumbering);
    naming.numberMixesFirst = reader.getBool (object, "numberMixesFirst", path, false);
    naming.collisionPolicy = reader.getEnum (object, "collisionPolicy", path, CollisionPolicy::incrementVersion,
                                             parseCollisionPolicy);
    naming.replacementChar = reader.getString (object, "replacementChar", path, "-");
    naming.separator = reader.getString (object, "separator", path, "_");
}

void readBatch (Reader& reader, const juce::var& object, BatchSettings& batch)
{
    const auto path = exportPath + ".batch";
    batch.folderNameTarget = reader.getEnum (object, "folderNameTarget", path, FolderTitleTarget::cue,
                                             parseFolderTitleTarget);
    batch.gainMode = reader.getEnum (object, "gainMode", path, BatchGainMode::perTrack, parseBatchGainMode);
    batch.mirrorFolderStructure = reader.getBool (object, "mirrorFolderStructure", path, true);
    batch.folderPerCue = reader.getBool (object, "folderPerCue", path, true);
}

void readSilenceGate (Reader& reader, const juce::var& object, silenceGate::Settings& gate)
{
    const auto path = exportPath + ".silenceGate";
    gate.enabled = reader.getBool (object, "enabled", path, false);
    gate.thresholdDb = reader.getDouble (object, "thresholdDb", path, -90.0, minimumGateThresholdDb, 0.0);
    gate.minimumSeconds = reader.getDouble (object, "minimumSeconds", path, 1.0, 0.0, maximumGateSeconds);

    // Earlier files hold one fade for both ends; the separate keys win.
    const auto fade = reader.getDouble (object, "fadeSeconds", path, 0.15, 0.0, maximumFadeSeconds);
    gate.fadeOutSeconds = reader.getDouble (object, "fadeOutSeconds", path, fade, 0.0, maximumFadeSeconds);
    gate.fadeInSeconds = reader.getDouble (object, "fadeInSeconds", path, fade, 0.0, maximumFadeSeconds);
    gate.floorDb = reader.getDouble (object, "floorDb", path, -400.0, minimumFloorDb, 0.0);
}

void readFullMix (Reader& reader, const juce::var& object, ExportSettings& settings)
{
    const auto path = exportPath + ".fullMix";
    settings.exportFullMix = reader.getBool (object, "export", path, true);
    settings.exportSubmixes = reader.getBool (object, "exportSubmixes", path, true);
    settings.fullMixName = reader.getString (object, "name", path, "Full Mix");
    settings.fullMixCode = reader.getString (object, "code", path, "MIX");

    const auto index = reader.getInt (object, "index", path, 1, 0, maximumFullMixIndex);
    settings.fullMixIndex = index < 2 ? 1 : index;
}

// Sub-objects are read only when present, so an absent one keeps the values
// of new settings; one that is not an object reads as an empty object.
ExportSettings exportFromVar (Reader& reader, const juce::var& object)
{
    ExportSettings settings;
    settings.masterSampleRate = reader.getDouble (object, "masterSampleRate", exportPath, 48000.0,
                                                  minimumProjectRate, maximumRate);

    const auto formats = reader.getArray (object, "formats", exportPath, Limits::maximumFormats);
    settings.formats.clear();

    for (int i = 0; i < formats.size(); ++i)
        settings.formats.push_back (readFormat (reader, formats.getReference (i), indexed (exportPath, "formats", i)));

    if (settings.formats.empty())
        settings.formats.push_back (OutputFormat());

    if (Reader::has (object, "headroom"))
        readHeadroom (reader, Reader::property (object, "headroom"), settings.headroom);

    if (Reader::has (object, "naming"))
        readNaming (reader, Reader::property (object, "naming"), settings.naming);

    if (Reader::has (object, "batch"))
        readBatch (reader, Reader::property (object, "batch"), settings.batch);

    settings.emptyStemPolicy = reader.getEnum (object, "emptyStemPolicy", exportPath, EmptyStemPolicy::skip,
                                               parseEmptyStemPolicy);

    if (Reader::has (object, "silenceGate"))
        readSilenceGate (reader, Reader::property (object, "silenceGate"), settings.silenceGate);

    if (Reader::has (object, "fullMix"))
        readFullMix (reader, Reader::property (object, "fullMix"), settings);

    settings.stemsSubFolder = reader.getString (object, "stemsSubFolder", exportPath, {});
    settings.requireDecisionOnUnassigned = reader.getBool (object, "requireDecisionOnUnassigned", exportPath, true);

    // Checked like every other value, then dropped: the check always runs.
    if (Reader::has (object, "reconstructionCheck"))
    {
        const auto check = Reader::property (object, "reconstructionCheck");
        const auto path = exportPath + ".reconstructionCheck";
        reader.getBool (check, "enabled", path, true);
        reader.getDouble (check, "toleranceDb", path, -100.0, minimumToleranceDb, 0.0);
    }

    return settings;
}

void readMetadata (Reader& reader, const juce::var& object, ProjectMetadata& metadata)
{
    const auto path = presetPath + ".metadata";
    metadata.publisher = reader.getString (object, "publisher", path, {});
    metadata.project = reader.getString (object, "project", path, {});
    metadata.cue = reader.getString (object, "cue", path, {});
    metadata.composer = reader.getString (object, "composer", path, {});
    metadata.version = reader.getString (object, "version", path, "v1");
}

// Reads the preset object into `preset`; false at an early stop.
bool readPreset (Reader& reader, const juce::var& object, Preset& preset)
{
    preset.id = reader.getString (object, "id", presetPath, {});

    if (preset.id.trim().isEmpty())
        preset.id = Preset::makeId();

    preset.name = reader.getRequiredString (object, "name", presetPath);
    preset.description = reader.getString (object, "description", presetPath, {});
    preset.kind = reader.getEnum (object, "kind", presetPath, PresetKind::publisher, parsePresetKind);
    preset.basedOnPresetId = reader.getString (object, "basedOnPresetId", presetPath, {});
    preset.basedOnPresetName = reader.getString (object, "basedOnPresetName", presetPath, {});
    preset.isBuiltIn = reader.getBool (object, "isBuiltIn", presetPath, false);
    preset.modifiedUtcMs = reader.getInt64 (object, "modifiedUtcMs", presetPath);

    if (Reader::has (object, "metadata"))
        readMetadata (reader, Reader::property (object, "metadata"), preset.metadata);

    const auto schema = Reader::property (object, "schema");

    if (! isJsonObject (schema))
    {
        reader.error ("The 'preset.schema' object is missing.");
        return false;
    }

    readSchema (reader, schema, preset.schema);

    const auto exportObject = Reader::property (object, "export");

    if (isJsonObject (exportObject))
        preset.exportSettings = exportFromVar (reader, exportObject);
    else
        reader.error (exportPath + " must be an object.");

    return true;
}

//==============================================================================
// The writer's half of "what we write we can read back": the first value
// the reader would refuse, worded as the reader words it.
class ReaderLimits
{
public:
    juce::String firstProblem;

    void text (const juce::String& place, const juce::String& value)
    {
        if (value.length() > Limits::maximumTextLength)
            note (tooLong (place));
    }

    void words (const juce::String& place, const juce::StringArray& list)
    {
        entries (place, list.size(), Limits::maximumListEntries);

        for (const auto& word : list)
            if (word.length() > Limits::maximumTextLength)
                return note (overLongEntry (place));
    }

    void entries (const juce::String& place, size_t count, int limit)
    {
        if (count > (size_t) limit)
            note (tooManyEntries (place, (int) count, limit));
    }

    void integer (const juce::String& place, int value, int minimum, int maximum)
    {
        if (value < minimum || value > maximum)
            note (outsideIntegerRange (place, minimum, maximum));
    }

    void number (const juce::String& place, double value, double minimum, double maximum)
    {
        if (! isWithin (value, minimum, maximum))
            note (outOfRange (place));
    }

private:
    void note (const juce::String& sentence)
    {
        if (firstProblem.isEmpty())
            firstProblem = sentence;
    }
};

void checkStem (ReaderLimits& check, const StemDefinition& stem, const juce::String& path)
{
    check.text (path + ".id", stem.id);
    check.integer (path + ".index", stem.index, 0, maximumStemIndex);
    check.text (path + ".displayName", stem.displayName);
    check.text (path + ".shortCode", stem.shortCode);
    check.text (path + ".fileNameToken", stem.fileNameToken);
    check.integer (path + ".priority", stem.priority, minimumPriority, maximumPriority);
    check.text (path + ".namingTemplate", stem.namingTemplate);
    check.words (path + ".excludeKeywords", stem.excludeKeywords);
    check.entries (path + ".rules", stem.rules.size(), Limits::maximumRulesPerStem);

    for (size_t j = 0; j < stem.rules.size(); ++j)
    {
        const auto& rule = stem.rules[j];
        const auto rulePath = indexed (path, "rules", (int) j);
        check.text (rulePath + ".pattern", rule.pattern);
        check.integer (rulePath + ".priority", rule.priority, minimumPriority, maximumPriority);
        check.text (rulePath + ".note", rule.note);
        check.words (rulePath + ".excludes", rule.excludes);
    }
}

void checkExport (ReaderLimits& check, const ExportSettings& settings)
{
    const auto& path = exportPath;
    check.number (path + ".masterSampleRate", settings.masterSampleRate, minimumProjectRate, maximumRate);
    check.entries (path + ".formats", settings.formats.size(), Limits::maximumFormats);

    for (size_t i = 0; i < settings.formats.size(); ++i)
    {
        const auto& format = settings.formats[i];
        const auto formatPath = indexed (path, "formats", (int) i);
        check.number (formatPath + ".sampleRate", format.sampleRate, 0.0, maximumRate);
        check.integer (formatPath + ".mp3Bitrate", format.mp3Bitrate, minimumBitrate, maximumBitrate);
        check.text (formatPath + ".subFolder", format.subFolder);
    }

    check.number (path + ".headroom.targetDb", settings.headroom.targetDb, minimumTargetDb, 0.0);
    check.integer (path + ".headroom.truePeakOversampling", settings.headroom.truePeakOversampling,
                   minimumOversampling, maximumOversampling);

    check.text (path + ".naming.stemTemplate", settings.naming.stemTemplate);
    check.text (path + ".naming.mixTemplate", settings.naming.mixTemplate);
    check.integer (path + ".naming.indexPadding", settings.naming.indexPadding, minimumIndexPadding, maximumIndexPadding);
    check.text (path + ".naming.replacementChar", settings.naming.replacementChar);
    check.text (path + ".naming.separator", settings.naming.separator);

    const auto& gate = settings.silenceGate;
    check.number (path + ".silenceGate.thresholdDb", gate.thresholdDb, minimumGateThresholdDb, 0.0);
    check.number (path + ".silenceGate.minimumSeconds", gate.minimumSeconds, 0.0, maximumGateSeconds);
    check.number (path + ".silenceGate.fadeOutSeconds", gate.fadeOutSeconds, 0.0, maximumFadeSeconds);
    check.number (path + ".silenceGate.fadeInSeconds", gate.fadeInSeconds, 0.0, maximumFadeSeconds);
    check.number (path + ".silenceGate.floorDb", gate.floorDb, minimumFloorDb, 0.0);

    check.text (path + ".fullMix.name", settings.fullMixName);
    check.text (path + ".fullMix.code", settings.fullMixCode);
    check.integer (path + ".fullMix.index", settings.fullMixIndex, 0, maximumFullMixIndex);
    check.text (path + ".stemsSubFolder", settings.stemsSubFolder);
}

juce::String firstValueTheReaderRefuses (const Preset& preset)
{
    ReaderLimits check;
    check.text (presetPath + ".id", preset.id);
    check.text (presetPath + ".name", preset.name);
    check.text (presetPath + ".description", preset.description);
    check.text (presetPath + ".basedOnPresetId", preset.basedOnPresetId);
    check.text (presetPath + ".basedOnPresetName", preset.basedOnPresetName);

    const auto& metadata = preset.metadata;
    check.text (presetPath + ".metadata.publisher", metadata.publisher);
    check.text (presetPath + ".metadata.project", metadata.project);
    check.text (presetPath + ".metadata.cue", metadata.cue);
    check.text (presetPath + ".metadata.composer", metadata.composer);
    check.text (presetPath + ".metadata.version", metadata.version);

    const auto& schema = preset.schema;
    check.text (schemaPath + ".publisher", schema.publisher);
    check.text (schemaPath + ".name", schema.name);
    check.text (schemaPath + ".description", schema.description);
    check.entries (schemaPath + ".stems", schema.stems.size(), Limits::maximumStems);

    for (size_t i = 0; i < schema.stems.size(); ++i)
        checkStem (check, schema.stems[i], indexed (schemaPath, "stems", (int) i));

    check.entries (schemaPath + ".submixes", schema.submixes.size(), StemSchema::maximumSubmixes);

    for (size_t i = 0; i < schema.submixes.size(); ++i)
    {
        const auto& mix = schema.submixes[i];
        const auto mixPath = indexed (schemaPath, "submixes", (int) i);
        check.text (mixPath + ".id", mix.id);
        check.text (mixPath + ".name", mix.name);
        check.text (mixPath + ".shortCode", mix.shortCode);
        check.entries (mixPath + ".stems", (size_t) mix.stems.size(), Limits::maximumStemsPerSubmix);
    }

    checkExport (check, preset.exportSettings);
    return check.firstProblem;
}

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
    auto* header = new juce::DynamicObject();
    header->setProperty ("schemaVersion", currentSchemaVersion);
    header->setProperty ("application", applicationName);

    auto* object = new juce::DynamicObject();
    object->setProperty ("id", preset.id);
    object->setProperty ("name", preset.name);
    object->setProperty ("description", preset.description);
    object->setProperty ("kind", toString (preset.kind));
    object->setProperty ("basedOnPresetId", preset.basedOnPresetId);
    object->setProperty ("basedOnPresetName", preset.basedOnPresetName);
    object->setProperty ("isBuiltIn", preset.isBuiltIn);
    object->setProperty ("modifiedUtcMs", preset.modifiedUtcMs);
    object->setProperty ("metadata", toVar (preset.metadata));
    object->setProperty ("schema", toVar (preset.schema));
    object->setProperty ("export", toVar (preset.exportSettings));

    auto* root = new juce::DynamicObject();
    root->setProperty ("brenlow", header);
    root->setProperty ("preset", object);

    return juce::JSON::toString (juce::var (root), false, 15);
}

PresetLoadResult PresetSerializer::fromJson (const juce::String& json, ValidationErrors validationErrors)
{
    PresetLoadResult result;
    juce::var root;
    juce::String reason, syntaxError;

    if (! fs::parseJsonText (json, maximumJsonDepth, root, reason, &syntaxError))
    {
        result.validation.addError ("This is not valid JSON: " + (syntaxError.isNotEmpty() ? syntaxError : reason) + ".");
        return result;
    }

    if (! isJsonObject (root))
    {
        result.validation.addError ("The preset file must contain a JSON object.");
        return result;
    }

    result.schemaVersion = migration::readSchemaVersion (root);

    if (result.schemaVersion < 1)
    {
        result.validation.addError ("The preset file does not declare a schema version.");
        return result;
    }

    if (result.schemaVersion > currentSchemaVersion)
    {
        result.validation.addError ("This preset was written by a newer version of " + applicationName
                                    + " (schema version " + juce::String (result.schemaVersion)
                                    + ", this build understands up to " + juce::String (currentSchemaVersion) + ").");
        return result;
    }

    if (result.schemaVersion < currentSchemaVersion)
    {
        if (! migration::migrateToCurrent (root, result.schemaVersion, currentSchemaVersion, result.validation))
            return result;

        result.migrated = true;
    }

    const auto presetObject = root["preset"];

    if (! isJsonObject (presetObject))
    {
        result.validation.addError ("The 'preset' object is missing.");
        return result;
    }

    Reader reader (result.validation);
    Preset preset;

    if (! readPreset (reader, presetObject, preset))
        return result;

    if (! result.validation.errors.isEmpty())
        return result;

    auto validation = preset.validate();

    if (validationErrors == ValidationErrors::reportAsWarnings)
    {
        auto warnings = validation.errors;
        warnings.addArray (validation.warnings);
        validation.warnings = warnings;
        validation.errors.clear();
    }

    result.validation.merge (validation, {});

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

    if (file.getSize() <= 0)
        return failedLoad ("The preset file is empty.");

    const auto tooLarge = "The preset file is larger than the " + juce::String (maximumFileBytes / 1024) + " kB limit.";

    if (file.getSize() > maximumFileBytes)
        return failedLoad (tooLarge);

    // Read with a bound too: the file may have grown since it was measured.
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return failedLoad ("The preset file could not be opened: " + stream.getStatus().getErrorMessage() + ".");

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, (ssize_t) maximumFileBytes + 1);

    if ((juce::int64) bytes.getSize() > maximumFileBytes)
        return failedLoad (tooLarge);

    return fromJson (fs::textOfFileBytes (bytes));
}

bool PresetSerializer::saveFile (const Preset& preset, const juce::File& file, juce::String& error)
{
    const auto validation = preset.validate();

    if (! validation.errors.isEmpty())
    {
        error = "The preset is not valid and was not saved:\n" + validation.toString();
        return false;
    }

    const auto refused = firstValueTheReaderRefuses (preset);

    if (refused.isNotEmpty())
    {
        error = "The preset was not saved because it could not be read back: " + refused;
        return false;
    }

    return fs::writeTextAtomically (file, toJson (preset), error);
}

} // namespace brenlow
