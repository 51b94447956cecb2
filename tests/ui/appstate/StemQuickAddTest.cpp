/*
 * Tests the stem quick-add menu section and its handler against an application state that holds
 * three imported tracks. appendStemQuickAdd adds a separator, a template sub-menu and a "New stem"
 * item to a menu. handleStemQuickAdd takes a chosen item id, the state, a parent component and the
 * selected track ids. A template id adds a stem, or reuses a stem with the same name, and assigns
 * the tracks to it. "New stem" opens a name prompt, which each test answers through answerAlert
 * before it checks the schema, the tracks and the stored user templates.
 */
#include "AppStateTestSupport.h"

#include "core/model/StemTemplates.h"
#include "support/TestSupport.h"
#include "ui/StemQuickAdd.h"

namespace brenlow::ui
{
namespace
{
using test::answerAlert;
using test::topAlertWindow;

// An application state with three tracks in a home of its own, and a
// component the dialogs belong to.
class StemQuickAddTest : public ::testing::Test
{
protected:
    // Each audio file is written to disk under the scoped home before the import, and the tests
    // then use trackIds[0] to trackIds[2] as the three tracks.
    StemQuickAddTest()
    {
        juce::Array<juce::File> files;

        for (auto name : { "bass di.wav", "synth pad.wav", "choir.wav" })
        {
            files.add (home.home().getChildFile ("audio").getChildFile (name));
            test::writeWav (files.getLast());
        }

        trackIds = test::importTracks (state.session, files);
    }

    // Any dialog a test leaves open is closed here, so no alert carries over into the next test's
    // topAlertWindow checks.
    ~StemQuickAddTest() override { test::dismissAllAlerts(); }

    const StemSchema& schema() const { return state.session.getPreset().schema; }

    // Gives the session's preset these stems, in order.
    void setStems (const juce::StringArray& names)
    {
        // Works on a copy of the preset and writes the whole preset back with setPreset. Clearing
        // the stems first makes the call replace them rather than append to them.
        auto preset = state.session.getPreset();
        preset.schema.stems.clear();

        for (const auto& name : names)
        {
            StemDefinition stem;
            stem.displayName = name;
            preset.schema.add (stem);
        }

        state.session.setPreset (preset);
    }

    // Names run "Stem 1" to "Stem N". The tests use it to bring the schema to 255 or 256 stems,
    // the two sides of the limit the menu tests check.
    void fillWithStems (int count)
    {
        juce::StringArray names;

        for (int i = 0; i < count; ++i)
            names.add ("Stem " + juce::String (i + 1));

        setStems (names);
    }

    // findTrack's result is used without a null check, so pass only ids taken from trackIds.
    juce::String stemIdOf (const juce::String& trackId) const { return state.session.findTrack (trackId)->stemId; }

    // Matches the display name exactly, case and spaces included. Returns nullptr when no stem has
    // that name.
    const StemDefinition* stemNamed (const juce::String& name) const
    {
        for (const auto& stem : schema().stems)
            if (stem.displayName == name)
                return &stem;

        return nullptr;
    }

    // Gives a template's position in the built-in library, so a test can form its menu id as
    // 202000 plus that position. An unknown name fails the test but still returns -1, so the
    // caller keeps running.
    int libraryIndexOf (const juce::String& name) const
    {
        const auto& library = stemTemplateLibrary();

        for (size_t i = 0; i < library.size(); ++i)
            if (library[i].displayName == name)
                return (int) i;

        ADD_FAILURE() << "no library template " << name;
        return -1;
    }

    brenlow::test::ScopedHome home;
    AppState state;
    // Passed as the owner of the prompts and message boxes that the handler opens.
    juce::Component parent;
    juce::StringArray trackIds;
};

// One menu item as the tests look at it.
struct Item
{
    int id = 0;
    juce::String text;
    bool enabled = false;
    bool separator = false;
    const juce::PopupMenu* subMenu = nullptr;
};

// Reads only the top-level items, because the iterator is not told to search recursively.
// Sub-menus are kept as pointers, which are only good while the source menu lives.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.itemID, item.text, item.isEnabled, item.isSeparator, item.subMenu.get() });
    }

