/*
 * Tests the session's import of files and folders. The cases cover a fresh session, skipping of
 * duplicates and split sources, how folders become cues with safe relative paths, unreadable and
 * non-audio files, format warnings, missing paths, the depth limit, symbolic links, the track
 * limit, and a large mixed tree whose counts are checked exactly. Each test writes its own tree
 * into a TempFolder. It then checks the summary's counts, its describe() text and messages, the
 * tracks and cues, and sometimes the listener's callbacks and the history size.
 */
#include "SessionFixtures.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using namespace brenlow::test;

namespace
{

// Cue names in the session's group order.
juce::StringArray cueNames (const Session& session)
{
    juce::StringArray names;

    for (auto& cue : session.getGroups())
        names.add (cue.name);

    return names;
}

// Cue relative paths in the session's group order, for checking how folder names were made safe.
juce::StringArray cuePaths (const Session& session)
{
    juce::StringArray paths;

    for (auto& cue : session.getGroups())
        paths.add (cue.relativePath);

    return paths;
}

juce::StringArray sorted (juce::StringArray list)
{
    // The false argument makes the sort case-sensitive. Callers sort where the listing order is
    // not fixed.
    list.sort (false);
    return list;
}

} // namespace

TEST (SessionImport, FreshSessionHoldsTheEmptyPresetAndOneSnapshot)
{
    Session session;
    RecordingListener listener (session);

    // A fresh session starts with one snapshot at index 0, so neither undo nor redo has anywhere
    // to go.
    EXPECT_EQ (session.getPreset().id, "builtin-empty");
    EXPECT_TRUE (session.getTracks().empty());
    EXPECT_TRUE (session.getGroups().empty());
    EXPECT_EQ (session.getHistorySize(), 1);
    EXPECT_EQ (session.getHistoryIndex(), 0);
    EXPECT_FALSE (session.canUndo());
    EXPECT_FALSE (session.canRedo());

    const auto& options = session.getAssignmentOptions();
    EXPECT_FALSE (options.fuzzyEnabled);
    EXPECT_EQ (options.maxEditDistance, 1);
    EXPECT_EQ (options.minFuzzyLength, 5);

    // With only one snapshot, undo and redo change nothing and fire no callback.
    session.undo();
    session.redo();
    EXPECT_EQ (listener.take(), "");
    // Empty ids match no cue and no track.
    EXPECT_EQ (session.findGroup (""), nullptr);
    EXPECT_EQ (session.findTrack (""), nullptr);
}

TEST (SessionImport, SecondImportOfTheSameFolderAddsNothing)
{
    TempFolder temp;
    writeWav (temp.child ("Cue 1/Kick.wav"));
    writeWav (temp.child ("Cue 1/Violin.wav"));
    // The upper-case extension is still taken as audio, while notes.txt is passed over by the
    // folder scan, so three files are imported.
    writeWav (temp.child ("Cue 1/Piano.WAV"));
    writeNotAudio (temp.child ("Cue 1/notes.txt"));

    Session session;
    session.setPreset (drumsStringsPiano());

    const auto first = session.importPaths ({ temp.child ("Cue 1") }, true);
    EXPECT_EQ (first.imported, 3);
    EXPECT_EQ (first.describe(), "3 imported");
    EXPECT_TRUE (first.messages.isEmpty());
    EXPECT_EQ (sorted (trackFileNames (session)), juce::StringArray ({ "Kick.wav", "Piano.WAV", "Violin.wav" }));

    const auto historyAfterFirst = session.getHistorySize();
    RecordingListener listener (session);

    // The folder's three audio files plus Kick named again directly make 4 already in the list;
    // notes.txt is counted nowhere.
    const auto second = session.importPaths ({ temp.child ("Cue 1"), temp.child ("Cue 1/Kick.wav") }, true);
    EXPECT_EQ (second.imported, 0);
    EXPECT_EQ (second.alreadyInList, 4);
    EXPECT_EQ (second.describe(), "0 imported, 4 already in the list");
    EXPECT_EQ (session.getTracks().size(), 3u);
    EXPECT_EQ (session.getGroups().size(), 1u);

    // Nothing read, so no assignment pass and no snapshot.
    EXPECT_EQ (listener.take(), "tracks");
    EXPECT_EQ (session.getHistorySize(), historyAfterFirst);
}

