/*
 * Loads the example preset by name, imports a cue of four tracks and enters a composer, then
 * writes a snapshot of the main window and checks that these edits mark the session unsaved.
 */
#include "PresetPageTestSupport.h"

namespace brenlow::ui::test
{

using PresetPageScreenshot = PresetPageFixture;

TEST_F (PresetPageScreenshot, ExamplePresetLoaded)
{
    clickPresetNamed (exampleName);
    importCue ("1M01 Arrival", { "Violins Spiccato.wav", "Kick.wav", "Taiko Ens.wav", "Choir Aahs.wav" });
    typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey);
    pump (200);

    juce::File written;
    juce::String error;
    ASSERT_TRUE (writeScreenshot (snapshot (*main), "preset-page-example.png", written, error)) << error;
    EXPECT_EQ (unsavedText(), "Unsaved changes in this session");
}

} // namespace brenlow::ui::test
