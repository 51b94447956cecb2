/*
 * Checks paths::withValidUtf8 and paths::isValidUtf8 against malformed byte sequences: each bad
 * byte, or each cut-off piece, becomes U+FFFD, and valid text is kept byte for byte. The RawNames
 * fixture uses POSIX calls to make, on disk, a folder and a file whose names are not valid UTF-8,
 * plus a symlink to a subfolder. The fixture's test checks that paths::entriesOf returns
 * juce::File objects that keep the raw bytes, so they still reach the files, while the display
 * helpers show U+FFFD in place of the bad bytes.
 */
#include "core/fs/NameText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace brenlow;
using namespace brenlow::test;

namespace
{

std::string bytesOf (const juce::String& text)
{
    return text.toRawUTF8();
}

const std::string fffd = "\xef\xbf\xbd";

TEST (NameText, MalformedBytesBecomeReplacementCharacters)
{
    struct Case
    {
        std::string input, expected;
    };

    // A bad lead byte uses up only itself, so a '/' after it survives. Overlong forms, surrogates,
    // values above U+10FFFF and five-byte forms give one U+FFFD per byte. A valid start that is
    // cut short gives one U+FFFD for the whole piece, whether it ends the text or comes before a
    // letter.
    const Case cases[] = {
        { "plain.wav", "plain.wav" },
        { "Caf\xc3\xa9 \xf0\x9f\x8e\xbb", "Caf\xc3\xa9 \xf0\x9f\x8e\xbb" },  // valid 2- and 4-byte forms kept
        { "Caf\xe9", "Caf" + fffd },                                          // Latin-1 at the very end
        { "\xe9/a", fffd + "/a" },                                            // a lead byte eating no separator
        { "5\x80 take", "5" + fffd + " take" },                               // lone continuation byte
        { "a\xc0\x80z", "a" + fffd + fffd + "z" },                            // overlong NUL
        { "\xe0\x80\xaf", fffd + fffd + fffd },                               // overlong '/'
        { "\xed\xa0\x80", fffd + fffd + fffd },                               // surrogate
        { "\xf4\x90\x80\x80", fffd + fffd + fffd + fffd },                    // above U+10FFFF
        { "\xf8\x88\x80\x80\x80", fffd + fffd + fffd + fffd + fffd },        // five-byte form
        { "x\xe2\x82", "x" + fffd },                                          // cut short: one for the piece
        { "\xe2\x82z", fffd + "z" },
    };

    for (const auto& c : cases)
    {
        const auto valid = paths::withValidUtf8 (c.input.data(), c.input.size());
        EXPECT_EQ (bytesOf (valid), c.expected) << c.input;
        // isValidUtf8 must be true exactly when the repair left the bytes unchanged.
        EXPECT_EQ (paths::isValidUtf8 (c.input.data(), c.input.size()), c.input == c.expected) << c.input;
    }
}

class RawNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names are built by appending bytes to a std::string, so the bad bytes reach the
        // POSIX calls unchanged.
        root = temp.path().getFullPathName().toStdString();
        folder = root + "/Caf\xe9";
        file = folder + "/Kick 5\x80.wav";
        ASSERT_EQ (::mkdir (folder.c_str(), 0755), 0);
        ASSERT_EQ (::mkdir ((folder + "/Sub\xe9").c_str(), 0755), 0);
        // The symlink points at the subfolder, and entriesOf with true lists it among the folders.
        ASSERT_EQ (::symlink ((folder + "/Sub\xe9").c_str(), (folder + "/link").c_str()), 0);
        auto* stream = std::fopen (file.c_str(), "w");
        ASSERT_NE (stream, nullptr);
        std::fclose (stream);
    }

    // JUCE's recursive delete cannot list these names.
    void TearDown() override
    {
        // Entries are removed from the inside out, because the folder can be removed only once it
        // is empty. Removing "link" deletes only the link itself.
        std::remove (file.c_str());
        std::remove ((folder + "/link").c_str());
        std::remove ((folder + "/Sub\xe9").c_str());
        std::remove (folder.c_str());
    }

    TempFolder temp;
    std::string root, folder, file;
};

TEST_F (RawNames, EntriesKeepTheirBytesAndNamesShowAsValidText)
{
    const auto files = paths::entriesOf (temp.path(), false);
    const auto topFolders = paths::entriesOf (temp.path(), true);
    // The top level holds only the oddly named folder and no files.
    ASSERT_EQ (topFolders.size(), 1);
    EXPECT_TRUE (files.isEmpty());
    // The full path keeps the raw byte, not U+FFFD.
    EXPECT_EQ (bytesOf (topFolders[0].getFullPathName()), folder);

    const auto inside = paths::entriesOf (topFolders[0], false);
    ASSERT_EQ (inside.size(), 1);
    EXPECT_EQ (bytesOf (inside[0].getFullPathName()), file);
    // existsAsFile succeeding shows that the raw path still reaches the file.
    EXPECT_TRUE (inside[0].existsAsFile());

    juce::StringArray subFolders;
    for (auto& sub : paths::entriesOf (topFolders[0], true))
        subFolders.add (paths::displayNameOf (sub));
    // A case-sensitive sort puts "Sub" before "link" because uppercase letters sort first, which
    // makes the joined string predictable.
    subFolders.sort (false);
    EXPECT_EQ (subFolders.joinIntoString ("|"), utf8 (("Sub" + fffd + "|link").c_str()));

    EXPECT_EQ (bytesOf (paths::displayNameOf (inside[0])), "Kick 5" + fffd + ".wav");
    EXPECT_EQ (bytesOf (paths::displayNameWithoutExtensionOf (inside[0])), "Kick 5" + fffd);
    // Every part of the shown path is repaired, the folder as well as the file name.
    EXPECT_EQ (bytesOf (paths::displayPathOf (inside[0])), root + "/Caf" + fffd + "/Kick 5" + fffd + ".wav");
    EXPECT_EQ (bytesOf (paths::folderOf (inside[0]).getFullPathName()), folder);
    EXPECT_EQ (paths::folderOf (topFolders[0]), temp.path());
    // A file at the top level has "/" as its folder.
    EXPECT_EQ (paths::folderOf (juce::File ("/x")), juce::File ("/"));
    // A missing folder lists as empty rather than failing.
    EXPECT_TRUE (paths::entriesOf (temp.child ("missing"), false).isEmpty());
}

} // namespace
