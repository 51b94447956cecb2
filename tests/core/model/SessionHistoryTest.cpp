/*
 * Tests the session's undo history. A table of operations checks which listener callbacks each one
 * fires and how many snapshots it adds. Further tests cover undo and redo of an assignment,
 * dropping of the redo tail, the 200-entry cap, which state undo restores and which it leaves
 * alone, and listener registration. Each test builds its own ImportedSession, a temp folder of
 * three files imported under one preset, so the tests share no state.
 */
#include "SessionFixtures.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brenlow;
using namespace brenlow::test;

namespace
{

// One cue, 1M01, of three files; Kick and Violin assigned, Room Tone not.
struct ImportedSession
{
    // The preset is set before the import, so the import's assignment pass can put Kick on Drums
    // and Violin on Strings, while Room Tone matches no keyword.
    ImportedSession()
    {
        for (auto* name : { "Kick.wav", "Violin.wav", "Room Tone.wav" })
            writeWav (temp.child (juce::String ("1M01/") + name));

        session.setPreset (drumsStringsPiano());
        // The three files sit directly in 1M01, so no sub-folder is needed and the non-recursive
        // import finds them all.
        session.importPaths ({ temp.child ("1M01") }, false);
        // The cue id is derived from the folder with the same function the import tests check
        // group ids against, so the cue can be addressed without searching the groups.
        cue = TrackGroup::makeIdFor (temp.child ("1M01"));
    }

    // These lookups go through the fixture helpers, so a wrong name fails the test and yields an
    // empty id or a default track instead of crashing.
    juce::String id (const char* fileName) const { return trackNamed (session, fileName).id; }
    juce::String stem (const char* name) const { return stemIdNamed (session, name); }
    const TrackItem& track (const char* fileName) const { return trackNamed (session, fileName); }

    // Works on a copy of the current preset; the session only changes once the copy is passed to
    // one of its setters.
    Preset withoutStem (const char* name) const
    {
        auto preset = session.getPreset();
        preset.schema.remove (stem (name));
        return preset;
    }

    Preset withRule (const char* stemName, const char* keyword) const
    {
        auto preset = session.getPreset();
        KeywordRule rule;
        rule.pattern = keyword;
        // The result of findById is dereferenced unchecked, so the named stem must exist in the
        // preset.
        preset.schema.findById (stem (stemName))->rules.push_back (rule);
        return preset;
    }

    TempFolder temp;
    Session session;
    juce::String cue;
};

using Step = std::function<void (ImportedSession&)>;

struct NotificationCase
{
    const char* operation;
    Step prepare;  // runs before the listener is registered
    Step run;
    // The callbacks in the order they fired, joined with spaces as RecordingListener::take gives
    // them; "" means none fired.
    const char* callbacks;
    // How much the history size must grow. The undo and redo rows ignore this and check the index
    // instead.
    int snapshotsAdded;
};

// A submix holding only the Drums stem, used by the two submix-exception rows.
SubmixDefinition mixOf (const ImportedSession& s)
{
    SubmixDefinition mix;
    mix.id = "mix";
    mix.stems = { s.stem ("Drums") };
    return mix;
}

} // namespace

