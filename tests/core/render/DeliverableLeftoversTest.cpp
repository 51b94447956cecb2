/*
 * Plants hidden files that look like the temporaries of an interrupted render, then renders two
 * stems and a full mix to the same folder. It checks that the render deleted only the leftovers
 * that match the names and extension of files it writes itself.
 */
#include "support/RenderFixtures.h"

#include "core/render/RenderJob.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using namespace brenlow::test;

// Renders killed part-way left hidden temporaries in the delivery folder;
// delivering the same files again removes those of its own files only.
TEST (DeliverableLeftovers, ARenderRemovesTheLeftoverTemporariesOfTheFilesItWrites)
{
    TempFolder folder;
    const auto out = folder.child ("out");
    writeWavFixture (folder.child ("sources/Drums.wav"), 2, 48000.0, 24, 4800, partials (0.3, 1));
    writeWavFixture (folder.child ("sources/Bass.wav"), 2, 48000.0, 24, 4800, partials (0.3, 2));

    auto preset = presetWithStems ({ "Drums", "Bass" });
    preset.exportSettings.stemsSubFolder = "Stems";
    const std::vector<TrackItem> tracks { trackFor (folder.child ("sources/Drums.wav"), "s1"),
                                          trackFor (folder.child ("sources/Bass.wav"), "s2") };

    // Each leftover is "." plus the target's base name, "_temp", a suffix and the target's
    // extension. The suffixes differ in length, so the match cannot depend on a fixed suffix size.
    const juce::StringArray leftovers { "Stems/.Cue1_01_Drums_temp3f2a91c0.wav", "Stems/.Cue1_02_Bass_temp5b.wav",
                                        ".Cue1_Full Mix_tempe41d0a77.wav" };
    // Another cue's, another format's, and the publisher's own hidden file.
    const juce::StringArray others { "Stems/.Cue2_01_Drums_temp3f2a91c0.wav", ".Cue1_Full Mix_tempe41d0a77.flac",
                                     ".Cue1_Full Mix.wav.notes" };

    for (const auto& name : leftovers)
        ASSERT_TRUE (out.getChildFile (name).getParentDirectory().createDirectory().wasOk()
                     && out.getChildFile (name).replaceWithText ("half a file"));
    // No directory is created here: "Stems" and the output folder already exist from the loop
    // above, which must run first.
    for (const auto& name : others)
        ASSERT_TRUE (out.getChildFile (name).replaceWithText ("keep"));

    const auto request = RenderPlanner::build (preset, tracks, out, false).request;
    const auto report = RenderJob::runSynchronously (request, nullptr);
    ASSERT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");

    // The expected listing is the untouched files plus every file the report lists. sort (false)
    // sorts case-sensitively.
    auto expected = others;
    for (const auto& written : report.writtenFiles)
        expected.add (written.file.getRelativePathFrom (out));
    expected.sort (false);
    EXPECT_EQ (filesBelow (out), expected);
    // Two stems plus the full mix.
    EXPECT_EQ (report.writtenFiles.size(), 3u);
}
