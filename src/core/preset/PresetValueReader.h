#pragma once

// The reader of a preset document's values, each checked for type, length,
// entry count and range.

#include "core/model/ValidationResult.h"
#include "core/preset/PresetDocument.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace brenlow::presetDocument
{

// Reads values out of the document's objects. Every problem becomes one
// error of the result being built, and reading always goes on with the
// default, so one pass reports everything that is wrong.
class ValueReader
{
public:
    explicit ValueReader (ValidationResult& resultToFill) : result (resultToFill) {}

    // The value under the key, or null when the value is not an object or
    // has no such key. Keys are compared as text: making an Identifier of
    // each key would look it up in the framework's string pool every time.
    static const juce::var* find (const juce::var& object, const char* key);

    static bool has (const juce::var& object, const char* key) { return find (object, key) != nullptr; }

    static juce::var property (const juce::var& object, const char* key);

    void error (const juce::String& sentence) { result.addError (sentence); }

    juce::String getString (const juce::var& object, const char* key, const juce::String& path,
                            const juce::String& fallback);

    juce::String getRequiredString (const juce::var& object, const char* key, const juce::String& path);

    bool getBool (const juce::var& object, const char* key, const juce::String& path, bool fallback);

    juce::Array<juce::var> getArray (const juce::var& object, const char* key, const juce::String& path, int limit);

    int getInt (const juce::var& object, const char* key, const juce::String& path,
                int fallback, int minimum, int maximum);

    double getDouble (const juce::var& object, const char* key, const juce::String& path,
                      double fallback, double minimum, double maximum);

    juce::int64 getInt64 (const juce::var& object, const char* key, const juce::String& path);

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

    juce::StringArray getStringArray (const juce::var& object, const char* key, const juce::String& path);

    // Six or eight hexadecimal digits, "#" allowed; rgb gets an opaque alpha.
    juce::uint32 getColour (const juce::var& object, const juce::String& path);

    // Reads each entry of the array under the key (at most `limit` of them)
    // with readEntry (reader, entry, the entry's place) onto the end of
    // `items`.
    template <typename Item, typename ReadEntry>
    void readEntries (const juce::var& object, const char* key, const juce::String& path, int limit,
                      std::vector<Item>& items, ReadEntry readEntry)
    {
        const auto entries = getArray (object, key, path, limit);
        items.reserve (items.size() + (size_t) entries.size());

        for (int i = 0; i < entries.size(); ++i)
            items.push_back (readEntry (*this, entries.getReference (i), indexed (path, key, i)));
    }

private:
    static juce::String place (const juce::String& path, const char* key) { return path + "." + key; }

    // False when the key is absent, or, with a message, when its value is
    // not a number.
    bool numberAt (const juce::var& object, const char* key, const juce::String& path, double& number);

    // The number under the key when it is present and within the range;
    // none when it is absent, and none with the message `refusal` words for
    // the key's place when it is not a number or outside the range.
    template <typename Refusal>
    std::optional<double> numberWithin (const juce::var& object, const char* key, const juce::String& path,
                                        double minimum, double maximum, Refusal refusal)
    {
        double number = 0.0;

        if (! numberAt (object, key, path, number))
            return std::nullopt;

        if (! isWithin (number, minimum, maximum))
        {
            error (refusal (place (path, key)));
            return std::nullopt;
        }

        return number;
    }

    ValidationResult& result;
};

} // namespace brenlow::presetDocument
