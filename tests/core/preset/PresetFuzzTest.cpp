// Randomised mutation of real preset files and of rule text. The reader is
// the door for files from other people: whatever arrives, it must not crash
// or hang, it must say what it refused and where, and what it accepts must
// write and read back unchanged. Run under AddressSanitizer and
// UndefinedBehaviorSanitizer in a separate build for the full value; the
// seed is fixed so a failure repeats. CORVANE_FUZZ_ITERATIONS raises the
// number of mutations per test for longer runs.

#include "core/preset/PresetSerializer.h"
#include "core/preset/RuleTextFormat.h"

#include "PresetTestData.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>

using namespace brenlow;

namespace
{

int iterations (int normal)
{
    if (const auto* requested = std::getenv ("CORVANE_FUZZ_ITERATIONS"))
        return juce::jmax (1, juce::String (requested).getIntValue());

    return normal;
}

juce::StringArray corpus()
{
    juce::StringArray documents;

    for (const auto& file : test::allFixtures())
        documents.add (file.loadFileAsString());

    documents.add (PresetSerializer::toJson (test::presetWithEveryFieldSet()));
    documents.add (PresetSerializer::toJson (test::smallPreset()));
    return documents;
}

const char* const interestingTokens[] = {
    "-", "- ", "-x", "99999999999999999999999", "-9223372036854775809", "1e99999999999", "1e-99999999999",
    "0.000000000000000000000000001", "1.7976931348623157e309", "null", "true", "false", "[", "]", "{", "}",
    "\"", "\\", "\\u", "\\u00", "\\uD800", ",", ":", "'", "\xc3", "\xf0\x9f\x8e", "\xff\xfe", "#", "!", "@",
    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":", "\"schemaVersion\": 1,",
    "\"keywords\": [\"a b\", 1],", "\"emptyPolicy\": null,", "\"colour\": \"#fff\",", "\r\n",
};

// Byte-level damage: what a truncated download, a bad editor or a flipped
// bit do to a file.
juce::MemoryBlock mutateBytes (juce::MemoryBlock bytes, juce::Random& random)
{
    const auto rounds = 1 + random.nextInt (4);

    for (int round = 0; round < rounds; ++round)
    {
        const auto size = (int) bytes.getSize();
        const auto at = size > 0 ? random.nextInt (size) : 0;
        auto* data = static_cast<juce::uint8*> (bytes.getData());

        switch (random.nextInt (6))
        {
            case 0:
                if (size > 0)
                    data[at] ^= (juce::uint8) (1 << random.nextInt (8));
                break;

            case 1:
            {
                static const char replacements[] = "\"\\{}[],:-09e. \n\x80\xc3\xffnt";
                if (size > 0)
                    data[at] = (juce::uint8) replacements[random.nextInt ((int) sizeof (replacements) - 1)];
                break;
            }

            case 2:
                bytes.removeSection ((size_t) at, (size_t) (1 + random.nextInt (16)));
                break;

            case 3:
            {
                const auto length = juce::jmin (size - at, 1 + random.nextInt (64));
                if (length > 0)
                {
                    juce::MemoryBlock copy (data + at, (size_t) length);
                    bytes.insert (copy.getData(), copy.getSize(), (size_t) random.nextInt (size));
                }
                break;
            }

            case 4:
            {
                const auto* token = interestingTokens[random.nextInt ((int) std::size (interestingTokens))];
                bytes.insert (token, strlen (token), (size_t) at);
                break;
            }

            default:
                bytes.setSize ((size_t) at);
                break;
        }
    }

    return bytes;
}

//==============================================================================
// Structure-level damage: valid JSON with values of the wrong kind, out of
// range, over-long or too many, where the reader has to judge every one.
juce::var randomValue (juce::Random& random, int depth = 0)
{
    static const char* const words[] = { "", "  ", "wav", "flac", "mp3", "pcm24", "float32", "truePeak", "PROJECT",
                                         "publisher", "skip", "exportSilence", "exact", "phrase", "fuzzy", "none",
                                         "tpdfShaped", "ff123456", "#12ab34", "12ab3", "ggffffff", "{stemName}",
                                         "kick drum", "../up", "a/b", "Full Mix", "MIX", "\t" };

    switch (random.nextInt (depth > 1 ? 9 : 11))
    {
        case 0:  return {};
        case 1:  return random.nextBool();
        case 2:  return random.nextInt (600) - 100;
        case 3:
        {
            const juce::int64 extremes[] = { 2147483647LL, -2147483647LL - 1, 4294967296LL, -9223372036854775807LL - 1,
                                             9223372036854775807LL, 1700000000000LL };
            return extremes[random.nextInt ((int) std::size (extremes))];
        }
        case 4:
        {
            const double numbers[] = { 0.5, -0.5, 7.9, -120.0, 1e300, -1e300, 48000.0, 768000.0, 768000.5, 12345.0,
                                       1e-300, 600.0000001, -400.0, 44100.0 };
            return numbers[random.nextInt ((int) std::size (numbers))];
        }
        case 5:  return random.nextDouble() * 2000.0 - 1000.0;
        case 6:  return juce::String (words[random.nextInt ((int) std::size (words))]);
        case 7:  return juce::String::repeatedString ("x", 4090 + random.nextInt (12));
        case 8:  return test::utf8 ("Ünïcødé \xf0\x9f\x8e\xbb");
        case 9:
        {
            juce::Array<juce::var> list;
            const auto count = random.nextInt (4);

            for (int i = 0; i < count; ++i)
                list.add (randomValue (random, depth + 1));

            return list;
        }
        default:
        {
            auto* object = new juce::DynamicObject();
            object->setProperty ("pattern", randomValue (random, depth + 1));
            object->setProperty ("displayName", randomValue (random, depth + 1));
            return object;
        }
    }
}

// Every place in the tree that can be changed: an object and one of its
// keys, or an array and a position.
struct Slot
{
    juce::var container;
    juce::Identifier key;
    int position = -1;
};

void collectSlots (const juce::var& value, juce::Array<Slot>& slots)
{
    if (auto* object = value.getDynamicObject())
    {
        for (const auto& property : object->getProperties())
        {
            slots.add ({ value, property.name, -1 });
            collectSlots (property.value, slots);
        }
    }
    else if (auto* array = value.getArray())
    {
        for (int i = 0; i < array->size(); ++i)
        {
            slots.add ({ value, {}, i });
            collectSlots (array->getReference (i), slots);
        }
    }
}

void mutateTree (juce::var& document, juce::Random& random)
{
    const auto rounds = 1 + random.nextInt (3);

    for (int round = 0; round < rounds; ++round)
    {
        juce::Array<Slot> slots;
        collectSlots (document, slots);

        if (slots.isEmpty())
            return;

        const auto& slot = slots.getReference (random.nextInt (slots.size()));
        auto* object = slot.container.getDynamicObject();
        auto* array = slot.container.getArray();
        const auto current = object != nullptr ? object->getProperty (slot.key) : array->getReference (slot.position);

        switch (random.nextInt (5))
        {
            case 0:  // remove
                if (object != nullptr) object->removeProperty (slot.key);
                else                   array->remove (slot.position);
                break;

            case 1:  // many copies, to pass the entry limits
                if (array != nullptr)
                {
                    const auto copies = random.nextInt (2) == 0 ? 2 + random.nextInt (8) : 250 + random.nextInt (40);
                    for (int i = 0; i < copies; ++i)
                        array->insert (slot.position, current);
                }
                break;

            case 2:  // an unknown key next to known ones
                if (object != nullptr)
                    object->setProperty ("unknown" + juce::String (random.nextInt (3)), randomValue (random));
                break;

            default:
                if (object != nullptr) object->setProperty (slot.key, randomValue (random));
                else                   array->set (slot.position, randomValue (random));
                break;
        }
    }
}

//==============================================================================
bool startsWithAny (const juce::String& text, std::initializer_list<const char*> prefixes)
{
    for (auto* prefix : prefixes)
        if (text.startsWith (prefix))
            return true;

    return false;
}

// What every load must honour, whatever went in.
void checkLoad (const PresetLoadResult& result, const juce::String& input, const juce::File& scratch)
{
    const auto context = [&input] { return "input starts: " + input.substring (0, 300).toStdString(); };

    ASSERT_EQ (result.ok, result.validation.errors.isEmpty()) << context();

    for (const auto& error : result.validation.errors)
    {
        // Validation messages come from the model; everything else is the
        // reader's own and must be a sentence that names its place.
        if (startsWithAny (error, { "Stem schema: ", "Export settings: ", "The preset has no ", "Stem '" }))
            continue;

        EXPECT_TRUE (error.endsWithChar ('.')) << error << "\n" << context();
        EXPECT_TRUE (startsWithAny (error, { "preset.", "The 'preset", "This is not valid JSON: ",
                                             "The preset file must contain a JSON object.",
                                             "The preset file does not declare a schema version.",
                                             "This preset was written by a newer version of Corvane (schema version ",
                                             "Migration 1->2: ", "Migration 2->3: " }))
            << error << "\n" << context();
    }

    if (! result.ok)
    {
        EXPECT_TRUE (result.preset == Preset()) << context();
        return;
    }

    // Accepted: it validates, saves, and comes back the same, in the same bytes.
    const auto& preset = result.preset;
    EXPECT_TRUE (preset.validate().errors.isEmpty()) << context();

    const auto written = PresetSerializer::toJson (preset);
    const auto again = PresetSerializer::fromJson (written);
    ASSERT_TRUE (again.ok) << again.validation.toString() << "\n" << context();
    EXPECT_TRUE (again.preset == preset) << context();
    EXPECT_TRUE (again.preset.schema.submixes == preset.schema.submixes) << context();
    EXPECT_EQ (again.preset.schema.matchPlurals, preset.schema.matchPlurals) << context();
    EXPECT_EQ (again.preset.modifiedUtcMs, preset.modifiedUtcMs) << context();
    EXPECT_EQ (PresetSerializer::toJson (again.preset), written) << context();

    juce::String error;
    EXPECT_TRUE (PresetSerializer::saveFile (preset, scratch, error)) << error << "\n" << context();
}

} // namespace

