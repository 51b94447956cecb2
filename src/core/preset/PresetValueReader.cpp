// Reading a preset document's values: strings, flags, arrays, numbers in
// their ranges, word lists and colours, each problem worded as one sentence
// that names the value's place.
#include "core/preset/PresetValueReader.h"

namespace brenlow::presetDocument
{
namespace
{
// The default colour in both forms getColour needs: the text is handed to getString as the
// fallback, so an absent key runs through the same parsing, and the number is returned when the
// given text is refused. The two must stay equal.
constexpr const char* defaultColourText = "ff8a8a8a";
constexpr juce::uint32 defaultColour = 0xff8a8a8a;
} // namespace

// Walks the object's properties in order and compares each name's text with the key, so each
// look-up is linear in the property count. The pointer points into the object and stays valid only
// while the object lives unchanged. Arrays, strings and void give null.
const juce::var* ValueReader::find (const juce::var& object, const char* key)
{
    if (auto* dynamic = object.getDynamicObject())
        for (auto& entry : dynamic->getProperties())
            if (entry.name.toString() == key)
                return &entry.value;

    return nullptr;
}

juce::var ValueReader::property (const juce::var& object, const char* key)
{
    const auto* value = find (object, key);
    // A copy; a missing key gives a void var, which getArray treats as absent.
    return value != nullptr ? *value : juce::var();
}

// An absent key gives the fallback silently; a present value of another type, or longer than the
// limit in characters, gives a message and the fallback. Text is not trimmed.
juce::String ValueReader::getString (const juce::var& object, const char* key, const juce::String& path,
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

juce::String ValueReader::getRequiredString (const juce::var& object, const char* key, const juce::String& path)
{
    if (! has (object, key))
    {
        error (place (path, key) + " is missing.");
        return {};
    }

    // A non-string or over-long value gets getString's message and, since the fallback is empty,
    // the empty message as well. Whitespace-only text counts as empty but is returned untrimmed.
    auto text = getString (object, key, path, {});

    if (text.trim().isEmpty())
        error (place (path, key) + " must not be empty.");

    return text;
}

bool ValueReader::getBool (const juce::var& object, const char* key, const juce::String& path, bool fallback)
{
    if (! has (object, key))
        return fallback;

    const auto value = property (object, key);

    // Only JSON true and false; 1 or the text "true" is refused with the message.
    if (value.isBool())
        return (bool) value;

    error (place (path, key) + " must be true or false.");
    return fallback;
}

juce::Array<juce::var> ValueReader::getArray (const juce::var& object, const char* key, const juce::String& path,
                                              int limit)
{
    const auto value = property (object, key);

    if (value.isVoid())
        return {};

    if (auto* entries = value.getArray())
    {
        // An over-long array is refused whole, not cut: with limit 3, four entries give an empty
        // array and the message.
        if (entries->size() <= limit)
            return *entries;

        error (tooManyEntries (place (path, key), entries->size(), limit));
        return {};
    }

    error (place (path, key) + " must be an array.");
    return {};
}

int ValueReader::getInt (const juce::var& object, const char* key, const juce::String& path,
                         int fallback, int minimum, int maximum)
{
    // Captures the int bounds so the message names the range the caller gave.
    const auto refusal = [minimum, maximum] (const juce::String& at) { return outsideIntegerRange (at, minimum, maximum); };

    // Compared as a double first: converting a value outside the int range
    // is undefined.
    const auto number = numberWithin (object, key, path, minimum, maximum, refusal);
    return number.has_value() ? (int) *number : fallback;  // truncates toward zero
}

double ValueReader::getDouble (const juce::var& object, const char* key, const juce::String& path,
                               double fallback, double minimum, double maximum)
{
    // Absent, non-number and out-of-range values all give the fallback, the last two with a
    // message.
    return numberWithin (object, key, path, minimum, maximum, outOfRange).value_or (fallback);
}

juce::int64 ValueReader::getInt64 (const juce::var& object, const char* key, const juce::String& path)
{
    const auto* value = find (object, key);

    // Integers are taken as they are, keeping the precision a double loses above 2^53:
    // 9007199254740993 stays exact.
    if (value != nullptr && (value->isInt() || value->isInt64()))
        return (juce::int64) *value;

    // 2^63 is exactly representable; the range is [-2^63, 2^63).
    constexpr auto limit = 9223372036854775808.0;
    double number = 0.0;

    if (! numberAt (object, key, path, number))
        return 0;

    // Written as a negation so any value failing either comparison is refused; fractions in range
    // then truncate toward zero.
    if (! (number >= -limit && number < limit))
    {
        error (outOfRange (place (path, key)));
        return 0;
    }

    return (juce::int64) number;
}

juce::StringArray ValueReader::getStringArray (const juce::var& object, const char* key, const juce::String& path)
{
    juce::StringArray words;

    // Each non-string entry gets its own message and is skipped, as is each over-long one; blank
    // words are dropped silently. Kept words stay untrimmed and duplicates stay.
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

juce::uint32 ValueReader::getColour (const juce::var& object, const juce::String& path)
{
    // Every "#" is removed, not just a leading one: "#ff#0000" becomes "ff0000". Spaces inside the
    // text remain and fail the digit check.
    const auto text = getString (object, "colour", path, defaultColourText).trim().removeCharacters ("#");

    // Length is checked first, so "#abc" is refused for its length.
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
    // Six digits get an opaque alpha: "336699" gives 0xff336699. Eight digits are taken as given,
    // alpha first.
    return text.length() == 6 ? (0xff000000u | value) : value;
}

// An absent key returns false with no message; `number` is written only on success.
bool ValueReader::numberAt (const juce::var& object, const char* key, const juce::String& path, double& number)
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

} // namespace brenlow::presetDocument
