#include "PresetPageTestSupport.h"

#include "core/preset/PresetSerializer.h"
#include "support/JucePrinters.h"

#include <functional>

namespace brenlow::ui::test
{
namespace
{
using Icon = juce::MessageBoxIconType;

const juce::String unsaved = "Unsaved changes in this session";
const juce::String discardTitle = "Discard the changes to the current preset?";

// The question asked before unsaved edits are dropped, with the sentence
// that says how the action drops them.
juce::String discardMessage (const juce::String& consequence)
{
    return "The preset loaded in this session has unsaved edits. " + consequence
         + " To keep them, choose Cancel, then Save or Save as.";
}

// The page's boxes show as real windows while it lives, instead of going to
// the recorder.
class ScopedRealBoxes
{
public:
    explicit ScopedRealBoxes (DialogRecorder& recorderToRestore) : recorder (recorderToRestore)
    {
        dialogs::setInterceptor (nullptr);
    }

    ~ScopedRealBoxes() { dialogs::setInterceptor (&recorder); }

private:
    DialogRecorder& recorder;
};
} // namespace

using PresetPageLibrary = PresetPageFixture;

TEST_F (PresetPageLibrary, ChoosingARowAsksBeforeUnsavedEditsAreDropped)
{
    ASSERT_EQ (state().presetId, "builtin-empty");
    EXPECT_EQ (presetList().getSelectedRow(), rowNamed ("Empty"));
    EXPECT_EQ (unsavedText(), "");

    // Clicking the current preset's row does nothing.
    clickPresetNamed ("Empty");
    EXPECT_TRUE (dialogs.boxes.empty());

    // A loaded preset without edits is swapped without a question.
    clickPresetNamed (exampleName);
    EXPECT_TRUE (dialogs.boxes.empty());
    EXPECT_EQ (state().presetId, "builtin-hybrid-orchestra-example");
    EXPECT_EQ (session().getPreset().name, exampleName);
    EXPECT_EQ (state().settings->getValue ("presetId"), "builtin-hybrid-orchestra-example");
    EXPECT_EQ (child<juce::TextEditor> ("publisherField").getText(), "Orvelle");
    EXPECT_EQ (unsavedText(), "");

    typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey);
    EXPECT_EQ (session().getPreset().metadata.composer, "Ada Brennan");
    EXPECT_EQ (unsavedText(), unsaved);

    // No: nothing changes and the list selects what is loaded again.
    clickPresetNamed ("Empty");
    auto* question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (question->isQuestion());
    EXPECT_EQ (question->icon, Icon::QuestionIcon);
    EXPECT_EQ (question->title, "Discard the changes to the current preset?");
    EXPECT_EQ (question->message,
               "The preset loaded in this session has unsaved edits. Loading another one discards them. To keep "
               "them, choose Cancel, then Save or Save as.");
    EXPECT_EQ (question->buttons.act, "Discard the changes");
    EXPECT_EQ (question->buttons.keep, "Cancel");
    dialogs.answerBox (false);
    EXPECT_EQ (state().presetId, "builtin-hybrid-orchestra-example");
    EXPECT_EQ (session().getPreset().metadata.composer, "Ada Brennan");
    EXPECT_EQ (presetList().getSelectedRow(), rowNamed (exampleName));
    EXPECT_EQ (unsavedText(), unsaved);

    // Yes: the chosen preset replaces the edited one.
    clickPresetNamed ("Empty");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    EXPECT_EQ (state().presetId, "builtin-empty");
    EXPECT_TRUE (session().getPreset().schema.stems.empty());
    EXPECT_EQ (child<juce::TextEditor> ("composerField").getText(), "");
    EXPECT_EQ (unsavedText(), "");
    EXPECT_EQ (state().settings->getValue ("presetId"), "builtin-empty");
}

