/*
 * Tests saving a Session into a project document and opening it again through project::toJson,
 * project::fromJson and project::applyTo. Each test copies WAV files into a TempFolder as an
 * Album, imports them with a three-stem preset, edits the session, and then either round-trips the
 * JSON or changes it by hand before reading it back. fromJson returns ok, validation errors and
 * warnings, missing folders and a document; applyTo loads that document into a session and adds
 * the files it cannot find to a list. Helpers turn tracks and cues into strings, so two sessions
 * can be compared as text.
 */
#include "core/project/ProjectFile.h"

#include "core/preset/PresetSerializer.h"

#include "support/JsonMutation.h"
#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace brenlow;

namespace
{

// A real 16-bit stereo WAV of a tenth of a second.
void writeWav (const juce::File& file)
{
    // The ASSERTs here return only from this helper, so the calling test continues after a failed
    // copy.
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (juce::File (CORVANE_TEST_FIXTURES).getChildFile ("tone.wav").copyFileTo (file));
}

// Each rule sets only a pattern; the mode and priority keep KeywordRule's defaults.
StemDefinition stem (const juce::String& name, std::initializer_list<const char*> keywords)
{
    StemDefinition s;
    s.id = StemSchema::makeId();
    s.displayName = name;

    for (auto* keyword : keywords)
    {
        KeywordRule rule;
        rule.pattern = keyword;
        s.rules.push_back (rule);
    }

    return s;
}

Preset albumPreset()
{
    // Starts from the built-in default, gives the preset a new id and clears isBuiltIn, then
    // replaces the stems with Drums, Strings and Pads. Drums is switched off in the one submix,
    // "No Drums".
    auto preset = Preset::makeBuiltInDefault();
    preset.id = Preset::makeId();
    preset.name = "Album";
    preset.isBuiltIn = false;
    preset.schema.stems = { stem ("Drums", { "kick", "snare" }), stem ("Strings", { "violin", "cello" }),
                            stem ("Pads", { "pad" }) };
    preset.schema.renumber();
    preset.schema.addSubmix ("No Drums");
    preset.schema.setSubmixMembership (preset.schema.submixes[0].id, preset.schema.stems[0].id, false);
    return preset;
}

// Two cues of the same name under one parent: Album/Disc1/Cue1 and Album/Disc2/Cue1.
struct Album
{
    // Members are initialised in declaration order, so folder must come first: root, disc1 and
    // disc2 are all built from it.
    test::TempFolder folder;
    juce::File root = folder.child ("Album");
    juce::File disc1 = root.getChildFile ("Disc1/Cue1");
    juce::File disc2 = root.getChildFile ("Disc2/Cue1");

    Album()
    {
        // Five files in all, named after the stem keywords, with three in Disc1 and two in Disc2.
        for (auto* name : { "kick.wav", "violin.wav", "warm pad.wav" })
            writeWav (disc1.getChildFile (name));

        for (auto* name : { "snare.wav", "cello.wav" })
            writeWav (disc2.getChildFile (name));
    }

