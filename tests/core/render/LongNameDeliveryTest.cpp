/*
 * Delivers one cue whose folder name is 228 bytes long and checks how file names are shortened to
 * fit the file system. It also checks that a cue fails before it writes anything when two
 * shortened names become the same, or when a version suffix pushes a name over the limit. SetUp
 * builds the cue and the naming templates. useStems then replaces the preset but keeps its naming
 * and metadata, so a test may change the naming before calling it. Any other preset change made
 * before useStems is lost.
 */
#include "support/RenderFixtures.h"

#include "core/audio/NullTest.h"
#include "core/fs/NameText.h"
#include "core/render/RenderJob.h"
#include "core/render/RenderPlan.h"
#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using namespace brenlow::test;

namespace
{

// A cue whose folder is named with 76 CJK characters (228 bytes): the names
// "{project}_{cue}_{stemIndex}_{stemName}" gives its files are under the
// 108-character limit but close to, or over, what a file system takes once
// the hidden temporary's 14 bytes are added.
class LongNameDelivery : public ::testing::Test
{
protected:
    static constexpr int frames = 4800;

    void SetUp() override
    {
        cue.name = juce::String::repeatedString (utf8 ("\xe4\xb8\xad"), 76);
        cue.folder = folder.child ("sources").getChildFile (cue.name);
        cue.relativePath = cue.name;
        // The id is copied into every track's groupId in useStems, which is how buildBatch links
        // the tracks to this cue.
        cue.id = TrackGroup::makeIdFor (cue.folder);
        ASSERT_TRUE (cue.folder.createDirectory());

        preset.metadata.project = "P";
        preset.exportSettings.naming.stemTemplate = "{project}_{cue}_{stemIndex}_{stemName}";
        preset.exportSettings.naming.mixTemplate = "{project}_{cue}_{stemName}";
    }

    void useStems (const juce::StringArray& names)
    {
        // presetWithStems returns a new preset, so the naming and metadata are copied out first
        // and put back afterwards.
        const auto naming = preset.exportSettings.naming;
        const auto metadata = preset.metadata;
        preset = presetWithStems (names);
        preset.exportSettings.naming = naming;
        preset.metadata = metadata;
        tracks.clear();

        for (int i = 0; i < names.size(); ++i)
            preset.schema.stems[(size_t) i].shortCode = "S" + juce::String (i + 1);

        for (int i = 0; i < names.size(); ++i)
        {
            // The tracks live inside the long-named cue folder.
            const auto file = cue.folder.getChildFile ("track" + juce::String (i + 1) + ".wav");
            writeWavFixture (file, 2, 48000.0, 24, frames, partials (0.2, i + 1));
            tracks.push_back (trackFor (file, "s" + juce::String (i + 1)));
            tracks.back().groupId = cue.id;
        }
    }

    RenderReport deliver() const
    {
        const auto batch = RenderPlanner::buildBatch (preset, tracks, { cue }, output(), false);
        EXPECT_TRUE (batch.allOk) << batch.validation.toString();
        EXPECT_EQ (batch.results.size(), 1u);
        // If there is no result, a default report is returned so the test's own checks fail
        // instead of indexing an empty vector.
        return batch.results.empty() ? RenderReport() : RenderJob::runSynchronously (batch.results[0].request, nullptr);
    }

    juce::File output() const { return folder.child ("out"); }
    juce::File cueFolder() const { return output().getChildFile (cue.name); }

    TempFolder folder;
    TrackGroup cue;
    Preset preset;
    std::vector<TrackItem> tracks;
};

TEST_F (LongNameDelivery, EveryFileIsDeliveredUnderANameTheFileSystemTakes)
{
    // "P_<cue>_01_A.wav" fits as it is; the other names are cut to fit.
    useStems ({ "A", "Drums", "Bass" });

    const auto report = deliver();
    ASSERT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");

    // Builds the expected path: the cue folder, an optional subfolder given with its trailing
    // slash, then "P_", the cue name, "_" and the ending.
    const auto named = [this] (const juce::String& subFolder, const juce::String& ending)
    {
        return cue.name + "/" + subFolder + "P_" + cue.name + "_" + ending;
    };

    juce::StringArray expected;
    // The full mix comes first because it sorts before "STEMS/", since 'P' comes before 'S'.
    expected.add (named ({}, "Full M.wav"));

    for (auto ending : { "01_A.wav", "02_Dru.wav", "03_Bas.wav" })
        expected.add (named ("STEMS/", ending));

    EXPECT_EQ (filesBelow (output()), expected) << filesBelow (output()).joinIntoString (" | ");
    ASSERT_EQ (report.writtenFiles.size(), 4u);

    for (const auto& written : report.writtenFiles)
    {
        EXPECT_TRUE (written.file.existsAsFile()) << written.file.getFullPathName();
        // Worked numbers: "P_" (2) + 228 + "_02_Dru.wav" (11) = 241 bytes, and 241 + 14 = 255,
        // exactly the limit. Uncut, "_02_Drums.wav" would reach 257. "_01_A.wav" gives 239 + 14 =
        // 253, so it is left as it is.
        EXPECT_LE (written.file.getFileName().getNumBytesAsUTF8() + 14, 255u) << written.file.getFileName();
    }

    // The shortened names must not stop the cue's check from running and passing.
    EXPECT_EQ (report.check.status, NullTest::Status::passed) << report.check.message;
}

TEST_F (LongNameDelivery, NamesThatOnlyDifferInWhatIsCutFailTheCueBeforeAnythingIsWritten)
{
    // Without the number, "Drums 1" and "Drums 2" both become "P_<cue>_Drums".
    preset.exportSettings.naming.stemTemplate = "{project}_{cue}_{stemName}";
    useStems ({ "A", "Drums 1", "Drums 2" });

    const auto report = deliver();
    EXPECT_FALSE (report.succeeded);
    EXPECT_EQ (report.errors, juce::StringArray ("The file names of 'Drums 1' and 'Drums 2' are too long: shortened to fit "
                                                 "the file system, both become 'P_" + cue.name + "_Drums.wav'."));
    // The collision is found while planning, so neither the report nor the disk holds any file.
    EXPECT_TRUE (report.writtenFiles.empty());
    EXPECT_EQ (filesBelow (output()), juce::StringArray());
}

TEST_F (LongNameDelivery, AVersionNumberThatNoLongerFitsFailsTheCueBeforeAnythingIsWritten)
{
    // With incrementVersion, the second delivery finds the first delivery's files and adds "-2".
    preset.exportSettings.naming.collisionPolicy = CollisionPolicy::incrementVersion;
    useStems ({ "A", "Drums", "Bass" });

    const auto first = deliver();
    ASSERT_TRUE (first.succeeded) << first.errors.joinIntoString (" | ");
    const auto delivered = filesBelow (output());

    // "-2" still fits behind the first stem's name, not behind the second's.
    const auto second = deliver();
    EXPECT_FALSE (second.succeeded);
    // "_01_A-2.wav" gives 2 + 228 + 11 + 14 = 255, which fits. "_02_Dru-2.wav" gives 2 + 228 + 13
    // + 14 = 257, which is over.
    EXPECT_EQ (second.errors, juce::StringArray ("The file name 'P_" + cue.name
                                                 + "_02_Dru-2.wav' is too long for the file system."));
    EXPECT_TRUE (second.writtenFiles.empty());
    // The first delivery's files are still there, and nothing was added.
    EXPECT_EQ (filesBelow (output()), delivered);
}

} // namespace
