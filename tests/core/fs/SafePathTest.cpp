/*
 * Checks the paths helpers that turn user text into names and folders under a chosen output
 * folder, and keep paths inside it. sanitiseComponent makes one path component: it replaces
 * separators, control characters and reordering marks, trims blanks and dots, appends "_" to
 * device names and cuts to a length, falling back when nothing is left. resolveWithin applies the
 * same rules to each part of a relative path and refuses anything that could leave the root, and
 * isInsideDirectory compares whole components. The exact result strings and error messages are
 * fixed by the expectations, so any change to that wording shows up here.
 */
#include "core/fs/SafePath.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using brenlow::test::TempFolder;

TEST (SafePath, ReservedDeviceNames)
{
    // Matching ignores case, blanks around the name and any extension, even "PRN.tar.gz". COM and
    // LPT are reserved only with a digit from 1 to 9, so COM0, COM10 and a bare LPT are not, and
    // neither are longer words that contain a device name.
    for (auto name : { "CON", "con.txt", " Lpt3 ", "nul.wav", "COM1", "aux", "PRN.tar.gz", "lpt9" })
        EXPECT_TRUE (paths::isReservedDeviceName (name)) << name;

    for (auto name : { "console", "COM0", "COM10", "LPT", "", "xcon", "con_" })
        EXPECT_FALSE (paths::isReservedDeviceName (name)) << name;
}

