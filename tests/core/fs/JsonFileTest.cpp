/*
 * Checks fs::parseJsonText and fs::readJsonFile, which fill a juce::var and return true, or return
 * false with a reason and, when asked, a "line, column" location. The tests pin down how the depth
 * limit counts only brackets outside double- or single-quoted strings, how a file above the byte
 * limit is refused before parsing, and how over-long numbers are read as doubles. They also cover
 * a minus sign without a digit, UTF-16 surrogate escapes, and files with a byte-order mark or cut
 * off partway, which are decoded without reading past their last byte.
 */
#include "core/fs/JsonFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace brenlow;

TEST (JsonFile, NestingIsCountedOutsideStringsOnly)
{
    juce::var result;
    juce::String reason;

    // Fifty "[{" pairs, an escaped quote and three more brackets all sit inside one string value.
    // Parsing still succeeds with a limit of 2, so none of them count toward depth, and the
    // escaped quote does not end the string early.
    const auto bracketsInText = "{ \"a\": \"" + juce::String::repeatedString ("[{", 50) + "\\\"[[[\" }";
    ASSERT_TRUE (fs::parseJsonText (bracketsInText, 2, result, reason)) << reason;
    EXPECT_TRUE (result["a"].toString().startsWith ("[{[{"));

    // Three brackets around the 1 make three levels, which fits a limit of 3. One more bracket
    // fails, and the reason quotes the limit.
    EXPECT_TRUE (fs::parseJsonText ("[[[1]]]", 3, result, reason));
    EXPECT_FALSE (fs::parseJsonText ("[[[[1]]]]", 3, result, reason));
    EXPECT_EQ (reason, "it is nested more than 3 levels deep");

    // An unclosed list fails as invalid JSON, not as a depth error, because it stays well under
    // the limit of 8.
    EXPECT_FALSE (fs::parseJsonText ("{ \"a\": [1, 2", 8, result, reason));
    EXPECT_EQ (reason, "it is not valid JSON");
}

TEST (JsonFile, FilesAreReadUpToTheLimitOnly)
{
    brenlow::test::TempFolder folder;
    const auto file = folder.child ("doc.json");
    ASSERT_TRUE (file.replaceWithText ("{ \"key\": 42 }"));

    juce::var result;
    juce::String reason;
    // The text is exactly 13 bytes, so a limit of 13 accepts it and a limit of 12 refuses it with
    // the limit in the reason.
    ASSERT_TRUE (fs::readJsonFile (file, 13, 4, result, reason)) << reason;
    EXPECT_EQ ((int) result["key"], 42);

    EXPECT_FALSE (fs::readJsonFile (file, 12, 4, result, reason));
    EXPECT_EQ (reason, "it is larger than 12 bytes");

    // Only the start of the reason is fixed, so the text after it may vary.
    EXPECT_FALSE (fs::readJsonFile (folder.child ("missing.json"), 100, 4, result, reason));
    EXPECT_TRUE (reason.startsWith ("it could not be opened"));
}