TEST (SessionHistory, EachOperationNotifiesAndRecordsAsTabled)
{
    // The prepare step for rows that need no setup.
    const Step nothing = [] (ImportedSession&) {};
    // Receives the error text from operations that report through an out-string; no row checks its
    // content.
    juce::String error;

    // Some rows show that callbacks and snapshots are independent. A rule edit that moves no track
    // still fires "preset assignments" but adds nothing. Renaming a file fires "tracks" and adds
    // nothing. Setting a preset adds two snapshots, while setting the current one again adds one.
    const NotificationCase cases[] = {
        { "import that reads a file", [] (ImportedSession& s) { writeWav (s.temp.child ("1M02/Snare.wav")); },
          [] (ImportedSession& s) { s.session.importPaths ({ s.temp.child ("1M02") }, false); }, "tracks assignments", 1 },
        { "import of files already listed", nothing,
          [] (ImportedSession& s) { s.session.importPaths ({ s.temp.child ("1M01") }, false); }, "tracks", 0 },
        { "import of an unreadable file", [] (ImportedSession& s) { writeNotAudio (s.temp.child ("1M02/Bad.wav")); },
          [] (ImportedSession& s) { s.session.importPaths ({ s.temp.child ("1M02") }, false); }, "tracks", 0 },
        { "full pass", nothing, [] (ImportedSession& s) { s.session.autoAssignAll(); }, "assignments", 1 },
        { "gentle pass moving nothing", nothing, [] (ImportedSession& s) { s.session.reassignUntouchedTracks(); },
          "assignments", 0 },
        { "dropping with nothing to drop", nothing,
          [] (ImportedSession& s) { s.session.dropAssignmentsToUnknownStems(); }, "", 0 },
        { "another preset", nothing, [] (ImportedSession& s) { s.session.setPreset (drumsStringsPiano()); },
          "assignments preset assignments", 2 },
        { "the same preset again", nothing, [] (ImportedSession& s) { s.session.setPreset (s.session.getPreset()); },
          "preset assignments", 1 },
        { "edit of a colour", nothing,
          [] (ImportedSession& s)
          {
              // Only a colour changes here, so the row expects just "preset" and no new snapshot.
              auto preset = s.session.getPreset();
              preset.schema.stems[0].colour = 0xff000000;
              s.session.updatePresetInPlace (preset);
          },
          "preset", 0 },
        { "edit adding a rule that moves a track", nothing,
          [] (ImportedSession& s) { s.session.updatePresetInPlace (s.withRule ("Piano", "room")); },
          "preset assignments", 1 },
        { "edit adding a rule that moves nothing", nothing,
          [] (ImportedSession& s) { s.session.updatePresetInPlace (s.withRule ("Piano", "harp")); },
          "preset assignments", 0 },
        { "edit deleting a used stem", nothing,
          [] (ImportedSession& s) { s.session.updatePresetInPlace (s.withoutStem ("Drums")); },
          "assignments preset assignments", 1 },
        { "assigning", nothing,
          [] (ImportedSession& s) { s.session.assignTracks ({ s.id ("Kick.wav") }, s.stem ("Piano"), false); },
          "assignments", 1 },
        { "assigning to an unknown stem", nothing,
          [] (ImportedSession& s) { s.session.assignTracks ({ s.id ("Kick.wav") }, "nope", false); }, "", 0 },
        { "locking", nothing, [] (ImportedSession& s) { s.session.setLocked ({ s.id ("Kick.wav") }, true); },
          "assignments", 1 },
        { "locking an unassigned track", nothing,
          [] (ImportedSession& s) { s.session.setLocked ({ s.id ("Room Tone.wav") }, true); }, "", 0 },
        { "adding a rule", nothing,
          [&error] (ImportedSession& s) { s.session.addKeywordRule (s.stem ("Piano"), "room", error); }, "preset", 0 },
        { "a refused rule", nothing,
          [&error] (ImportedSession& s) { s.session.addKeywordRule (s.stem ("Piano"), "piano", error); }, "", 0 },
        { "unticking a cue", nothing, [] (ImportedSession& s) { s.session.setGroupIncluded (s.cue, false); },
          "tracks", 1 },
        { "trimming a cue", nothing, [] (ImportedSession& s) { s.session.setGroupTrim (s.cue, 2.0); }, "tracks", 1 },
        { "an exception for a mix", nothing,
          [] (ImportedSession& s) { s.session.setSubmixStemForGroup (s.cue, mixOf (s), s.stem ("Piano"), true); },
          "tracks", 1 },
        { "clearing exceptions",
          [] (ImportedSession& s) { s.session.setSubmixStemForGroup (s.cue, mixOf (s), s.stem ("Piano"), true); },
          [] (ImportedSession& s) { s.session.clearSubmixOverrides (s.cue); }, "tracks", 1 },
        { "renaming a cue", nothing, [] (ImportedSession& s) { s.session.renameGroup (s.cue, "Chase"); }, "tracks", 1 },
        { "removing a track", nothing, [] (ImportedSession& s) { s.session.removeTracks ({ s.id ("Kick.wav") }); },
          "tracks", 1 },
        { "clearing the list", nothing, [] (ImportedSession& s) { s.session.clearTracks(); }, "tracks", 1 },
        { "renaming a file", nothing,
          [&error] (ImportedSession& s) { s.session.renameTrackFile (s.id ("Kick.wav"), "Kick 2", error); }, "tracks",
          0 },
        { "undo", [] (ImportedSession& s) { s.session.setLocked ({ s.id ("Kick.wav") }, true); },
          [] (ImportedSession& s) { s.session.undo(); }, "assignments tracks", 0 },
        { "redo",
          [] (ImportedSession& s)
          {
              // Undoing right after the lock leaves exactly one step to redo, which is what the
              // redo row runs.
              s.session.setLocked ({ s.id ("Kick.wav") }, true);
              s.session.undo();
          },
          [] (ImportedSession& s) { s.session.redo(); }, "assignments tracks", 0 },
    };

    // Each row gets a fresh fixture, so no row can leave state behind for the next one.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.operation);
        ImportedSession s;
        // The prepare step runs before the listener exists, so its callbacks are neither recorded
        // nor compared.
        c.prepare (s);

        // Size and index are read after the prepare step, so only the run step's effect is
        // measured.
        const auto sizeBefore = s.session.getHistorySize();
        const auto indexBefore = s.session.getHistoryIndex();
        RecordingListener listener (s.session);

        c.run (s);

        EXPECT_EQ (listener.take(), c.callbacks);

        // Undo and redo must move the index by exactly one and keep the size. Every other
        // operation must leave the index on the newest snapshot, even when it adds none.
        if (juce::String (c.operation) == "undo" || juce::String (c.operation) == "redo")
        {
            EXPECT_EQ (s.session.getHistorySize(), sizeBefore);
            EXPECT_EQ (s.session.getHistoryIndex(), indexBefore + (juce::String (c.operation) == "undo" ? -1 : 1));
        }
        else
        {
            EXPECT_EQ (s.session.getHistorySize(), sizeBefore + c.snapshotsAdded);
            EXPECT_EQ (s.session.getHistoryIndex(), s.session.getHistorySize() - 1);
        }
    }
}