TEST (SafePath, SanitiseComponentCases)
{
    // In these cases each separator is replaced one for one. A replacement that is itself not
    // allowed (":") gives "-" instead, and an empty replacement drops the character. A result with
    // only dots, dashes or underscores becomes the fallback. "../x" becomes "..-x" and then loses
    // its leading dots, giving "-x". With a limit of 122, 119 a's plus ". ." remain, and trimming
    // the trailing dots and blanks leaves the 119 a's.
    const struct
    {
        juce::String text, replacement;
        int maxLength;
        juce::String expected;
    } cases[] {
        { "a/b:c", "_", 0, "a_b_c" },
        { " ..name.. ", "_", 0, "name" },
        { "...", "_", 0, "FALLBACK" },
        { "-_-", "_", 0, "FALLBACK" },
        { "", "_", 0, "FALLBACK" },
        { "a?b", ":", 0, "a-b" },
        { "a*b|c", "", 0, "abc" },
        { "LPT1", "_", 0, "LPT1_" },
        { "CON", "_", 0, "CON_" },
        { "nul.wav", "_", 0, "nul.wav_" },
        { "tab\there\x7f" "x", "_", 0, "tab_here_x" },
        { "<<>>", "", 0, "FALLBACK" },
        { "../x", "-", 0, "-x" },
        { test::utf8 ("\xc3\x89" "clat"), "_", 0, test::utf8 ("\xc3\x89" "clat") },
        { juce::String::repeatedString ("ab", 100) + "z", "_", 120, juce::String::repeatedString ("ab", 60) },
        { juce::String::repeatedString ("a", 119) + ". . x", "_", 122, juce::String::repeatedString ("a", 119) },
        { juce::String::repeatedString ("x", 300), "_", 0, juce::String::repeatedString ("x", 241) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (paths::sanitiseComponent (c.text, c.replacement, "FALLBACK", c.maxLength), c.expected) << c.text;
}

TEST (SafePath, HostileNamesNeverEscapeOrVanish)
{
    TempFolder dir;
    for (auto hostile : { "../x", "/abs", "C:x", "..", ".", "  ", "\x01\x02", "a\\..\\b", "COM3.txt", "....." })
    {
        // Each name is checked for four things: it is not empty, has no separator or colon, is not
        // "..", and stays inside the folder.
        const auto name = paths::sanitiseComponent (hostile, "-", "untitled", 120);
        EXPECT_TRUE (name.isNotEmpty()) << hostile;
        EXPECT_FALSE (name.containsAnyOf ("/\\:")) << hostile;
        EXPECT_NE (name, "..");
        EXPECT_TRUE (paths::isInsideDirectory (dir.path(), dir.path().getChildFile (name))) << hostile;
    }
}

TEST (SafePath, IsInsideDirectory)
{
    const juce::File out ("/Users/x/Out");
    // The comparison ignores case, and "Output" is not inside "Out" because only whole components
    // match. An empty File on either side gives false.
    EXPECT_TRUE (paths::isInsideDirectory (out, juce::File ("/users/X/out/Cue 1")));
    EXPECT_TRUE (paths::isInsideDirectory (out, juce::File ("/Users/x/Out")));
    EXPECT_FALSE (paths::isInsideDirectory (out, juce::File ("/Users/x/Output")));
    EXPECT_FALSE (paths::isInsideDirectory (out, juce::File ("/Users/x")));
    EXPECT_FALSE (paths::isInsideDirectory (juce::File(), out));
    EXPECT_FALSE (paths::isInsideDirectory (out, juce::File()));

    // Everything lies below the root.
    EXPECT_TRUE (paths::isInsideDirectory (juce::File ("/"), juce::File ("/tmp/a")));
    EXPECT_TRUE (paths::isInsideDirectory (juce::File ("/"), juce::File ("/")));

    // A directory path given with trailing separators.
    const auto trailing = juce::File::createFileWithoutCheckingPath ("/Users/x/Out//");
    // createFileWithoutCheckingPath keeps the trailing slashes, yet "Outer" is still kept out.
    EXPECT_TRUE (paths::isInsideDirectory (trailing, juce::File ("/Users/x/Out/a")));
    EXPECT_FALSE (paths::isInsideDirectory (trailing, juce::File ("/Users/x/Outer")));
}

TEST (SafePath, ResolveWithin)
{
    const juce::File root ("/tmp/delivery");

    // From these cases: "." parts vanish, backslashes and doubled slashes split parts, and each
    // part is sanitised with "-" and the fallback "untitled". An empty or blank path gives the
    // root itself.
    const struct { const char* path; const char* expected; } accepted[] {
        { "stems/WAV", "/tmp/delivery/stems/WAV" },
        { "a/./b", "/tmp/delivery/a/b" },
        { "con", "/tmp/delivery/con_" },
        { "", "/tmp/delivery" },
        { "   ", "/tmp/delivery" },
        { "a\\b//c", "/tmp/delivery/a/b/c" },
        { " x? /y ", "/tmp/delivery/x-/y" },
        { "...", "/tmp/delivery/untitled" },
    };
    for (const auto& c : accepted)
    {
        juce::File result;
        ASSERT_TRUE (paths::resolveWithin (root, c.path, result)) << c.path;
        EXPECT_EQ (result.getFullPathName(), c.expected) << c.path;
    }

    // A ".." part, even padded with blanks, or a path starting from a root or a drive, is refused.
    // On refusal the result is left untouched.
    for (auto refused : { "../x", "/abs", "\\abs", "C:stuff", "a/../../b", "a/ .. /b" })
    {
        juce::File result ("/untouched");
        EXPECT_FALSE (paths::resolveWithin (root, refused, result)) << refused;
        EXPECT_EQ (result.getFullPathName(), "/untouched");
    }

    juce::File result;
    EXPECT_FALSE (paths::resolveWithin (juce::File(), "a", result));
}

TEST (SafePath, UsableOutputDirectory)
{
    TempFolder dir;
    juce::String error;

    // The checks run in this order: nothing chosen, a relative path, the volume root, then an
    // existing file.
    EXPECT_FALSE (paths::isUsableOutputDirectory (juce::File(), error));
    EXPECT_EQ (error, "No output folder has been chosen.");

    EXPECT_FALSE (paths::isUsableOutputDirectory (juce::File::createFileWithoutCheckingPath ("Out"), error));
    EXPECT_EQ (error, "The output folder must be an absolute path.");

    EXPECT_FALSE (paths::isUsableOutputDirectory (juce::File ("/"), error));
    EXPECT_EQ (error, "Writing a delivery to the root of a volume is not allowed.");

    dir.child ("file").replaceWithText ("x");
    EXPECT_FALSE (paths::isUsableOutputDirectory (dir.child ("file"), error));
    EXPECT_EQ (error, "The output folder is an existing file.");

    // A missing folder is judged by the nearest one above it that exists;
    // checking it makes nothing, making it makes it with its parents.
    const auto belowFile = dir.child ("file/below/deeper");
    const auto notAFolder = "The output folder could not be created: '" + dir.child ("file").getFullPathName()
                          + "' is not a folder.";
    EXPECT_FALSE (paths::isUsableOutputDirectory (belowFile, error));
    EXPECT_EQ (error, notAFolder);
    EXPECT_FALSE (paths::createOutputDirectory (belowFile, error));
    EXPECT_EQ (error, notAFolder);
    // The blocking file keeps its contents after the failed create.
    EXPECT_EQ (dir.child ("file").loadFileAsString(), "x");

    const auto fresh = dir.child ("new/deep/out");
    EXPECT_TRUE (paths::isUsableOutputDirectory (fresh, error));
    EXPECT_EQ (error, "");
    // The check succeeds without making any folder.
    EXPECT_FALSE (dir.child ("new").exists());

    // The error is set to "stale" beforehand to show that success clears it.
    error = "stale";
    EXPECT_TRUE (paths::createOutputDirectory (fresh, error));
    EXPECT_EQ (error, "");
    EXPECT_TRUE (fresh.isDirectory());
    // Creating a folder that already exists still succeeds.
    EXPECT_TRUE (paths::createOutputDirectory (fresh, error));
    EXPECT_TRUE (paths::isUsableOutputDirectory (fresh, error));

    EXPECT_FALSE (paths::createOutputDirectory (dir.child ("file"), error));
    EXPECT_EQ (error, "The output folder is an existing file.");
}

TEST (SafePath, PathLengthCountsCharactersNotBytes)
{
    const auto make = [] (const juce::String& tail) { return juce::File ("/" + tail); };
    // "/" plus 239 a's is 240 characters and passes, while 241 characters fail, so the limit is
    // 240 characters.
    EXPECT_TRUE (paths::isPathLengthAcceptable (make (juce::String::repeatedString ("a", 239))));
    EXPECT_FALSE (paths::isPathLengthAcceptable (make (juce::String::repeatedString ("a", 240))));
    // 239 two-byte letters: 240 characters, 479 bytes.
    EXPECT_TRUE (paths::isPathLengthAcceptable (make (juce::String::repeatedString (test::utf8 ("\xc3\xa9"), 239))));
}

// Control characters and the marks that reorder text never reach a name, and
// a line showing a name replaces them the same way.
TEST (SafePath, ControlCharactersAndReorderingMarksAreReplaced)
{
    // Builds a string from a list of code points.
    const auto chars = [] (std::initializer_list<juce::juce_wchar> codes)
    {
        juce::String text;
        for (auto c : codes)
            text += juce::String::charToString (c);
        return text;
    };
    // "shown" is the display form and "name" is the sanitised component. Each replaced character
    // becomes one dash, so the three marks after "x" give "---". A no-break space and a zero-width
    // space are kept, and a slash survives only in the display form.
    const struct
    {
        juce::String text, shown, name;
    } cases[] {
        { "a" + chars ({ 0x1b }) + "[31mb", "a-[31mb", "a-[31mb" },
        { "abc" + chars ({ 0x202e }) + "vaw.exe", "abc-vaw.exe", "abc-vaw.exe" },
        { chars ({ 0x2066 }) + "x" + chars ({ 0x2069, 0x200f, 0x61c }), "-x---", "-x---" },
        { "next" + chars ({ 0x85 }) + "line" + chars ({ 0x9f }), "next-line-", "next-line-" },
        { "del" + chars ({ 0x7f }) + "x", "del-x", "del-x" },
        // Other invisible or non-ASCII characters stay; a slash stays in a shown path.
        { test::utf8 ("\xc3\x89" "clat") + chars ({ 0xa0, 0x200b }) + "a/b",
          test::utf8 ("\xc3\x89" "clat") + chars ({ 0xa0, 0x200b }) + "a/b",
          test::utf8 ("\xc3\x89" "clat") + chars ({ 0xa0, 0x200b }) + "a-b" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (paths::withControlCharactersReplaced (c.text), c.shown) << c.text;
        EXPECT_EQ (paths::sanitiseComponent (c.text, "-", "FALLBACK", 0), c.name) << c.text;
    }
}