TEST (JsonFile, StringsAreSkippedAsTheParserReadsThem)
{
    juce::var result;
    juce::String reason;

    // A double quote inside a single-quoted string does not open a string,
    // so it cannot hide the nesting after it.
    const auto deep = "['\"', " + juce::String::repeatedString ("[", 5000) + juce::String::repeatedString ("]", 5001);
    // The double quote sits inside a single-quoted string. If it opened a string, the 5000
    // brackets after it would be hidden and the limit of 16 would never trip. The brackets balance
    // (5000 plus the outer one, against 5001), so depth is the only fault.
    EXPECT_FALSE (fs::parseJsonText (deep, 16, result, reason));
    EXPECT_EQ (reason, "it is nested more than 16 levels deep");

    // Each kind of quote holds the other kind plus brackets. Only the final [1] nests, which with
    // the outer list makes 2 levels, exactly the limit. This also shows that single-quoted strings
    // are accepted.
    ASSERT_TRUE (fs::parseJsonText (R"(['"[[[', "'[[[\"[[", [1]])", 2, result, reason)) << reason;
    EXPECT_EQ (result[0].toString(), "\"[[[");
    EXPECT_EQ (result[1].toString(), "'[[[\"[[");
}

TEST (JsonFile, SyntaxErrorsSayWhereAndWhy)
{
    juce::var result;
    juce::String reason, where;

    EXPECT_FALSE (fs::parseJsonText ("{\n  \"a\" 1 }", 8, result, reason, &where));
    EXPECT_EQ (reason, "it is not valid JSON");
    // Lines and columns count from 1. On the second line, columns 1 and 2 are blanks, 3 to 5 are
    // "a" with its quotes, 6 is a blank, and 7 is the 1 found where a colon was expected.
    EXPECT_EQ (where, "line 2, column 7: Expected ':'");
}

TEST (JsonFile, NumbersTooLongForTheParsersIntegersAreReadAsDoubles)
{
    struct Case { juce::String json; double value; };
    // The cases cover 18 and 22 digits, a negative fraction, leading zeros, a 401-digit number
    // that overflows to infinity, exponents too large or too small for a double (infinity and 0),
    // and an exponent written with leading zeros (25e1 gives 250).
    const Case cases[] = {
        { "[123456789012345678]", 123456789012345678.0 },
        { "[1234567890123456789012]", 1.234567890123456789012e21 },
        { "[-1234567890123456789012.5]", -1.2345678901234567890125e21 },
        { "[0000000000000000000000000012]", 12.0 },
        { "[1" + juce::String::repeatedString ("0", 400) + "]", std::numeric_limits<double>::infinity() },
        { "[2e99999999999999]", std::numeric_limits<double>::infinity() },
        { "[2e-99999999999999]", 0.0 },
        { "[25e0000000000000000001]", 250.0 },
        { "[1.5e3]", 1500.0 },
    };

    for (const auto& c : cases)
    {
        juce::var result;
        juce::String reason;
        // The message is cut to 60 characters because one case is over 400 characters long.
        ASSERT_TRUE (fs::parseJsonText (c.json, 4, result, reason)) << c.json.substring (0, 60) << ": " << reason;
        EXPECT_DOUBLE_EQ ((double) result[0], c.value) << c.json.substring (0, 60);
    }

    // Long numbers inside strings are text, and are left alone.
    juce::var result;
    juce::String reason;
    const auto digits = juce::String::repeatedString ("9", 40);
    // The 40 nines are string content, and '-x' is a single-quoted string, so neither is treated
    // as a number.
    ASSERT_TRUE (fs::parseJsonText ("{ \"n\": \"" + digits + "\", \"m\": '-x' }", 4, result, reason)) << reason;
    EXPECT_EQ (result["n"].toString(), digits);
}

TEST (JsonFile, AMinusSignMustBeFollowedByADigit)
{
    // In each input the minus is followed by the end of the text, a blank before the end, a
    // closing brace or a letter, never a digit.
    for (auto* json : { "[-", "[1, - ", "{\"a\": -}", "[-x]" })
    {
        juce::var result;
        juce::String reason, where;
        EXPECT_FALSE (fs::parseJsonText (json, 4, result, reason, &where)) << json;
        EXPECT_EQ (reason, "it is not valid JSON") << json;
        EXPECT_TRUE (where.endsWith ("Expected a digit after '-'")) << where;
    }

    juce::var result;
    juce::String reason;
    // A blank between the sign and the digit is accepted ("- 5" reads as -5), and a quoted "-" is
    // only text.
    ASSERT_TRUE (fs::parseJsonText ("[- 5, \"-\", -0.5]", 4, result, reason)) << reason;
    EXPECT_EQ ((int) result[0], -5);
}

TEST (JsonFile, CharactersBeyondTheBasicPlaneSurviveEscaping)
{
    // The name holds one character beyond the basic plane and one two-byte character.
    const auto violin = test::utf8 ("Violin \xf0\x9f\x8e\xbb and \xc3\xa9");
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", violin);
    object->setProperty ("list", juce::Array<juce::var> { violin });
    const auto written = juce::JSON::toString (juce::var (object));
    // The hex digits are compared without regard to case.
    ASSERT_TRUE (written.containsIgnoreCase ("\\ud83c\\udfbb"));  // the framework escapes it as a pair

    juce::var result;
    juce::String reason;
    // The pair must join back into the single character, both as an object property and as an
    // array element.
    ASSERT_TRUE (fs::parseJsonText (written, 4, result, reason)) << reason;
    EXPECT_EQ (result["name"].toString(), violin);
    EXPECT_EQ (result["list"][0].toString(), violin);

    // Lone halves cannot be kept; they become the replacement character.
    ASSERT_TRUE (fs::parseJsonText (R"(["a\ud83cb", "\udfbb"])", 4, result, reason)) << reason;
    EXPECT_EQ (result[0].toString(), test::utf8 ("a\xef\xbf\xbd" "b"));
    EXPECT_EQ (result[1].toString(), test::utf8 ("\xef\xbf\xbd"));
}

TEST (JsonFile, FilesAreDecodedWithinTheirOwnBytes)
{
    // A byte-order mark with nothing after it, and other texts cut short
    // after or inside their first characters: each is read as the text it
    // holds, never past the file's last byte.
    struct Case { const char* what; std::string bytes; bool parses; const char* written; const char* reason; };
    // For each case, "written" is the expected one-line rendering of the result. A mark with
    // nothing after it reads as null, and a UTF-16 mark followed by one stray byte also reads as
    // null.
    const Case cases[] = {
        { "mark only", "\xef\xbb\xbf", true, "null", "" },
        { "mark and an object", "\xef\xbb\xbf{\"a\": 1}", true, "{\"a\": 1}", "" },
        { "mark and a cut list", "\xef\xbb\xbf[1,", false, "", "it is not valid JSON" },
        { "mark and a cut character", "\xef\xbb\xbf\xc3", false, "", "it is not valid JSON" },
        { "mark and a cut four-byte character", "\xef\xbb\xbf[\"\xf0\x9f\x8e", false, "", "it is not valid JSON" },
        { "two bytes of a mark", "\xef\xbb", false, "", "it is not valid JSON" },
        { "UTF-16 mark only", "\xff\xfe", true, "null", "" },
        { "UTF-16 mark and half a character", std::string ("\xfe\xff\x00", 3), true, "null", "" },
        { "UTF-16 list", std::string ("\xff\xfe[\0" "5\0]\0", 8), true, "[5]", "" },
        { "one byte", "[", false, "", "it is not valid JSON" },
    };

    test::TempFolder folder;
    const auto file = folder.child ("doc.json");

    for (const auto& c : cases)
    {
        // One file is reused for every case, so the trace names the failing case.
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        juce::var result;
        juce::String reason;
        // The limit of 1000 bytes is far above every case, so only decoding and parsing decide the
        // outcome. On success the reason must stay empty.
        EXPECT_EQ (fs::readJsonFile (file, 1000, 4, result, reason), c.parses) << reason;
        EXPECT_EQ (reason, juce::String (c.reason));
        // The rendering is compared only on success; a failure compares two empty strings.
        EXPECT_EQ (c.parses ? juce::JSON::toString (result, true) : juce::String(), juce::String (c.written));
    }
}
