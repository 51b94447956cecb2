/*
 * Checks how a Session assigns imported tracks to the stems of its preset's schema, and how each
 * TrackItem records its stem id, source, confidence, reason, matched keywords and scores. The
 * tests drive the Session only through its public calls: import, hand assignment, locking, preset
 * edits and the two reassignment passes. They read back through the fixture helpers, a
 * RecordingListener whose take() returns the notifications heard since the last take, and
 * getHistorySize(), which counts undo snapshots. Preset edits and keyword rules are also tested to
 * see which ones move tracks, notify listeners or add an undo step.
 */
#include "SessionFixtures.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using namespace brenlow::test;

namespace
{

// A session with one cue of four files, imported under the given preset.
class SessionWithTracks : public ::testing::Test
{
protected:
    // The preset is set before the import, so the first import already matches file names against
    // its keywords; Room Tone is the one file that no keyword matches.
    void SetUp() override
    {
        for (auto* name : { "Kick_01.wav", "Violin Long.wav", "Felt Piano.wav", "Room Tone.wav" })
            writeWav (temp.child (juce::String ("1M01/") + name));

        session.setPreset (drumsStringsPiano());
        session.importPaths ({ temp.child ("1M01") }, false);
    }

    // Tracks are found by file name; stemOf gives the display name of the assigned stem, or an
    // empty string for an unassigned track.
    const TrackItem& track (const char* fileName) const { return trackNamed (session, fileName); }
    juce::String id (const char* fileName) const { return track (fileName).id; }
    juce::String stem (const char* name) const { return stemIdNamed (session, name); }
    juce::String stemOf (const char* fileName) const { return stemNameOf (session, track (fileName)); }

    // Returns the Preset by value, so edits to the result reach the session only through
    // updatePresetInPlace or setPreset.
    Preset editedPreset() const { return session.getPreset(); }

    // Declared before session, so the session is destroyed before the temporary folder holding its
    // files.
    TempFolder temp;
    Session session;
};

} // namespace

// A keyword match gives an automatic, confident assignment with the matched keyword, non-empty
// scores and a reason. No match leaves the track with source none and a fixed reason.
TEST_F (SessionWithTracks, ImportAssignsByKeyword)
{
    EXPECT_EQ (stemOf ("Kick_01.wav"), "Drums");
    EXPECT_EQ (stemOf ("Violin Long.wav"), "Strings");
    EXPECT_EQ (stemOf ("Felt Piano.wav"), "Piano");
    EXPECT_EQ (stemOf ("Room Tone.wav"), "");

    const auto& kick = track ("Kick_01.wav");
    EXPECT_EQ (kick.source, AssignmentSource::automatic);
    EXPECT_EQ (kick.confidence, AssignmentConfidence::confident);
    EXPECT_EQ (kick.matchedKeywords, juce::StringArray ({ "kick" }));
    EXPECT_FALSE (kick.scores.empty());
    EXPECT_TRUE (kick.reason.isNotEmpty());

    const auto& room = track ("Room Tone.wav");
    EXPECT_EQ (room.source, AssignmentSource::none);
    EXPECT_EQ (room.confidence, AssignmentConfidence::unassigned);
    EXPECT_EQ (room.reason, "No keyword from the schema appears in this file name.");

    EXPECT_EQ (fileNamesOf (session.tracksForStem (stem ("Drums"))), juce::StringArray ({ "Kick_01.wav" }));
    EXPECT_EQ (fileNamesOf (session.unassignedTracks()), juce::StringArray ({ "Room Tone.wav" }));
    // Kick, Violin and Piano are the 3 confident tracks and Room Tone is the 1 unassigned one.
    // countUsableTracks still counts all 4, so an unassigned track still counts as usable.
    EXPECT_EQ (session.countWithConfidence (AssignmentConfidence::confident), 3);
    EXPECT_EQ (session.countWithConfidence (AssignmentConfidence::unassigned), 1);
    EXPECT_EQ (session.countUsableTracks(), 4);
}