TEST_F (PresetPageLibrary, NewDuplicateAndRenameGoThroughNamePrompts)
{
    // Cancel, and a name of spaces, do nothing.
    click ("New");
    answerNamePrompt ("New publisher preset", "New publisher", "Harbour Music", false);
    click ("New");
    answerNamePrompt ("New publisher preset", "New publisher", "   ");
    EXPECT_EQ (rowNames().size(), 2);
    EXPECT_EQ (state().presetId, "builtin-empty");

    click ("New");
    answerNamePrompt ("New publisher preset", "New publisher", "  Harbour Music ");
    ASSERT_EQ (rowNamed ("Harbour Music"), 1);  // publisher presets by name: Empty, Harbour, Hybrid
    const auto created = session().getPreset();
    EXPECT_EQ (state().presetId, created.id);
    EXPECT_EQ (created.name, "Harbour Music");
    EXPECT_EQ (created.schema.publisher, "Harbour Music");
    EXPECT_EQ (created.metadata.publisher, "Harbour Music");
    EXPECT_FALSE (created.isBuiltIn);
    EXPECT_TRUE (created.schema.stems.empty());
    EXPECT_EQ (presetList().getSelectedRow(), 1);
    EXPECT_EQ (child<juce::TextEditor> ("publisherField").getText(), "Harbour Music");
    EXPECT_TRUE (button ("Rename").isEnabled());
    EXPECT_TRUE (button ("Delete").isEnabled());
    EXPECT_EQ (unsavedText(), "");

    // Rename keeps unsaved edits in the session, still unsaved.
    typeInto ("versionField", "v3", juce::KeyPress::returnKey);
    click ("Rename");
    answerNamePrompt ("Rename preset", "Harbour Music", "Harbour Music 2026");
    EXPECT_EQ (session().getPreset().name, "Harbour Music 2026");
    EXPECT_EQ (session().getPreset().metadata.version, "v3");
    EXPECT_EQ (state().presetStore->load (created.id).preset.name, "Harbour Music 2026");
    EXPECT_EQ (state().presetStore->load (created.id).preset.metadata.version, "v1");
    EXPECT_EQ (unsavedText(), unsaved);
    EXPECT_NE (rowNamed ("Harbour Music 2026"), -1);

    // Duplicate copies the stored file: once the edits may go, the unsaved
    // version is gone.
    click ("Duplicate");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    answerNamePrompt ("Duplicate preset", "Harbour Music 2026 copy", "Harbour Trailers");
    const auto copy = session().getPreset();
    EXPECT_NE (copy.id, created.id);
    EXPECT_EQ (state().presetId, copy.id);
    EXPECT_EQ (copy.name, "Harbour Trailers");
    EXPECT_EQ (copy.metadata.version, "v1");
    EXPECT_EQ (presetList().getSelectedRow(), rowNamed ("Harbour Trailers"));
    EXPECT_EQ (unsavedText(), "");
    EXPECT_EQ (rowNames().size(), 4);
}

