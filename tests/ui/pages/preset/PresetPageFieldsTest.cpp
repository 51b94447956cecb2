/*
 * Tests of the preset page's project block: the metadata text fields, the numbering box, the
 * singular-and-plural switch, Tab order inside the block, and an edit arriving while a field is
 * being typed in. The fixture's helpers type into named child components, click buttons and read
 * the unsaved-changes label; ChangeMessageCounter counts the change messages the state sends. The
 * label is checked after every edit and again after the stored values are restored.
 */
#include "PresetPageTestSupport.h"

#include "support/JucePrinters.h"

namespace brenlow::ui::test
{

using PresetPageFields = PresetPageFixture;

TEST_F (PresetPageFields, ProjectFieldsCommitOnReturnEscapeAndFocusLoss)
{
    clickPresetNamed (exampleName);
    const auto cueBefore = session().getPreset().metadata.cue;
    ChangeMessageCounter changes (state());

    // One case per field: the component's name, the text typed, the key that ends typing, the
    // ProjectMetadata member it writes, and the value expected there.
    const struct
    {
        const char* field;
        const char* typed;
        int key;
        juce::String ProjectMetadata::*stored;
        const char* expected;
    } cases[] = {
        { "publisherField", "  Harbour Music  ", juce::KeyPress::returnKey, &ProjectMetadata::publisher, "Harbour Music" },
        { "pubCodeField", "HBR-044", juce::KeyPress::escapeKey, &ProjectMetadata::project, "HBR-044" },
        { "composerField", "   ", juce::KeyPress::tabKey, &ProjectMetadata::composer, "" },
        { "versionField", "v7", juce::KeyPress::returnKey, &ProjectMetadata::version, "v7" },
    };

    for (auto& c : cases)
    {
        typeInto (c.field, c.typed, c.key);
        // Reads the member through the pointer-to-member.
        EXPECT_EQ (session().getPreset().metadata.*(c.stored), c.expected) << c.field;

        // Escape keeps the typed text; nothing on the page reverts an edit.
        if (c.key == juce::KeyPress::escapeKey)
        {
            EXPECT_EQ (child<juce::TextEditor> (c.field).getText(), juce::String (c.typed));
        }
    }

    // The cue is not in the block, so it stays as it was.
    EXPECT_EQ (session().getPreset().metadata.cue, cueBefore);
    EXPECT_GT (changes.take(), 0);  // the footer hears of every commit
    EXPECT_EQ (unsavedText(), "Unsaved changes in this session");

    // Typing the stored values back leaves nothing unsaved: the label
    // compares with the library, it does not count edits.
    typeInto ("publisherField", "Orvelle", juce::KeyPress::returnKey);
    typeInto ("pubCodeField", "", juce::KeyPress::returnKey);
    typeInto ("composerField", "", juce::KeyPress::returnKey);
    typeInto ("versionField", "v1", juce::KeyPress::returnKey);
    EXPECT_EQ (unsavedText(), "");
}

TEST_F (PresetPageFields, NumberingAndPluralSwitchEditThePreset)
{
    clickPresetNamed (exampleName);
    auto& numbering = child<juce::ComboBox> ("numberingBox");
    ASSERT_EQ (session().getPreset().exportSettings.naming.numbering, StemNumbering::consecutiveExported);
    // Box id 1 is schemaIndex and id 2 is consecutiveExported.
    EXPECT_EQ (numbering.getSelectedId(), 2);

    ChangeMessageCounter changes (state());
    // A synchronous notification applies the change before the next line, with exactly one change
    // message.
    numbering.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (session().getPreset().exportSettings.naming.numbering, StemNumbering::schemaIndex);
    EXPECT_EQ (unsavedText(), "Unsaved changes in this session");
    numbering.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (session().getPreset().exportSettings.naming.numbering, StemNumbering::consecutiveExported);
    // Back on the stored numbering, the label clears, since it compares with the library.
    EXPECT_EQ (unsavedText(), "");

    auto& plural = button ("Match singular and plural");
    // Its tooltip names the state a preset starts in.
    const auto startsOn = Preset::makeBuiltInDefault().schema.matchPlurals;
    // The tooltip names the default state and never the opposite one.
    EXPECT_TRUE (plural.getTooltip().contains (startsOn ? "On by default" : "Off by default")) << plural.getTooltip();
    EXPECT_FALSE (plural.getTooltip().contains (startsOn ? "Off by default" : "On by default")) << plural.getTooltip();
    const auto before = session().getPreset().schema.matchPlurals;
    click ("Match singular and plural");
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (plural.getToggleState(), ! before);
    EXPECT_EQ (session().getPreset().schema.matchPlurals, ! before);
    EXPECT_EQ (unsavedText(), "Unsaved changes in this session");

    // Loading the preset again shows the stored switch.
    clickPresetNamed ("Empty");
    // Leaving a session with unsaved changes asks first; Yes loads the other preset.
    ASSERT_NE (dialogs.waitForBox(), nullptr);
    dialogs.answerBox (true);
    EXPECT_EQ (plural.getToggleState(), Preset::makeBuiltInDefault().schema.matchPlurals);
}

TEST_F (PresetPageFields, TabGoesRoundTheProjectBlock)
{
    auto& publisher = child<juce::TextEditor> ("publisherField");
    auto& version = child<juce::TextEditor> ("versionField");
    auto& numbering = child<juce::ComboBox> ("numberingBox");
    auto& plural = button ("Match singular and plural");

    // Forward order inside the block is version, numbering, plural, then round to publisher; -1
    // goes back, and a component outside the block gives nullptr.
    EXPECT_EQ (page().neighbourInBlock (&version, 1), &numbering);
    EXPECT_EQ (page().neighbourInBlock (&numbering, 1), &plural);
    EXPECT_EQ (page().neighbourInBlock (&plural, 1), &publisher);
    EXPECT_EQ (page().neighbourInBlock (&publisher, -1), &plural);
    EXPECT_EQ (page().neighbourInBlock (&presetList(), 1), nullptr);

    // A member that cannot take the focus is skipped.
    numbering.setEnabled (false);
    // With numbering disabled, version leads straight to plural.
    EXPECT_EQ (page().neighbourInBlock (&version, 1), &plural);
    numbering.setEnabled (true);

    // The path a Tab takes from the Version field reaches the numbering box.
    version.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&version] { return version.hasKeyboardFocus (false); }));
    // Moving the focus forward, as Tab does.
    version.moveKeyboardFocusToSibling (true);
    EXPECT_TRUE (pumpUntil ([&numbering] { return numbering.hasKeyboardFocus (true); }));
}

TEST_F (PresetPageFields, AnEditArrivingWhileAFieldIsTypedInKeepsTheTypedText)
{
    auto& composer = child<juce::TextEditor> ("composerField");
    composer.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&composer] { return composer.hasKeyboardFocus (false); }));
    composer.insertTextAtCaret ("Ada");

    auto edited = session().getPreset();
    edited.metadata.publisher = "Elsewhere";
    // The preset changes while the composer field still has the focus.
    session().updatePresetInPlace (edited);

    // Neither the typed text nor the publisher field takes the arriving value; the session now
    // differs from the library, so the label shows unsaved changes.
    EXPECT_EQ (composer.getText(), "Ada");
    EXPECT_EQ (child<juce::TextEditor> ("publisherField").getText(), "");
    EXPECT_EQ (unsavedText(), "Unsaved changes in this session");
}

} // namespace brenlow::ui::test
