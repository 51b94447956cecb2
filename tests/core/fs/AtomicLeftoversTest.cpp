#include "core/fs/AtomicWrite.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace brenlow;
using brenlow::test::TempFolder;

namespace
{
const juce::String target = "Cue1_Full Mix.wav";

// Temporaries of the target that killed writes leave: the framework names
// them with 1 to 8 hex digits, and numbers them when the name was taken.
const juce::StringArray leftoversOfTheTarget {
    ".Cue1_Full Mix_temp1a2b3c4d.wav",
    ".Cue1_Full Mix_temp7f.wav",
    ".Cue1_Full Mix_temp0.wav",
    ".Cue1_Full Mix_tempab2.wav",
    ".Cue1_Full Mix_temp1a2b3c41_2.wav",
};

// Names that only look like them: other targets' temporaries, other
// extensions, names the framework never makes, visible files.
const juce::StringArray lookAlikes {
    ".Cue1_Full Mix 2_temp1a2b3c4d.wav",   // of "Cue1_Full Mix 2.wav"
    ".Cue1_Full_temp1a2b3c4d.wav",         // of "Cue1_Full.wav"
    ".Cue1_Full Mix_temp1a2b3c4d_temp5e6f.wav", // of "Cue1_Full Mix_temp1a2b3c4d.wav"
    ".Cue1_Full Mix_temp1a2b3c4d.flac",    // of "Cue1_Full Mix.flac"
    ".Cue1_Full Mix_temp1a2b3c4d.wav.wav", // of "Cue1_Full Mix.wav.wav"
    ".Cue1_Full Mix_temp1a2b3c4d",         // of "Cue1_Full Mix"
    ".Cue1_Full Mix_temp.wav",
    ".Cue1_Full Mix_temp123456789.wav",
    ".Cue1_Full Mix_temp1A2B.wav",
    ".Cue1_Full Mix_tempxyz.wav",
    ".Cue1_Full Mix_temp12_.wav",
    "Cue1_Full Mix_temp1a2b3c4d.wav",
    "..Cue1_Full Mix_temp1a2b3c4d.wav",
    "sub/.Cue1_Full Mix_temp1a2b3c4d.wav",
};

juce::StringArray sorted (juce::StringArray names)
{
    names.sort (false);
    return names;
}

juce::StringArray filesIn (const TempFolder& dir)
{
    juce::StringArray files;
    for (const auto& name : dir.listAll())
        if (dir.child (name).existsAsFile())
            files.add (name);
    return files;
}
} // namespace

TEST (AtomicLeftovers, ACommitRemovesItsTargetsLeftoverTemporariesAndNothingElse)
{
    TempFolder dir;
    dir.child (target).replaceWithText ("the earlier mix");

    for (const auto& name : leftoversOfTheTarget)
        ASSERT_TRUE (dir.child (name).replaceWithText ("half a file"));

    for (const auto& name : lookAlikes)
    {
        ASSERT_TRUE (dir.child (name).getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (dir.child (name).replaceWithText ("another file"));
    }

    // A folder of such a name is nobody's temporary file.
    ASSERT_TRUE (dir.child (".Cue1_Full Mix_temp99.wav").createDirectory().wasOk());

    // A temporary written to after this write began may belong to a write
    // still running elsewhere.
    const auto running = dir.child (".Cue1_Full Mix_tempc0ffee.wav");
    ASSERT_TRUE (running.replaceWithText ("still being written"));
    ASSERT_TRUE (running.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));

    juce::String error;
    ASSERT_TRUE (fs::writeTextAtomically (dir.child (target), "the new mix", error)) << error;
    EXPECT_EQ (dir.child (target).loadFileAsString(), "the new mix");

    auto expected = lookAlikes;
    expected.add (target);
    expected.add (running.getFileName());
    EXPECT_EQ (filesIn (dir), sorted (expected));
    EXPECT_TRUE (dir.child (".Cue1_Full Mix_temp99.wav").isDirectory());
}

TEST (AtomicLeftovers, AKilledWriteLeavesTheTargetWholeAndTheNextCommitTidiesUp)
{
    TempFolder dir;
    const auto file = dir.child ("Cue1_01_Drums.wav");
    ASSERT_TRUE (file.replaceWithText ("the earlier stem"));

    int ready[2];
    ASSERT_EQ (pipe (ready), 0);
    const auto child = fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        // Half the content reaches the disk, then the process is killed.
        close (ready[0]);
        juce::String ignored;
        fs::writeAtomically (file, [&] (juce::OutputStream& out) {
            const juce::String chunk = juce::String::repeatedString ("x", 65536);
            for (int i = 0; i < 8; ++i)
                out.writeText (chunk, false, false, nullptr);
            out.flush();
            const char byte = 1;
            if (write (ready[1], &byte, 1) != 1)
                _exit (2);
            for (;;)
                pause();
            return true;
        }, ignored);
        _exit (3);
    }

    close (ready[1]);
    char byte = 0;
    ASSERT_EQ (read (ready[0], &byte, 1), 1);
    close (ready[0]);
    kill (child, SIGKILL);
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFSIGNALED (status));

    // The target is as it was; the killed write's temporary is beside it.
    EXPECT_EQ (file.loadFileAsString(), "the earlier stem");
    const auto files = filesIn (dir);
    ASSERT_EQ (files.size(), 2) << files.joinIntoString (", ").toStdString();
    const auto leftover = dir.child (files[0] == file.getFileName() ? files[1] : files[0]);
    EXPECT_TRUE (leftover.getFileName().startsWith (".Cue1_01_Drums_temp")) << leftover.getFileName();
    EXPECT_EQ (leftover.getSize(), 8 * 65536);

    juce::String error;
    ASSERT_TRUE (fs::writeTextAtomically (file, "the new stem", error)) << error;
    EXPECT_EQ (file.loadFileAsString(), "the new stem");
    EXPECT_EQ (filesIn (dir), juce::StringArray (file.getFileName()));
}