    void importInto (Session& session) const
    {
        session.setPreset (albumPreset());
        // Only the root folder is imported, yet the session ends up with one cue for each Cue1
        // folder below it, as the first test checks.
        session.importPaths ({ root }, true);
    }
};

juce::String stemIdNamed (const Session& session, const juce::String& name)
{
    for (const auto& s : session.getPreset().schema.stems)
        if (s.displayName == name)
            return s.id;

    // An empty id means no stem has that display name.
    return {};
}

const TrackItem* trackNamed (const Session& session, const juce::String& fileName)
{
    for (const auto& track : session.getTracks())
        if (track.file.getFileName() == fileName)
            return &track;

    return nullptr;
}

// "file: stem (source)" per track, sorted, to compare two sessions.
juce::StringArray assignmentsOf (const Session& session)
{
    juce::StringArray lines;

    for (const auto& track : session.getTracks())
    {
        // A track whose stem id is not in the schema prints "-". Sorting, case-sensitive since
        // ignoreCase is false, makes the lines independent of track order.
        const auto* stemDefinition = session.getPreset().schema.findById (track.stemId);
        lines.add (track.file.getFileName() + ": " + (stemDefinition != nullptr ? stemDefinition->displayName : "-")
                   + " (" + toString (track.source) + ")");
    }

    lines.sort (false);
    return lines;
}

// "name|included|trim|relative path|overrides" per cue, in cue order.
juce::StringArray cuesOf (const Session& session)
{
    juce::StringArray lines;

    for (const auto& cue : session.getGroups())
    {
        juce::String overrides;

        for (const auto& [mixId, stems] : cue.submixOverrides)
            overrides << mixId << "=" << stems.joinIntoString (",") << ";";

        lines.add (cue.name + "|" + (cue.included ? "in" : "out") + "|" + juce::String (cue.trimStartSeconds) + "|"
                   + cue.relativePath + "|" + overrides);
    }

    return lines;
}

// The cue of a folder.
TrackGroup cueOf (const Session& session, const juce::File& folder)
{
    // Cues are matched by folder because an opened session gives its cues ids of its own.
    // ADD_FAILURE lets the test go on with a default-constructed cue.
    for (const auto& cue : session.getGroups())
        if (cue.folder == folder)
            return cue;

    ADD_FAILURE() << "no cue for " << folder.getFullPathName();
    return {};
}

juce::String withDocument (const juce::String& json, const std::function<void (juce::var&)>& edit)
{
    // A parse failure goes unreported here: JSON::parse returns a void var, and edit receives that
    // var.
    auto document = juce::JSON::parse (json);
    edit (document);
    return juce::JSON::toString (document);
}

void setProperty (juce::var& object, const char* key, const juce::var& value)
{
    // When the var is not an object, the ASSERT fails and returns from this helper without setting
    // anything.
    ASSERT_NE (object.getDynamicObject(), nullptr);
    object.getDynamicObject()->setProperty (key, value);
}

juce::var listOf (int count, const juce::var& entry)
{
    juce::Array<juce::var> list;

    // Each entry is a copy of the same var, so when entry is an object every entry shares that one
    // object.
    for (int i = 0; i < count; ++i)
        list.add (entry);

    return list;
}

} // namespace

TEST (ProjectFile, SavingAndOpeningGivesBackTheSameSession)
{
    Album album;
    Session saved;
    album.importInto (saved);
    ASSERT_EQ (saved.getTracks().size(), 5u);

    ASSERT_EQ (saved.getGroups().size(), 2u);
    const auto groups = std::vector<TrackGroup> { cueOf (saved, album.disc1), cueOf (saved, album.disc2) };
    EXPECT_EQ (groups[0].relativePath, "Disc1/Cue1");
    EXPECT_EQ (groups[1].relativePath, "Disc2/Cue1");

    const auto drums = stemIdNamed (saved, "Drums");
    const auto strings = stemIdNamed (saved, "Strings");
    const auto& mix = saved.getPreset().schema.submixes[0];

    // One edit of each kind the project keeps: Disc1 is renamed and trimmed, Disc2 is left out and
    // has Strings taken out of the mix, one track gets a manual assignment, and one gets a locked
    // assignment through the final true.
    saved.renameGroup (groups[0].id, "Opening");
    saved.setGroupTrim (groups[0].id, 0.5);
    saved.setGroupIncluded (groups[1].id, false);
    saved.setSubmixStemForGroup (groups[1].id, mix, strings, false);
    saved.assignTracks ({ trackNamed (saved, "warm pad.wav")->id }, strings, false);
    saved.assignTracks ({ trackNamed (saved, "kick.wav")->id }, drums, true);

    const auto outputFolder = album.folder.child ("Deliveries");
    // The third argument is saved as recurseSubfolders, which the read document reports as true.
    const auto json = project::toJson (saved, outputFolder, true);

    const auto read = project::fromJson (json);
    ASSERT_TRUE (read.ok) << read.validation.toString();
    EXPECT_TRUE (read.validation.warnings.isEmpty()) << read.validation.toString();
    EXPECT_TRUE (read.missingFolders.isEmpty());
    EXPECT_EQ (read.document.outputFolder, outputFolder);
    EXPECT_TRUE (read.document.recurseSubfolders);
    // Two folders, not the single root that was imported; the order test shows that the entries
    // are the cue folders.
    EXPECT_EQ (read.document.importedFolders.size(), 2);

    Session opened;
    juce::StringArray missingFiles;
    project::applyTo (opened, read.document, missingFiles);

    EXPECT_TRUE (missingFiles.isEmpty()) << missingFiles.joinIntoString (", ");
    EXPECT_TRUE (opened.getPreset() == saved.getPreset());
    EXPECT_TRUE (opened.getPreset().schema.submixes == saved.getPreset().schema.submixes);
    EXPECT_EQ (cuesOf (opened), cuesOf (saved));
    EXPECT_EQ (assignmentsOf (opened), assignmentsOf (saved));
    // Sources are kept: the locked kick reads back as locked and the reassigned pad as manual.
    EXPECT_EQ (trackNamed (opened, "kick.wav")->source, AssignmentSource::locked);
    EXPECT_EQ (trackNamed (opened, "warm pad.wav")->source, AssignmentSource::manual);
}

