/*
 * Tests the right-click assign menu on the import page. The fixture imports three short WAV files
 * from one folder. Tests then open the menu by right-clicking a row's stem column and choose items
 * by their text through the dialog recorder. Results are checked by looking up each track's stem
 * in the session preset's schema. StemOrderCounter counts stem order notifications to show that
 * switching the order is announced immediately.
 */
#include "ImportPageTestSupport.h"

#include "ui/pages/AssignMenu.h"

namespace brenlow::ui::test
{
namespace
{

// It registers in its constructor and unregisters in its destructor, so it must be destroyed
// before the AppState it refers to.
struct StemOrderCounter : AppState::StemOrderListener
{
    explicit StemOrderCounter (AppState& s) : state (s) { state.stemOrderListeners.add (this); }
    ~StemOrderCounter() override { state.stemOrderListeners.remove (this); }
    void stemOrderChanged() override { ++changes; }

    AppState& state;
    int changes = 0;
};

class ImportPageAssign : public ImportPageFixture
{
protected:
    void SetUp() override
    {
        openPage();
        const auto folder = homeFile ("Music/Cue");
        for (auto name : { "Kick.wav", "Violin.wav", "Mystery.wav" })
            writeShortWav (folder.getChildFile (name));
        // Later tests rely on how these are assigned on import: Kick.wav on Drums and Mystery.wav
        // on no stem.
        dropAndWait ({ folder.getChildFile ("Kick.wav").getFullPathName(), folder.getChildFile ("Violin.wav").getFullPathName(),
                       folder.getChildFile ("Mystery.wav").getFullPathName() });
    }

    // Right-clicks the row of that file and waits for the menu.
    dialogs::MenuRequest* rightClick (const juce::String& fileName)
    {
        clickRow (rowNamed (fileName), ImportPage::stemColumn, juce::ModifierKeys::rightButtonModifier);
        return dialogs.waitForMenu();
    }

