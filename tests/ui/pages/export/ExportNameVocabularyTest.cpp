/*
 * Checks how NameVocabulary reads, edits and writes its word list, kept as one word per line under
 * NameVocabulary::settingsKey in a JUCE PropertiesFile. Each test opens a settings file in a
 * temporary folder through the fixture. It then drives load, add, remove and store, and compares
 * words() and the stored text.
 */
#include "support/TestSupport.h"
#include "ui/pages/export/NameVocabulary.h"

#include <gtest/gtest.h>

namespace brenlow::ui
{
namespace
{
struct VocabularyTest : ::testing::Test
{
    // Every call builds the same XML options, so each file opened on the same path is read in the
    // format it was written in.
    juce::PropertiesFile::Options options()
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "vocabulary";
        o.filenameSuffix = "settings";
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        return o;
    }

    // Every call opens the same file, so one object can write and a fresh one can read back what
    // it stored.
    std::unique_ptr<juce::PropertiesFile> openSettings()
    {
        return std::make_unique<juce::PropertiesFile> (folder.child ("test.settings"), options());
    }

    brenlow::test::TempFolder folder;
};

TEST_F (VocabularyTest, LoadSkipsBlanksRepeatsLongWordsAndStopsAtSixty)
{
    auto settings = openSettings();
    // Of these six lines only "Trailer" (trimmed) and "alt" survive. The blank is dropped,
    // "TRAILER" and "Alt" match kept words ignoring case, and the 65-character line is too long.
    // Then word0 to word57 fill the list to sixty, and word58 onward are ignored.
    juce::StringArray lines { "  Trailer ", "", "alt", "TRAILER", juce::String::repeatedString ("x", 65), "Alt" };
    for (int i = 0; i < 70; ++i)
        lines.add ("word" + juce::String (i));
    settings->setValue (NameVocabulary::settingsKey, lines.joinIntoString ("\n"));

    NameVocabulary vocabulary;
    vocabulary.load (*settings);
    ASSERT_EQ (vocabulary.words().size(), 60);
    EXPECT_EQ (vocabulary.words()[0], "Trailer");
    EXPECT_EQ (vocabulary.words()[1], "alt");
    EXPECT_EQ (vocabulary.words()[2], "word0");
    EXPECT_EQ (vocabulary.words()[59], "word57");

    // A 64-character word is kept; nothing is written back by loading.
    const auto longest = juce::String::repeatedString ("y", 64);
    // Lines split on "\r\n" as well as on "\n".
    settings->setValue (NameVocabulary::settingsKey, longest + "\r\nTrailer");
    vocabulary.load (*settings);
    EXPECT_EQ (vocabulary.words(), juce::StringArray (longest, juce::String ("Trailer")));
    EXPECT_EQ (settings->getValue (NameVocabulary::settingsKey), longest + "\r\nTrailer");

    // With the key gone, load empties the list rather than keeping the previous words.
    settings->removeValue (NameVocabulary::settingsKey);
    vocabulary.load (*settings);
    EXPECT_TRUE (vocabulary.words().isEmpty());
}

TEST_F (VocabularyTest, AddAndRemoveAreStoredAtOnceOldestDroppedFirst)
{
    NameVocabulary vocabulary;
    // Whitespace-only input trims to nothing and is refused.
    EXPECT_FALSE (vocabulary.add ("   "));
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE (vocabulary.add ("w" + juce::String (i)));
    EXPECT_FALSE (vocabulary.add ("W5")) << "held already, in another case";
    // Trimmed to "Trailer"; as the sixty-first word it pushes w0 out.
    EXPECT_TRUE (vocabulary.add (" Trailer "));
    ASSERT_EQ (vocabulary.words().size(), 60);
    EXPECT_EQ (vocabulary.words()[0], "w1") << "the sixty-first word drops the oldest";
    EXPECT_EQ (vocabulary.words()[59], "Trailer");

    EXPECT_FALSE (vocabulary.remove ("absent"));
    // Removal matches ignoring case, like the duplicate check in add.
    EXPECT_TRUE (vocabulary.remove ("trailer"));
    EXPECT_EQ (vocabulary.words().size(), 59);

    // A word over 64 characters is added and stored, but not loaded again.
    const auto tooLong = juce::String::repeatedString ("z", 70);
    EXPECT_TRUE (vocabulary.add (tooLong));
    {
        auto settings = openSettings();
        vocabulary.store (*settings);
    }
    auto reopened = openSettings();
    const auto stored = juce::StringArray::fromLines (reopened->getValue (NameVocabulary::settingsKey));
    EXPECT_EQ (stored.size(), 60);
    EXPECT_EQ (stored[0], "w1");
    EXPECT_EQ (stored[59], tooLong);
    NameVocabulary loaded;
    loaded.load (*reopened);
    EXPECT_EQ (loaded.words().size(), 59);
    EXPECT_FALSE (loaded.words().contains (tooLong));
}

} // namespace
} // namespace brenlow::ui
