/*
 * Tests NameTemplateEditor, which builds a file-name template from chips: tokens and remembered
 * words in a palette, and name pieces in a sequence row. The tests cover the chips' captions,
 * widths, tooltips and drag descriptions, and the editor's separator handling and preferred
 * height. They then click, type, drag and hover, checking getTemplateString, the change counts and
 * the word callbacks. EditorHost holds a stem editor with its palette and a mix editor without one
 * inside one drag-and-drop container, and lays both out again on every change. Pointer input goes
 * through the window's peer so that the framework's drag and drop runs. SetUp moves the pointer
 * away and sets both templates before the window opens, and TearDown closes the window and moves
 * the pointer away again, so hover state does not carry from one test to the next.
 */
#include "ExportControlsTestSupport.h"

#include "DialogRecorder.h"
#include "ui/AppLookAndFeel.h"
#include "ui/Palette.h"
#include "ui/widgets/NameTemplateEditor.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
using Chip = NameTemplateEditor::Chip;

// Two editors in one drag container, as the export step holds them: the
// stem editor with its palette, the mix editor without.
struct EditorHost : juce::Component,
                    juce::DragAndDropContainer
{
    // Only the stem editor gets the word callbacks; a later test relies on the mix editor having
    // none.
    EditorHost()
    {
        addAndMakeVisible (stem);
        addAndMakeVisible (mix);
        stem.setTitle ("Stem file name");
        mix.setTitle ("Full & alternative mix file name");
        mix.setPaletteVisible (false);
        // Each change lays the host out again, because an edited template can change an editor's
        // preferred height.
        stem.onChange = [this] { ++stemChanges; resized(); };
        mix.onChange = [this] { ++mixChanges; resized(); };
        stem.onWordAdded = [this] (const juce::String& w) { wordsAdded.add (w); };
        stem.onWordForgotten = [this] (const juce::String& w) { wordsForgotten.add (w); };
    }

    void resized() override
    {
        // Both editors take the host's width less a 12 px margin on each side, with jmax keeping
        // it from going negative. The mix editor sits 25 px below the stem editor.
        const auto w = juce::jmax (0, getWidth() - 24);
        stem.setBounds (12, 12, w, stem.getPreferredHeight (w));
        mix.setBounds (12, stem.getBottom() + 25, w, mix.getPreferredHeight (w));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (detail::activePalette.panelBackground);
        g.setColour (detail::activePalette.subtleOutline);
        // A 1 px rule is drawn 12 px below the stem editor, inside the 25 px gap.
        g.fillRect (12, stem.getBottom() + 12, getWidth() - 24, 1);
    }

    NameTemplateEditor stem, mix;
    int stemChanges = 0, mixChanges = 0;
    juce::StringArray wordsAdded, wordsForgotten;
};

struct NameTemplateEditorTest : ::testing::Test
{
    void SetUp() override
    {
        test::exportPointerAway();
        host.stem.setTemplateString ("{project}_{cue}_{stemIndex}_{stemName}");
        host.mix.setTemplateString ("{project}_{cue}_{stemName}");
        window = std::make_unique<test::ScopedWindow> (host, juce::Rectangle<int> (40, 40, 900, 330));
    }

    void TearDown() override
    {
        window.reset();
        test::exportPointerAway();
    }

    // Finds a palette chip by its caption. On a miss it records a non-fatal failure and returns
    // the first chip, so the test goes on.
    static Chip& paletteChip (NameTemplateEditor& editor, const juce::String& caption)
    {
        for (auto& chip : editor.palette.getChips())
            if (chip->getDisplayText() == caption)
                return *chip;
        ADD_FAILURE() << "no palette chip " << caption;
        return *editor.palette.getChips().front();
    }

    // Pieces are numbered in template order, from 0.
    static Chip& piece (NameTemplateEditor& editor, int index)
    {
        return *editor.sequence.getChips()[(size_t) index];
    }

    // The centre point sits at a third of the chip's width, left of where the cross is drawn; the
    // cross point is 10 px in from the right edge.
    static juce::Point<int> centreOf (const Chip& chip) { return { chip.getWidth() / 3, chip.getHeight() / 2 }; }
    static juce::Point<int> crossOf (const Chip& chip) { return { chip.getWidth() - 10, chip.getHeight() / 2 }; }

    void click (Chip& chip, juce::Point<int> where) { test::exportClickAt (chip, where); }

