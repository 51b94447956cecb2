/*
 * Checks that names are cut to a byte budget on whole UTF-8 characters, so that a name plus its
 * 14-byte temporary fits in 255 bytes, which leaves 241. The cuts are tested through
 * sanitiseComponent, FileNameBuilder::makeFileName and fs::renameWithinFolder. Inputs are built
 * byte for byte with rawString, so malformed text reaches the code as a name read from disk would.
 * fileSystemTakes then creates each result and its longest temporary in a scratch folder, so the
 * file system itself confirms every result.
 */
#include "core/fs/AtomicWrite.h"
#include "core/fs/FileNameBuilder.h"
#include "core/fs/FileRename.h"
#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace brenlow;
using brenlow::test::TempFolder;

// File systems take names of at most 255 bytes; a name we make must leave
// room for the 14 bytes the hidden temporary beside it adds.
namespace
{

const std::string twoByte = "\xc3\xa9";              // é
const std::string threeByte = "\xe4\xb8\xad";        // a CJK character
const std::string fourByte = "\xf0\x9d\x84\x9e";     // a musical symbol outside the BMP
const std::string replacement = "\xef\xbf\xbd";      // U+FFFD

// A count of zero or less gives an empty string.
std::string times (const std::string& piece, int count)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += piece;

    return text;
}

// A juce::String holding exactly these bytes, malformed or not, as a name
// read from disk does.
juce::String rawString (const std::string& bytes)
{
    // The bytes are copied straight into the string's storage, so no conversion checks or repairs
    // them. The extra byte reserved holds the terminator written by hand.
    juce::String text;
    text.preallocateBytes (bytes.size() + 1);
    auto* storage = text.getCharPointer().getAddress();
    std::memcpy (storage, bytes.data(), bytes.size());
    storage[bytes.size()] = 0;
    return text;
}

std::string bytesOf (const juce::String& text)
{
    // toRawUTF8 stops at the first zero byte; none of the inputs here contain one.
    return text.toRawUTF8();
}

// True when the file system takes the name and the longest name of the
// hidden temporary written beside it ("." + name + "_temp" + 8 hex digits,
// before the extension).
bool fileSystemTakes (const juce::File& folder, const juce::String& name)
{
    const auto target = folder.getChildFile (name);
    // The dot, "_temp" and 8 hex digits add 1 + 5 + 8 = 14 bytes, the most the temporary can add.
    const auto temporary = folder.getChildFile ("." + target.getFileNameWithoutExtension() + "_tempffffffff"
                                                + target.getFileExtension());
    // The && stops at the first failure, so the temporary is tried only once the name itself has
    // been created.
    return target.create().wasOk() && temporary.create().wasOk();
}

TEST (NameBytes, SanitiseCutsWholeCharactersToLeaveRoomForTheTemporary)
{
    // The cases work out as follows: 241 = 255 - 14; 120 two-byte letters are 240 bytes and 121
    // would be 242; "a" plus 80 three-byte characters is exactly 241; "ab" plus 80 would be 242,
    // so only 79 fit; 239 a's plus a three-byte character would be 242, so it and the "b" after it
    // go; a cut that ends on a blank is trimmed to 240; each Latin-1 byte turns into 3 bytes, so
    // 80 fit.
    const struct
    {
        const char* what;
        std::string text;
        int maxLength;
        std::string expected;
    } cases[] {
        { "ASCII, no character limit", times ("a", 300), 0, times ("a", 241) },
        { "ASCII, the character limit comes first", times ("a", 300), 120, times ("a", 120) },
        { "2-byte letters", times (twoByte, 200), 0, times (twoByte, 120) },
        { "3-byte characters", times (threeByte, 100), 120, times (threeByte, 80) },
        { "3-byte characters, exactly the budget", "a" + times (threeByte, 100), 120, "a" + times (threeByte, 80) },
        { "3-byte characters, one byte left over", "ab" + times (threeByte, 100), 120, "ab" + times (threeByte, 79) },
        { "4-byte characters", times (fourByte, 70), 0, times (fourByte, 60) },
        { "4-byte characters after ASCII", "abc" + times (fourByte, 70), 0, "abc" + times (fourByte, 59) },
        { "a character that would straddle the budget", times ("a", 239) + threeByte + "b", 0, times ("a", 239) },
        { "a cut that ends on a blank", times ("a", 240) + " bbb", 0, times ("a", 240) },
        { "Latin-1 bytes are measured as U+FFFD", times ("\xe9", 200), 0, times (replacement, 80) },
        { "one malformed byte among valid text", "Caf\xe9" " " + threeByte, 0, "Caf" + replacement + " " + threeByte },
        { "a malformed sequence cut short", "x\xe2\x82" "y", 0, "x" + replacement + "y" },
    };

    TempFolder dir;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // "_" replaces characters that are not allowed, "F" is the fallback, and a maxLength of 0
        // sets no limit on characters.
        const auto name = paths::sanitiseComponent (rawString (c.text), "_", "F", c.maxLength);
        const auto bytes = bytesOf (name);

        EXPECT_EQ (bytes, c.expected);
        EXPECT_TRUE (paths::isValidUtf8 (bytes.data(), bytes.size()));
        EXPECT_LE (bytes.size(), 241u);

        EXPECT_TRUE (fileSystemTakes (dir.path(), name));
    }
}

