#include "PresetPageTestSupport.h"

#include "core/preset/RuleTextFormat.h"
#include "support/JucePrinters.h"

namespace brenlow::ui::test
{
namespace
{
const juce::String unsaved = "Unsaved changes in this session";

// Types into a stem field with the focus in it, without pressing a key.
void typeWithoutKey (juce::TextEditor& field, const juce::String& text)
{
    field.grabKeyboardFocus();
    field.selectAll();
    field.insertTextAtCaret (text);
}

} // namespace

class PresetPageStemEditor : public PresetPageFixture
{
protected:
    // Two plain stems and a cue whose tracks no rule finds yet.
    void setUpTwoStems()
    {
        click ("Add N stems");
        pickFromMenu ("2");
        ASSERT_EQ (stemNames(), juce::StringArray ({ "Stem 1", "Stem 2" }));
        importCue ("1M01", { "Boom Riser.wav", "Choir Boom.wav", "Low Choir.wav" });
        settleWindowFocus();
    }

    const StemDefinition& stem (int index) { return session().getPreset().schema.stems[(size_t) index]; }
    juce::TextEditor& field (const juce::String& id) { return child<juce::TextEditor> (id); }
};

TEST_F (PresetPageStemEditor, EveryFieldIsWrittenAndTheTracksFollowTheRules)
{
    setUpTwoStems();
    clickStemRow (0);

    // Name, code and token: Return writes the trimmed texts; spaces around the same text write nothing.
    typeInto ("stemNameField", "  Hits ", juce::KeyPress::returnKey);
    typeInto ("stemCodeField", "HT", juce::KeyPress::returnKey);
    typeInto ("stemTokenField", "Hits-Stem", juce::KeyPress::escapeKey);  // Escape keeps what was typed
    EXPECT_EQ (stem (0).displayName, "Hits");
    EXPECT_EQ (stem (0).shortCode, "HT");
    EXPECT_EQ (stem (0).fileNameToken, "Hits-Stem");
    EXPECT_EQ (unsavedText(), unsaved);

    auto before = session().getPreset();
    typeInto ("stemNameField", "   Hits   ", juce::KeyPress::returnKey);
    EXPECT_TRUE (session().getPreset() == before);

    // Rules: the tracks are re-assigned.
    typeInto ("rulesField", "boom, riser @50", juce::KeyPress::escapeKey);
    ASSERT_EQ (stem (0).rules.size(), 2u);
    EXPECT_EQ (stem (0).rules[1].priority, 50);
    EXPECT_EQ (trackNamed ("Boom Riser.wav").stemId, stem (0).id);
    EXPECT_EQ (trackNamed ("Choir Boom.wav").stemId, stem (0).id);

    // Exclusions one per line, with an empty word and a repeat in other case.
    typeInto ("exclusionsField", "choir\n,, vox\nChoir", juce::KeyPress::escapeKey);
    EXPECT_EQ (stem (0).excludeKeywords, juce::StringArray ({ "choir", "vox", "Choir" }));
    EXPECT_TRUE (trackNamed ("Choir Boom.wav").stemId.isEmpty());

    // The second stem takes the choir; with equal rules the priority decides.
    clickStemRow (1);
    typeInto ("rulesField", "choir", juce::KeyPress::escapeKey);
    EXPECT_EQ (trackNamed ("Choir Boom.wav").stemId, stem (1).id);
    EXPECT_EQ (trackNamed ("Low Choir.wav").stemId, stem (1).id);

    // The stepper writes at once and stops at 100.
    auto& stepper = child<juce::Slider> ("priorityStepper");
    stepper.setValue (100.0);
    pump (20);
    EXPECT_EQ (stem (1).priority, 100);
    stepper.setValue (250.0);
    EXPECT_EQ (stepper.getValue(), 100.0);
    stepper.setValue (-300.0);
    pump (20);
    EXPECT_EQ (stem (1).priority, -100);
}

TEST_F (PresetPageStemEditor, TypingIsWrittenAfterAPauseOrWhenAnotherStemIsChosen)
{
    setUpTwoStems();
    clickStemRow (0);

    typeWithoutKey (field ("stemNameField"), "Impacts");
    EXPECT_EQ (stem (0).displayName, "Stem 1");  // not at the key stroke
    pumpUntil ([this] { return stem (0).displayName == "Impacts"; }, 3000);
    EXPECT_EQ (stem (0).displayName, "Impacts");

    // Typed text goes to the stem it was typed for, then the next one shows.
    typeWithoutKey (field ("stemCodeField"), "IMP");
    clickStemRow (1);
    EXPECT_EQ (stem (0).shortCode, "IMP");
    EXPECT_EQ (stem (1).shortCode, "S2");
    EXPECT_EQ (field ("stemCodeField").getText(), "S2");
    EXPECT_EQ (field ("stemNameField").getText(), "Stem 2");
}

// A real press on another row moves the focus out of the field, and the list
// commits the typed text to the stem it was typed for: the row pressed is
// the one then selected and shown.
TEST_F (PresetPageStemEditor, PressingAnotherStemWhileTypingWritesTheTextAndShowsThatStem)
{
    setUpTwoStems();
    clickStemRow (0);

    typeWithoutKey (field ("stemNameField"), "Impacts");
    pressStemRowAsUser (1);
    pumpUntil ([this] { return ! field ("stemNameField").hasKeyboardFocus (true); });

    EXPECT_EQ (stem (0).displayName, "Impacts");
    EXPECT_EQ (selectedStemNames(), juce::StringArray ("Stem 2"));
    EXPECT_EQ (page().getEditingStemId(), stem (1).id);
    EXPECT_EQ (field ("stemNameField").getText(), "Stem 2");

    // Nothing later takes it back: the pause ends with nothing pending.
    pump (700);
    EXPECT_EQ (selectedStemNames(), juce::StringArray ("Stem 2"));
    EXPECT_EQ (field ("stemNameField").getText(), "Stem 2");
    EXPECT_EQ (stem (1).displayName, "Stem 2");
}

// The typed text is written when the field loses the focus and when the
// pointer leaves it, so a Save pressed before the pause is over keeps it.
TEST_F (PresetPageStemEditor, LeavingAFieldWritesTheTypedTextBeforeTheSave)
{
    click ("New");
    answerNamePrompt ("New publisher preset", "New publisher", "Harbour Music");
    setUpTwoStems();
    click ("Save");
    ASSERT_EQ (unsavedText(), "");
    const auto id = state().presetId;
    auto stored = [this, id] (int index) { return state().presetStore->load (id).preset.schema.stems[(size_t) index]; };
    clickStemRow (0);

    // Tab to the next field. The pause is held off (it has not run out), so
    // only the focus change can write.
    auto& name = field ("stemNameField");
    typeWithoutKey (name, "Impacts");
    pump (20);   // the field reports the change as it does after a key
    page().stopTimer();
    name.moveKeyboardFocusToSibling (true);
    ASSERT_TRUE (pumpUntil ([this] { return field ("stemCodeField").hasKeyboardFocus (true); }));
    pumpUntil ([this] { return stem (0).displayName == "Impacts"; });
    EXPECT_EQ (stem (0).displayName, "Impacts");
    click ("Save");
    EXPECT_TRUE (dialogs.boxes.empty());
    EXPECT_EQ (stored (0).displayName, "Impacts");
    EXPECT_EQ (unsavedText(), "");

    // The pointer rests on the field while typing, then leaves it; the
    // focus stays in the field.
    auto& code = field ("stemCodeField");
    movePointerTo (code, code.getLocalBounds().getCentre());
    typeWithoutKey (code, "IMP");
    pump (20);
    page().stopTimer();
    movePointerTo (page(), page().getLocalPoint (&code, juce::Point<int> (-20, code.getHeight() / 2)));
    EXPECT_TRUE (code.hasKeyboardFocus (true));
    EXPECT_EQ (stem (0).shortCode, "IMP");
    click ("Save");
    EXPECT_TRUE (dialogs.boxes.empty());
    EXPECT_EQ (stored (0).shortCode, "IMP");
    EXPECT_EQ (unsavedText(), "");
}

// The label says whether the session's preset differs from the library's:
// an edit undone by hand takes it away again.
TEST_F (PresetPageStemEditor, TheUnsavedLabelGoesWhenAnEditIsUndoneByHand)
{
    loadExample();
    ASSERT_EQ (unsavedText(), "");
    clickStemRow (0);
    const auto original = stem (0);

    clickId ("moveDownButton");
    EXPECT_EQ (unsavedText(), unsaved);
    clickId ("moveUpButton");
    ASSERT_EQ (stem (0).id, original.id);
    EXPECT_EQ (unsavedText(), "");

    typeInto ("stemNameField", "Hits", juce::KeyPress::returnKey);
    EXPECT_EQ (unsavedText(), unsaved);
    typeInto ("stemNameField", original.displayName, juce::KeyPress::returnKey);
    EXPECT_EQ (unsavedText(), "");

    typeInto ("stemCodeField", "XX", juce::KeyPress::escapeKey);
    EXPECT_EQ (unsavedText(), unsaved);
    typeInto ("stemCodeField", original.shortCode, juce::KeyPress::escapeKey);
    EXPECT_EQ (unsavedText(), "");

    click ("Match singular and plural");
    EXPECT_EQ (unsavedText(), unsaved);
    click ("Match singular and plural");
    EXPECT_EQ (unsavedText(), "");
}

TEST_F (PresetPageStemEditor, BrowsingTheExamplePresetChangesNothing)
{
    loadExample();
    const auto stored = state().presetStore->load (state().presetId);
    ASSERT_TRUE (stored.ok);
    ASSERT_TRUE (session().getPreset() == stored.preset);

    // Each stem in turn, with the focus passing through every field of it.
    const auto count = (int) session().getPreset().schema.stems.size();
    for (int row = 0; row < count; ++row)
    {
        clickStemRow (row);
        for (auto* id : { "stemNameField", "stemCodeField", "stemTokenField", "rulesField", "exclusionsField" })
        {
            field (id).grabKeyboardFocus();
            pump (10);
        }
        child<juce::Component> ("priorityStepper").grabKeyboardFocus();
        pump (20);
    }
    juce::Component::unfocusAllComponents();

    // Long enough for the editor's pause after typing to have passed.
    ASSERT_TRUE (pumpTimerTicks (700));

    EXPECT_TRUE (session().getPreset() == stored.preset);
    EXPECT_EQ (unsavedText(), "");

    // The harp note is still there.
    const auto& strings = session().getPreset().schema.stems;
    auto notes = 0;
    for (auto& s : strings)
        for (auto& rule : s.rules)
            notes += rule.note.isNotEmpty() ? 1 : 0;
    EXPECT_GT (notes, 0);
}

TEST_F (PresetPageStemEditor, WhatThePresetReaderWouldRefuseIsNotStored)
{
    setUpTwoStems();

    // A priority beyond the stepper's range survives other edits.
    auto edited = session().getPreset();
    edited.schema.stems[0].priority = 500;
    session().updatePresetInPlace (edited);
    clickStemRow (0);
    typeInto ("stemNameField", "Big", juce::KeyPress::returnKey);
    EXPECT_EQ (stem (0).displayName, "Big");
    EXPECT_EQ (stem (0).priority, 500);

    // 257 exclusions: refused with one box, however often it is committed.
    juce::StringArray words;
    for (int i = 0; i < 257; ++i)
        words.add ("w" + juce::String (i));
    typeInto ("exclusionsField", words.joinIntoString (", "), juce::KeyPress::escapeKey);
    auto* box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (box->title, "The stem was not changed");
    EXPECT_EQ (box->message, "A stem holds at most 256 stem-wide exclusions, and these are 257.");
    dialogs.answerBox (true);
    EXPECT_TRUE (stem (0).excludeKeywords.isEmpty());
    field ("exclusionsField").grabKeyboardFocus();
    juce::Component::unfocusAllComponents();
    pump (40);
    EXPECT_TRUE (dialogs.boxes.empty());

    // 2001 rules likewise; 2000 are taken.
    juce::StringArray rules;
    for (int i = 0; i < 2001; ++i)
        rules.add ("r" + juce::String (i));
    clickStemRow (1);
    typeInto ("rulesField", rules.joinIntoString (", "), juce::KeyPress::escapeKey);
    box = dialogs.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->message, "A stem holds at most 2000 keyword rules, and these are 2001.");
    dialogs.answerBox (true);
    EXPECT_TRUE (stem (1).rules.empty());
    rules.remove (0);
    typeInto ("rulesField", rules.joinIntoString (", "), juce::KeyPress::escapeKey);
    EXPECT_EQ (stem (1).rules.size(), 2000u);

    // The single-line fields take no more than a preset text holds.
    field ("stemNameField").grabKeyboardFocus();
    field ("stemNameField").selectAll();
    field ("stemNameField").insertTextAtCaret (juce::String::repeatedString ("n", 5000));
    EXPECT_EQ (field ("stemNameField").getText().length(), 4096);
}

} // namespace brenlow::ui::test