// New, Duplicate and Delete each put another preset in the session: with
// unsaved edits they ask first, as choosing a row does, and Escape or Cancel
// keeps the edits without asking anything further.
TEST_F (PresetPageLibrary, NewDuplicateAndDeleteAskBeforeUnsavedEditsAreDropped)
{
    struct ReplacingAction
    {
        juce::String button;
        juce::String consequence;
        // Answers what the action asks once the edits may go, given the
        // name and id of the preset loaded before.
        std::function<void (const juce::String& name, const juce::String& id)> goOn;
    };

    const ReplacingAction actions[] = {
        { "New", "Creating a new one discards them.",
          [this] (const juce::String& name, const juce::String&)
          {
              answerNamePrompt ("New publisher preset", "New publisher", name + " 2");
              EXPECT_EQ (session().getPreset().name, name + " 2");
          } },
        { "Duplicate", "The duplicate is made from the stored preset, so loading it discards them.",
          [this] (const juce::String& name, const juce::String&)
          {
              answerNamePrompt ("Duplicate preset", name + " copy", name + " 2");
              EXPECT_EQ (session().getPreset().name, name + " 2");
          } },
        { "Delete", "Deleting it discards them.",
          [this] (const juce::String& name, const juce::String& id)
          {
              auto* deletion = dialogs.waitForBox();
              ASSERT_NE (deletion, nullptr);
              EXPECT_EQ (deletion->title, "Delete the preset '" + name + "'?");
              dialogs.answerBox (true);
              EXPECT_FALSE (state().presetStore->findEntry (id).has_value());
          } },
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.button);

        // A stored preset of the user's, loaded without edits: New asks
        // for a name at once.
        click ("New");
        EXPECT_TRUE (dialogs.boxes.empty());
        const auto name = "Harbour " + action.button;
        answerNamePrompt ("New publisher preset", "New publisher", name);
        const auto id = state().presetId;
        ASSERT_EQ (session().getPreset().name, name);

        typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey);
        const auto edited = session().getPreset();
        ASSERT_EQ (unsavedText(), unsaved);

        const auto expectEditsKept = [&] (const char* answer)
        {
            SCOPED_TRACE (answer);
            // No name prompt and no deletion question follow.
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
            EXPECT_TRUE (dialogs.boxes.empty());
            EXPECT_EQ (state().presetId, id);
            EXPECT_TRUE (session().getPreset() == edited);
            EXPECT_EQ (child<juce::TextEditor> ("composerField").getText(), "Ada Brennan");
            EXPECT_EQ (unsavedText(), unsaved);
            EXPECT_TRUE (state().presetStore->findEntry (id).has_value());
            EXPECT_EQ (presetList().getSelectedRow(), rowNamed (name));
        };

        // Escape in the page's own question window.
        {
            const ScopedRealBoxes realBoxes (dialogs);
            click (action.button);
            auto* question = waitForAlert (discardTitle);
            ASSERT_NE (question, nullptr);
            EXPECT_EQ (alertMessage (*question), discardMessage (action.consequence));
            EXPECT_NE (findButton (*question, "Discard the changes"), nullptr);
            EXPECT_NE (findButton (*question, "Cancel"), nullptr);
            const juce::Component::SafePointer<juce::Component> shown (question);
            static_cast<juce::Component*> (question)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (pumpUntil ([&shown] { return shown == nullptr; }));
            pump (20);
        }
        expectEditsKept ("Escape");

        click (action.button);
        auto* question = dialogs.waitForBox();
        ASSERT_NE (question, nullptr);
        EXPECT_TRUE (question->isQuestion());
        EXPECT_EQ (question->icon, Icon::QuestionIcon);
        EXPECT_EQ (question->title, discardTitle);
        EXPECT_EQ (question->message, discardMessage (action.consequence));
        EXPECT_EQ (question->buttons.act, "Discard the changes");
        EXPECT_EQ (question->buttons.keep, "Cancel");
        dialogs.answerBox (false);
        pump (20);
        expectEditsKept ("Cancel");

        // Discarding goes on with the action; the preset it leaves loaded
        // is the stored one, highlighted, without the edits.
        click (action.button);
        ASSERT_NE (dialogs.waitForBox(), nullptr);
        dialogs.answerBox (true);
        action.goOn (name, id);
        const auto now = state().presetId;
        EXPECT_NE (now, id);
        ASSERT_TRUE (state().presetStore->findEntry (now).has_value());
        EXPECT_TRUE (session().getPreset() == state().presetStore->load (now).preset);
        EXPECT_EQ (session().getPreset().metadata.composer, "");
        EXPECT_EQ (unsavedText(), "");
        EXPECT_EQ (presetList().getSelectedRow(), rowNamed (state().presetStore->findEntry (now)->name));
    }
}