TEST (SessionHistory, UndoAndRedoOfAManualAssignment)
{
    ImportedSession s;
    // The track is copied rather than referenced, so its automatic state survives the changes made
    // in place below.
    const auto before = s.track ("Kick.wav");
    ASSERT_EQ (before.source, AssignmentSource::automatic);

    s.session.assignTracks ({ s.id ("Kick.wav") }, s.stem ("Piano"), false);
    ASSERT_TRUE (s.session.canUndo());
    EXPECT_FALSE (s.session.canRedo());

    s.session.undo();
    const auto& undone = s.track ("Kick.wav");
    EXPECT_EQ (undone.stemId, before.stemId);
    EXPECT_EQ (undone.source, AssignmentSource::automatic);
    // Undo restores the whole automatic result (confidence, reason and matched keywords), not just
    // the stem.
    EXPECT_EQ (undone.confidence, before.confidence);
    EXPECT_EQ (undone.reason, before.reason);
    EXPECT_EQ (undone.matchedKeywords, before.matchedKeywords);
    EXPECT_TRUE (s.session.canRedo());

    s.session.redo();
    const auto& redone = s.track ("Kick.wav");
    EXPECT_EQ (redone.stemId, s.stem ("Piano"));
    EXPECT_EQ (redone.source, AssignmentSource::manual);
    // Redo reapplies the manual assignment with its fixed reason and with no matched keywords.
    EXPECT_EQ (redone.reason, "Assigned by the user.");
    EXPECT_TRUE (redone.matchedKeywords.isEmpty());
    EXPECT_FALSE (s.session.canRedo());
}

TEST (SessionHistory, ANewChangeAfterUndoDropsTheRedoTail)
{
    ImportedSession s;
    // The two assignments add two snapshots, and the two undos below return to the import's
    // snapshot.
    s.session.assignTracks ({ s.id ("Kick.wav") }, s.stem ("Piano"), false);
    s.session.assignTracks ({ s.id ("Kick.wav") }, s.stem ("Strings"), false);
    const auto size = s.session.getHistorySize();

    s.session.undo();
    s.session.undo();
    ASSERT_TRUE (s.session.canRedo());

    // A change made while redo is possible drops both redo entries and appends one: size minus 2
    // plus 1 gives size - 1.
    s.session.setLocked ({ s.id ("Violin.wav") }, true);
    EXPECT_FALSE (s.session.canRedo());
    EXPECT_EQ (s.session.getHistorySize(), size - 1);

    RecordingListener listener (s.session);
    // With the tail gone, redo does nothing and fires no callback.
    s.session.redo();
    EXPECT_EQ (listener.take(), "");
}