    test::ScopedDefaultPalette restore;
    EditorHost host;
    std::unique_ptr<test::ScopedWindow> window;
};

// A chip's preferred width is the ceiling of its caption's width in the body font, plus 22 px,
// plus 16 px for the two roles that draw a cross. For example, a caption 40.3 px wide gives 41 +
// 22 + 16 = 79 for a name piece.
TEST (ExportNameTemplateChip, CaptionsWidthsAndDragDescriptions)
{
    NameTemplateEditor editor;
    struct Case
    {
        juce::String text;
        bool token;
        Chip::Role role;
        const char* caption;
    };
    // Tokens show a caption rather than their braces: "{project}" reads "PubCode". Words are shown
    // in quotes, an empty text piece reads "Text" and the new-text chip reads "Text...".
    const std::vector<Case> cases {
        { "{project}", true, Chip::Role::paletteToken, "PubCode" },
        { "{stemIndex}", true, Chip::Role::paletteToken, "Stem index" },
        { "{sampleRate}", true, Chip::Role::namePiece, "Sample rate" },
        { "{bitDepth}", true, Chip::Role::namePiece, "Bit depth" },
        { "{publisher}", true, Chip::Role::namePiece, "Publisher" },
        { "Trailer", false, Chip::Role::namePiece, "\"Trailer\"" },
        { "", false, Chip::Role::namePiece, "Text" },
        { "Alt", false, Chip::Role::paletteWord, "\"Alt\"" },
        { "", false, Chip::Role::newText, "Text..." },
    };
    for (const auto& c : cases)
    {
        Chip chip (editor, c.text, c.token, c.role, 0);
        EXPECT_EQ (chip.getDisplayText(), c.caption);
        const auto textWidth = (int) std::ceil (AppLookAndFeel::textWidth (AppLookAndFeel::bodyFont(), c.caption));
        const auto withCross = c.role == Chip::Role::namePiece || c.role == Chip::Role::paletteWord;
        EXPECT_EQ (chip.getPreferredWidth(), textWidth + 22 + (withCross ? 16 : 0)) << c.caption;
    }

    // A description is the prefix, then move or add, the index, t for a token or x for text, and
    // finally the text itself. The text comes last, so a colon inside it ("a:b") is kept whole.
    EXPECT_EQ (Chip (editor, "{cue}", true, Chip::Role::namePiece, 2).dragDescription(), "brenlow.namechip:move:2:t:{cue}");
    EXPECT_EQ (Chip (editor, "", false, Chip::Role::newText, -1).dragDescription(), "brenlow.namechip:add:-1:x:");
    EXPECT_EQ (Chip (editor, "a:b", false, Chip::Role::paletteWord, -1).dragDescription(), "brenlow.namechip:add:-1:x:a:b");
    EXPECT_EQ (Chip (editor, "{cue}", true, Chip::Role::namePiece, 0).getTooltip(),
               "Drag to reorder, or click the cross to remove.");
    EXPECT_EQ (Chip (editor, "x", false, Chip::Role::namePiece, 0).getTooltip(),
               "Click to retype it, drag to reorder, cross to remove.");
    EXPECT_EQ (Chip (editor, "{cue}", true, Chip::Role::paletteToken, -1).getTooltip(), "Drag down into the name below.");
}

TEST (ExportNameTemplateEditor, PaletteHoldsTokensWordsAndNewTextInOrder)
{
    NameTemplateEditor editor;
    editor.setVocabulary ({ "Trailer", "Alt" });
    juce::StringArray captions;
    for (auto& chip : editor.palette.getChips())
        captions.add (chip->getDisplayText());
    // The palette holds the eleven tokens first, then the vocabulary words in the order given, and
    // ends with "Text...".
    EXPECT_EQ (captions.joinIntoString ("|"), "Publisher|PubCode|Cue|Composer|Version|Stem index|Stem name|"
                                              "Stem code|Sample rate|Bit depth|Format|\"Trailer\"|\"Alt\"|Text...");
}