TEST (PresetFuzz, DamagedBytesAreRefusedWithAReason)
{
    const auto documents = corpus();
    juce::Random random (20261212);
    test::TempFolder folder;
    int accepted = 0;

    for (int i = 0, n = iterations (1500); i < n; ++i)
    {
        const auto& original = documents[random.nextInt (documents.size())];
        const auto bytes = mutateBytes (juce::MemoryBlock (original.toRawUTF8(), original.getNumBytesAsUTF8()), random);

        // Decoded as a file is: UTF-8 when valid, with or without a mark.
        const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
        const auto result = PresetSerializer::fromJson (text);
        checkLoad (result, text, folder.child ("scratch.json"));
        accepted += result.ok ? 1 : 0;

        if (HasFatalFailure() || HasFailure())
            break;
    }

    // Some mutations leave a loadable file, most do not; both paths ran.
    EXPECT_GT (accepted, 0);
}

TEST (PresetFuzz, WrongValuesAreRefusedWithTheirPlace)
{
    const auto documents = corpus();
    juce::Random random (4711);
    test::TempFolder folder;
    int accepted = 0, refused = 0;

    for (int i = 0, n = iterations (1500); i < n; ++i)
    {
        auto document = test::parseJson (documents[random.nextInt (documents.size())]);
        mutateTree (document, random);

        const auto text = juce::JSON::toString (document, random.nextBool());
        const auto result = PresetSerializer::fromJson (text);
        checkLoad (result, text, folder.child ("scratch.json"));
        (result.ok ? accepted : refused) += 1;

        if (HasFatalFailure() || HasFailure())
            break;
    }

    EXPECT_GT (accepted, 0);
    EXPECT_GT (refused, 0);
}