// The session's state as the document holds it is the same for a session
// and the one opened from its file, and every edit a project keeps changes
// it; the preset does not take part.
TEST (ProjectFile, TheSessionStateTellsEveryEditThatTheFileWouldKeep)
{
    Album album;
    Session saved;
    album.importInto (saved);
    const auto outputFolder = album.folder.child ("Deliveries");

    const auto read = project::fromJson (project::toJson (saved, outputFolder, true));
    ASSERT_TRUE (read.ok) << read.validation.toString();
    Session opened;
    juce::StringArray missingFiles;
    project::applyTo (opened, read.document, missingFiles);
    // sessionStateText is what the edits below are compared against; it must be the same for the
    // saved and the opened session.
    const auto state = project::sessionStateText (saved, outputFolder);
    EXPECT_EQ (project::sessionStateText (opened, outputFolder), state);

    // The opened copies have ids of their own; their cue and track are found
    // by folder and name.
    const auto cue = [&album] (Session& s) { return cueOf (s, album.disc1).id; };
    const auto kick = [] (Session& s) { return trackNamed (s, "kick.wav")->id; };
    struct Edit
    {
        const char* what;
        std::function<void (Session&, juce::File&)> apply;
        // Whether this edit is expected to change sessionStateText.
        bool changesState;
    };
    // Each edit is applied to a new session opened from the same document. The output folder is
    // passed by reference so one case can change it without touching the session. Only the preset
    // edit must leave the state text as it was.
    const Edit edits[] = {
        { "an assignment", [&] (Session& s, juce::File&) { s.assignTracks ({ kick (s) }, stemIdNamed (s, "Strings"), false); }, true },
        { "a lock", [&] (Session& s, juce::File&) { s.setLocked ({ kick (s) }, true); }, true },
        { "a cue's name", [&] (Session& s, juce::File&) { s.renameGroup (cue (s), "Opening"); }, true },
        { "a cue's trim", [&] (Session& s, juce::File&) { s.setGroupTrim (cue (s), 0.5); }, true },
        { "a cue left out", [&] (Session& s, juce::File&) { s.setGroupIncluded (cue (s), false); }, true },
        { "the tracks cleared", [] (Session& s, juce::File&) { s.clearTracks(); }, true },
        { "the output folder", [&] (Session&, juce::File& folder) { folder = album.folder.child ("Elsewhere"); }, true },
        { "the preset", [] (Session& s, juce::File&) {
              auto preset = s.getPreset();
              preset.exportSettings.headroom.targetDb = -6.0;
              preset.name = "Album edits";
              s.updatePresetInPlace (preset);
          },
          false },
    };

    for (const auto& edit : edits)
    {
        SCOPED_TRACE (edit.what);
        Session edited;
        // missingFiles keeps growing across iterations; its contents are not checked here.
        project::applyTo (edited, read.document, missingFiles);
        auto folder = outputFolder;
        edit.apply (edited, folder);
        EXPECT_EQ (project::sessionStateText (edited, folder) != state, edit.changesState);
    }
}