    return items;
}

//==============================================================================
// The menu

TEST_F (StemQuickAddTest, MenuOffersLibraryCategoriesAndNewStem)
{
    // The menu already holds an "Unassigned" item, so the section is expected after it: a
    // separator, the template sub-menu, then "New stem" with id 200000.
    juce::PopupMenu menu;
    menu.addItem (1, "Unassigned");
    appendStemQuickAdd (menu, state);

    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 4u);
    EXPECT_TRUE (items[1].separator);
    EXPECT_EQ (items[2].text, "New stem from template");
    EXPECT_TRUE (items[2].enabled);
    EXPECT_EQ (items[3].id, 200000);
    EXPECT_EQ (items[3].text, "New stem");
    EXPECT_TRUE (items[3].enabled);

    // One sub-menu per category but "Blank", each holding its templates with
    // their positions in the whole library.
    auto expectedCategories = stemTemplateCategories();
    expectedCategories.removeString ("Blank");
    const auto categories = itemsOf (*items[2].subMenu);
    ASSERT_EQ ((int) categories.size(), expectedCategories.size());

    const auto& library = stemTemplateLibrary();
    size_t listed = 0;

    for (size_t c = 0; c < categories.size(); ++c)
    {
        EXPECT_EQ (categories[c].text, expectedCategories[(int) c]);
        ASSERT_NE (categories[c].subMenu, nullptr);

        for (const auto& entry : itemsOf (*categories[c].subMenu))
        {
            // A library entry's id is 202000 plus the template's index in stemTemplateLibrary().
            // Subtracting 202000 gives back the template the entry stands for.
            const auto index = entry.id - 202000;
            ASSERT_TRUE (juce::isPositiveAndBelow (index, (int) library.size()));
            EXPECT_EQ (entry.text, library[(size_t) index].displayName);
            EXPECT_EQ (library[(size_t) index].category, categories[c].text);
            ++listed;
        }
    }

    // The entries listed under the categories plus the "Blank" templates must add up to the whole
    // library, so no other template is left out of the menu.
    const auto blank = std::count_if (library.begin(), library.end(), [] (auto& t) { return t.category == "Blank"; });
    EXPECT_EQ (listed + (size_t) blank, library.size());
}

TEST_F (StemQuickAddTest, MenuOffersUserTemplatesInStoredOrderWhenThereAreAny)
{
    // Once at least one user template exists, the section has five items, and the user sub-menu
    // takes index 2. Its entries use id 201000 plus the template's position in
    // state.userTemplates.templates.
    juce::String error;

    for (auto name : { "Whistle", "Anvil" })
    {
        StemTemplate t;
        t.displayName = name;
        t.keywords.add (juce::String (name).toLowerCase());
        ASSERT_TRUE (state.userTemplates.addOrReplace (t, error)) << error;
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Unassigned");
    appendStemQuickAdd (menu, state);
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 5u);
    EXPECT_EQ (items[2].text, "New stem from user template");

    const auto users = itemsOf (*items[2].subMenu);
    ASSERT_EQ (users.size(), 2u);

    for (size_t i = 0; i < users.size(); ++i)
    {
        EXPECT_EQ (users[i].id, 201000 + (int) i);
        EXPECT_EQ (users[i].text, state.userTemplates.templates[i].displayName);
    }
}

