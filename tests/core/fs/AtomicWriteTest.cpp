/*
 * Tests fs::writeTextAtomically and fs::AtomicOutput. Text is written as UTF-8 with \n line
 * breaks, and an existing target is replaced whole. Every failure or refusal checked here leaves
 * the target byte-identical with no temporary beside it. AtomicOutput is driven through commit,
 * abandon, destruction without commit, and an empty destination, checking which of these change
 * the target.
 */
#include "core/fs/AtomicWrite.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using brenlow::test::ScopedFileSizeLimit;
using brenlow::test::TempFolder;

namespace
{
juce::String bigText (int bytes)
{
    // This rounds down to whole 16-character repeats, so bigText (1024 * 1024) is 65536 repeats,
    // exactly 1 MiB.
    return juce::String::repeatedString ("0123456789abcdef", bytes / 16);
}
} // namespace

TEST (AtomicWrite, WritesUtf8WithUnixLineBreaksAndNoTemporaryLeft)
{
    TempFolder dir;
    const auto target = dir.child ("deep/er/notes.json");
    // Error starts out non-empty to show that a successful write clears it.
    juce::String error = "stale";

    // The input mixes \r\n, a lone \r and \n; all three come out as \n in the written bytes.
    ASSERT_TRUE (fs::writeTextAtomically (target, test::utf8 ("a\r\nb\rc\nS\xc3\xbc\xc3\x9f"), error));
    EXPECT_EQ (error, "");

    const auto bytes = test::readBytes (target);
    EXPECT_EQ (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()), test::utf8 ("a\nb\nc\nS\xc3\xbc\xc3\x9f"));
    EXPECT_NE ((unsigned char) bytes[0], 0xef); // no byte-order mark
    // listAll also reports folders, so this shows the missing "deep/er" folders were made and no
    // dot-named temporary remains.
    EXPECT_EQ (dir.listAll(), juce::StringArray ({ "deep", "deep/er", "deep/er/notes.json" }));
}

TEST (AtomicWrite, ReplacesAnExistingFileWhole)
{
    TempFolder dir;
    const auto target = dir.child ("preset.json");
    target.replaceWithText (bigText (4096));

    juce::String error;
    ASSERT_TRUE (fs::writeTextAtomically (target, "short", error)) << error;
    EXPECT_EQ (target.loadFileAsString(), "short");
    EXPECT_EQ (dir.listAll(), juce::StringArray ({ "preset.json" }));
}

TEST (AtomicWrite, FailedWriteLeavesTargetByteIdenticalAndNoTemporary)
{
    TempFolder dir;
    const auto target = dir.child ("project.crvp");
    target.replaceWithText ("the old project");
    const auto before = test::readBytes (target);

    juce::String error;
    {
        // A 64 KiB file size limit makes writing the 1 MiB text fail partway.
        ScopedFileSizeLimit limit (64 * 1024);
        EXPECT_FALSE (fs::writeTextAtomically (target, bigText (1024 * 1024), error));
    }

    EXPECT_TRUE (error.endsWithChar ('.')) << error;
    EXPECT_EQ (test::readBytes (target), before);
    EXPECT_EQ (dir.listAll(), juce::StringArray ({ "project.crvp" }));
}