TEST_F (PresetPageLibrary, SaveWritesBackAndBuiltInsStayReadOnly)
{
    clickPresetNamed (exampleName);
    EXPECT_FALSE (button ("Save").isEnabled());
    EXPECT_FALSE (button ("Rename").isEnabled());
    EXPECT_FALSE (button ("Delete").isEnabled());

    // Whatever the button says, a built-in is never written over.
    typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey);
    EXPECT_EQ (unsavedText(), unsaved);
    page().savePreset();
    auto* refusal = dialogs.waitForBox();
    ASSERT_NE (refusal, nullptr);
    EXPECT_EQ (refusal->icon, Icon::WarningIcon);
    EXPECT_EQ (refusal->title, "Built-in presets are read only");
    EXPECT_EQ (refusal->message, "Use Save as to keep these changes in a preset of your own.");
    dialogs.answerBox (true);
    EXPECT_EQ (state().presetStore->load ("builtin-hybrid-orchestra-example").preset.metadata.composer, "");

    click ("New");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    answerNamePrompt ("New publisher preset", "New publisher", "Harbour Music");
    const auto id = state().presetId;
    typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey);
    EXPECT_EQ (unsavedText(), unsaved);
    click ("Save");
    EXPECT_TRUE (dialogs.boxes.empty());
    EXPECT_EQ (unsavedText(), "");
    EXPECT_EQ (state().presetId, id);
    EXPECT_EQ (state().presetStore->load (id).preset.metadata.composer, "Ada Brennan");

    // A session preset that came from a project has no library entry: Save
    // stores it and the page takes its id, so the label clears.
    typeInto ("composerField", "Ada Brennan Jr", juce::KeyPress::returnKey);
    state().presetId.clear();
    page().refreshPresetList();
    EXPECT_TRUE (button ("Save").isEnabled());
    EXPECT_FALSE (button ("Rename").isEnabled());
    EXPECT_EQ (unsavedText(), unsaved);
    click ("Save");
    EXPECT_EQ (state().presetId, id);
    EXPECT_EQ (unsavedText(), "");
    EXPECT_EQ (state().presetStore->load (id).preset.metadata.composer, "Ada Brennan Jr");
}

TEST_F (PresetPageLibrary, SaveAsKeepsLockedAndManualAssignments)
{
    clickPresetNamed (exampleName);
    importCue ("1M01 Arrival", { "Violins.wav", "Kick.wav", "Mystery Texture.wav", "Celesta.wav" });

    const auto violins = trackNamed ("Violins.wav").id;
    const auto mystery = trackNamed ("Mystery Texture.wav").id;
    ASSERT_EQ (trackNamed ("Violins.wav").stemId, stemIdNamed ("Strings"));
    session().setLocked ({ violins }, true);
    session().assignTracks ({ mystery }, stemIdNamed ("Sound Design"), false);
    const auto stringsIndex = session().getPreset().schema.indexOfId (stemIdNamed ("Strings"));
    const auto designIndex = session().getPreset().schema.indexOfId (stemIdNamed ("Sound Design"));
    typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey);

    click ("Save as");
    answerNamePrompt ("Save preset as", exampleName + " copy", "Arrival Cues");

    const auto& saved = session().getPreset();
    EXPECT_EQ (saved.name, "Arrival Cues");
    EXPECT_FALSE (saved.isBuiltIn);
    EXPECT_EQ (state().presetId, saved.id);
    EXPECT_EQ (saved.metadata.composer, "Ada Brennan");
    EXPECT_EQ (unsavedText(), "");
    EXPECT_EQ (presetList().getSelectedRow(), rowNamed ("Arrival Cues"));
    EXPECT_EQ (state().presetStore->load ("builtin-hybrid-orchestra-example").preset.metadata.composer, "");

    const auto& schema = saved.schema;
    EXPECT_EQ (trackNamed ("Violins.wav").stemId, schema.stems[(size_t) stringsIndex].id);
    EXPECT_EQ (trackNamed ("Violins.wav").source, AssignmentSource::locked);
    EXPECT_EQ (trackNamed ("Mystery Texture.wav").stemId, schema.stems[(size_t) designIndex].id);
    EXPECT_EQ (trackNamed ("Mystery Texture.wav").source, AssignmentSource::manual);
    EXPECT_EQ (trackNamed ("Kick.wav").stemId, stemIdNamed ("Drums"));
    EXPECT_EQ (trackNamed ("Celesta.wav").stemId, stemIdNamed ("Piano"));

    // A later Save writes to the new preset, never to the example.
    typeInto ("versionField", "v2", juce::KeyPress::returnKey);
    click ("Save");
    EXPECT_EQ (state().presetStore->load (saved.id).preset.metadata.version, "v2");
    EXPECT_EQ (state().presetStore->load ("builtin-hybrid-orchestra-example").preset.metadata.version, "v1");
}

