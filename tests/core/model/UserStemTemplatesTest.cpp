/*
 * Exercises the JSON-backed store of user stem templates. A UserStemTemplates reads its file when
 * constructed and leaves a message in getLoadProblem if the file exists but cannot be used.
 * addOrReplace and remove change the in-memory templates list and then write the whole list back
 * to the file. The tests pin the written layout and the clamping applied on read: trimmed text,
 * caps on lengths and counts, and the colour fallback. They also cover the messages for refused
 * edits, setting an unreadable file aside on the first save, and keeping an edit in memory when
 * the write fails.
 */
#include "core/model/UserStemTemplates.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using brenlow::test::TempFolder;

namespace
{

// Fills every field so the template passes addOrReplace's checks, unless a test passes a blank
// name or an empty keyword list. The category is left at its default.
StemTemplate userTemplate (const juce::String& name, juce::StringArray keywords = { "word" })
{
    StemTemplate t;
    t.displayName = name;
    t.shortCode = "CODE";
    t.colour = 0xff102030;
    t.keywords = std::move (keywords);
    return t;
}

// Collects display names in stored order, so comparing the results also checks sorting and file
// order.
juce::StringArray namesOf (const UserStemTemplates& store)
{
    juce::StringArray names;

    for (auto& t : store.templates)
        names.add (t.displayName);

    return names;
}

} // namespace

TEST (UserStemTemplates, DefaultFileLivesInTheApplicationFolder)
{
    // ScopedHome supplies the home folder that the default path must lie under.
    const brenlow::test::ScopedHome home;
    const auto file = UserStemTemplates::defaultFile();
    EXPECT_EQ (file.getFileName(), "StemTemplates.json");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Corvane");
    EXPECT_TRUE (file.isAChildOf (home.home()));
}

TEST (UserStemTemplates, MissingFileGivesAnEmptyListWithoutProblem)
{
    TempFolder folder;
    // Neither the file nor its Corvane folder exists, and that alone is not a load problem.
    const UserStemTemplates store (folder.child ("Corvane/StemTemplates.json"));
    EXPECT_TRUE (store.templates.empty());
    EXPECT_TRUE (store.getLoadProblem().isEmpty());
}

TEST (UserStemTemplates, SavedFileHasTheDocumentedLayoutAndReadsBack)
{
    TempFolder folder;
    const auto file = folder.child ("Corvane/StemTemplates.json");
    UserStemTemplates store (file);
    juce::String error;

    // The name contains non-ASCII letters, so the reread below also checks that such text survives
    // writing and reading.
    auto t = userTemplate (brenlow::test::utf8 ("Cello Süß"), { "cello", "low strings" });
    t.excludeKeywords = { "synth" };
    t.colour = 0xff8a8f94;
    // Each successful addOrReplace writes the file, so its parent folder is created here on the
    // first write.
    ASSERT_TRUE (store.addOrReplace (t, error)) << error;
    ASSERT_TRUE (store.addOrReplace (userTemplate ("Alpha"), error)) << error;

    const auto text = file.loadFileAsString();
    // indexOf finds the first occurrence, so these checks fix the top-level key order: format,
    // then schemaVersion, then templates.
    EXPECT_TRUE (text.startsWith ("{\n")) << text;
    EXPECT_LT (text.indexOf ("\"format\": \"corvane.stemtemplates\""), text.indexOf ("\"schemaVersion\": 1"));
    EXPECT_LT (text.indexOf ("\"schemaVersion\""), text.indexOf ("\"templates\""));
    // 4287270804 is 0xff8a8f94 written in unsigned decimal, so colours are stored as non-negative
    // numbers.
    EXPECT_TRUE (text.contains ("\"colourARGB\": 4287270804")) << text;
    // The category is not written; every template read back gets "User" whatever category it had
    // before.
    EXPECT_FALSE (text.contains ("category"));
    EXPECT_LT (text.indexOf ("\"displayName\""), text.indexOf ("\"shortCode\""));
    EXPECT_LT (text.indexOf ("\"keywords\""), text.indexOf ("\"excludeKeywords\""));

    const UserStemTemplates reread (file);
    ASSERT_EQ (reread.templates.size(), 2u);
    EXPECT_EQ (namesOf (reread), namesOf (store));

    for (size_t i = 0; i < 2; ++i)
    {
        const auto& a = store.templates[i];
        const auto& b = reread.templates[i];
        EXPECT_EQ (b.category, "User");
        EXPECT_EQ (a.displayName, b.displayName);
        EXPECT_EQ (a.shortCode, b.shortCode);
        EXPECT_EQ (a.colour, b.colour);
        EXPECT_EQ (a.keywords, b.keywords);
        EXPECT_EQ (a.excludeKeywords, b.excludeKeywords);
    }

    // Nothing but the file itself is left in the folder (no temporary files).
    EXPECT_EQ (folder.listAll(), juce::StringArray ({ "Corvane", "Corvane/StemTemplates.json" }));
}