// Importing runs a pass over the tracks already in the session. That pass overwrites a manual
// choice (Kick goes back to Drums as automatic) but keeps a locked one (Violin stays on Piano).
// The new Snare file is matched like any other.
TEST_F (SessionWithTracks, ImportReassignsManualChoicesButNotLockedOnes)
{
    // The last argument of assignTracks picks the source: false gives manual and true gives
    // locked.
    session.assignTracks ({ id ("Kick_01.wav") }, stem ("Piano"), false);
    session.assignTracks ({ id ("Violin Long.wav") }, stem ("Piano"), true);

    writeWav (temp.child ("1M02/Snare.wav"));
    session.importPaths ({ temp.child ("1M02") }, false);

    EXPECT_EQ (stemOf ("Kick_01.wav"), "Drums");
    EXPECT_EQ (track ("Kick_01.wav").source, AssignmentSource::automatic);
    EXPECT_EQ (stemOf ("Violin Long.wav"), "Piano");
    EXPECT_EQ (track ("Violin Long.wav").source, AssignmentSource::locked);
    EXPECT_EQ (stemOf ("Snare.wav"), "Drums");
}

// Changing a colour, a display name or the export sample rate only notifies "preset" and adds no
// undo step. The manual Kick stays on Piano. Violin's stem name follows the rename because the
// track holds the stem id, not the name.
TEST_F (SessionWithTracks, EditsThatDoNotTouchMatchingMoveNoTrack)
{
    session.assignTracks ({ id ("Kick_01.wav") }, stem ("Piano"), false);
    const auto historyBefore = session.getHistorySize();
    RecordingListener listener (session);

    auto edited = editedPreset();
    edited.schema.findById (stem ("Drums"))->colour = 0xff112233;
    edited.schema.findById (stem ("Strings"))->displayName = "Orchestra";
    edited.exportSettings.masterSampleRate = 96000.0;
    session.updatePresetInPlace (edited);

    EXPECT_EQ (listener.take(), "preset");
    EXPECT_EQ (session.getHistorySize(), historyBefore);
    EXPECT_EQ (session.getPreset().schema.findById (stem ("Drums"))->colour, 0xff112233u);
    EXPECT_EQ (stemOf ("Kick_01.wav"), "Piano");
    EXPECT_EQ (stemOf ("Violin Long.wav"), "Orchestra");
}

// Adding a rule changes the matching. The preset is stored and notified first, then a pass runs
// and adds one undo step. Only the unassigned Room Tone moves to Piano.
TEST_F (SessionWithTracks, NewKeywordReassignsOnlyUntouchedTracks)
{
    // Both would match a "tone" rule; only the untouched one moves.
    writeWav (temp.child ("1M01/Tone Snare.wav"));
    session.importPaths ({ temp.child ("1M01") }, false);
    session.assignTracks ({ id ("Tone Snare.wav") }, stem ("Strings"), false);
    const auto historyBefore = session.getHistorySize();
    RecordingListener listener (session);

    auto edited = editedPreset();
    KeywordRule rule;
    rule.pattern = "tone";
    edited.schema.findById (stem ("Piano"))->rules.push_back (rule);
    session.updatePresetInPlace (edited);

    // The preset notification comes first, then the assignments notification from the pass that
    // follows it.
    EXPECT_EQ (listener.take(), "preset assignments");
    EXPECT_EQ (session.getHistorySize(), historyBefore + 1);
    EXPECT_EQ (stemOf ("Room Tone.wav"), "Piano");
    EXPECT_EQ (stemOf ("Tone Snare.wav"), "Strings");
}