TEST (AtomicWrite, RefusalsBeforeAnythingIsCreated)
{
    TempFolder dir;
    juce::String error;

    EXPECT_FALSE (fs::writeTextAtomically (juce::File(), "x", error));
    EXPECT_EQ (error, "No destination file was given.");

    // 241 characters in all.
    auto longPath = dir.path().getFullPathName() + "/sub/";
    // Padding with 'n' makes the whole path exactly 241 characters; the check below shows the
    // refusal comes before "sub" is created.
    const auto target = juce::File (longPath + juce::String::repeatedString ("n", 241 - longPath.length()));
    ASSERT_EQ (target.getFullPathName().length(), 241);
    EXPECT_FALSE (fs::writeTextAtomically (target, "x", error));
    EXPECT_EQ (error, "The destination path is too long.");
    EXPECT_FALSE (dir.child ("sub").exists());

    // The folder cannot be made: a file stands where it would go.
    dir.child ("blocker").replaceWithText ("x");
    EXPECT_FALSE (fs::writeTextAtomically (dir.child ("blocker/inner/file.txt"), "x", error));
    EXPECT_TRUE (error.startsWith ("Could not create '" + dir.child ("blocker/inner").getFullPathName() + "': ")) << error;

    // A folder that cannot be written at all.
    EXPECT_FALSE (fs::writeTextAtomically (juce::File ("/proc/corvane-test/file.txt"), "x", error));
    // On Linux /proc takes no new folders, so folder creation fails and the system's reason
    // follows the colon.
    EXPECT_TRUE (error.startsWith ("Could not create '/proc/corvane-test': ")) << error;
    // None of the refused writes above left a folder or temporary behind; only the blocker file
    // remains.
    EXPECT_EQ (dir.listAll(), juce::StringArray ({ "blocker" }));
}

TEST (AtomicWrite, ReplacementThatFailsKeepsTheTargetAndCleansUp)
{
    TempFolder dir;
    // A non-empty folder cannot be replaced by a file.
    const auto target = dir.child ("out");
    ASSERT_TRUE (target.createDirectory().wasOk());
    ASSERT_TRUE (target.getChildFile ("keep.txt").replaceWithText ("keep"));

    juce::String error;
    // Replacing a non-empty folder with a file fails at the last step; the folder and its contents
    // survive and the temporary is removed.
    EXPECT_FALSE (fs::writeTextAtomically (target, "x", error));
    EXPECT_EQ (error, "Could not replace '" + target.getFullPathName() + "'.");
    EXPECT_EQ (target.getChildFile ("keep.txt").loadFileAsString(), "keep");
    EXPECT_EQ (dir.listAll(), juce::StringArray ({ "out", "out/keep.txt" }));
}

TEST (AtomicOutput, LifecycleCommitAbandonAndDestruction)
{
    TempFolder dir;
    const auto target = dir.child ("a.wav");

    {
        fs::AtomicOutput output (target);
        ASSERT_NE (output.file(), juce::File());
        EXPECT_EQ (output.file().getParentDirectory(), dir.path());
        EXPECT_TRUE (output.file().getFileName().startsWithChar ('.'));

        // Committing before anything has been written to the temporary fails.
        EXPECT_FALSE (output.commit());
        EXPECT_EQ (output.getError(), "Nothing was written to the temporary file.");
    }

    {
        fs::AtomicOutput output (target);
        output.file().replaceWithText ("one");
        EXPECT_TRUE (output.commit());
        EXPECT_TRUE (output.isCommitted());
        // After a successful commit the temporary has become the target, so a second commit fails
        // with the never-created message.
        EXPECT_FALSE (output.commit());
        EXPECT_EQ (output.getError(), "The temporary file was never created.");
    }
    EXPECT_EQ (target.loadFileAsString(), "one");

    {
        fs::AtomicOutput output (target);
        output.file().replaceWithText ("two");
        output.abandon();
        EXPECT_FALSE (output.commit());
        EXPECT_EQ (output.getError(), "The temporary file was never created.");
    }

    {
        // Dropped without commit: the destructor removes the half-done work.
        fs::AtomicOutput output (target);
        output.file().replaceWithText ("three");
    }

    // Neither the abandoned "two" nor the dropped "three" reached the target, and no temporaries
    // are left.
    EXPECT_EQ (target.loadFileAsString(), "one");
    EXPECT_EQ (dir.listAll(), juce::StringArray ({ "a.wav" }));

    // The extra parentheses keep this a variable declaration rather than a function declaration.
    fs::AtomicOutput refused ((juce::File()));
    EXPECT_EQ (refused.file(), juce::File());
    EXPECT_FALSE (refused.commit());
    EXPECT_EQ (refused.getError(), "No destination file was given.");
}