// The JSON below holds eight entries. Three are dropped: one with no keywords, one with a blank
// name and one that is not an object. The other five are kept after clamping.
TEST (UserStemTemplates, ReadingAppliesEveryLimit)
{
    TempFolder folder;
    const auto file = folder.child ("StemTemplates.json");

    juce::String manyWords;

    for (int i = 0; i < 2500; ++i)
        manyWords << (i > 0 ? ", " : "") << "\"w" << i << "\"";

    const auto longName = juce::String::repeatedString ("n", 5000);

    const juce::String json = juce::String ("{ \"templates\": [")
        + "{ \"displayName\": \"  Kept  \", \"shortCode\": \" K \", \"colourARGB\": 4278190335,"
          "  \"keywords\": [\"  kick \", \"\", \"   \", 7], \"excludeKeywords\": \"not a list\" },"
        + "{ \"displayName\": \"No keywords\", \"keywords\": [] },"
        + "{ \"displayName\": \"  \", \"keywords\": [\"a\"] },"
        + "\"not an object\","
        + "{ \"displayName\": \"Zero colour\", \"colourARGB\": 0, \"keywords\": [\"a\"] },"
        + "{ \"displayName\": \"No colour\", \"keywords\": [\"a\"] },"
        + "{ \"displayName\": \"" + longName + "\", \"keywords\": [\"" + longName + "\"] },"
        + "{ \"displayName\": \"Many\", \"keywords\": [" + manyWords + "] }"
        + "] }";
    ASSERT_TRUE (file.replaceWithText (json));

    const UserStemTemplates store (file);
    // Dropped entries are not reported as a load problem; only an unusable file is.
    EXPECT_TRUE (store.getLoadProblem().isEmpty()) << store.getLoadProblem();
    ASSERT_EQ (store.templates.size(), 5u);

    const auto& kept = store.templates[0];
    EXPECT_EQ (kept.category, "User");
    EXPECT_EQ (kept.displayName, "Kept");
    EXPECT_EQ (kept.shortCode, "K");
    EXPECT_EQ (kept.colour, 0xff0000ffu);
    // Keywords are trimmed, empty and blank ones are dropped, and a number keeps its text form. An
    // excludeKeywords value that is not a list gives no exclusions rather than an error.
    EXPECT_EQ (kept.keywords, juce::StringArray ({ "kick", "7" }));
    EXPECT_TRUE (kept.excludeKeywords.isEmpty());

    // A colour of 0 and a missing colour both take the default 0xff8a8f94.
    EXPECT_EQ (store.templates[1].colour, 0xff8a8f94u);
    EXPECT_EQ (store.templates[2].colour, 0xff8a8f94u);
    // Over-long names and keywords are cut to 4096 characters rather than refused, and a keyword
    // list is cut to its first 2000 entries.
    EXPECT_EQ (store.templates[3].displayName.length(), 4096);
    EXPECT_EQ (store.templates[3].keywords[0].length(), 4096);
    EXPECT_EQ (store.templates[4].keywords.size(), 2000);
    EXPECT_EQ (store.templates[4].keywords[1999], "w1999");
}