TEST (NameBytes, FileNamesFitWithEveryExtension)
{
    NamingContext context;
    // The cue alone is 300 bytes, which is over the budget before the stem name and extension are
    // added.
    context.cue = rawString (times (threeByte, 100));
    context.stemName = "Drums";

    TempFolder dir;

    for (const auto codec : { Codec::wav, Codec::aiff, Codec::flac })
    {
        SCOPED_TRACE (toString (codec).toStdString());
        context.codec = codec;
        const auto name = FileNameBuilder::makeFileName ("{cue}_{stemName}", context, NamingSettings());

        EXPECT_TRUE (name.endsWith (extensionFor (codec))) << name;
        EXPECT_TRUE (name.startsWith (rawString (times (threeByte, 70)))) << name;
        EXPECT_LE (name.getNumBytesAsUTF8() + 14, 255u) << name;

        juce::String error;
        // Writing through the real temporary shows that the file system accepts every name built
        // here.
        EXPECT_TRUE (fs::writeTextAtomically (dir.path().getChildFile (name), "x", error)) << error;
    }

    // A stem name standing in for an empty template is held to the same limit.
    context.codec = Codec::flac;
    context.stemName = rawString (times (fourByte, 100));
    const auto fallback = FileNameBuilder::makeFileName ("{publisher}", context, NamingSettings());
    // 59 four-byte characters make 236 bytes, and ".flac" brings the total to 241, so the
    // extension counts against the budget.
    EXPECT_EQ (bytesOf (fallback), times (fourByte, 59) + ".flac");
}

TEST (NameBytes, RenamingToALongNameWorksOrSaysItIsTooLong)
{
    TempFolder dir;
    const auto take = dir.child ("take.wav");
    ASSERT_TRUE (take.replaceWithText ("audio"));

    juce::File renamed;
    juce::String error;
    // The old ".wav" is kept: 79 three-byte characters make 237 bytes, plus 4 for the extension
    // gives 241. The test also checks that the contents move with the file and the old name is
    // gone.
    ASSERT_TRUE (fs::renameWithinFolder (take, rawString (times (threeByte, 100)), renamed, error)) << error;
    EXPECT_EQ (bytesOf (paths::displayNameOf (renamed)), times (threeByte, 79) + ".wav");
    EXPECT_EQ (renamed.loadFileAsString(), "audio");
    EXPECT_FALSE (take.exists());

    // An extension that leaves no room for any name.
    const auto odd = dir.child ("x." + juce::String::repeatedString ("e", 240));
    ASSERT_TRUE (odd.create().wasOk());
    EXPECT_FALSE (fs::renameWithinFolder (odd, "abc", renamed, error));
    EXPECT_EQ (error, "That name is too long for a file name.");
    EXPECT_TRUE (odd.existsAsFile());
}

} // namespace