// Both the automatic Kick and the locked Felt Piano point at Drums, so both are cleared by the
// drop step. The gentle pass then finds Piano for Felt Piano by name, but finds nothing for Kick,
// whose only keyword belonged to the deleted stem.
TEST_F (SessionWithTracks, DeletingAStemUnassignsItsTracksEvenWhenLocked)
{
    session.assignTracks ({ id ("Felt Piano.wav") }, stem ("Drums"), true);
    // The id is taken while Drums is still in the schema, because the edit below removes it.
    const auto drums = stem ("Drums");
    RecordingListener listener (session);

    auto edited = editedPreset();
    // ASSERT rather than EXPECT: if the stem could not be removed, every check after it would be
    // testing an unchanged schema.
    ASSERT_TRUE (edited.schema.remove (drums));
    session.updatePresetInPlace (edited);

    // The drop step, the preset, then the gentle pass (the signature changed).
    EXPECT_EQ (listener.take(), "assignments preset assignments");

    const auto& kick = track ("Kick_01.wav");
    EXPECT_TRUE (kick.stemId.isEmpty());
    EXPECT_EQ (kick.source, AssignmentSource::none);
    EXPECT_EQ (kick.confidence, AssignmentConfidence::unassigned);
    EXPECT_TRUE (kick.matchedKeywords.isEmpty());

    // Losing its stem made the locked track untouched, so the gentle pass
    // that follows the edit assigned it by its own name.
    EXPECT_EQ (track ("Felt Piano.wav").source, AssignmentSource::automatic);
    EXPECT_EQ (stemOf ("Felt Piano.wav"), "Piano");
    // The gentle pass overwrote the missing-stem reason with its own no-match reason.
    EXPECT_EQ (kick.reason, "No keyword from the schema appears in this file name.");
}

TEST_F (SessionWithTracks, TrackLeftOutOfTheGentlePassKeepsTheMissingStemReason)
{
    // An unreadable track assigned by hand is never assigned again by a pass.
    writeNotAudio (temp.child ("1M01/Broken.wav"));
    // A single file path is imported here, not the folder, so only Broken.wav is added.
    session.importPaths ({ temp.child ("1M01/Broken.wav") }, false);
    session.assignTracks ({ id ("Broken.wav") }, stem ("Drums"), true);

    RecordingListener listener (session);
    // While every assigned stem still exists, the drop step changes nothing and sends no
    // notification.
    session.dropAssignmentsToUnknownStems();
    EXPECT_EQ (listener.take(), "");

    auto edited = editedPreset();
    ASSERT_TRUE (edited.schema.remove (stem ("Drums")));
    session.updatePresetInPlace (edited);

    const auto& broken = track ("Broken.wav");
    EXPECT_TRUE (broken.stemId.isEmpty());
    EXPECT_EQ (broken.source, AssignmentSource::none);
    EXPECT_EQ (broken.confidence, AssignmentConfidence::unassigned);
    // Unlike Felt Piano in the previous test, this track is not matched again afterwards, so it
    // keeps the reason the drop step wrote.
    EXPECT_EQ (broken.reason, "The stem this track was assigned to no longer exists in the schema.");
}

// Loading a new preset clears unknown stems, stores the preset and then reassigns every unlocked
// track, including the manual Room Tone. The new Strings stem has no keywords, so Violin ends up
// unassigned. The old lock does not carry over to the new Strings stem, even though it has the
// same display name.
TEST_F (SessionWithTracks, LoadingAnotherPresetReassignsEveryUnlockedTrack)
{
    session.assignTracks ({ id ("Room Tone.wav") }, stem ("Piano"), false);
    session.assignTracks ({ id ("Kick_01.wav") }, stem ("Strings"), true);
    RecordingListener listener (session);

    session.setPreset (presetWithStems ({ { "Ambience", { "room" } }, { "Keys", { "piano" } }, { "Strings", {} } }));

    // This is the same three-step sequence as deleting a stem: drop, preset, pass.
    EXPECT_EQ (listener.take(), "assignments preset assignments");
    EXPECT_EQ (stemOf ("Room Tone.wav"), "Ambience");
    EXPECT_EQ (stemOf ("Felt Piano.wav"), "Keys");
    EXPECT_EQ (stemOf ("Violin Long.wav"), "");

    // Its stem id is gone from the new schema, so even the lock is dropped.
    EXPECT_EQ (track ("Kick_01.wav").source, AssignmentSource::none);
}