TEST (UserStemTemplates, ColourNumbersOutsideTheIntegerRangeTakeTheDefault)
{
    // A colour whose whole part fits in 64 bits gives its low 32 bits; one
    // that does not (as number or as text) has no colour at all.
    struct Case { const char* json; juce::uint32 colour; };
    // The fraction is dropped, so 4278190335.75 gives 0xff0000ff. Text with blanks and leading
    // zeros is read as a number. A negative whole number keeps its low 32 bits, so -16777216 gives
    // 0xff000000. Arrays and null count as no colour.
    const Case cases[] = {
        { "1e30", 0xff8a8f94u },
        { "-1e30", 0xff8a8f94u },
        { "1e400", 0xff8a8f94u },
        { "9223372036854775808", 0xff8a8f94u },
        { "99999999999999999999", 0xff8a8f94u },
        { "\"99999999999999999999\"", 0xff8a8f94u },
        { "\"-99999999999999999999\"", 0xff8a8f94u },
        { "\"  000000000000000000004278190335\"", 0xff0000ffu },
        { "4278190335.75", 0xff0000ffu },
        { "8573222656", 0xff00ff00u },  // 2^32 + 0xff00ff00
        { "-16777216", 0xff000000u },
        { "-9223372036854775808.0", 0xff8a8f94u },  // low 32 bits are 0
        { "\"4278190335\"", 0xff0000ffu },
        { "[4278190335]", 0xff8a8f94u },
        { "null", 0xff8a8f94u },
    };

    TempFolder folder;
    const auto file = folder.child ("StemTemplates.json");

    for (const auto& c : cases)
    {
        const juce::String json = juce::String ("{ \"templates\": [ { \"displayName\": \"Colour\", \"colourARGB\": ")
            + c.json + ", \"keywords\": [\"a\"] } ] }";
        ASSERT_TRUE (file.replaceWithText (json));

        const UserStemTemplates store (file);
        // The one entry must survive every colour, so the colour never decides whether a template
        // is kept.
        ASSERT_EQ (store.templates.size(), 1u) << c.json << ": " << store.getLoadProblem();
        EXPECT_EQ (store.templates[0].colour, c.colour) << c.json;
    }
}

TEST (UserStemTemplates, ReadsAtMostFiveHundredTemplatesInFileOrder)
{
    TempFolder folder;
    const auto file = folder.child ("StemTemplates.json");
    juce::String entries;

    // Counts down, writing T599 first and T0 last, so file order and name order disagree. Every
    // entry except the first is preceded by a comma.
    for (int i = 600; --i >= 0;)
        entries << (i < 599 ? "," : "") << "{ \"displayName\": \"T" << i << "\", \"keywords\": [\"k\"] }";

    ASSERT_TRUE (file.replaceWithText ("{ \"templates\": [" + entries + "] }"));

    const UserStemTemplates store (file);
    // Only the first 500 entries in file order are kept, T599 down to T100. Reading does not
    // re-sort them by name.
    ASSERT_EQ (store.templates.size(), 500u);
    EXPECT_EQ (store.templates.front().displayName, "T599");
    EXPECT_EQ (store.templates.back().displayName, "T100");
}

