/*
 * Checks that adopting a saved copy of the current preset, whose stems carry new ids, moves every
 * track's lock, manual choice and automatic match, and a cue's submix exception, onto those new
 * ids. It also checks that the copy's name, id and kind become the session's. The fixture imports
 * four files from one cue folder under a Drums, Strings and Piano preset. Each test makes its
 * edits, builds the copy with duplicatedAs, calls adoptSavedCopy and then reads the tracks back by
 * file name. Stems removed from the copy, and rules cleared in it, are treated like an ordinary
 * edit of the preset.
 */
#include "SessionFixtures.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using namespace brenlow::test;

namespace
{

// One cue with a kick, a violin, a piano and a file no rule finds, on
// Drums, Strings and Piano.
class SessionSavedCopy : public ::testing::Test
{
protected:
    // The preset is set before the import, so the import assigns tracks with its rules; the cue id
    // is derived from the folder path, and ASSERT_NE ends the test early if no group was made for
    // it.
    void SetUp() override
    {
        for (auto* name : { "Kick.wav", "Violin.wav", "Piano.wav", "Noise.wav" })
            writeWav (temp.child (juce::String ("Drop/1M01/") + name));

        session.setPreset (drumsStringsPiano());
        session.importPaths ({ temp.child ("Drop") }, true);
        cue = TrackGroup::makeIdFor (temp.child ("Drop/1M01"));
        ASSERT_NE (session.findGroup (cue), nullptr);
    }

    // Each call looks the track up again, so every assertion reads the state after the latest
    // change.
    const TrackItem& track (const char* fileName) const { return trackNamed (session, fileName); }

    TempFolder temp;
    Session session;
    juce::String cue;
};

} // namespace

TEST_F (SessionSavedCopy, EveryChoiceFollowsItsStemToTheNewIds)
{
    // Adds a submix through updatePresetInPlace; mix is the id of the only submix, used below for
    // the cue's exception.
    auto withMix = session.getPreset();
    withMix.schema.addSubmix ("Instrumental");
    session.updatePresetInPlace (withMix);
    const auto mix = session.getPreset().schema.submixes.front();

    const auto drums = stemIdNamed (session, "Drums");
    const auto piano = stemIdNamed (session, "Piano");
    // Three kinds of choice are made before the copy: a lock on the kick, a manual move of the
    // violin to Piano, and an exception leaving Drums out of the cue's submix.
    session.setLocked ({ track ("Kick.wav").id }, true);
    session.assignTracks ({ track ("Violin.wav").id }, piano, false);
    session.setSubmixStemForGroup (cue, mix, drums, false);

    const auto saved = session.getPreset().duplicatedAs ("Saved", PresetKind::publisher);
    // Guards the test: if the copy kept the old ids, the checks below would pass without any
    // remapping.
    ASSERT_NE (saved.schema.stems[0].id, drums);

    RecordingListener listener (session);
    const auto historyBefore = session.getHistorySize();
    // The listener records the notifications sent by the adoption; the history size is taken
    // first, so the next checks can show that no undo step was added.
    session.adoptSavedCopy (saved);

    // The rules did not change, so nothing was assigned again.
    EXPECT_EQ (listener.take(), "preset assignments");
    EXPECT_EQ (session.getHistorySize(), historyBefore);
    EXPECT_EQ (session.getPreset().id, saved.id);
    EXPECT_EQ (session.getPreset().name, "Saved");

    const auto& newStems = saved.schema.stems;
    EXPECT_EQ (track ("Kick.wav").stemId, newStems[0].id);
    EXPECT_EQ (track ("Kick.wav").source, AssignmentSource::locked);
    // Stems keep their order in the copy (Drums, Strings, Piano), so the violin's manual choice of
    // Piano maps to newStems[2].
    EXPECT_EQ (track ("Violin.wav").stemId, newStems[2].id);
    EXPECT_EQ (track ("Violin.wav").source, AssignmentSource::manual);
    EXPECT_EQ (track ("Violin.wav").reason, "Assigned by the user.");
    EXPECT_EQ (track ("Piano.wav").stemId, newStems[2].id);
    EXPECT_EQ (track ("Piano.wav").source, AssignmentSource::automatic);
    // No rule matches Noise.wav, so it stays unassigned, with an empty stem id.
    EXPECT_EQ (track ("Noise.wav").stemId, "");

    // Every match score must name a stem of the copy; the stem name is printed if one does not.
    for (auto& score : track ("Piano.wav").scores)
        EXPECT_NE (saved.schema.findById (score.stemId), nullptr) << score.stemName;

    // The cue's exception still leaves out the drums, now by their new id.
    EXPECT_EQ (session.findGroup (cue)->stemsForSubmix (session.getPreset().schema.submixes.front()),
               (juce::StringArray { newStems[1].id, newStems[2].id }));

    // Undo and redo walk the same choices on the new stems.
    session.undo();
    // The two undos reverse the exception and then the manual move, so the violin goes back to its
    // rule match on Strings, now newStems[1]; the lock came earlier and remains.
    session.undo();
    EXPECT_EQ (track ("Violin.wav").stemId, newStems[1].id);
    EXPECT_EQ (track ("Kick.wav").source, AssignmentSource::locked);
    session.redo();
    EXPECT_EQ (track ("Violin.wav").stemId, newStems[2].id);
    EXPECT_EQ (track ("Violin.wav").source, AssignmentSource::manual);
}

TEST_F (SessionSavedCopy, StemsBeyondTheCopyAndChangedRulesAreHandledAsAnyEdit)
{
    const auto piano = stemIdNamed (session, "Piano");
    // Noise.wav is placed on Piano by hand, so that removing Piano from the copy leaves this
    // choice without a target.
    session.assignTracks ({ track ("Noise.wav").id }, piano, true);

    // The copy lost its last stem and the strings no longer find a violin.
    auto saved = session.getPreset().duplicatedAs ("Shorter", PresetKind::project);
    // Piano is removed as the third stem, and the rules of Strings are cleared, so the violin no
    // longer matches any stem.
    saved.schema.remove (saved.schema.stems[2].id);
    saved.schema.stems[1].rules.clear();

    session.adoptSavedCopy (saved);

    EXPECT_EQ (track ("Kick.wav").stemId, saved.schema.stems[0].id);
    EXPECT_EQ (track ("Violin.wav").stemId, "");
    EXPECT_EQ (track ("Piano.wav").stemId, "");
    EXPECT_EQ (track ("Noise.wav").stemId, "");
    // The manual choice pointed at the removed stem, so the track ends with source none rather
    // than manual.
    EXPECT_EQ (track ("Noise.wav").source, AssignmentSource::none);
    EXPECT_EQ (session.getPreset().kind, PresetKind::project);
}