TEST_F (StemQuickAddTest, AFullSchemaDisablesEveryItem)
{
    struct Case { int stems; bool enabled; };

    // At 255 stems every item that adds a stem stays enabled. At 256 the template entries and "New
    // stem" are disabled, while the category sub-menu itself stays enabled and can still be
    // opened.
    for (const auto c : { Case { 255, true }, Case { 256, false } })
    {
        fillWithStems (c.stems);
        juce::PopupMenu menu;
        menu.addItem (1, "Unassigned");
        appendStemQuickAdd (menu, state);

        const auto items = itemsOf (menu);
        ASSERT_EQ (items.size(), 4u);
        EXPECT_EQ (items.back().enabled, c.enabled) << c.stems;
        EXPECT_EQ (items[2].enabled, c.enabled) << c.stems;

        const auto categories = itemsOf (*items[2].subMenu);
        EXPECT_TRUE (categories[0].enabled);
        EXPECT_EQ (itemsOf (*categories[0].subMenu)[0].enabled, c.enabled) << c.stems;
    }

    // The 256th stem can still be added; then nothing more.
    fillWithStems (255);
    // Starting from 255 stems, picking Choir fills the last slot and assigns all three tracks; the
    // test checks the last of them.
    EXPECT_TRUE (handleStemQuickAdd (202000 + libraryIndexOf ("Choir"), state, &parent, trackIds));
    EXPECT_EQ (schema().stems.size(), 256u);
    EXPECT_EQ (stemIdOf (trackIds[2]), schema().stems.back().id);

    // With the schema full, the handler still claims a library pick and "New stem" (it returns
    // true), but it adds nothing and opens no alert.
    EXPECT_TRUE (handleStemQuickAdd (202000 + libraryIndexOf ("Piano"), state, &parent, trackIds));
    EXPECT_TRUE (handleStemQuickAdd (200000, state, &parent, trackIds));
    EXPECT_EQ (schema().stems.size(), 256u);
    EXPECT_EQ (topAlertWindow(), nullptr);
}

//==============================================================================
// Choosing a template

TEST_F (StemQuickAddTest, OnlyTheSectionsIdsAreHandled)
{
    // Ids below 200000, and from 203000 up, belong to other parts of the menu, so the handler
    // declines them.
    for (const auto id : { 0, 1, 100000, 100001, 199999, 203000 })
        EXPECT_FALSE (handleStemQuickAdd (id, state, &parent, trackIds)) << id;

    // Inside the range, but nothing to act on.
    for (const auto id : { 200001, 200999, 201000, 201999, 202999 })
        EXPECT_TRUE (handleStemQuickAdd (id, state, &parent, trackIds)) << id;

    EXPECT_TRUE (schema().stems.empty());
    // With an empty track selection, even a valid library pick adds no stem.
    EXPECT_TRUE (handleStemQuickAdd (202000, state, &parent, {}));
    EXPECT_TRUE (schema().stems.empty());
}

TEST_F (StemQuickAddTest, ALibraryTemplateBecomesAStemHoldingTheTracks)
{
    // With one stem already present, the Choir stem is added second, with index 2. It gets one
    // rule for each keyword of the template.
    setStems ({ "Drums" });
    const auto choirIndex = libraryIndexOf ("Choir");
    const juce::StringArray chosen { trackIds[0], trackIds[2] };

    EXPECT_TRUE (handleStemQuickAdd (202000 + choirIndex, state, &parent, chosen));

    ASSERT_EQ (schema().stems.size(), 2u);
    const auto& added = schema().stems[1];
    EXPECT_EQ (added.displayName, "Choir");
    EXPECT_EQ (added.index, 2);
    EXPECT_FALSE (added.id.isEmpty());
    EXPECT_EQ ((int) added.rules.size(), stemTemplateLibrary()[(size_t) choirIndex].keywords.size());

    // The chosen tracks get the new stem with source manual, while the unchosen middle track stays
    // unassigned.
    for (const auto& id : chosen)
    {
        const auto* track = state.session.findTrack (id);
        EXPECT_EQ (track->stemId, added.id);
        EXPECT_EQ (track->source, AssignmentSource::manual);
    }

    EXPECT_TRUE (stemIdOf (trackIds[1]).isEmpty());
}