TEST (ExportNameTemplateEditor, SeparatorAndTemplateStringsWithoutCallbacks)
{
    NameTemplateEditor editor;
    int changes = 0;
    editor.onChange = [&changes] { ++changes; };

    editor.setTemplateString ("{project}-{cue}-{stemName}");
    // setTemplateString takes over the template's separator. setSeparator then rewrites every
    // join, and an empty separator joins the pieces directly. None of these calls triggers
    // onChange.
    EXPECT_EQ (editor.getSeparator(), "-") << "the template's own separator is taken over";
    EXPECT_EQ (editor.getTemplateString(), "{project}-{cue}-{stemName}");
    editor.setSeparator ("_");
    EXPECT_EQ (editor.getTemplateString(), "{project}_{cue}_{stemName}");
    editor.setSeparator (" - ");
    EXPECT_EQ (editor.getTemplateString(), "{project} - {cue} - {stemName}");
    editor.setSeparator ("");
    EXPECT_EQ (editor.getTemplateString(), "{project}{cue}{stemName}");
    EXPECT_EQ (changes, 0);

    // Out-of-range operations are ignored.
    editor.removeItem (7);
    // Index 7 is beyond the three pieces, -1 is before the first, and piece 0 is a token, so all
    // three calls leave the parts, the editing index and the change count as they were.
    editor.moveItem (-1, 0);
    editor.beginEditingText (0);   // a token: nothing to type
    EXPECT_EQ (editor.getEditingIndex(), -1);
    EXPECT_EQ (changes, 0);
}

TEST (ExportNameTemplateEditor, PreferredHeightFollowsTheRowsAndNarrowWidthsCountAs200)
{
    NameTemplateEditor editor;
    editor.setTemplateString ("{project}_{cue}_{stemName}");
    // Widths under 200, even 10, give the same height as 200.
    EXPECT_EQ (editor.getPreferredHeight (150), editor.getPreferredHeight (200));
    EXPECT_EQ (editor.getPreferredHeight (10), editor.getPreferredHeight (200));

    const auto wide = editor.getPreferredHeight (4000);
    // Worked: at 4000 px everything fits, so the height is 16 + 33 per row for two rows + 40 =
    // 122. With the palette hidden it is 33 + 40 = 73.
    EXPECT_EQ (wide, 16 + 2 * 33 + 40) << "one palette row and one piece row";
    EXPECT_GT (editor.getPreferredHeight (400), wide);

    editor.setPaletteVisible (false);
    EXPECT_EQ (editor.getPreferredHeight (4000), 33 + 40);

    // Laid out at its preferred height, the piece row ends at the bottom.
    editor.setPaletteVisible (true);
    editor.setBounds (0, 0, 420, editor.getPreferredHeight (420));
    EXPECT_EQ (editor.sequence.getBottom(), editor.getHeight());
    // The sequence is 33 px per row plus 8, and it ends at the editor's bottom.
    EXPECT_EQ (editor.sequence.getHeight(), 33 * editor.sequence.rowCountAt (420) + 8);
    for (auto& chip : editor.palette.getChips())
        EXPECT_LE (chip->getRight(), 420) << chip->getDisplayText();
}

TEST_F (NameTemplateEditorTest, ClickingPaletteChipsAppendsTokensAndWords)
{
    host.stem.setTemplateString ("{project}_{cue}");
    // setTemplateString does not call onChange, so the host is laid out by hand before any chip is
    // clicked.
    host.resized();
    click (paletteChip (host.stem, "Stem name"), centreOf (paletteChip (host.stem, "Stem name")));
    // A clicked token is appended at the end with the current separator.
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{cue}_{stemName}");
    EXPECT_EQ (host.stemChanges, 1);

    host.stem.setVocabulary ({ "Trailer" });
    click (paletteChip (host.stem, "\"Trailer\""), centreOf (paletteChip (host.stem, "\"Trailer\"")));
    // A palette word is appended as plain text.
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{cue}_{stemName}_Trailer");
    EXPECT_EQ (host.stemChanges, 2);

    // The cross of a piece removes it.
    auto& cue = piece (host.stem, 1);
    click (cue, crossOf (cue));
    // Removing {cue}, piece 1, also removes its separator.
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{stemName}_Trailer");
    EXPECT_EQ (host.stemChanges, 3);

    // Clicking a token piece elsewhere than on its cross does nothing.
    click (piece (host.stem, 0), centreOf (piece (host.stem, 0)));
    // The token stays, no change is counted, and no text field opens.
    EXPECT_EQ (host.stemChanges, 3);
    EXPECT_FALSE (host.stem.textField.isVisible());
}