    juce::String stemOf (const juce::String& fileName)
    {
        const auto& track = trackNamed (fileName);
        const auto* stem = state->session.getPreset().schema.findById (track.stemId);
        // "-" covers both an unassigned track and a stem id the schema no longer holds.
        return stem != nullptr ? stem->displayName : juce::String ("-");
    }
};

TEST_F (ImportPageAssign, ARightClickOnARowAssignsItFromTheMenu)
{
    ASSERT_EQ (stemOf ("Mystery.wav"), "-");
    clickRow (rowNamed ("Kick.wav"), ImportPage::fileColumn);

    // A row outside the selection becomes the selection.
    auto* menu = rightClick ("Mystery.wav");
    ASSERT_NE (menu, nullptr);
    // The Kick.wav selection is replaced, not extended.
    EXPECT_EQ (page->selectedTrackIds(), juce::StringArray { trackNamed ("Mystery.wav").id });

    auto texts = DialogRecorder::itemTexts (menu->menu);
    // The menu opens with a count of selected tracks, then Unassigned, then the stems numbered by
    // their schema position.
    const juce::StringArray head { "1 track(s) selected", "Unassigned", "01  Drums", "02  Strings", "03  Bass",
                                   "04  Keys" };
    for (int i = 0; i < head.size(); ++i)
        EXPECT_EQ (texts[i], head[i]);
    EXPECT_TRUE (texts.contains ("New stem"));
    EXPECT_EQ (texts[texts.size() - 2], "Rename file");
    EXPECT_EQ (texts[texts.size() - 1], "Sort stems alphabetically");
    // Item ids are firstStemId plus the stem's zero-based schema index, so "03  Bass" at index 2
    // is firstStemId + 2.
    EXPECT_EQ (DialogRecorder::findItemId (menu->menu, "03  Bass"), assignMenu::firstStemId + 2);

    ASSERT_TRUE (dialogs.pickMenuItem ("03  Bass"));
    // Pumping lets the choice take effect before the checks run.
    pump (20);
    EXPECT_EQ (stemOf ("Mystery.wav"), "Bass");
    EXPECT_EQ (trackNamed ("Mystery.wav").source, AssignmentSource::manual);
    EXPECT_EQ (trackNamed ("Mystery.wav").reason, "Assigned by the user.");

    // A right-click inside a selection of two keeps both; Rename is for one.
    clickRow (rowNamed ("Kick.wav"), ImportPage::fileColumn);
    clickRow (rowNamed ("Violin.wav"), ImportPage::fileColumn, juce::ModifierKeys::commandModifier);
    menu = rightClick ("Violin.wav");
    ASSERT_NE (menu, nullptr);
    texts = DialogRecorder::itemTexts (menu->menu);
    EXPECT_EQ (texts[0], "2 track(s) selected");
    // The recorder appends "(disabled)" to the text of a disabled item.
    EXPECT_TRUE (texts.contains ("Rename file (disabled)"));
    ASSERT_TRUE (dialogs.pickMenuItem ("Unassigned"));
    pump (20);
    EXPECT_EQ (stemOf ("Kick.wav"), "-");
    EXPECT_EQ (stemOf ("Violin.wav"), "-");
    EXPECT_EQ (trackNamed ("Kick.wav").reason, "Unassigned by the user.");
    EXPECT_EQ (page->getCellTooltip (rowNamed ("Kick.wav"), ImportPage::statusColumn),
               "Unassigned by the user.\nRight-click to assign this to a stem.");

    // A plain click opens nothing.
    clickRow (rowNamed ("Kick.wav"), ImportPage::stemColumn);
    pump (40);
    // Only a right-click opens the menu, so no menu is recorded.
    EXPECT_TRUE (dialogs.menus.empty());
}

TEST_F (ImportPageAssign, TheStemOrderSwitchTakesEffectAtOnceAndKeepsTheNumbers)
{
    StemOrderCounter listener (*state);

    auto* menu = rightClick ("Kick.wav");
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (dialogs.pickMenuItem ("Sort stems alphabetically"));
    EXPECT_TRUE (state->alphabeticalStems());
    // No pump runs between the choice and this check, so the notification must arrive
    // synchronously.
    EXPECT_EQ (listener.changes, 1) << "the review page must hear of it at once";

    menu = rightClick ("Kick.wav");
    ASSERT_NE (menu, nullptr);
    const auto texts = DialogRecorder::itemTexts (menu->menu);
    // The items between Unassigned and "New stem from template" are the stems. They now appear in
    // alphabetical order but keep their schema numbers.
    EXPECT_EQ (texts.joinIntoString ("|").fromFirstOccurrenceOf ("Unassigned|", false, false)
                   .upToFirstOccurrenceOf ("|New stem from template", false, false),
               "03  Bass|01  Drums|04  Keys|02  Strings");
    EXPECT_TRUE (texts.contains ("Sort stems alphabetically (ticked)"));

    // The ids are still the schema positions.
    ASSERT_TRUE (dialogs.pickMenuItem ("02  Strings"));
    EXPECT_EQ (stemOf ("Kick.wav"), "Strings");
}

TEST_F (ImportPageAssign, WithoutStemsTheMenuSaysSoAndANewStemTakesTheTracks)
{
    // The built-in default preset has no stems, so the menu has no stems to offer.
    state->session.setPreset (Preset::makeBuiltInDefault());
    pump (20);

    auto* menu = rightClick ("Mystery.wav");
    ASSERT_NE (menu, nullptr);
    const auto texts = DialogRecorder::itemTexts (menu->menu);
    // Index 2 comes right after the count header and Unassigned.
    EXPECT_EQ (texts[2], "This preset has no stems (disabled)");

    // A stem from a library template, made on the spot.
    juce::String templateItem;
    // Submenu items are recorded as "parent/child". The first enabled template is taken, and only
    // its child text is passed to pickMenuItem.
    for (const auto& text : texts)
        if (text.startsWith ("New stem from template/") && ! text.endsWith ("(disabled)"))
        {
            templateItem = text.fromLastOccurrenceOf ("/", false, false);
            break;
        }
    ASSERT_TRUE (templateItem.isNotEmpty());
    ASSERT_TRUE (dialogs.pickMenuItem (templateItem));
    pump (20);
    // Choosing the template creates exactly one stem, and the selected track is assigned to it.
    ASSERT_EQ (state->session.getPreset().schema.stems.size(), 1u);
    EXPECT_EQ (stemOf ("Mystery.wav"), state->session.getPreset().schema.stems[0].displayName);
}

TEST_F (ImportPageAssign, AResultThatNoLongerFitsDoesNothing)
{
    const auto before = state->session.getHistorySize();
    // firstStemId + 40 is far beyond the four stems, and 0 is the result of a dismissed menu.
    // Neither may add history or change Kick.wav's stem.
    assignMenu::handleResult (assignMenu::firstStemId + 40, *state, page.get(), { trackNamed ("Kick.wav").id });
    assignMenu::handleResult (0, *state, page.get(), { trackNamed ("Kick.wav").id });
    EXPECT_EQ (state->session.getHistorySize(), before);
    EXPECT_EQ (stemOf ("Kick.wav"), "Drums");
}

} // namespace
} // namespace brenlow::ui::test