TEST (ProjectFile, TheDocumentHoldsTheSessionInTheOrderWritten)
{
    Album album;
    Session session;
    album.importInto (session);
    session.setSubmixStemForGroup (cueOf (session, album.disc1).id, session.getPreset().schema.submixes[0],
                                   stemIdNamed (session, "Pads"), false);

    // Saved with an empty output folder and with recurse turned off.
    const auto document = juce::JSON::parse (project::toJson (session, {}, false));
    juce::StringArray keys;

    for (const auto& property : document.getDynamicObject()->getProperties())
        keys.add (property.name.toString());

    // The order of the keys in the written document is part of the contract, so toJson must add
    // its properties in exactly this order.
    EXPECT_EQ (keys, juce::StringArray ({ "format", "schemaVersion", "savedUtc", "outputFolder", "recurseSubfolders",
                                          "preset", "importedFolders", "cues", "tracks" }));
    EXPECT_EQ (document["format"].toString(), "corvane.project");
    EXPECT_EQ ((int) document["schemaVersion"], 1);
    EXPECT_EQ (document["outputFolder"].toString(), "");
    EXPECT_EQ ((int) document["preset"]["brenlow"]["schemaVersion"], 3);
    // The test accepts the two cues in either order, so the Disc1 entry is found by its folder.
    const auto firstIsDisc1 = document["cues"][0]["folder"].toString() == album.disc1.getFullPathName();
    const auto cue = document["cues"][firstIsDisc1 ? 0 : 1];
    EXPECT_EQ (document["importedFolders"][firstIsDisc1 ? 0 : 1].toString(), album.disc1.getFullPathName());
    EXPECT_EQ (cue["relativePath"].toString(), "Disc1/Cue1");
    // Drums was already out of the mix and Pads is taken out here, so Disc1's override, keyed by
    // mix id, names only the Strings stem.
    EXPECT_EQ (cue["submixOverrides"][juce::Identifier (session.getPreset().schema.submixes[0].id)].toString(),
               stemIdNamed (session, "Strings"));
    // A cue without overrides leaves out the key entirely.
    EXPECT_FALSE (document["cues"][firstIsDisc1 ? 1 : 0].hasProperty ("submixOverrides"));

    const auto track = document["tracks"][0];
    EXPECT_EQ (track["source"].toString(), "automatic");
    EXPECT_FALSE ((bool) track["locked"]);
}

TEST (ProjectFile, OnlyTheUsersOwnChoicesAreTakenFromTheFile)
{
    Album album;
    Session saved;
    album.importInto (saved);

    // Saved as automatic to Pads, saved as locked to Pads.
    const auto json = withDocument (project::toJson (saved, {}, true), [&] (juce::var& d)
    {
        for (auto& track : *d["tracks"].getArray())
        {
            const auto name = juce::File (track["path"].toString()).getFileName();

            if (name == "violin.wav" || name == "snare.wav")
            {
                setProperty (track, "stemId", stemIdNamed (saved, "Pads"));
                setProperty (track, "source", name == "violin.wav" ? "automatic" : "locked");
                setProperty (track, "locked", name == "snare.wav");
            }
        }
    });

    const auto read = project::fromJson (json);
    ASSERT_TRUE (read.ok) << read.validation.toString();
    Session opened;
    juce::StringArray missing;
    project::applyTo (opened, read.document, missing);

    const auto* violin = trackNamed (opened, "violin.wav");
    // The automatic assignment in the file is not kept: opening assigns violin by keyword to
    // Strings again. The locked snare keeps Pads and its locked source.
    EXPECT_EQ (violin->stemId, stemIdNamed (opened, "Strings"));
    EXPECT_EQ (violin->source, AssignmentSource::automatic);

    const auto* snare = trackNamed (opened, "snare.wav");
    EXPECT_EQ (snare->stemId, stemIdNamed (opened, "Pads"));
    EXPECT_EQ (snare->source, AssignmentSource::locked);
}