TEST_F (StemQuickAddTest, ATemplateNamedLikeAStemAssignsToThatStem)
{
    // The existing "  choir " matches the Choir template despite its case and surrounding spaces.
    // So no stem is added, and every track goes to the existing stem.
    setStems ({ "Drums", "  choir " });
    const auto existingId = schema().stems[1].id;

    EXPECT_TRUE (handleStemQuickAdd (202000 + libraryIndexOf ("Choir"), state, &parent, trackIds));

    EXPECT_EQ (schema().stems.size(), 2u);

    for (const auto& id : trackIds)
        EXPECT_EQ (stemIdOf (id), existingId);
}

TEST_F (StemQuickAddTest, AUserTemplateBecomesAStem)
{
    // The keyword "tin whistle" contains a space and becomes a phrase rule. Id 201000 is the first
    // user template.
    StemTemplate whistle;
    whistle.displayName = "Whistle";
    whistle.keywords.add ("whistle");
    whistle.keywords.add ("tin whistle");
    juce::String error;
    ASSERT_TRUE (state.userTemplates.addOrReplace (whistle, error)) << error;

    EXPECT_TRUE (handleStemQuickAdd (201000, state, &parent, { trackIds[1] }));

    const auto* added = stemNamed ("Whistle");
    ASSERT_NE (added, nullptr);
    ASSERT_EQ (added->rules.size(), 2u);
    EXPECT_EQ (added->rules[1].mode, MatchMode::phrase);
    EXPECT_EQ (stemIdOf (trackIds[1]), added->id);
}

//==============================================================================
// "New stem"

TEST_F (StemQuickAddTest, NewStemAsksForANameWithTheTrackCount)
{
    // The prompt states the number of tracks passed, here 2. The schema stays untouched until the
    // prompt is answered.
    EXPECT_TRUE (handleStemQuickAdd (200000, state, &parent, { trackIds[0], trackIds[1] }));

    auto* window = topAlertWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "New stem");
    EXPECT_EQ (window->getDescription(),
               "New stem. 2 track(s) will be put in it, and it will be kept as a template for next time.");
    ASSERT_NE (window->getTextEditor ("name"), nullptr);
    EXPECT_EQ (window->getTextEditorContents ("name"), "");
    EXPECT_EQ (window->getNumButtons(), 2);
    EXPECT_TRUE (schema().stems.empty());
}

TEST_F (StemQuickAddTest, ATypedNameBecomesAStemWithOneRuleAndAUserTemplate)
{
    // Typed names are trimmed. A name with a space becomes a phrase rule and a single word becomes
    // a token rule. The stem takes rotatedColourFor of the stem count before it and index count
    // plus one; for example, the second case gets index 2.
    struct Case { const char* typed; const char* name; MatchMode mode; };
    const Case cases[] = {
        { "  Low Brass  ", "Low Brass", MatchMode::phrase },
        { "Whistle", "Whistle", MatchMode::token },
    };

    for (const auto& c : cases)
    {
        const auto stemsBefore = (int) schema().stems.size();
        ASSERT_TRUE (handleStemQuickAdd (200000, state, &parent, { trackIds[0] }));
        answerAlert (c.typed, 1);

        const auto* stem = stemNamed (c.name);
        ASSERT_NE (stem, nullptr) << c.name;
        EXPECT_EQ (stem->fileNameToken, c.name);
        EXPECT_TRUE (stem->shortCode.isEmpty());
        EXPECT_EQ (stem->colour, StemSchema::rotatedColourFor (stemsBefore));
        EXPECT_EQ (stem->priority, 0);
        EXPECT_EQ (stem->index, stemsBefore + 1);
        ASSERT_EQ (stem->rules.size(), 1u);
        EXPECT_EQ (stem->rules[0].pattern, c.name);
        EXPECT_EQ (stem->rules[0].mode, c.mode);
        EXPECT_EQ (stemIdOf (trackIds[0]), stem->id);

        // The typed name is also kept as a user template in category "User", with the stem's
        // colour and the name as its only keyword.
        const auto kept = std::find_if (state.userTemplates.templates.begin(), state.userTemplates.templates.end(),
                                        [&] (auto& t) { return t.displayName == c.name; });
        ASSERT_NE (kept, state.userTemplates.templates.end()) << c.name;
        EXPECT_EQ (kept->category, "User");
        EXPECT_EQ (kept->colour, stem->colour);
        EXPECT_EQ (kept->keywords, juce::StringArray (c.name));
    }

    // Stored on disk, so the next start offers them.
    UserStemTemplates reread (UserStemTemplates::defaultFile());
    EXPECT_EQ (reread.templates.size(), 2u);
}

