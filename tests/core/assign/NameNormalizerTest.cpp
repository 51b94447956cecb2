/*
 * Tests the text preparation that assignment relies on. normalizeFileName removes at most one
 * extension and splits the rest into lower-case words at separators, at letter and digit
 * boundaries, and at some camel-case boundaries, keeping the name, the name without extension, the
 * joined words and the word list. normalizeKeyword applies the same splitting to a keyword but
 * removes no extension. containsToken and containsPhrase search the word list for one word or for
 * consecutive words. plurals::formsOf lists a word's spellings, starting with the word itself.
 */
#include "core/assign/NameNormalizer.h"
#include "core/assign/Plurals.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using brenlow::test::utf8;

namespace
{

struct NormalizeCase
{
    const char* fileName;  // UTF-8
    const char* withoutExtension;
    const char* normalized;
};

} // namespace

TEST (NameNormalizer, FileNamesBecomeLowerCaseWords)
{
    // The rows show which trailing parts count as an extension: "WAV", "flac", "gz" and "a1" are
    // removed. "backup", an empty part, and parts holding a blank, a hyphen or non-ASCII text are
    // kept and split into words like the rest of the name.
    const NormalizeCase cases[] = {
        { "Perc_Hi-Toms (Close).WAV", "Perc_Hi-Toms (Close)", "perc hi toms close" },
        { "__Synth  Pad__.flac", "__Synth  Pad__", "synth pad" },
        { ".wav", ".wav", "wav" },                                  // a leading dot is no extension
        { "Strings Long", "Strings Long", "strings long" },         // no dot at all
        { "archive.tar.gz", "archive.tar", "archive tar" },         // only one extension goes
        { "song.backup", "song.backup", "song backup" },            // six characters: not an extension
        { "mix.a1", "mix", "mix" },
        { "take.my mix", "take.my mix", "take my mix" },            // a blank in the extension
        { "horns.ab-c", "horns.ab-c", "horns ab c" },               // a hyphen in the extension
        { "Cello.w\xc3\xa4v", "Cello.w\xc3\xa4v", "cello w\xc3\xa4v" }, // non-ASCII in the extension
        { "name.", "name.", "name" },                               // an empty extension
        // Camel case, capitals and numbers.
        { "BassDI.wav", "BassDI", "bassdi" },
        { "DrumsOHRoom.wav", "DrumsOHRoom", "drumsohroom" },
        { "ViolinsA.wav", "ViolinsA", "violins a" },
        { "Vln1Sus.wav", "Vln1Sus", "vln 1 sus" },
        { "hornsX2.aif", "hornsX2", "horns x 2" },
        { "MIDIPiano.wav", "MIDIPiano", "midipiano" },
        { "aB", "aB", "a b" },
        { "lowSTRINGS", "lowSTRINGS", "lowstrings" },
        // Non-ASCII letters stay in their word, lower-cased, and never break it.
        { "\xc3\x89" "clat Cello.wav", "\xc3\x89" "clat Cello", "\xc3\xa9" "clat cello" },
        { "Cello S\xc3\xbc\xc3\x9f.wav", "Cello S\xc3\xbc\xc3\x9f", "cello s\xc3\xbc\xc3\x9f" },
        { "S\xc3\xbc\xc3\x9f" "2.wav", "S\xc3\xbc\xc3\x9f" "2", "s\xc3\xbc\xc3\x9f" "2" },
        { "\xc3\x89" "clat2", "\xc3\x89" "clat2", "\xc3\xa9" "clat 2" },
        { "caf\xc3\xa9" "Noir", "caf\xc3\xa9" "Noir", "caf\xc3\xa9" "noir" },
        // Nothing but separators.
        { "", "", "" },
        { " - _ ( ) ", " - _ ( ) ", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto name = normalizeFileName (utf8 (c.fileName));

        EXPECT_EQ (name.fileName, utf8 (c.fileName));
        EXPECT_EQ (name.withoutExtension, utf8 (c.withoutExtension));
        EXPECT_EQ (name.normalized, utf8 (c.normalized));
        // The normalized text is always the tokens joined by single spaces, and no token is empty
        // or contains a blank.
        EXPECT_EQ (name.tokens.joinIntoString (" "), name.normalized);

        for (auto& token : name.tokens)
            EXPECT_TRUE (token.isNotEmpty() && ! token.containsChar (' '));
    }
}

// Repeated words stay in the list and keep their order, which phrase matching depends on.
TEST (NameNormalizer, TokensKeepOrderAndDuplicates)
{
    const auto name = normalizeFileName ("Perc_Hi-Toms (Close).WAV");
    EXPECT_EQ (name.tokens, juce::StringArray ({ "perc", "hi", "toms", "close" }));

    const auto repeated = normalizeFileName ("Hat hat HAT2.wav");
    EXPECT_EQ (repeated.tokens, juce::StringArray ({ "hat", "hat", "hat", "2" }));
}

// Dots in a keyword separate words like any other separator; blanks and punctuation alone give an
// empty list.
TEST (NameNormalizer, KeywordsAreNotStrippedOfExtensions)
{
    EXPECT_EQ (normalizeKeyword ("hi-hat"), juce::StringArray ({ "hi", "hat" }));
    EXPECT_EQ (normalizeKeyword ("vox.main"), juce::StringArray ({ "vox", "main" }));
    EXPECT_EQ (normalizeKeyword ("  Sub   Bass "), juce::StringArray ({ "sub", "bass" }));
    EXPECT_TRUE (normalizeKeyword ("!?").isEmpty());
    EXPECT_TRUE (normalizeKeyword ({}).isEmpty());
}

// containsToken compares whole words only: the plural "strings" does not contain "string", and
// upper case is not folded at this point.
TEST (NameNormalizer, TokenAndPhraseContainment)
{
    const auto name = normalizeFileName ("Low Strings Long Hold.wav");

    EXPECT_TRUE (name.containsToken ("strings"));
    EXPECT_FALSE (name.containsToken ("Strings"));  // case is folded before, not here
    EXPECT_FALSE (name.containsToken ("string"));

    EXPECT_TRUE (name.containsPhrase ({ "low", "strings" }));
    EXPECT_TRUE (name.containsPhrase ({ "long", "hold" }));
    EXPECT_TRUE (name.containsPhrase ({ "low", "strings", "long", "hold" }));  // the whole name
    EXPECT_FALSE (name.containsPhrase ({ "strings", "low" }));                 // order matters
    EXPECT_FALSE (name.containsPhrase ({ "low", "long" }));                    // no gaps
    EXPECT_FALSE (name.containsPhrase ({ "low", "strings", "long", "hold", "x" }));
    // An empty phrase is never contained, and neither is a phrase longer than the name or any
    // phrase in an empty name.
    EXPECT_FALSE (name.containsPhrase ({}));

    EXPECT_FALSE (NormalizedName().containsPhrase ({ "a" }));
}

// The word is trimmed and lower-cased first. A word ending in s gets "es" and its singular
// candidates, an ending "ies" also gives "y", and "y" after a consonant gives "ies". Short words
// such as "fx" and "a" get no other forms, repeated forms appear once, and a blank word gives an
// empty list.
TEST (Plurals, FormsInOrderWithoutDuplicates)
{
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "string", { "string", "strings", "stringes" } },
        { "strings", { "strings", "stringses", "string" } },
        { "body", { "body", "bodys", "bodyes", "bodies" } },
        { "keys", { "keys", "keyses", "key" } },
        { "toy", { "toy", "toys", "toyes" } },
        { "bass", { "bass", "basses" } },
        { "basses", { "basses", "basseses", "bass", "basse" } },
        { "melodies", { "melodies", "melodieses", "melody", "melodi", "melodie" } },
        { "fx", { "fx" } },
        { "a", { "a" } },
        { "  Horns ", { "horns", "hornses", "horn" } },
        { "day", { "day", "days", "dayes" } },  // vowel before the y: no "ies" form
        { "", {} },
        { "   ", {} },
    };

    for (auto& [word, expected] : cases)
    {
        SCOPED_TRACE (word);
        EXPECT_EQ (plurals::formsOf (word), expected);
    }
}