// Opening records a snapshot per cue setting and per stem of corrections;
// none of them may be undone one by one. The opened project is where undo
// starts, also in a session that had a history of its own.
TEST (ProjectFile, AnOpenedProjectIsWhereUndoStarts)
{
    Album album;
    Session saved;
    album.importInto (saved);
    const auto groups = saved.getGroups();
    ASSERT_EQ (groups.size(), 2u);
    saved.renameGroup (groups[0].id, "Opening");
    saved.assignTracks ({ trackNamed (saved, "warm pad.wav")->id }, stemIdNamed (saved, "Strings"), false);
    saved.assignTracks ({ trackNamed (saved, "kick.wav")->id }, stemIdNamed (saved, "Pads"), true);
    saved.assignTracks ({ trackNamed (saved, "cello.wav")->id }, stemIdNamed (saved, "Drums"), false);
    const auto read = project::fromJson (project::toJson (saved, {}, true));
    ASSERT_TRUE (read.ok) << read.validation.toString();

    struct CountingListener : Session::Listener
    {
        void sessionTracksChanged() override { ++calls; }
        void sessionAssignmentsChanged() override { ++calls; }
        void sessionPresetChanged() override { ++calls; }
        int calls = 0;
    };

    // The session that opens it has undoable steps of its own.
    Session opened;
    album.importInto (opened);
    opened.assignTracks ({ trackNamed (opened, "violin.wav")->id }, stemIdNamed (opened, "Pads"), false);
    ASSERT_TRUE (opened.canUndo());

    juce::StringArray missing;
    // applyTo replaces both the session's contents and its undo history, including the violin step
    // taken before opening.
    project::applyTo (opened, read.document, missing);
    ASSERT_TRUE (missing.isEmpty());
    const auto asOpened = assignmentsOf (opened);
    ASSERT_EQ (asOpened, assignmentsOf (saved));
    ASSERT_EQ (cuesOf (opened), cuesOf (saved));
    EXPECT_FALSE (opened.canUndo());
    EXPECT_FALSE (opened.canRedo());
    // The history holds a single entry, the opened state, so there is nothing to undo or redo.
    EXPECT_EQ (opened.getHistorySize(), 1);

    CountingListener listener;
    opened.addListener (&listener);
    // At the start of the history, undo and redo change nothing and notify no listener.
    opened.undo();
    opened.redo();
    EXPECT_EQ (listener.calls, 0);
    EXPECT_EQ (assignmentsOf (opened), asOpened);
    EXPECT_EQ (cuesOf (opened), cuesOf (saved));

    // A correction after opening is undone back to the opened state, and no
    // further.
    opened.assignTracks ({ trackNamed (opened, "warm pad.wav")->id }, stemIdNamed (opened, "Drums"), false);
    ASSERT_NE (assignmentsOf (opened), asOpened);
    opened.undo();
    EXPECT_EQ (assignmentsOf (opened), asOpened);
    EXPECT_FALSE (opened.canUndo());
    // A second undo at the start of the history changes nothing.
    opened.undo();
    EXPECT_EQ (assignmentsOf (opened), asOpened);
    EXPECT_EQ (cuesOf (opened), cuesOf (saved));
    // The undone correction can still be redone.
    EXPECT_TRUE (opened.canRedo());
    opened.removeListener (&listener);
}