TEST_F (StemQuickAddTest, TheNameOfAnExistingTemplateAddsNoTemplate)
{
    StemTemplate whistle;
    whistle.displayName = "Whistle";
    whistle.keywords.add ("whistle");
    juce::String error;
    ASSERT_TRUE (state.userTemplates.addOrReplace (whistle, error)) << error;

    // "whistle " matches the user template Whistle, and "CHOIR" matches the library's Choir,
    // ignoring case and the trailing space. Each still makes a stem under the trimmed typed name,
    // but no second user template is kept.
    for (auto typed : { "whistle ", "CHOIR" })
    {
        ASSERT_TRUE (handleStemQuickAdd (200000, state, &parent, { trackIds[0] }));
        answerAlert (typed, 1);
    }

    EXPECT_EQ (schema().stems.size(), 2u);
    EXPECT_NE (stemNamed ("whistle"), nullptr);
    EXPECT_NE (stemNamed ("CHOIR"), nullptr);
    EXPECT_EQ (state.userTemplates.templates.size(), 1u);
}

TEST_F (StemQuickAddTest, CancelOrABlankNameChangesNothing)
{
    struct Case { const char* typed; int result; };

    // Result 0 is handled as a cancel. An empty or all-whitespace name with result 1 is dropped.
    // Either way the prompt closes with no follow-up box.
    for (const auto c : { Case { "Bass", 0 }, Case { "", 1 }, Case { "  \t ", 1 } })
    {
        ASSERT_TRUE (handleStemQuickAdd (200000, state, &parent, trackIds));
        answerAlert (c.typed, c.result);
        EXPECT_EQ (topAlertWindow(), nullptr);
    }

    EXPECT_TRUE (schema().stems.empty());
    EXPECT_TRUE (state.userTemplates.templates.empty());
    EXPECT_TRUE (stemIdOf (trackIds[0]).isEmpty());
}

TEST_F (StemQuickAddTest, AClashingNameIsRefusedWithTheStemsNumber)
{
    setStems ({ "Drums", "Percussion", "Bass" });

    ASSERT_TRUE (handleStemQuickAdd (200000, state, &parent, trackIds));
    // " bass" clashes with Bass once it is trimmed and case is ignored. The box names the stem by
    // its two-digit number, here 03 for the third stem.
    answerAlert (" bass", 1);

    auto* box = topAlertWindow();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "That name is already taken");
    EXPECT_EQ (box->getDescription(), "That name is already taken. Stem 03 is already called 'Bass'. Assign these "
                                      "tracks to it instead, or pick another name.");

    EXPECT_EQ (schema().stems.size(), 3u);
    EXPECT_TRUE (stemIdOf (trackIds[0]).isEmpty());
    EXPECT_TRUE (state.userTemplates.templates.empty());
}

TEST_F (StemQuickAddTest, ASchemaFilledWhileThePromptIsOpenTakesNoStem)
{
    // The stem limit is checked again when the prompt is answered, not only when it opens. The
    // schema is filled to 256 in between, so "Late" is not added.
    fillWithStems (255);
    ASSERT_TRUE (handleStemQuickAdd (200000, state, &parent, trackIds));
    fillWithStems (256);

    answerAlert ("Late", 1);
    EXPECT_EQ (schema().stems.size(), 256u);
    EXPECT_EQ (stemNamed ("Late"), nullptr);
}

} // namespace
} // namespace brenlow::ui