// A file where the library's folder was stops every write, even one made
// with the rights to write anywhere: Save and Save as say so and keep the
// edits in the session, still unsaved.
TEST_F (PresetPageLibrary, APresetThatCannotBeWrittenIsReportedAndKeptUnsaved)
{
    click ("New");
    answerNamePrompt ("New publisher preset", "New publisher", "Harbour Music");
    const auto id = state().presetId;
    typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey);
    ASSERT_EQ (unsavedText(), unsaved);

    const auto folder = libraryFolder ("Publisher Presets");
    ASSERT_TRUE (folder.getChildFile ("Harbour Music.brenlow.json").existsAsFile());
    const auto aside = folder.getSiblingFile ("Publisher Presets aside");
    ASSERT_TRUE (folder.moveFileTo (aside));
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    const auto expectRefusal = [&] (const juce::String& action)
    {
        SCOPED_TRACE (action);
        auto* box = dialogs.waitForBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->icon, Icon::WarningIcon);
        EXPECT_EQ (box->title, "The preset was not saved");
        EXPECT_TRUE (box->message.contains (folder.getFullPathName())) << box->message;
        dialogs.answerBox (true);

        EXPECT_EQ (state().presetId, id);
        EXPECT_EQ (session().getPreset().id, id);
        EXPECT_EQ (session().getPreset().name, "Harbour Music");
        EXPECT_EQ (session().getPreset().metadata.composer, "Ada Brennan");
        EXPECT_EQ (unsavedText(), unsaved);
        EXPECT_TRUE (folder.existsAsFile());
    };

    click ("Save");
    expectRefusal ("Save");
    click ("Save as");
    answerNamePrompt ("Save preset as", "Harbour Music copy", "Harbour Trailers");
    expectRefusal ("Save as");
    EXPECT_EQ (rowNamed ("Harbour Trailers"), -1);

    // With the folder back, Save writes the edit.
    ASSERT_TRUE (folder.deleteFile());
    ASSERT_TRUE (aside.moveFileTo (folder));
    click ("Save");
    EXPECT_TRUE (dialogs.boxes.empty());
    EXPECT_EQ (state().presetStore->load (id).preset.metadata.composer, "Ada Brennan");
    EXPECT_EQ (unsavedText(), "");
}

TEST_F (PresetPageLibrary, DeleteAsksAndLoadsThePresetNowAtThatRow)
{
    for (auto* name : { "Alder", "Birch" })
    {
        click ("New");
        answerNamePrompt ("New publisher preset", "New publisher", name);
    }

    const auto birch = state().presetId;
    const auto birchFile = state().presetStore->findEntry (birch)->file;
    const auto birchRow = rowNamed ("Birch");
    ASSERT_TRUE (birchFile.existsAsFile());

    click ("Delete");
    auto* question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->icon, Icon::WarningIcon);
    EXPECT_EQ (question->title, "Delete the preset 'Birch'?");
    EXPECT_EQ (question->buttons.act, "Move to the trash");
    EXPECT_EQ (question->buttons.keep, "Cancel");
    EXPECT_EQ (question->message, "This moves the preset file to the trash. It cannot be undone from inside Corvane.");
    dialogs.answerBox (false);
    EXPECT_TRUE (birchFile.existsAsFile());
    EXPECT_EQ (state().presetId, birch);

    click ("Delete");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    EXPECT_FALSE (birchFile.existsAsFile());
    EXPECT_EQ (rowNamed ("Birch"), -1);

    // The row Birch had (Alder, Birch, Empty, ...) now holds Empty, which is loaded.
    EXPECT_EQ (rowNames()[birchRow], "Empty");
    EXPECT_EQ (state().presetId, "builtin-empty");
    EXPECT_EQ (session().getPreset().name, "Empty");
    EXPECT_EQ (state().settings->getValue ("presetId"), "builtin-empty");
    EXPECT_EQ (presetList().getSelectedRow(), birchRow);
    EXPECT_FALSE (button ("Delete").isEnabled());

    // Deleting the final row loads the preset that is final then.
    click ("New");
    answerNamePrompt ("New publisher preset", "New publisher", "Zeta");
    ASSERT_EQ (rowNamed ("Zeta"), rowNames().size() - 1);
    click ("Delete");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    EXPECT_EQ (rowNames().size(), 3);
    EXPECT_EQ (state().presetId, "builtin-hybrid-orchestra-example");
    EXPECT_EQ (presetList().getSelectedRow(), 2);
}