TEST (ProjectFile, WhatIsGoneIsReportedAndTheRestOpens)
{
    Album album;
    Session saved;
    album.importInto (saved);
    const auto json = withDocument (project::toJson (saved, {}, true), [] (juce::var& d)
    {
        // A relative path and an empty string are added to importedFolders. With disc2 deleted,
        // all three are reported missing in document order, and only disc1 stays in the document.
        d["importedFolders"].getArray()->add ("relative/folder");
        d["importedFolders"].getArray()->add ("");
    });

    ASSERT_TRUE (album.disc2.deleteRecursively());
    const auto read = project::fromJson (json);
    ASSERT_TRUE (read.ok) << read.validation.toString();
    EXPECT_EQ (read.missingFolders, juce::StringArray (album.disc2.getFullPathName(), "relative/folder", ""));
    EXPECT_EQ (read.document.importedFolders, juce::Array<juce::File> { album.disc1 });

    Session opened;
    // applyTo appends to missingFiles rather than clearing it, so the earlier entry stays first.
    juce::StringArray missingFiles ("earlier.wav");
    project::applyTo (opened, read.document, missingFiles);
    EXPECT_EQ (missingFiles, juce::StringArray ("earlier.wav", album.disc2.getChildFile ("snare.wav").getFullPathName(),
                                                album.disc2.getChildFile ("cello.wav").getFullPathName()));
    // Only Disc1's three tracks open.
    EXPECT_EQ (opened.getTracks().size(), 3u);
    EXPECT_EQ (cueOf (opened, album.disc1).relativePath, "Disc1/Cue1");
}

TEST (ProjectFile, CueSettingsAreReadWithTheirDefaults)
{
    Album album;
    Session saved;
    album.importInto (saved);
    const auto mixId = saved.getPreset().schema.submixes[0].id;

    const auto json = withDocument (project::toJson (saved, {}, true), [&] (juce::var& d)
    {
        for (auto& cue : *d["cues"].getArray())
        {
            if (cue["folder"].toString() == album.disc1.getFullPathName())
            {
                // Disc1 gets a negative trim, an empty override and no relative path. Disc2 gets a
                // relative path that climbs out of the album and an included flag given as a
                // string. A bare number is appended as a third cue.
                setProperty (cue, "trimStartSeconds", -3);
                auto* overrides = new juce::DynamicObject();
                overrides->setProperty (mixId, "");
                setProperty (cue, "submixOverrides", overrides);
                cue.getDynamicObject()->removeProperty ("relativePath");
            }
            else
            {
                setProperty (cue, "relativePath", "../../etc");
                setProperty (cue, "included", "no");
            }
        }

        d["cues"].getArray()->add (7);
    });

    const auto read = project::fromJson (json);
    ASSERT_TRUE (read.ok) << read.validation.toString();
    ASSERT_EQ (read.document.cues.size(), 3u);

    // Each bad or missing setting falls back to its default: no relative path, included, and a
    // trim of 0 (the -3 is not kept).
    for (const auto& record : read.document.cues)
    {
        EXPECT_FALSE (record.hasRelativePath);
        EXPECT_TRUE (record.included);
        EXPECT_EQ (record.trimStartSeconds, 0.0);
    }

    // The bare number still becomes a cue record, with an empty folder.
    EXPECT_EQ (read.document.cues[2].folder, "");

    Session opened;
    juce::StringArray missing;
    project::applyTo (opened, read.document, missing);
    const auto disc1 = cueOf (opened, album.disc1);

    // An empty exception list takes every stem out of that mix for the cue.
    ASSERT_EQ (disc1.submixOverrides.count (mixId), 1u);
    EXPECT_TRUE (disc1.submixOverrides.at (mixId).isEmpty());

    // Without a saved relative path, or with one that climbs out, the
    // import's own stays: the cue folder was imported on its own.
    EXPECT_EQ (disc1.relativePath, "Cue1");
    EXPECT_EQ (cueOf (opened, album.disc2).relativePath, "Cue1");
}

