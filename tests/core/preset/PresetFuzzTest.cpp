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

#include "support/JsonMutation.h"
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

juce::StringArray presetTokens()
{
    return { "\"schemaVersion\": 1,", "\"keywords\": [\"a b\", 1],", "\"emptyPolicy\": null,",
             "\"colour\": \"#fff\"," };
}

const test::JsonVocabulary& presetVocabulary()
{
    static const test::JsonVocabulary vocabulary {
        { "", "  ", "wav", "flac", "mp3", "pcm24", "float32", "truePeak", "PROJECT", "publisher", "skip",
          "exportSilence", "exact", "phrase", "fuzzy", "none", "tpdfShaped", "ff123456", "#12ab34", "12ab3",
          "ggffffff", "{stemName}", "kick drum", "../up", "a/b", "Full Mix", "MIX", "\t" },
        { "pattern", "displayName", "id" },
        250
    };
    return vocabulary;
}

//==============================================================================
bool startsWithAny (const juce::String& text, std::initializer_list<const char*> prefixes)
{
    for (auto* prefix : prefixes)
        if (text.startsWith (prefix))
            return true;

    return false;
}

// What every load must honour, whatever went in. Given a scratch file, an
// accepted preset is also saved (each save waits for the disk, so only
// some loads are given one).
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

    if (scratch != juce::File())
    {
        EXPECT_TRUE (PresetSerializer::saveFile (preset, scratch, error)) << error << "\n" << context();
    }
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
        const auto bytes = test::mutateBytes (juce::MemoryBlock (original.toRawUTF8(), original.getNumBytesAsUTF8()),
                                             random, presetTokens());

        // Decoded as a file is: UTF-8 when valid, with or without a mark.
        const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
        const auto result = PresetSerializer::fromJson (text);
        checkLoad (result, text, i % 16 == 0 ? folder.child ("scratch.json") : juce::File());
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
        test::mutateTree (document, random, presetVocabulary());

        const auto text = juce::JSON::toString (document, random.nextBool());
        const auto result = PresetSerializer::fromJson (text);
        checkLoad (result, text, i % 16 == 0 ? folder.child ("scratch.json") : juce::File());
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
