#include "core/preset/PresetStore.h"

#include "PresetTestData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;

namespace
{

// 77 CJK characters are under the 80-character limit, but 231 bytes: with
// the file suffix and the temporary's additions, more than a file system takes.
TEST (PresetLongName, APresetNamedWithManyWideCharactersSavesAndKeepsItsName)
{
    test::ScopedHome home;
    test::TempFolder folder;
    PresetStore store (folder.child ("Presets"));

    const auto longName = juce::String::repeatedString (test::utf8 ("\xe4\xb8\xad"), 77);

    auto first = test::smallPreset();
    first.id = Preset::makeId();
    first.name = longName;

    // A second preset of the same name gets the id suffix, which must fit too.
    auto second = first;
    second.id = Preset::makeId();

    juce::String error;
    ASSERT_TRUE (store.save (first, error)) << error;
    ASSERT_TRUE (store.save (second, error)) << error;

    for (const auto& preset : { first, second })
    {
        const auto entry = store.findEntry (preset.id);
        ASSERT_TRUE (entry.has_value());
        EXPECT_EQ (entry->name, longName);
        EXPECT_TRUE (entry->file.existsAsFile());
        EXPECT_LE (entry->file.getFileName().getNumBytesAsUTF8() + 14, 255u) << entry->file.getFileName();

        const auto loaded = store.load (preset.id);
        ASSERT_TRUE (loaded.ok);
        EXPECT_EQ (loaded.preset.name, longName);
    }

    EXPECT_NE (store.findEntry (first.id)->file, store.findEntry (second.id)->file);

    // Saving again, and renaming, keep working at that length.
    ASSERT_TRUE (store.save (first, error)) << error;
    ASSERT_TRUE (store.rename (first.id, longName + test::utf8 ("\xe4\xb8\xad"), error)) << error;
    EXPECT_EQ (store.getEntries().size(), 2u);
}

} // namespace