TEST (SessionImport, SplitSourcesAreSkippedAndNamed)
{
    TempFolder temp;

    // The two _splitted names are split sources and are skipped; foo_a and foo_b are imported.
    for (auto* name : { "foo_splitted.wav", "foo_splitted2.wav", "foo_a.wav", "foo_b.wav" })
        writeWav (temp.child (juce::String ("Cue/") + name));

    Session session;
    const auto summary = session.importPaths ({ temp.child ("Cue") }, false);

    EXPECT_EQ (summary.imported, 2);
    EXPECT_EQ (sorted (summary.alreadySplit), juce::StringArray ({ "foo_splitted.wav", "foo_splitted2.wav" }));
    EXPECT_EQ (summary.describe(), "2 imported, 2 already split");
    EXPECT_EQ (sorted (trackFileNames (session)), juce::StringArray ({ "foo_a.wav", "foo_b.wav" }));

    // A split source named directly is skipped as well.
    const auto direct = session.importPaths ({ temp.child ("Cue/foo_splitted.wav") }, false);
    EXPECT_EQ (direct.alreadySplit, juce::StringArray ({ "foo_splitted.wav" }));
    EXPECT_EQ (direct.describe(), "0 imported, 1 already split");
}

// By these cases, a name is a split source when, without its last extension, it ends in
// "_splitted" in any letter case, followed by nothing or by digits only. "splitted.wav" fails
// because it lacks the underscore, and "Kick_splitted.a.wav" fails because the extension removed
// is only the last one.
TEST (SessionImport, SplitSourceNames)
{
    const struct
    {
        const char* name;
        bool split;
    } cases[] = {
        { "Kick_splitted.wav", true },   { "Kick_SPLITTED.aif", true },  { "Kick_splitted12.wav", true },
        { "Kick_splitted007", true },    { "_splitted.wav", true },      { "Kick_splitted_2.wav", false },
        { "Kick splitted.wav", false },  { "Kick_splitted.a.wav", false }, { "Kick_split.wav", false },
        { "splitted.wav", false },       { "Kick_splittedX1.wav", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (Session::isSplitSource (juce::File ("/x").getChildFile (c.name)), c.split) << c.name;
}

TEST (SessionImport, SubFoldersBecomeCuesOnlyWhenRecursing)
{
    TempFolder temp;
    const auto drop = temp.child ("Album");
    writeWav (drop.getChildFile ("Kick.wav"));
    writeWav (drop.getChildFile ("1M01/Violin.wav"));
    writeWav (drop.getChildFile ("1M01/Alt/Cello.wav"));
    writeWav (drop.getChildFile ("1M02/Piano.wav"));
    // The empty folder holds no file, so it yields no cue: four files give four cues.
    drop.getChildFile ("Empty").createDirectory();

    {
        Session flat;
        // Without recursion only the top-level Kick.wav is read, and the dropped folder itself is
        // the single cue.
        const auto summary = flat.importPaths ({ drop }, false);
        EXPECT_EQ (summary.imported, 1);
        EXPECT_EQ (cueNames (flat), juce::StringArray ({ "Album" }));
        EXPECT_EQ (cuePaths (flat), juce::StringArray ({ "Album" }));
    }

    Session session;
    const auto summary = session.importPaths ({ drop }, true);
    EXPECT_EQ (summary.imported, 4);

    // Cues follow first appearance; sub-folder order is the listing's own.
    const auto cues = session.getGroups();
    ASSERT_EQ (cues.size(), 4u);
    EXPECT_EQ (cues[0].name, "Album");
    EXPECT_EQ (sorted (cueNames (session)), juce::StringArray ({ "1M01", "1M02", "Album", "Alt" }));
    // The dropped folder's own name leads each path because Album holds a file itself; compare the
    // folder-of-cues test below.
    EXPECT_EQ (sorted (cuePaths (session)), juce::StringArray ({ "Album", "Album/1M01", "Album/1M01/Alt", "Album/1M02" }));

    for (auto& cue : cues)
    {
        SCOPED_TRACE (cue.name);
        EXPECT_EQ (cue.id, TrackGroup::makeIdFor (cue.folder));
        EXPECT_TRUE (cue.included);
        EXPECT_EQ (cue.trimStartSeconds, 0.0);
        EXPECT_TRUE (cue.submixOverrides.empty());
        EXPECT_EQ (session.findGroup (cue.id)->name, cue.name);

        const auto members = session.tracksInGroup (cue.id);
        // Each cue here holds exactly one file, so Alt's Cello belongs to Alt and not to 1M01.
        ASSERT_EQ (members.size(), 1u);
        EXPECT_EQ (members[0]->file.getParentDirectory(), cue.folder);
    }
}

TEST (SessionImport, FolderOfCueFoldersAddsNotItsOwnName)
{
    TempFolder temp;
    writeWav (temp.child ("Album/1M01/Kick.wav"));
    writeWav (temp.child ("Album/1M02/Kick.wav"));

    Session session;
    session.importPaths ({ temp.child ("Album") }, true);

    // Album holds no file directly, so it becomes no cue and the paths start at its sub-folders.
    EXPECT_EQ (sorted (cuePaths (session)), juce::StringArray ({ "1M01", "1M02" }));
}

TEST (SessionImport, DroppedFileBecomesCueNamedAfterItsFolder)
{
    TempFolder temp;
    writeWav (temp.child ("Album/1M03 Chase/Kick.wav"));

    Session session;
    // A file dropped on its own makes its parent folder the cue, and the relative path is just
    // that folder's name, without Album.
    session.importPaths ({ temp.child ("Album/1M03 Chase/Kick.wav") }, true);

    const auto cues = session.getGroups();
    ASSERT_EQ (cues.size(), 1u);
    EXPECT_EQ (cues[0].name, "1M03 Chase");
    EXPECT_EQ (cues[0].relativePath, "1M03 Chase");
    EXPECT_EQ (cues[0].folder, temp.child ("Album/1M03 Chase"));
}

TEST (SessionImport, RelativePathPiecesAreMadeSafe)
{
    // Only the system's separator divides a path; a backslash in a folder's
    // name on this system is one of its characters, replaced as unsafe.
    struct Case { const char* folder; const char* path; };
    // Characters such as ':' and '?' are replaced with '-'. For example, "Cue: one?" becomes "Cue-
    // one-", while the folder separator in the third case is kept.
    const Case cases[] = {
        { "Cue: one?", "Cue- one-" },
        { "1m01 a\\b", "1m01 a-b" },
        { "Reel 2/1m02 \\x\\", "Reel 2/1m02 -x-" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder);
        TempFolder temp;
        writeWav (temp.child ("Drop").getChildFile (c.folder).getChildFile ("Kick.wav"));

        Session session;
        session.importPaths ({ temp.child ("Drop") }, true);

        EXPECT_EQ (cuePaths (session), juce::StringArray ({ c.path }));
        // The cue name is the folder's last piece unchanged, so it keeps the characters the path
        // replaced, for example "1m02 \x\".
        EXPECT_EQ (cueNames (session), juce::StringArray ({ juce::String (c.folder).fromLastOccurrenceOf ("/", false, false) }));
    }
}

TEST (SessionImport, UnreadableFilesStayAsTracksWithTheirError)
{
    TempFolder temp;
    // Both files carry audio extensions but hold text, so each fails to read.
    writeNotAudio (temp.child ("Cue/Broken.wav"));
    writeNotAudio (temp.child ("Cue/Also broken.flac"));

    Session session;
    session.setPreset (drumsStringsPiano());
    const auto historyBefore = session.getHistorySize();
    RecordingListener listener (session);

    const auto summary = session.importPaths ({ temp.child ("Cue") }, false);

    EXPECT_EQ (summary.imported, 0);
    EXPECT_EQ (summary.unreadable, 2);
    EXPECT_EQ (summary.describe(), "0 imported, 2 could not be read");
    ASSERT_EQ (summary.messages.size(), 2);

    for (auto& track : session.getTracks())
    {
        SCOPED_TRACE (track.file.getFileName());
        // Each read error is a full sentence ending in a full stop, and it appears in the summary
        // as "file name: error".
        EXPECT_TRUE (track.readError.endsWithChar ('.'));
        EXPECT_TRUE (summary.messages.contains (track.file.getFileName() + ": " + track.readError));
        EXPECT_TRUE (track.reason.isEmpty());
        EXPECT_EQ (track.source, AssignmentSource::none);
        EXPECT_FALSE (Session::isUsable (track));
    }

    // No file was read, so no assignment pass ran.
    EXPECT_EQ (listener.take(), "tracks");
    EXPECT_EQ (session.getHistorySize(), historyBefore);

    // Running the full pass then copies each read error into the track's reason and leaves the
    // track unassigned.
    session.autoAssignAll();

    for (auto& track : session.getTracks())
    {
        EXPECT_EQ (track.reason, track.readError);
        EXPECT_EQ (track.confidence, AssignmentConfidence::unassigned);
    }
}

TEST (SessionImport, FileNamedDirectlyIsTakenWhateverItsExtension)
{
    TempFolder temp;
    // The folder scan passes over readme.txt, but naming it directly takes it anyway; it fails to
    // read, counts as unreadable, and still becomes a track.
    writeNotAudio (temp.child ("Cue/readme.txt"));
    writeWav (temp.child ("Cue/Kick.wav"));

    Session session;
    const auto fromFolder = session.importPaths ({ temp.child ("Cue") }, false);
    EXPECT_EQ (fromFolder.describe(), "1 imported");

    const auto named = session.importPaths ({ temp.child ("Cue/readme.txt") }, false);
    EXPECT_EQ (named.unreadable, 1);
    EXPECT_EQ (session.getTracks().size(), 2u);
}

// By these cases, a warning appears when the file's rate differs from the project rate (0.4 Hz
// apart gives none), and when the file has more than two channels; one and two channels give none.
TEST (SessionImport, FormatWarnings)
{
    const struct
    {
        double projectRate;
        double fileRate;
        int channels;
        juce::StringArray warnings;
    } cases[] = {
        { 48000.0, 44100.0, 2, { "Sample rate is 44.1 kHz; it will be converted to 48.0 kHz." } },
        { 44100.0, 96000.0, 1, { "Sample rate is 96.0 kHz; it will be converted to 44.1 kHz." } },
        { 48000.4, 48000.0, 2, {} },
        { 48000.0, 48000.0, 2, {} },
        { 48000.0, 48000.0, 3, { "3 channels; check that the delivery expects this width." } },
        { 48000.0, 44100.0, 6,
          { "Sample rate is 44.1 kHz; it will be converted to 48.0 kHz.",
            "6 channels; check that the delivery expects this width." } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.projectRate) + " " + juce::String (c.fileRate) + " " + juce::String (c.channels));
        TempFolder temp;
        writeWav (temp.child ("Cue/Kick.wav"), c.channels, c.fileRate);

        auto preset = Preset::makeBuiltInDefault();
        // The project rate comes from the preset's export settings, so the preset is set before
        // the import that checks against it.
        preset.exportSettings.masterSampleRate = c.projectRate;

        Session session;
        session.setPreset (preset);
        session.importPaths ({ temp.child ("Cue") }, false);

        ASSERT_EQ (session.getTracks().size(), 1u);
        EXPECT_EQ (session.getTracks()[0].warnings, c.warnings);
    }
}

TEST (SessionImport, MissingPathIsReported)
{
    TempFolder temp;
    const auto missing = temp.child ("gone");

    Session session;
    RecordingListener listener (session);
    const auto summary = session.importPaths ({ missing }, true);

    EXPECT_EQ (summary.messages, juce::StringArray ({ "'" + missing.getFullPathName() + "' is neither a file nor a folder." }));
    EXPECT_EQ (summary.describe(), "0 imported");
    // Even an import that finds nothing fires "tracks".
    EXPECT_EQ (listener.take(), "tracks");
}

TEST (SessionImport, ScanStopsBelowEightLevels)
{
    TempFolder temp;
    auto folder = temp.child ("Drop");

    // Levels 0 to 10, each with one file.
    for (int level = 0; level <= 10; ++level)
    {
        // The file at each level is named after the level, and the next folder is L followed by
        // the next level number.
        writeWav (folder.getChildFile ("Kick" + juce::String (level) + ".wav"));
        folder = folder.getChildFile ("L" + juce::String (level + 1));
    }

    Session session;
    const auto summary = session.importPaths ({ temp.child ("Drop") }, true);

    // Levels 0 to 8 are scanned, giving 9 files, so Kick8 in L8 is present; L9 and everything
    // below it are skipped with one message.
    EXPECT_EQ (summary.imported, 9);
    EXPECT_EQ (summary.messages,
               juce::StringArray ({ "Stopped scanning below 'L9': the folder tree is deeper than 8 levels." }));
    EXPECT_NE (session.findTrack (trackNamed (session, "Kick8.wav").id), nullptr);
}

TEST (SessionImport, SymbolicLinkBackUpTheTreeIsNotFollowedRound)
{
    TempFolder temp;
    writeWav (temp.child ("Drop/Kick.wav"));
    writeWav (temp.child ("Drop/Sub/Snare.wav"));
    // Back points up to Drop and Here points at Sub itself, so both would loop; Kick and Snare are
    // each imported once, with no message.
    ASSERT_TRUE (temp.child ("Drop").createSymbolicLink (temp.child ("Drop/Sub/Back"), true));
    ASSERT_TRUE (temp.child ("Drop/Sub").createSymbolicLink (temp.child ("Drop/Sub/Here"), true));

    Session session;
    const auto summary = session.importPaths ({ temp.child ("Drop") }, true);

    EXPECT_EQ (summary.imported, 2);
    EXPECT_EQ (summary.describe(), "2 imported");
    EXPECT_TRUE (summary.messages.isEmpty());
}

TEST (SessionImport, LinkedFolderOutsideTheTreeIsScanned)
{
    TempFolder temp;
    writeWav (temp.child ("Elsewhere/Piano.wav"));
    writeWav (temp.child ("Drop/Cue/Kick.wav"));
    // Linked points outside the dropped tree, so it is scanned, and its file's cue takes the
    // link's name.
    ASSERT_TRUE (temp.child ("Elsewhere").createSymbolicLink (temp.child ("Drop/Linked"), true));

    Session session;
    const auto summary = session.importPaths ({ temp.child ("Drop") }, true);

    EXPECT_EQ (summary.imported, 2);
    EXPECT_EQ (sorted (cuePaths (session)), juce::StringArray ({ "Cue", "Linked" }));
}

TEST (SessionImport, StopsAtTheTrackLimitWithoutLookingFurther)
{
    TempFolder temp;

    // The 2047 files in Full plus one file from Last reach 2048, so the other file in Last is not
    // imported. Later is never scanned, so Broken.wav does not count as unreadable.
    for (int i = 0; i < Session::maximumTracks - 1; ++i)
        writeWav (temp.child ("Full/Kick" + juce::String (i) + ".wav"), 1, 48000.0, 1);

    writeWav (temp.child ("Last/Snare.wav"), 1, 48000.0, 1);
    writeWav (temp.child ("Last/Violin.wav"), 1, 48000.0, 1);
    writeNotAudio (temp.child ("Later/Broken.wav"));

    Session session;
    const auto summary = session.importPaths ({ temp.child ("Full"), temp.child ("Last"), temp.child ("Later") }, false);

    EXPECT_EQ (summary.imported, Session::maximumTracks);
    EXPECT_EQ ((int) session.getTracks().size(), Session::maximumTracks);
    EXPECT_EQ (summary.unreadable, 0);
    EXPECT_EQ (summary.alreadyInList, 0);
    EXPECT_EQ (summary.messages, juce::StringArray ({ "Stopped at the limit of 2048 tracks." }));

    // A full session stops at the first candidate, even one already listed.
    const auto again = session.importPaths ({ temp.child ("Full") }, false);
    EXPECT_EQ (again.alreadyInList, 0);
    EXPECT_EQ (again.messages, juce::StringArray ({ "Stopped at the limit of 2048 tracks." }));
}

TEST (SessionImport, MixedTreeReportsEveryCaseAndReimportsNothing)
{
    // 64 cues in four reels; each holds 27 readable files, 4 unreadable ones,
    // a split source and two files that are not audio: 1984 tracks in all.
    constexpr int cueCount = 64, audioPerCue = 27, brokenPerCue = 4;
    // The file names cycle through these words by i % 5, and every word is a keyword of the
    // preset.
    const char* words[] = { "Kick", "Violin", "Piano", "Snare", "Cello" };

    TempFolder temp;

    for (int cue = 0; cue < cueCount; ++cue)
    {
        // The value cue % 4 picks the reel, so each reel holds 16 cues.
        const auto folder = temp.child ("Drop/Reel " + juce::String (cue % 4) + "/Cue " + juce::String (cue));

        for (int i = 0; i < audioPerCue; ++i)
            writeWav (folder.getChildFile (juce::String (words[i % 5]) + "_" + juce::String (i) + ".wav"));

        for (int i = 0; i < brokenPerCue; ++i)
            writeNotAudio (folder.getChildFile ("Broken " + juce::String (i) + ".aiff"));

        // The cue number after _splitted keeps the name a split source while making it unique.
        writeWav (folder.getChildFile ("Take_splitted" + juce::String (cue) + ".wav"));
        // These two files are passed over by the folder scan and counted nowhere.
        writeNotAudio (folder.getChildFile ("session.txt"));
        writeNotAudio (folder.getChildFile ("cover.png"));
    }

    Session session;
    session.setPreset (drumsStringsPiano());

    // A file inside a dropped folder, dropped as well, is met twice.
    const auto alsoDropped = temp.child ("Drop/Reel 1/Cue 5/Kick_0.wav");
    // Expected counts: 64 × 27 = 1728 imported, 64 × 4 = 256 unreadable, 64 split sources, and 1
    // already in the list for Kick_0 met a second time.
    const auto first = session.importPaths ({ temp.child ("Drop"), alsoDropped }, true);

    EXPECT_EQ (first.imported, cueCount * audioPerCue);
    EXPECT_EQ (first.unreadable, cueCount * brokenPerCue);
    EXPECT_EQ (first.alreadyInList, 1);
    EXPECT_EQ (first.alreadySplit.size(), cueCount);
    EXPECT_EQ (first.describe(), "1728 imported, 1 already in the list, 64 already split, 256 could not be read");
    EXPECT_EQ (first.messages.size(), cueCount * brokenPerCue);

    for (auto& message : first.messages)
        EXPECT_TRUE (message.startsWith ("Broken ") && message.endsWithChar ('.')) << message;

    EXPECT_EQ (session.getGroups().size(), (size_t) cueCount);
    EXPECT_EQ (session.countUsableTracks(), cueCount * audioPerCue);
    // Every readable name carries a keyword, so only the 256 unreadable tracks stay unassigned.
    EXPECT_EQ ((int) session.unassignedTracks().size(), cueCount * brokenPerCue);

    const auto tracksAfterFirst = session.getTracks().size();
    // The second import meets every listed file again: 64 × 31 = 1984 from Drop, plus 16 × 31 =
    // 496 from Reel 1, for 2480. It also meets 64 + 16 = 80 split sources.
    const auto second = session.importPaths ({ temp.child ("Drop"), temp.child ("Drop/Reel 1") }, true);

    const int perCue = audioPerCue + brokenPerCue;
    EXPECT_EQ (second.imported, 0);
    EXPECT_EQ (second.unreadable, 0);
    EXPECT_EQ (second.alreadyInList, cueCount * perCue + cueCount / 4 * perCue);
    EXPECT_EQ (second.alreadySplit.size(), cueCount + cueCount / 4);
    EXPECT_TRUE (second.messages.isEmpty());
    EXPECT_EQ (session.getTracks().size(), tracksAfterFirst);
}