// A stem edit the page writes while the question waits (the typing pause
// running out) moves the highlight back to the loaded preset; discarding
// still loads the row that was chosen.
TEST_F (PresetPageLibrary, DiscardingLoadsTheChosenRowWhateverIsWrittenWhileTheQuestionWaits)
{
    loadExample();
    clickStemRow (0);
    typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey);
    ASSERT_EQ (unsavedText(), unsaved);

    auto& stemName = child<juce::TextEditor> ("stemNameField");
    stemName.grabKeyboardFocus();
    stemName.selectAll();
    stemName.insertTextAtCaret ("Impacts");

    clickPresetNamed ("Empty");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    ASSERT_TRUE (pumpUntil ([this] { return session().getPreset().schema.stems[0].displayName == "Impacts"; }));
    dialogs.answerBox (true);
    EXPECT_EQ (state().presetId, "builtin-empty");
    EXPECT_EQ (session().getPreset().name, "Empty");
    EXPECT_EQ (presetList().getSelectedRow(), rowNamed ("Empty"));
}

// A preset file that no longer reads is not loaded: the list drops it and
// highlights the preset still loaded.
TEST_F (PresetPageLibrary, ARowThatCannotBeLoadedLeavesTheLoadedPresetHighlighted)
{
    click ("New");
    answerNamePrompt ("New publisher preset", "New publisher", "Alder");
    const auto alder = state().presetStore->findEntry (state().presetId)->file;
    clickPresetNamed ("Empty");
    ASSERT_EQ (state().presetId, "builtin-empty");
    ASSERT_TRUE (alder.replaceWithText ("{ \"not\": \"a preset\" }"));

    clickPresetNamed ("Alder");
    auto* refusal = dialogs.waitForBox();
    ASSERT_NE (refusal, nullptr);
    EXPECT_EQ (refusal->title, "The preset could not be loaded");
    dialogs.answerBox (true);
    EXPECT_EQ (state().presetId, "builtin-empty");
    EXPECT_EQ (rowNamed ("Alder"), -1);
    EXPECT_EQ (presetList().getNumSelectedRows(), 1);
    EXPECT_EQ (presetList().getSelectedRow(), rowNamed ("Empty"));
}