TEST (PresetFuzz, RuleTextAlwaysGivesRulesThatSurviveAnotherRound)
{
    const juce::String alphabet = test::utf8 (" ,,##!!@@~?-+0123456789abcXYZ\t\r\n\xc3\xa9\xe2\x80\x94");
    juce::Random random (99);

    for (int i = 0, n = iterations (3000); i < n; ++i)
    {
        juce::String text;
        const auto length = random.nextInt (i % 50 == 0 ? 5000 : 60);

        for (int c = 0; c < length; ++c)
            text << juce::String::charToString (alphabet[random.nextInt (alphabet.length())]);

        const auto rules = ruleText::fromText (text);

        for (const auto& rule : rules)
        {
            EXPECT_TRUE (rule.pattern.isNotEmpty() && rule.pattern == rule.pattern.trim()) << text;
            EXPECT_FALSE (rule.pattern.containsAnyOf (",#!@\r\n")) << text;
            EXPECT_TRUE (rule.priority >= PresetSerializer::minimumPriority
                         && rule.priority <= PresetSerializer::maximumPriority) << text;
            EXPECT_TRUE (rule.note.isEmpty());

            for (const auto& word : rule.excludes)
                EXPECT_TRUE (word.isNotEmpty() && word == word.trim() && ! word.containsAnyOf (",#!\r\n")) << text;
        }

        // Once read, the rules are in a form the text carries exactly.
        EXPECT_TRUE (ruleText::fromText (ruleText::toText (rules)) == rules) << text;

        if (HasFailure())
            break;
    }
}