TEST (UserStemTemplates, UnusableFilesGiveAnEmptyListAMessageAndStayUntouched)
{
    // Each case builds a damaged file and then checks three things: the list is empty, the message
    // gives the full path and the reason, and the file's text is unchanged after reading.
    struct Case { const char* what; std::function<void (const juce::File&)> make; const char* reason; };

    const Case cases[] = {
        { "truncated", [] (const juce::File& f) { f.replaceWithText ("{ \"templates\": [ { \"displayName\": \"A\", \"keyw"); },
          "it is not valid JSON" },
        { "not an object", [] (const juce::File& f) { f.replaceWithText ("[1, 2, 3]"); }, "it holds no list of templates" },
        { "templates not a list", [] (const juce::File& f) { f.replaceWithText ("{ \"templates\": {} }"); },
          "it holds no list of templates" },
        { "empty", [] (const juce::File& f) { f.replaceWithText (""); }, "it holds no list of templates" },
        { "a byte-order mark only", [] (const juce::File& f) { f.replaceWithData ("\xef\xbb\xbf", 3); },
          "it holds no list of templates" },
        { "deeply nested",
          [] (const juce::File& f)
          {
              // Brackets nested 100000 deep get the depth reason, not the invalid-JSON reason.
              f.replaceWithText ("{ \"templates\": " + juce::String::repeatedString ("[", 100000)
                                 + juce::String::repeatedString ("]", 100000) + " }");
          },
          "it is nested more than 16 levels deep" },
        { "huge",
          [] (const juce::File& f)
          {
              // Seventeen 1 MiB blocks push the file past 16 MB, and the size reason is given even
              // though the content is valid JSON.
              juce::FileOutputStream out (f);
              out.writeText ("{ \"templates\": [], \"padding\": \"", false, false, nullptr);
              const juce::String block = juce::String::repeatedString ("x", 1 << 20);

              for (int i = 0; i < 17; ++i)
                  out.writeText (block, false, false, nullptr);

              out.writeText ("\" }", false, false, nullptr);
          },
          "it is larger than 16 MB" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFolder folder;
        const auto file = folder.child ("StemTemplates.json");
        c.make (file);
        const auto before = file.loadFileAsString();

        const UserStemTemplates store (file);
        EXPECT_TRUE (store.templates.empty());
        EXPECT_EQ (store.getLoadProblem(),
                   "Your stem templates in '" + file.getFullPathName() + "' could not be read: " + c.reason + ".");
        EXPECT_TRUE (file.loadFileAsString() == before);
    }

    TempFolder folder;
    // A folder at the file's path gets its own reason, which is checked by the message's ending
    // only.
    folder.child ("StemTemplates.json").createDirectory();
    const UserStemTemplates store (folder.child ("StemTemplates.json"));
    EXPECT_TRUE (store.getLoadProblem().endsWith ("could not be read: it is a folder, not a file."));
}

TEST (UserStemTemplates, FirstSaveAfterAnUnreadableFileKeepsThatFileAside)
{
    TempFolder folder;
    const auto file = folder.child ("StemTemplates.json");
    const juce::String damaged ("{ \"templates\": [ { \"displayName\": \"Mine\", \"keywords\": [\"a\"");
    ASSERT_TRUE (file.replaceWithText (damaged));

    UserStemTemplates store (file);
    ASSERT_TRUE (store.getLoadProblem().isNotEmpty());

    juce::String error;
    // The first save keeps the damaged text aside in "StemTemplates (unreadable).json" and writes
    // a file holding only the new template. After that, getLoadProblem is empty.
    ASSERT_TRUE (store.addOrReplace (userTemplate ("New"), error)) << error;
    EXPECT_TRUE (store.getLoadProblem().isEmpty());

    EXPECT_EQ (folder.child ("StemTemplates (unreadable).json").loadFileAsString(), damaged);
    EXPECT_EQ (namesOf (UserStemTemplates (file)), juce::StringArray ({ "New" }));

    // Later saves simply replace the now well-formed file.
    ASSERT_TRUE (store.addOrReplace (userTemplate ("Second"), error)) << error;
    // Only the first save sets the old file aside, so no second or numbered copy appears.
    EXPECT_EQ (folder.listAll(), juce::StringArray ({ "StemTemplates (unreadable).json", "StemTemplates.json" }));
}

TEST (UserStemTemplates, AddOrReplaceRulesAndMessages)
{
    TempFolder folder;
    const auto file = folder.child ("StemTemplates.json");
    UserStemTemplates store (file);
    juce::String error;

    // Names are checked after trimming, so blanks alone count as no name. Neither refusal writes
    // the file.
    EXPECT_FALSE (store.addOrReplace (userTemplate ("   "), error));
    EXPECT_EQ (error, "A template needs a name.");
    EXPECT_FALSE (store.addOrReplace (userTemplate ("Pads", {}), error));
    EXPECT_EQ (error, "A template needs at least one keyword, or it would match nothing.");
    EXPECT_FALSE (file.exists());

    // The blanks around the name are trimmed, and the "Combined" category is replaced by "User"
    // when stored.
    auto foreign = userTemplate ("  strings ");
    foreign.category = "Combined";
    ASSERT_TRUE (store.addOrReplace (foreign, error)) << error;
    ASSERT_TRUE (store.addOrReplace (userTemplate ("brass"), error));
    ASSERT_TRUE (store.addOrReplace (userTemplate ("Alto"), error));
    // The list is kept sorted by name, ignoring case: Alto, brass, strings.
    EXPECT_EQ (namesOf (store), juce::StringArray ({ "Alto", "brass", "strings" }));
    EXPECT_EQ (store.templates[2].category, "User");

    auto replacement = userTemplate ("Strings", { "violin", "viola" });
    replacement.shortCode = "STR";
    // Name matching ignores case, so "Strings" replaces "strings" in place and brings its own
    // spelling, keywords and short code.
    ASSERT_TRUE (store.addOrReplace (replacement, error));
    EXPECT_EQ (namesOf (store), juce::StringArray ({ "Alto", "brass", "Strings" }));
    EXPECT_EQ (store.templates[2].keywords, juce::StringArray ({ "violin", "viola" }));
    EXPECT_EQ (store.templates[2].shortCode, "STR");
    // Reading the file back gives the same list, so each change was written.
    EXPECT_EQ (namesOf (UserStemTemplates (file)), namesOf (store));
}

TEST (UserStemTemplates, KeepsAtMostFiveHundred)
{
    TempFolder folder;
    UserStemTemplates store (folder.child ("StemTemplates.json"));

    // Pushing directly onto the list skips addOrReplace and writes nothing, leaving the store
    // exactly at its cap of 500.
    for (int i = 0; i < 500; ++i)
        store.templates.push_back (userTemplate ("T" + juce::String (i)));

    juce::String error;
    EXPECT_FALSE (store.addOrReplace (userTemplate ("One too many"), error));
    EXPECT_EQ (error, "That is as many templates as you can keep.");
    EXPECT_EQ (store.templates.size(), 500u);

    // "t42" matches "T42" when case is ignored, so it counts as a replacement and the size stays
    // at 500.
    EXPECT_TRUE (store.addOrReplace (userTemplate ("t42", { "replaced" }), error)) << error;  // replacing is fine
    EXPECT_EQ (store.templates.size(), 500u);
}

TEST (UserStemTemplates, RemoveTakesEveryTemplateOfTheName)
{
    TempFolder folder;
    const auto file = folder.child ("StemTemplates.json");
    UserStemTemplates store (file);
    juce::String error;

    // Removing an absent name still returns true. The file stays absent, so no write took place.
    EXPECT_TRUE (store.remove ("Nothing", error));
    EXPECT_FALSE (file.exists());  // nothing removed, nothing written

    store.templates = { userTemplate ("Pads"), userTemplate ("Keys"), userTemplate ("PADS") };
    // Removal ignores case and takes every match, here both Pads and PADS.
    ASSERT_TRUE (store.remove ("pads", error)) << error;
    EXPECT_EQ (namesOf (store), juce::StringArray ({ "Keys" }));
    EXPECT_EQ (namesOf (UserStemTemplates (file)), juce::StringArray ({ "Keys" }));
}

TEST (UserStemTemplates, WriteFailureKeepsTheChangeInMemory)
{
    TempFolder folder;
    // A plain file named "occupied" sits where the store's parent folder must go, so the write
    // cannot succeed.
    ASSERT_TRUE (folder.child ("occupied").replaceWithText ("a file where the folder should be"));
    UserStemTemplates store (folder.child ("occupied/StemTemplates.json"));

    juce::String error;
    // addOrReplace returns false with an error naming the path, but the new template is already in
    // the list.
    EXPECT_FALSE (store.addOrReplace (userTemplate ("Pads"), error));
    EXPECT_TRUE (error.contains ("occupied")) << error.toStdString();
    EXPECT_EQ (namesOf (store), juce::StringArray ({ "Pads" }));
}