TEST_F (PresetPageLibrary, ExportImportAndRestore)
{
    // Without a library entry there is nothing to export.
    state().presetId.clear();
    page().refreshPresetList();
    click ("Export");
    auto* nothing = dialogs.waitForBox();
    ASSERT_NE (nothing, nullptr);
    EXPECT_EQ (nothing->title, "Nothing to export");
    EXPECT_EQ (nothing->message, "Save this preset to the library first.");
    dialogs.answerBox (true);

    // The session's preset, in no library, is dropped for the new one.
    click ("New");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    answerNamePrompt ("New publisher preset", "New publisher", "Harbour: Music");
    const auto id = state().presetId;
    typeInto ("composerField", "Not saved", juce::KeyPress::returnKey);

    // Export writes the stored preset, not the session's edits.
    click ("Export");
    auto* exporting = dialogs.waitForChooser();
    ASSERT_NE (exporting, nullptr);
    EXPECT_EQ (exporting->title, "Export the preset");
    EXPECT_EQ (exporting->pattern, "*.json");
    EXPECT_EQ (exporting->initial.getFileName(), "Harbour- Music.brenlow.json");
    EXPECT_NE (exporting->flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (exporting->flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    const auto exported = home.home().getChildFile ("Shared/harbour.json");
    exported.getParentDirectory().createDirectory();
    dialogs.answerChooser ({ exported });
    ASSERT_TRUE (exported.existsAsFile());
    const auto read = PresetSerializer::fromJson (exported.loadFileAsString());
    ASSERT_TRUE (read.ok);
    EXPECT_EQ (read.preset.id, id);
    EXPECT_EQ (read.preset.metadata.composer, "");
    EXPECT_TRUE (dialogs.boxes.empty());

    // Importing it again adds a copy under a new id, which is not loaded.
    click ("Import");
    auto* importing = dialogs.waitForChooser();
    ASSERT_NE (importing, nullptr);
    EXPECT_EQ (importing->title, "Import a preset");
    EXPECT_EQ (importing->pattern, "*.json");
    dialogs.answerChooser ({ exported });
    EXPECT_NE (rowNamed ("Harbour: Music (imported)"), -1);
    EXPECT_EQ (state().presetId, id);
    EXPECT_EQ (session().getPreset().metadata.composer, "Not saved");

    // A file that is no preset is refused with the reader's reasons.
    const auto broken = home.home().getChildFile ("Shared/broken.json");
    broken.replaceWithText ("{ \"not\": \"a preset\" }");
    click ("Import");
    ASSERT_NE (dialogs.waitForChooser(), nullptr);
    dialogs.answerChooser ({ broken });
    auto* refusal = dialogs.waitForBox();
    ASSERT_NE (refusal, nullptr);
    EXPECT_EQ (refusal->icon, Icon::WarningIcon);
    EXPECT_EQ (refusal->title, "The preset was not imported");
    EXPECT_TRUE (refusal->message.startsWith ("'broken.json' could not be imported:\n")) << refusal->message;
    dialogs.answerBox (true);

    // Restore rewrites a built-in that was lost; No leaves it lost.
    const auto example = state().presetStore->findEntry ("builtin-hybrid-orchestra-example")->file;
    ASSERT_TRUE (example.deleteFile());
    click ("Restore");
    auto* question = dialogs.waitForBox();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->icon, Icon::QuestionIcon);
    EXPECT_EQ (question->title, "Restore the built-in presets?");
    EXPECT_EQ (question->buttons.act, "Restore the built-in presets");
    EXPECT_EQ (question->buttons.keep, "Cancel");
    EXPECT_EQ (question->message,
               "The presets that ship with Corvane are rewritten. Presets you created are not touched.");
    dialogs.answerBox (false);
    EXPECT_FALSE (example.existsAsFile());

    click ("Restore");
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    EXPECT_TRUE (example.existsAsFile());
    EXPECT_NE (rowNamed (exampleName), -1);
    EXPECT_EQ (session().getPreset().metadata.composer, "Not saved");
    EXPECT_EQ (state().presetId, id);
}

} // namespace brenlow::ui::test