// A call that would change nothing (unknown stem, unknown track, or an empty list) sends no
// notification and takes no snapshot. A list that mixes unknown and known ids still assigns the
// known ones. A hand assignment clears the scores and matched keywords and sets confidence to
// confident.
TEST_F (SessionWithTracks, AssigningByHand)
{
    const auto before = session.getHistorySize();
    RecordingListener listener (session);

    session.assignTracks ({ id ("Room Tone.wav") }, "no-such-stem", false);
    session.assignTracks ({ "no-such-track" }, stem ("Piano"), false);
    session.assignTracks ({}, stem ("Piano"), false);
    EXPECT_EQ (listener.take(), "");
    EXPECT_EQ (session.getHistorySize(), before);

    // The unknown id in the middle of the list is skipped; the two real tracks are still assigned.
    session.assignTracks ({ id ("Room Tone.wav"), "no-such-track", id ("Felt Piano.wav") }, stem ("Drums"), false);
    EXPECT_EQ (listener.take(), "assignments");

    for (auto* name : { "Room Tone.wav", "Felt Piano.wav" })
    {
        const auto& t = track (name);
        EXPECT_EQ (stemOf (name), "Drums");
        EXPECT_EQ (t.source, AssignmentSource::manual);
        EXPECT_EQ (t.confidence, AssignmentConfidence::confident);
        EXPECT_EQ (t.reason, "Assigned by the user.");
        EXPECT_TRUE (t.scores.empty());
        EXPECT_TRUE (t.matchedKeywords.isEmpty());
    }

    // The same stem again still counts as a change.
    session.assignTracks ({ id ("Felt Piano.wav") }, stem ("Drums"), true);
    EXPECT_EQ (listener.take(), "assignments");
    EXPECT_EQ (track ("Felt Piano.wav").source, AssignmentSource::locked);
    EXPECT_EQ (track ("Felt Piano.wav").reason, "Assigned and locked by the user.");

    // An empty stem id unassigns the track, even with the lock flag set.
    session.assignTracks ({ id ("Felt Piano.wav") }, {}, true);
    EXPECT_EQ (listener.take(), "assignments");
    EXPECT_EQ (track ("Felt Piano.wav").source, AssignmentSource::none);
    EXPECT_EQ (track ("Felt Piano.wav").confidence, AssignmentConfidence::unassigned);
    EXPECT_EQ (track ("Felt Piano.wav").reason, "Unassigned by the user.");
    // The three calls that changed something (the assignments on the mixed list, the re-lock and
    // the unassign) each added one undo step, which gives before + 3.
    EXPECT_EQ (session.getHistorySize(), before + 3);
}

// Locking keeps the stem and the reason and only changes the source. Locking a track that is
// already locked is silent. Unlocking turns both locked and automatic tracks into manual ones and
// leaves their confidence confident.
TEST_F (SessionWithTracks, LockingAndUnlocking)
{
    RecordingListener listener (session);

    // A track without a stem is never locked.
    session.setLocked ({ id ("Room Tone.wav") }, true);
    EXPECT_EQ (listener.take(), "");
    EXPECT_EQ (track ("Room Tone.wav").source, AssignmentSource::none);

    const auto reason = track ("Kick_01.wav").reason;
    session.setLocked ({ id ("Kick_01.wav") }, true);
    EXPECT_EQ (listener.take(), "assignments");
    EXPECT_EQ (track ("Kick_01.wav").source, AssignmentSource::locked);
    EXPECT_EQ (track ("Kick_01.wav").reason, reason);

    session.setLocked ({ id ("Kick_01.wav") }, true);
    EXPECT_EQ (listener.take(), "");

    // Unlocking makes locked and automatic tracks manual alike.
    session.setLocked ({ id ("Kick_01.wav"), id ("Violin Long.wav") }, false);
    EXPECT_EQ (listener.take(), "assignments");
    EXPECT_EQ (track ("Kick_01.wav").source, AssignmentSource::manual);
    EXPECT_EQ (track ("Violin Long.wav").source, AssignmentSource::manual);
    EXPECT_EQ (track ("Violin Long.wav").confidence, AssignmentConfidence::confident);
}