TEST (ProjectFile, FilesThatAreNotProjectsAreRefusedWithOneSentence)
{
    Album album;
    Session saved;
    album.importInto (saved);
    const auto json = project::toJson (saved, {}, true);

    struct Case { const char* what; juce::String text; juce::String error; };
    const auto edited = [&json] (const std::function<void (juce::var&)>& edit) { return withDocument (json, edit); };

    // Each case must fail with exactly one sentence. A fractional version below 1 counts as no
    // version at all, and any version above 1, even 1e300, asks for an update. 2049 entries of
    // tracks, cues or folders are refused even though the entries are identical copies.
    const Case cases[] = {
        { "not JSON", "{ \"format\": ", "That file is not a Corvane project." },
        { "an array", "[1]", "That file is not a Corvane project." },
        { "another format", edited ([] (auto& d) { setProperty (d, "format", "corvane.projects"); }),
          "That file is not a Corvane project." },
        { "no version", edited ([] (auto& d) { d.getDynamicObject()->removeProperty ("schemaVersion"); }),
          "That project file does not say which version it is." },
        { "version 0", edited ([] (auto& d) { setProperty (d, "schemaVersion", 0.9); }),
          "That project file does not say which version it is." },
        { "version 2", edited ([] (auto& d) { setProperty (d, "schemaVersion", 2); }),
          "That project was saved by a newer version of Corvane. Update to open it." },
        { "version beyond every integer", edited ([] (auto& d) { setProperty (d, "schemaVersion", 1e300); }),
          "That project was saved by a newer version of Corvane. Update to open it." },
        { "no preset", edited ([] (auto& d) { setProperty (d, "preset", "Album"); }), "That project has no preset in it." },
        { "a broken preset", edited ([] (auto& d) { d["preset"]["preset"].getDynamicObject()->removeProperty ("schema"); }),
          "The 'preset.schema' object is missing." },
        { "2049 tracks", edited ([] (auto& d) { setProperty (d, "tracks", listOf (2049, d["tracks"][0])); }),
          "That project names more tracks than Corvane will open." },
        { "2049 cues", edited ([] (auto& d) { setProperty (d, "cues", listOf (2049, 0)); }),
          "That project names more cues than Corvane will open." },
        { "2049 folders", edited ([] (auto& d) { setProperty (d, "importedFolders", listOf (2049, "/nowhere")); }),
          "That project names more folders than Corvane will open." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = project::fromJson (c.text);
        EXPECT_FALSE (read.ok);
        // errors must equal a one-element list, so no second error may follow the first.
        EXPECT_EQ (read.validation.errors, juce::StringArray (c.error));
    }
}

TEST (ProjectFile, AnEmbeddedPresetIsReadLikeAPresetFile)
{
    Album album;
    Session saved;
    album.importInto (saved);
    const auto json = project::toJson (saved, {}, true);

    // Fails only validation: opens, the errors shown as warnings.
    const auto clash = withDocument (json, [] (juce::var& d)
    {
        // stems shares its array with d, so renaming stems[1] to Drums changes the document and
        // clashes with the first stem.
        auto stems = d["preset"]["preset"]["schema"]["stems"];
        setProperty (stems[1], "displayName", "Drums");
    });
    const auto read = project::fromJson (clash);
    EXPECT_TRUE (read.ok) << read.validation.toString();
    EXPECT_TRUE (read.validation.warnings.contains (
        "Stem schema: Drums: another stem produces the same file name token 'Drums'."))
        << read.validation.toString();

    // An older preset version is migrated.
    auto v1Preset = juce::JSON::parse (R"({ "schemaVersion": 1, "preset": { "name": "Old", "schema": { "stems": [
        { "id": "s1", "displayName": "Drums", "keywords": ["kick"] } ] }, "export": { "headroomDb": -1 } } })");
    // The version-1 preset uses "keywords" and "headroomDb", and reading turns them into
    // rules[0].pattern and headroom.targetDb.
    const auto migrated = project::fromJson (withDocument (json, [&] (juce::var& d) { setProperty (d, "preset", v1Preset); }));
    ASSERT_TRUE (migrated.ok) << migrated.validation.toString();
    EXPECT_EQ (migrated.document.preset.schema.stems[0].rules[0].pattern, "kick");
    EXPECT_EQ (migrated.document.preset.exportSettings.headroom.targetDb, -1.0);

    // Nothing in it: a warning, and it opens.
    const auto empty = project::fromJson (withDocument (json, [] (juce::var& d)
    {
        d.getDynamicObject()->removeProperty ("importedFolders");
        // tracks given as a string counts as no tracks, and with importedFolders gone the project
        // is reported as empty but still opens.
        setProperty (d, "tracks", "none");
    }));
    EXPECT_TRUE (empty.ok);
    EXPECT_EQ (empty.validation.warnings, juce::StringArray ("That project has nothing in it."));
}