TEST_F (NameTemplateEditorTest, NewTextIsTypedTrimmedRememberedOrDropped)
{
    const auto before = host.stem.getTemplateString();
    click (paletteChip (host.stem, "Text..."), centreOf (paletteChip (host.stem, "Text...")));
    // "Text..." opens the field with the focus on a new, empty piece at index 4, after the four
    // existing parts.
    ASSERT_TRUE (host.stem.textField.isVisible());
    EXPECT_TRUE (host.stem.textField.hasKeyboardFocus (false));
    EXPECT_EQ (host.stem.getEditingIndex(), 4);
    EXPECT_EQ (host.stemChanges, 0) << "an empty piece adds nothing to the name";

    // Escape removes the new, empty piece again.
    test::exportPressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (host.stem.textField.isVisible());
    EXPECT_EQ (host.stem.getParts().size(), 4u);
    EXPECT_EQ (host.stem.getTemplateString(), before);
    EXPECT_EQ (host.stemChanges, 0);

    // Separator characters at the ends go; the word is offered from then on.
    click (paletteChip (host.stem, "Text..."), centreOf (paletteChip (host.stem, "Text...")));
    // The leading "-" and the trailing "." are trimmed, leaving "Trailer", which is reported once
    // through onWordAdded.
    test::exportType (host.stem.textField, "-Trailer.");
    test::exportPressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (host.stem.getTemplateString(), before + "_Trailer");
    EXPECT_EQ (host.stemChanges, 1);
    EXPECT_EQ (host.wordsAdded, juce::StringArray ({ "Trailer" }));

    // A word the vocabulary holds (any case) is not reported again.
    host.stem.setVocabulary ({ "Trailer" });
    click (paletteChip (host.stem, "Text..."), centreOf (paletteChip (host.stem, "Text...")));
    test::exportType (host.stem.textField, "trailer");
    test::exportPressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (host.wordsAdded.size(), 1);
    // The lowercase word stays as typed in the name, but it is not reported because the vocabulary
    // already holds it in another case.
    EXPECT_EQ (host.stem.getTemplateString(), before + "_Trailer_trailer");

    // Only separators: the piece goes, and the name is as it was.
    const auto changes = host.stemChanges;
    click (paletteChip (host.stem, "Text..."), centreOf (paletteChip (host.stem, "Text...")));
    test::exportType (host.stem.textField, "__");
    test::exportPressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (host.stem.getTemplateString(), before + "_Trailer_trailer");
    // Six parts are left: the four from SetUp plus "Trailer" and "trailer".
    EXPECT_EQ (host.stem.getParts().size(), 6u);
    juce::ignoreUnused (changes);

    // Words typed into the mix editor are never offered: it has no callback.
    host.mix.insertNewText (-1);
    // insertNewText (-1) opens a new piece at the end of the mix editor's name.
    test::exportType (host.mix.textField, "Clean");
    test::exportPressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (host.mix.getTemplateString(), "{project}_{cue}_{stemName}_Clean");
    EXPECT_EQ (host.wordsAdded.size(), 1);
    EXPECT_EQ (host.mixChanges, 1);
}