TEST (SessionHistory, HoldsAtMostTwoHundredSnapshots)
{
    ImportedSession s;
    const auto kick = s.id ("Kick.wav");

    // The 250 assignments alternate Piano on even i and Strings on odd i. Together with the
    // import's snapshot they make 251 snapshots, of which only the newest 200 are kept.
    for (int i = 0; i < 250; ++i)
        s.session.assignTracks ({ kick }, i % 2 == 0 ? s.stem ("Piano") : s.stem ("Strings"), false);

    EXPECT_EQ (s.session.getHistorySize(), Session::maximumHistoryEntries);
    EXPECT_EQ (s.session.getHistoryIndex(), Session::maximumHistoryEntries - 1);

    int undos = 0;

    while (s.session.canUndo())
    {
        s.session.undo();
        ++undos;
    }

    // The 200 kept snapshots allow 199 undos. Dropping 251 - 200 = 51 snapshots removes the
    // import's snapshot and those after i = 0 to 49, so the oldest kept follows i = 50, which is
    // even.
    EXPECT_EQ (undos, 199);

    // The oldest kept snapshot follows the 51st assignment, to Piano.
    EXPECT_EQ (s.track ("Kick.wav").stemId, s.stem ("Piano"));
}

TEST (SessionHistory, OnlyAssignmentsAndCueNamesAreRestored)
{
    ImportedSession s;

    // Each of the three cue edits adds one snapshot.
    s.session.renameGroup (s.cue, "Chase");
    s.session.setGroupIncluded (s.cue, false);
    s.session.setGroupTrim (s.cue, 1.5);
    const auto sizeAfterEdits = s.session.getHistorySize();

    // Undoing the trim and the inclusion uses up their steps but changes neither.
    s.session.undo();
    s.session.undo();
    EXPECT_FALSE (s.session.findGroup (s.cue)->included);
    EXPECT_EQ (s.session.findGroup (s.cue)->trimStartSeconds, 1.5);
    EXPECT_EQ (s.session.findGroup (s.cue)->name, "Chase");
    // The edits leave the index at sizeAfterEdits - 1, and the two undos take it to sizeAfterEdits
    // - 3.
    EXPECT_EQ (s.session.getHistoryIndex(), sizeAfterEdits - 3);

    // The third undo reaches the snapshot taken before the rename, so the cue's original folder
    // name returns.
    s.session.undo();
    EXPECT_EQ (s.session.findGroup (s.cue)->name, "1M01");

    s.session.redo();
    EXPECT_EQ (s.session.findGroup (s.cue)->name, "Chase");
}

TEST (SessionHistory, UndoBringsNoRemovedTrackBack)
{
    ImportedSession s;
    const auto kick = s.id ("Kick.wav");
    // The assignment and the removal each add a snapshot; the two undos below pass over both, yet
    // the removal is not reverted.
    s.session.assignTracks ({ kick }, s.stem ("Piano"), false);
    s.session.removeTracks ({ kick });

    s.session.undo();
    s.session.undo();
    EXPECT_EQ (s.session.findTrack (kick), nullptr);
    // Only Violin and Room Tone remain.
    EXPECT_EQ (s.session.getTracks().size(), 2u);

    // Clearing and then undoing leaves both the track list and the cue list empty.
    s.session.clearTracks();
    s.session.undo();
    EXPECT_TRUE (s.session.getTracks().empty());
    EXPECT_TRUE (s.session.getGroups().empty());
}

TEST (SessionHistory, UndoAfterAKeywordRuleUndoesThePreviousAssignment)
{
    ImportedSession s;
    // Room Tone matches no keyword, so this manual assignment is the only thing that has placed
    // it.
    s.session.assignTracks ({ s.id ("Room Tone.wav") }, s.stem ("Drums"), false);

    juce::String error;
    ASSERT_TRUE (s.session.addKeywordRule (s.stem ("Piano"), "room", error));

    // Adding a rule fires only "preset" and adds no snapshot, so this undo reverts the earlier
    // manual assignment, while the rule stays in the preset.
    s.session.undo();
    EXPECT_TRUE (s.track ("Room Tone.wav").stemId.isEmpty());
    EXPECT_EQ (s.session.getPreset().schema.findById (s.stem ("Piano"))->rules.back().pattern, "room");
}