// The gentle pass skips manual and locked tracks and takes no snapshot when nothing moves. The
// full pass always takes a snapshot, overwrites manual tracks (Kick goes back to Drums) and still
// keeps locked ones.
TEST_F (SessionWithTracks, GentlePassLeavesManualAndLockedTracks)
{
    session.assignTracks ({ id ("Kick_01.wav") }, stem ("Piano"), false);
    session.assignTracks ({ id ("Violin Long.wav") }, stem ("Piano"), true);
    const auto before = session.getHistorySize();
    RecordingListener listener (session);

    // Nothing moves: no snapshot, but the listeners still hear of it.
    session.reassignUntouchedTracks();
    EXPECT_EQ (listener.take(), "assignments");
    EXPECT_EQ (session.getHistorySize(), before);
    EXPECT_EQ (stemOf ("Kick_01.wav"), "Piano");
    EXPECT_EQ (stemOf ("Violin Long.wav"), "Piano");

    // The full pass always records and replaces the manual choice.
    session.autoAssignAll();
    EXPECT_EQ (listener.take(), "assignments");
    EXPECT_EQ (session.getHistorySize(), before + 1);
    EXPECT_EQ (stemOf ("Kick_01.wav"), "Drums");
    EXPECT_EQ (stemOf ("Violin Long.wav"), "Piano");
}

// addKeywordRule trims the keyword and gives it priority 0, no excludes and a fixed note. The
// match mode is phrase for "Grand Piano" and token for the single word "tone". The call notifies
// "preset" only, adds no undo step and runs no pass.
TEST_F (SessionWithTracks, AddingKeywordRules)
{
    const auto piano = stem ("Piano");
    const auto historyBefore = session.getHistorySize();
    RecordingListener listener (session);
    juce::String error;

    ASSERT_TRUE (session.addKeywordRule (piano, "  Grand Piano ", error)) << error;
    EXPECT_EQ (listener.take(), "preset");
    EXPECT_EQ (session.getHistorySize(), historyBefore);

    const auto& added = session.getPreset().schema.findById (piano)->rules.back();
    EXPECT_EQ (added.pattern, "Grand Piano");
    EXPECT_EQ (added.mode, MatchMode::phrase);
    EXPECT_EQ (added.priority, 0);
    EXPECT_TRUE (added.excludes.isEmpty());
    EXPECT_EQ (added.note, "Added from the review screen.");

    ASSERT_TRUE (session.addKeywordRule (piano, "tone", error));
    EXPECT_EQ (session.getPreset().schema.findById (piano)->rules.back().mode, MatchMode::token);
    EXPECT_EQ (stemOf ("Room Tone.wav"), "");  // no pass runs
    // Discards the notification from the second add, so the check after the refusals only sees
    // what the refusals produced.
    listener.take();

    // The duplicate check ignores case and surrounding spaces, and the message quotes the trimmed
    // text as typed. A blank keyword is refused, and so is an unknown or empty stem id.
    const struct
    {
        juce::String stemId;
        const char* keyword;
        const char* error;
    } refusals[] = {
        { piano, "grand piano", "'grand piano' is already a rule for Piano." },
        { piano, " PIANO ", "'PIANO' is already a rule for Piano." },
        { piano, "   ", "A rule needs a keyword." },
        { "no-such-stem", "harp", "That stem is not part of the current schema." },
        { {}, "harp", "That stem is not part of the current schema." },
    };

    for (auto& r : refusals)
    {
        SCOPED_TRACE (r.keyword);
        // Cleared before each call, so each case is checked only against the message it produced
        // itself.
        error.clear();
        EXPECT_FALSE (session.addKeywordRule (r.stemId, r.keyword, error));
        EXPECT_EQ (error, r.error);
    }

    EXPECT_EQ (listener.take(), "");
    // Piano ends with 3 rules: the one the preset gave it plus the two accepted above.
    EXPECT_EQ (session.getPreset().schema.findById (piano)->rules.size(), 3u);
}