TEST (ProjectFile, DamagedFilesNeverCrashAndAreRefusedWithSentences)
{
    Album album;
    Session saved;
    album.importInto (saved);
    // The override gives the document a submixOverrides object that the mutations can damage.
    saved.setSubmixStemForGroup (cueOf (saved, album.disc1).id, saved.getPreset().schema.submixes[0],
                                 stemIdNamed (saved, "Pads"), false);
    const auto original = project::toJson (saved, album.folder.child ("out"), true);

    test::JsonVocabulary vocabulary;
    // The words and keys are values and property names used in the project document.
    vocabulary.words = { "", " ", "corvane.project", "automatic", "manual", "locked", "none",
                         album.disc1.getFullPathName(), album.disc1.getChildFile ("kick.wav").getFullPathName(),
                         "relative/path", "../..", "a\nb\n\n", saved.getPreset().schema.stems[0].id };
    vocabulary.keys = { "path", "folder", "stemId", "name" };
    vocabulary.manyCopies = project::maximumEntries;

    // A fixed seed makes every run try the same 600 documents.
    juce::Random random (31337);
    int opened = 0;

    for (int i = 0; i < 600; ++i)
    {
        juce::String text;

        // Even iterations damage the raw UTF-8 bytes of the saved text; odd iterations damage the
        // parsed tree and write it back as indented JSON.
        if (i % 2 == 0)
        {
            const auto bytes = test::mutateBytes (juce::MemoryBlock (original.toRawUTF8(), original.getNumBytesAsUTF8()),
                                                  random, { "\"schemaVersion\": 2,", "\"format\": 1," });
            text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
        }
        else
        {
            auto document = juce::JSON::parse (original);
            test::mutateTree (document, random, vocabulary);
            text = juce::JSON::toString (document, true);
        }

        const auto read = project::fromJson (text);
        // ok must be true exactly when there are no errors.
        ASSERT_EQ (read.ok, read.validation.errors.isEmpty());

        for (const auto& error : read.validation.errors)
        {
            // Errors passed through from preset validation keep their prefix and are exempt from
            // the check; every other error must be a sentence ending in a full stop.
            const auto fromValidation = error.startsWith ("Stem schema: ") || error.startsWith ("Export settings: ");
            EXPECT_TRUE (fromValidation || error.endsWithChar ('.')) << error;
        }

        if (read.ok)
        {
            // Whatever was accepted can be applied.
            Session session;
            juce::StringArray missing;
            project::applyTo (session, read.document, missing);
            ++opened;
        }

        // Stops at the first failing iteration so the same failure is not reported hundreds of
        // times.
        if (HasFailure())
            break;
    }

    // At least one of the damaged documents must still open.
    EXPECT_GT (opened, 0);
}