TEST (SessionHistory, UndoNeverBringsBackAStemTheSchemaNoLongerHas)
{
    ImportedSession s;
    const auto drums = s.stem ("Drums");
    s.session.assignTracks ({ s.id ("Room Tone.wav") }, drums, true);

    auto preset = s.session.getPreset();
    ASSERT_TRUE (preset.schema.remove (drums));
    // With every stem gone, no track can be assigned again by a rule, so any stem id a snapshot
    // brings back is one the schema lacks.
    preset.schema.stems.clear();  // no rule left to assign anything again
    s.session.updatePresetInPlace (preset);

    const auto size = s.session.getHistorySize();
    RecordingListener listener (s.session);

    // Undo walks back through every snapshot, including ones that name Drums.
    while (s.session.canUndo())
        s.session.undo();

    for (auto& track : s.session.getTracks())
    {
        SCOPED_TRACE (track.file.getFileName());
        EXPECT_TRUE (track.stemId.isEmpty());
        EXPECT_EQ (track.source, AssignmentSource::none);
        EXPECT_EQ (track.confidence, AssignmentConfidence::unassigned);
    }

    // The import's snapshot had Kick on Drums.
    EXPECT_EQ (s.track ("Kick.wav").reason, "The stem this track was assigned to no longer exists in the schema.");

    // Undo adds no snapshots. Listeners hear track and assignment changes, but never "preset",
    // because the preset is not restored.
    EXPECT_EQ (s.session.getHistorySize(), size);
    EXPECT_TRUE (listener.calls.size() > 0);
    EXPECT_FALSE (listener.calls.contains ("preset"));
}

TEST (SessionHistory, ListenersHearOnlyWhatTheyOverrideAndNothingOnceRemoved)
{
    // Only the preset callback is overridden; the test relies on the session calling the others
    // without this struct defining them.
    struct PresetOnly : Session::Listener
    {
        void sessionPresetChanged() override { ++presetCalls; }
        int presetCalls = 0;
    };

    ImportedSession s;
    PresetOnly presetOnly;
    s.session.addListener (&presetOnly);

    s.session.assignTracks ({ s.id ("Kick.wav") }, s.stem ("Piano"), false);
    s.session.undo();
    s.session.setGroupIncluded (s.cue, false);
    // An assignment, its undo and a cue edit fire no preset callback.
    EXPECT_EQ (presetOnly.presetCalls, 0);

    s.session.setPreset (drumsStringsPiano());
    EXPECT_EQ (presetOnly.presetCalls, 1);

    s.session.removeListener (&presetOnly);
    // After removal, another preset change no longer reaches the listener.
    s.session.setPreset (drumsStringsPiano());
    EXPECT_EQ (presetOnly.presetCalls, 1);
}

TEST (SessionHistory, ListenerSeesTheFinishedStateAndTheNewSnapshot)
{
    struct Checker : Session::Listener
    {
        explicit Checker (const Session& watched) : session (watched) {}

        // Reads the session inside the callback to check that it fires only after the new stem and
        // the new snapshot are both in place.
        void sessionAssignmentsChanged() override
        {
            ++calls;
            stemSeen = session.getTracks().front().stemId;
            indexSeen = session.getHistoryIndex();
        }

        const Session& session;
        int calls = 0;
        juce::String stemSeen;
        int indexSeen = -1;
    };

    ImportedSession s;
    Checker checker (s.session);
    s.session.addListener (&checker);

    const auto piano = s.stem ("Piano");
    s.session.assignTracks ({ s.session.getTracks().front().id }, piano, false);

    EXPECT_EQ (checker.calls, 1);
    EXPECT_EQ (checker.stemSeen, piano);
    EXPECT_EQ (checker.indexSeen, s.session.getHistorySize() - 1);
    // Removed while the checker still exists, because the checker is destroyed before the session.
    s.session.removeListener (&checker);
}