TEST (SessionKeywordRules, TheTwoThousandAndFirstRuleIsRefused)
{
    Session session;
    auto preset = presetWithStems ({ { "Piano", {} } });
    auto& stem = preset.schema.stems.front();

    // Fills the stem to one below the limit with distinct patterns (word0, word1, …), so no
    // pattern is refused as a duplicate before the limit is reached.
    for (int i = 0; i < Session::maximumRulesPerStem - 1; ++i)
    {
        KeywordRule rule;
        rule.pattern = "word" + juce::String (i);
        stem.rules.push_back (rule);
    }

    // The id is read from the local preset. The accepted add below shows that setPreset keeps the
    // same stem id.
    const auto stemId = stem.id;
    session.setPreset (preset);
    juce::String error;

    EXPECT_TRUE (session.addKeywordRule (stemId, "last", error));
    EXPECT_FALSE (session.addKeywordRule (stemId, "one more", error));
    EXPECT_EQ (error, "This stem already has the maximum number of rules.");
    EXPECT_EQ ((int) session.getPreset().schema.stems.front().rules.size(), Session::maximumRulesPerStem);
}

// From the file name, "piano" and "room" are left out because rules already use them, "Hi" because
// it is short, and "02" and "2024" because they are numbers. "Felt" appears twice but is suggested
// once, in lower case. The extension gives no word. An unknown track id gives an empty list.
TEST (SessionKeywordRules, SuggestionsSkipShortWordsNumbersAndUsedWords)
{
    TempFolder temp;
    writeWav (temp.child ("Cue/FeltPiano_02 Hi Soft-Felt 2024 Warm ROOM.wav"));

    Session session;
    session.setPreset (presetWithStems ({ { "Keys", { "piano", "Room Mic" } } }));
    session.importPaths ({ temp.child ("Cue") }, false);

    const auto& track = session.getTracks().front();
    EXPECT_EQ (session.suggestKeywordsFor (track.id), juce::StringArray ({ "felt", "soft", "warm" }));
    EXPECT_TRUE (session.suggestKeywordsFor ("no-such-track").isEmpty());
}

// A word in the name of every track of a cue (a cue prefix, a project code)
// says nothing about any one track: a rule made of it would file the whole
// cue under one stem. A cue of one track keeps its words, or nothing of it
// could ever become a rule.
TEST (SessionKeywordRules, SuggestionsLeaveOutWordsEveryTrackOfTheCueShares)
{
    // Each inner list is one cue folder. The folder names become cue names in the session.
    TempFolder temp;
    const juce::StringArray cueFiles[] = {
        // "cue" in every name, written in three ways that normalise alike
        { "2M02/Cue02_Atmos FX.wav", "2M02/cue 02 Click.wav", "2M02/CUE-02 Loop Riser.wav", "2M02/Cue02 Room Loop.wav" },
        // a project code in every name; "loop" is in two of them only
        { "3M01/HBR_Felt Piano.wav", "3M01/HBR Soft Pad Loop.wav", "3M01/hbr_Loop Taiko.wav" },
        // one track alone
        { "4M01/Cue04 Glass Harp.wav" },
    };

    for (auto& files : cueFiles)
        for (auto& file : files)
            writeWav (temp.child (file));

    Session session;
    session.setPreset (presetWithStems ({ { "Sound Design", { "atmos" } }, { "Keys", { "piano" } } }));
    session.importPaths ({ temp.child ("2M02"), temp.child ("3M01"), temp.child ("4M01") }, false);
    // One cue per imported folder, so the "every track of the cue" rule is applied to each folder
    // separately.
    ASSERT_EQ (session.getGroups().size(), 3u);

    const struct
    {
        const char* fileName;
        juce::StringArray expected;
    } cases[] = {
        { "Cue02_Atmos FX.wav", {} },   // "cue" was the only word left: nothing new to add
        { "cue 02 Click.wav", { "click" } },
        { "CUE-02 Loop Riser.wav", { "loop", "riser" } },
        { "Cue02 Room Loop.wav", { "room", "loop" } },
        { "HBR_Felt Piano.wav", { "felt" } },
        { "HBR Soft Pad Loop.wav", { "soft", "pad", "loop" } },
        { "Cue04 Glass Harp.wav", { "cue", "glass", "harp" } },
    };

    // The lists are compared as joined strings, so a failure prints both lists in full, tagged
    // with the file name.
    for (auto& c : cases)
        EXPECT_EQ (session.suggestKeywordsFor (trackNamed (session, c.fileName).id).joinIntoString (", "),
                   c.expected.joinIntoString (", "))
            << c.fileName;
}