namespace brenlow::ui::test
{

TEST_F (PresetPageLibrary, AProjectOpenedWhileThePageIsShownLeavesOnlySaveAndTheLabel)
{
    clickPresetNamed (exampleName);
    EXPECT_FALSE (button ("Save").isEnabled());

    const auto projectFile = home.home().getChildFile ("Arrival.crvp");
    juce::String error;
    ASSERT_TRUE (state().saveProject (projectFile, error)) << error;
    juce::StringArray missing;
    ASSERT_TRUE (state().loadProject (projectFile, error, missing)) << error;

    // The project's preset has no library entry: it can be saved, not
    // renamed or deleted, and it reads as unsaved.
    EXPECT_EQ (state().presetId, "");
    EXPECT_TRUE (button ("Save").isEnabled());
    EXPECT_FALSE (button ("Rename").isEnabled());
    EXPECT_FALSE (button ("Delete").isEnabled());
    EXPECT_EQ (unsavedText(), "Unsaved changes in this session");

    // Nothing in the library to duplicate: refused at once, before any
    // question or name prompt, and the session keeps its preset.
    const auto before = session().getPreset();
    click ("Duplicate");
    auto* refusal = dialogs.waitForBox();
    ASSERT_NE (refusal, nullptr);
    EXPECT_EQ (refusal->title, "The preset was not duplicated");
    EXPECT_EQ (refusal->message, "'" + before.name + "' is not in the library, so there is no stored preset to "
                                 "duplicate. Use Save as to keep it in the library under a new name.");
    dialogs.answerBox (true);
    pump (100);
    EXPECT_TRUE (dialogs.boxes.empty());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "a name prompt opened";
    EXPECT_TRUE (session().getPreset() == before);
    EXPECT_EQ (state().presetId, "");
}

// A project's preset is no library preset, so no row is highlighted,
// whether the project was opened while the page showed or before it showed
// again; a click on any row offers to load it, as often as it is made.
TEST_F (PresetPageLibrary, AProjectsPresetHighlightsNoRowAndAnyRowLoadsIt)
{
    const auto projectFile = home.home().getChildFile ("Arrival.crvp");

    for (const auto whileShown : { true, false })
    {
        SCOPED_TRACE (whileShown ? "opened while the page shows" : "opened as the menu does, the page shown again");
        clickPresetNamed (exampleName);
        ASSERT_EQ (state().presetId, "builtin-hybrid-orchestra-example");
        ASSERT_EQ (presetList().getSelectedRow(), rowNamed (exampleName));

        juce::String error;
        ASSERT_TRUE (state().saveProject (projectFile, error)) << error;

        if (whileShown)
        {
            juce::StringArray missing;
            ASSERT_TRUE (state().loadProject (projectFile, error, missing)) << error;
        }
        else
        {
            main->loadProjectFile (projectFile);
            ASSERT_EQ (main->getCurrentPageIndex(), Page::importFiles);
            auto& steps = main->getStepBar();
            steps.mouseUp (mouseAt (steps, steps.boundsForPage ((int) Page::presetAndStems).getCentre()));
            ASSERT_TRUE (page().isShowing());
            pump (200);

            // For a person to look at: the list without a highlighted row.
            juce::File written;
            ASSERT_TRUE (writeScreenshot (snapshot (*main), "preset-page-project-opened.png", written, error)) << error;
        }

        ASSERT_EQ (state().presetId, "");
        EXPECT_EQ (presetList().getNumSelectedRows(), 0);

        typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey);
        const auto edited = session().getPreset();

        // Cancel keeps the project's preset, and still no row is highlighted.
        clickPresetNamed ("Empty");
        auto* question = dialogs.waitForBox();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->title, discardTitle);
        EXPECT_EQ (question->message, discardMessage ("Loading another one discards them."));
        dialogs.answerBox (false);
        EXPECT_EQ (state().presetId, "");
        EXPECT_TRUE (session().getPreset() == edited);
        EXPECT_EQ (presetList().getNumSelectedRows(), 0);

        // The same row asks again; discarding loads it, the one row highlighted.
        clickPresetNamed ("Empty");
        ASSERT_NE (dialogs.waitForBox(), nullptr);
        dialogs.answerBox (true);
        EXPECT_EQ (state().presetId, "builtin-empty");
        EXPECT_EQ (session().getPreset().metadata.composer, "");
        EXPECT_EQ (presetList().getNumSelectedRows(), 1);
        EXPECT_EQ (presetList().getSelectedRow(), rowNamed ("Empty"));
    }
}

} // namespace brenlow::ui::test