TEST_F (NameTemplateEditorTest, RetypingAPieceEscapeRestoresItAndEmptyTextRemovesIt)
{
    host.stem.setTemplateString ("{project}_Score_{stemName}");
    host.resized();
    auto retype = [this] (const juce::String& text, const juce::KeyPress& key)
    {
        // Piece 1 is the "Score" text piece; clicking its body, not its cross, opens the field on
        // it with its text.
        auto& chip = piece (host.stem, 1);
        click (chip, centreOf (chip));
        EXPECT_TRUE (host.stem.textField.isVisible());
        EXPECT_EQ (host.stem.textField.getText(), "Score");
        // Select-all on focus: typing replaces the whole piece.
        host.stem.textField.selectAll();
        // For empty text, Delete clears the selection, since typing nothing would leave the text
        // in place.
        if (text.isEmpty())
            test::exportPressKey (juce::KeyPress (juce::KeyPress::deleteKey));
        else
            test::exportType (host.stem.textField, text);
        test::exportPressKey (key);
    };

    retype ("Score", juce::KeyPress (juce::KeyPress::returnKey));
    // Committing the unchanged text counts as no change.
    EXPECT_EQ (host.stemChanges, 0) << "the same text is no change";

    retype ("Cue", juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_Score_{stemName}") << "Escape keeps the piece as it was";
    EXPECT_EQ (host.stemChanges, 0);

    retype ("Underscore", juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_Underscore_{stemName}");
    EXPECT_EQ (host.stemChanges, 1);

    // The template is set again without counting a change, so the count stays 1 until the empty
    // commit removes the piece and makes it 2.
    host.stem.setTemplateString ("{project}_Score_{stemName}");
    host.resized();
    retype ("", juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{stemName}");
    EXPECT_EQ (host.stemChanges, 2);
}

TEST_F (NameTemplateEditorTest, DraggingPiecesReordersThem)
{
    // The third piece dropped left of the first piece's centre goes first.
    auto& third = piece (host.stem, 2);
    const auto& first = piece (host.stem, 0);
    // The drop point is 4 px into the first piece, left of its centre, so the piece is inserted at
    // index 0. After the drop both the drag-over flag and the insertion index are reset.
    test::exportDragAndDrop (third, centreOf (third), host.stem.sequence, { first.getX() + 4, first.getBounds().getCentreY() });
    EXPECT_EQ (host.stem.getTemplateString(), "{stemIndex}_{project}_{cue}_{stemName}");
    EXPECT_EQ (host.stemChanges, 1);
    EXPECT_FALSE (host.stem.sequence.isDragOver());
    EXPECT_EQ (host.stem.sequence.getInsertionIndex(), -1);

    // The first piece dropped right of the third piece's centre goes behind it.
    auto& front = piece (host.stem, 0);
    // Pieces are fetched again after the reorder, because the indices now point to other chips.
    const auto& thirdNow = piece (host.stem, 2);
    test::exportDragAndDrop (front, centreOf (front), host.stem.sequence,
                             { thirdNow.getRight() - 4, thirdNow.getBounds().getCentreY() });
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{cue}_{stemIndex}_{stemName}");
    EXPECT_EQ (host.stemChanges, 2);

    // A piece never moves into the other editor.
    auto& cue = piece (host.stem, 1);
    // The drop lands inside the mix editor's row, yet neither template changes and the mix editor
    // counts no change.
    test::exportDragAndDrop (cue, centreOf (cue), host.mix.sequence, { 10, 20 });
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{cue}_{stemIndex}_{stemName}");
    EXPECT_EQ (host.mix.getTemplateString(), "{project}_{cue}_{stemName}");
    EXPECT_EQ (host.mixChanges, 0);
}

TEST_F (NameTemplateEditorTest, PaletteChipsDragIntoEitherEditorAtTheDropPoint)
{
    // A token from the stem editor's palette into the mix editor, before its second piece.
    auto& format = paletteChip (host.stem, "Format");
    const auto& second = piece (host.mix, 1);
    // 3 px into the mix editor's second piece puts the token before {cue}. Only the mix editor
    // counts a change.
    test::exportDragAndDrop (format, centreOf (format), host.mix.sequence, { second.getX() + 3, second.getBounds().getCentreY() });
    EXPECT_EQ (host.mix.getTemplateString(), "{project}_{format}_{cue}_{stemName}");
    EXPECT_EQ (host.mixChanges, 1);
    EXPECT_EQ (host.stemChanges, 0);

    // "Text..." dropped at the end opens a new piece there for typing.
    auto& newText = paletteChip (host.stem, "Text...");
    // 60 px right of the last piece's centre lies past every piece, so the new piece opens at
    // index 4.
    const auto end = host.stem.sequence.getChips().back()->getBounds().getCentre() + juce::Point<int> (60, 0);
    test::exportDragAndDrop (newText, centreOf (newText), host.stem.sequence, end);
    ASSERT_TRUE (host.stem.textField.isVisible());
    EXPECT_EQ (host.stem.getEditingIndex(), 4);
    test::exportType (host.stem.textField, "Alt");
    test::exportPressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{cue}_{stemIndex}_{stemName}_Alt");
}

TEST_F (NameTemplateEditorTest, AnInsertionBarShowsWhileDraggingOverTheRow)
{
    auto& token = paletteChip (host.stem, "Version");
    const auto& second = piece (host.stem, 1);
    const juce::Point<int> over { second.getX() + 3, second.getBounds().getCentreY() };
    // The drag is built by hand, so it can be held before the release: a move, a press, then five
    // steps in screen coordinates from the token's centre to the target point. Each step is
    // converted back to the token's own coordinates.
    test::exportMoveTo (token, centreOf (token));
    test::exportPressAt (token, centreOf (token));
    for (int i = 1; i <= 5; ++i)
    {
        const auto p = token.localPointToGlobal (centreOf (token)).toFloat()
                       + (host.stem.sequence.localPointToGlobal (over) - token.localPointToGlobal (centreOf (token))).toFloat()
                             * ((float) i / 5.0f);
        test::exportDragTo (token, token.getLocalPoint (nullptr, p.roundToInt()));
    }
    EXPECT_TRUE (host.stem.sequence.isDragOver());
    EXPECT_EQ (host.stem.sequence.getInsertionIndex(), 1);
    const auto image = test::snapshot (host.stem.sequence);
    // The bar is checked as a 2 px strip starting 3 px left of the second piece, over its height;
    // more than 20 pixels must be near the accent colour.
    const auto barX = second.getX() - 3;
    EXPECT_GT (test::exportCountNear (image, { barX, second.getY(), 2, second.getHeight() }, detail::activePalette.accent, 8), 20);
    test::exportScreenshot (host, "export-template-editor-dragging.png");
    test::exportReleaseAt (token, token.getLocalPoint (&host.stem.sequence, over));
    // The pump after the release lets the drop finish. The token is inserted at index 1, where the
    // bar was shown.
    test::pump (60);
    EXPECT_FALSE (host.stem.sequence.isDragOver());
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{version}_{cue}_{stemIndex}_{stemName}");
}

TEST_F (NameTemplateEditorTest, ForgettingAWordAsksFirst)
{
    test::DialogRecorder recorder;
    host.stem.setVocabulary ({ "Trailer", "Alt" });
    host.resized();

    auto& word = paletteChip (host.stem, "\"Alt\"");
    // The cross of a palette word asks before forgetting it; the first answer cancels.
    click (word, crossOf (word));
    auto* box = recorder.waitForBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->title, "Forget this word?");
    EXPECT_EQ (box->buttons.act, "Forget the word");
    EXPECT_EQ (box->buttons.keep, "Cancel");
    EXPECT_EQ (box->message, "\"Alt\" will no longer be offered when you build a file name.\n\n"
                             "Names that already use it are not affected.");
    EXPECT_EQ (box->icon, juce::MessageBoxIconType::QuestionIcon);
    recorder.answerBox (false);
    EXPECT_TRUE (host.wordsForgotten.isEmpty());
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{cue}_{stemIndex}_{stemName}");

    // The chip is fetched again for the second try, which is confirmed. Forgetting a word reports
    // it but leaves the template as it was, so no change is counted.
    click (paletteChip (host.stem, "\"Alt\""), crossOf (paletteChip (host.stem, "\"Alt\"")));
    ASSERT_NE (recorder.waitForBox(), nullptr);
    recorder.answerBox (true);
    EXPECT_EQ (host.wordsForgotten, juce::StringArray ({ "Alt" }));
    EXPECT_EQ (host.stemChanges, 0);

    // An answer after the editor went does nothing.
    auto doomed = std::make_unique<NameTemplateEditor>();
    // The editor asks and is then destroyed before the answer comes; the confirmed answer must not
    // reach its callback.
    bool called = false;
    doomed->onWordForgotten = [&called] (const juce::String&) { called = true; };
    doomed->confirmRemoveFromVocabulary ("Gone");
    ASSERT_NE (recorder.waitForBox(), nullptr);
    doomed.reset();
    recorder.answerBox (true);
    EXPECT_FALSE (called);
}

TEST_F (NameTemplateEditorTest, TheCrossLightsUpUnderThePointer)
{
    auto& cue = piece (host.stem, 1);
    // Counts the pixels within 40 of the palette's "bad" colour in the rightmost 22 px of the
    // chip, where the cross is drawn.
    const auto badPixels = [&cue]
    {
        return test::exportCountNear (test::snapshot (cue), cue.getLocalBounds().removeFromRight (22),
                                      detail::activePalette.bad, 40);
    };
    test::exportMoveTo (cue, centreOf (cue));
    EXPECT_EQ (badPixels(), 0);
    test::exportMoveTo (cue, crossOf (cue));
    EXPECT_GT (badPixels(), 4);
    test::exportMoveTo (cue, centreOf (cue));
    EXPECT_EQ (badPixels(), 0);
}

// Clicking elsewhere while a piece is being typed keeps what was typed, and
// the click still does its own work.
TEST_F (NameTemplateEditorTest, AClickElsewhereCommitsTheTypedPiece)
{
    // Typing "Score" and then clicking the Composer palette chip commits the piece and appends the
    // token: two changes.
    click (paletteChip (host.stem, "Text..."), centreOf (paletteChip (host.stem, "Text...")));
    test::exportType (host.stem.textField, "Score");
    auto& composer = paletteChip (host.stem, "Composer");
    click (composer, centreOf (composer));
    EXPECT_FALSE (host.stem.textField.isVisible());
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{cue}_{stemIndex}_{stemName}_Score_{composer}");
    EXPECT_EQ (host.stemChanges, 2);

    // A click on a piece while typing commits first; the click on the empty
    // part of the row too.
    click (piece (host.stem, 4), centreOf (piece (host.stem, 4)));
    // Piece 4 is the committed "Score" text. Clicking its body opens it for retyping, and the
    // click near the right end of the row, past the pieces, commits "Cue".
    ASSERT_TRUE (host.stem.textField.isVisible());
    host.stem.textField.selectAll();
    test::exportType (host.stem.textField, "Cue");
    test::exportClickAt (host.stem.sequence, { host.stem.sequence.getWidth() - 20, 20 });
    EXPECT_FALSE (host.stem.textField.isVisible());
    EXPECT_EQ (host.stem.getTemplateString(), "{project}_{cue}_{stemIndex}_{stemName}_Cue_{composer}");
}

TEST_F (NameTemplateEditorTest, ScreenshotWithTokensWordsAndTypedText)
{
    host.stem.setVocabulary ({ "Trailer", "Alt", "Instrumental" });
    host.stem.setTemplateString ("{project}_{cue}_Trailer_{stemIndex}_{stemName}");
    host.mix.setTemplateString ("{project}_{cue}_{stemName}_Clean");
    host.resized();
    test::pump (30);
    test::exportScreenshot (host, "export-template-editor.png");

    // Typing into a new piece, the field over its chip.
    host.stem.insertNewText (2);
    // insertNewText (2) opens a new piece at index 2, between the cue and the Trailer word, and
    // the field must lie over that chip.
    test::exportType (host.stem.textField, "Harbour Lights");
    test::pump (30);
    test::exportScreenshot (host, "export-template-editor-typing.png");
    EXPECT_TRUE (host.stem.textField.getBounds().intersects (
        host.stem.getLocalArea (&host.stem.sequence, piece (host.stem, 2).getBounds())));
}

TEST_F (NameTemplateEditorTest, TheTypedPieceGrowsAndThePiecesAfterItMoveAlongWithinTheirRow)
{
    host.stem.setTemplateString ("{project}_{cue}_Trailer_{stemIndex}_{stemName}");
    host.resized();
    const auto rowsBefore = host.stem.sequence.rowCountAt (host.stem.getWidth());
    const auto inEditor = [this] (int index) {
        return host.stem.getLocalArea (&host.stem.sequence, piece (host.stem, index).getBounds());
    };
    // Records the x of piece 4, the last piece, before anything is typed.
    const auto lastBefore = inEditor (4).getX();

    // The field covers its own piece and stops before the next, which moved
    // along; short or long text, nothing goes to another row.
    host.stem.insertNewText (2);
    // After the insert the last piece is index 5. For both texts the field must cover the new chip
    // (less 2 px at each side) and end before piece 3. The last piece must move right but stay
    // inside the row, and the row count must not change, even for text wider than the editor.
    for (const auto* text : { "Harbour Lights", "A much longer piece of text than this row has room for at all, "
                                                "longer than the whole editor is wide" })
    {
        host.stem.textField.selectAll();
        test::exportType (host.stem.textField, text);
        test::pump (5);
        const auto field = host.stem.textField.getBounds();
        SCOPED_TRACE (text);
        EXPECT_TRUE (field.contains (inEditor (2).reduced (2, 0)));
        EXPECT_LE (field.getRight(), inEditor (3).getX());
        EXPECT_GT (inEditor (5).getX(), lastBefore);
        EXPECT_LE (inEditor (5).getRight(), host.stem.sequence.getRight());
        EXPECT_EQ (host.stem.sequence.rowCountAt (host.stem.getWidth()), rowsBefore);
    }

    // Committed, the piece takes its text's own width again.
    test::exportPressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    // After Escape, piece 4 is back at the x it had before the insert.
    EXPECT_EQ (inEditor (4).getX(), lastBefore);
}

} // namespace
} // namespace brenlow::ui
