/*
 * Covers the track and cue model: a default TrackItem starts unassigned with no scores, and
 * TrackItem ids are fresh 36-character strings. TrackGroup ids are a deterministic hash of the
 * folder path, and a cue takes its submix stems from its own overrides before the submix's list.
 * The last test runs outputFolderUnder over a table of relative paths, names and the mirror and
 * per-cue flags, comparing full path names under one fixed export folder.
 */
#include "core/model/TrackItem.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;

TEST (TrackItem, NewTrackIsUnassigned)
{
    const TrackItem track;
    EXPECT_TRUE (track.stemId.isEmpty());
    EXPECT_EQ (track.source, AssignmentSource::none);
    EXPECT_EQ (track.confidence, AssignmentConfidence::unassigned);
    EXPECT_TRUE (track.scores.empty());

    // makeId is static and returns a different string on each call, unlike TrackGroup::makeIdFor,
    // whose result depends only on its argument.
    const auto id = TrackItem::makeId();
    EXPECT_EQ (id.length(), 36);
    EXPECT_NE (id, TrackItem::makeId());

    const TrackGroup cue;
    EXPECT_TRUE (cue.included);
    EXPECT_EQ (cue.trimStartSeconds, 0.0);
}

TEST (TrackGroup, IdIsAStableHashOfTheFolder)
{
    const juce::File folder ("/Volumes/Music/Cue 12");
    const auto id = TrackGroup::makeIdFor (folder);

    EXPECT_EQ (id, TrackGroup::makeIdFor (juce::File ("/Volumes/Music/Cue 12")));
    EXPECT_NE (id, TrackGroup::makeIdFor (juce::File ("/Volumes/Music/Cue 13")));
    // Ids are lowercase hexadecimal and, for any nonzero hash, have no leading zero.
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_FALSE (id.startsWith ("0"));

    // h = h * 101 + c over the code points, printed as unsigned hexadecimal.
    juce::uint64 expected = 0;

    // Iterates over the code points of the path, with unsigned 64-bit wrap on overflow. For
    // "/x/Ab" the values 47, 120, 47, 65 and 98 fold to 47, 4867, 491614, 49653079 and then
    // 5014961077.
    for (auto c : juce::String ("/x/Ab"))
        expected = expected * 101 + (juce::uint64) c;

    // Casting to int64 keeps the same bits, so toHexString prints the unsigned value.
    EXPECT_EQ (TrackGroup::makeIdFor (juce::File ("/x/Ab")), juce::String::toHexString ((juce::int64) expected));
    // An empty File has an empty path, so the hash stays 0 and prints as "0". This is the one id
    // that starts with a zero.
    EXPECT_EQ (TrackGroup::makeIdFor (juce::File()), "0");
}

TEST (TrackGroup, FoldersDifferingInCaseAreOneCueOnlyWhereTheFileSystemIgnoresCase)
{
    const auto upper = TrackGroup::makeIdFor (juce::File ("/music/Cue"));
    const auto lower = TrackGroup::makeIdFor (juce::File ("/music/cue"));

    // The expectation follows the host: the two spellings give one id only where file names ignore
    // case.
    if (juce::File::areFileNamesCaseSensitive())
        EXPECT_NE (upper, lower);
    else
        EXPECT_EQ (upper, lower);
}

TEST (TrackGroup, StemsForAnAlternativeMix)
{
    SubmixDefinition mix;
    mix.id = "mix";
    mix.stems = { "a", "b" };

    TrackGroup cue;
    // With no override for the submix's id, the submix's own list is used. An override under
    // another id, such as "other", changes nothing.
    EXPECT_EQ (cue.stemsForSubmix (mix), mix.stems);

    cue.submixOverrides["other"] = { "c" };
    EXPECT_EQ (cue.stemsForSubmix (mix), mix.stems);

    // An override that is present but empty still wins over the submix's list; only a missing key
    // falls back.
    cue.submixOverrides["mix"] = {};
    EXPECT_TRUE (cue.stemsForSubmix (mix).isEmpty());  // an empty exception is real

    cue.submixOverrides["mix"] = { "b" };
    EXPECT_EQ (cue.stemsForSubmix (mix), juce::StringArray ({ "b" }));
}

TEST (TrackGroup, OutputFolders)
{
    const juce::File exportFolder ("/deliveries/Export");

    // An empty expected string means the export folder itself.
    struct Case
    {
        const char* relativePath;
        const char* name;
        bool mirror;
        bool perCue;
        const char* expected;  // relative to the export folder
    };

    // With mirror off, the relative path is ignored and the name folder is added only when the
    // per-cue flag is on. A ".." part becomes "untitled", and the Windows device name CON gains an
    // underscore.
    const Case cases[] = {
        { "a/b/c", "Final Cue", true, true, "a/b/Final Cue" },
        { "a/b/c", "Final Cue", true, false, "a/b/Final Cue" },      // the per-cue flag plays no part
        { "a//b/ /c/", "Final: Cue", true, true, "a/b/Final- Cue" }, // blank parts dropped, names made safe
        { "a/b/c", "", true, true, "a/b/c" },                        // no name: the folder keeps its own
        { "a/../c", "Cue", true, true, "a/untitled/Cue" },           // never climbs out
        { "", "Cue 1", true, true, "Cue 1" },
        { "  ", "Cue 1", true, false, "" },
        { "///", "Cue 1", true, true, "" },
        { "a/b", "Cue 1", false, true, "Cue 1" },
        { "a/b", "Cue 1", false, false, "" },
        { "", "   ", false, true, "" },
        { "", "CON", false, true, "CON_" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.relativePath) + " | " + c.name);
        TrackGroup cue;
        cue.relativePath = c.relativePath;
        cue.name = c.name;

        const juce::String expected (c.expected);
        // Full path names are compared, so a failure prints readable paths.
        EXPECT_EQ (cue.outputFolderUnder (exportFolder, c.mirror, c.perCue).getFullPathName(),
                   expected.isEmpty() ? exportFolder.getFullPathName() : exportFolder.getChildFile (expected).getFullPathName());
    }
}
