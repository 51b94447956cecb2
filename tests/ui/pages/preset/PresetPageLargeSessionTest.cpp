/*
 * Measures how long the preset page's heaviest steps hold the message thread when the session is
 * filled to Session::maximumTracks tracks, and prints the times without checking them. It writes
 * one tiny WAV per track and imports the whole tree. It then times loading the example preset,
 * committing a metadata field, a Save as answered through the real name prompt, and a list
 * refresh. The lock set on the first track before Save as is checked afterwards, so the save must
 * keep it.
 */
#include "PresetPageTestSupport.h"

#include "support/ToneFiles.h"

#include <iostream>

namespace brenlow::ui::test
{
namespace
{
// A 32-frame stereo WAV, small enough to write thousands of.
void writeShortWav (const juce::File& file)
{
    // Channel 0 holds a single 0.1 sample at frame 3; every other sample is silence.
    brenlow::test::writeAudioFile (file, brenlow::test::AudioFileKind::wav, 48000.0, 2, 32,
                                   [] (int channel, juce::int64 frame) { return channel == 0 && frame == 3 ? 0.1f : 0.0f; }, 16);
}

// Wall time from the high-resolution millisecond counter, so any message pumping done inside the
// work is counted too.
double millisecondsOf (const std::function<void()>& work)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    work();
    return juce::Time::getMillisecondCounterHiRes() - started;
}
} // namespace

using PresetPageLargeSession = PresetPageFixture;

// Prints how long the message thread is held by the page's heaviest steps
// with a full session of 2048 tracks; the figures are for reading, not
// checked.
TEST_F (PresetPageLargeSession, MessageThreadStallsWith2048Tracks)
{
    const juce::StringArray words { "Violins", "Kick", "Taiko", "Choir", "Brass", "Piano", "Synth", "Riser" };
    const auto root = home.home().getChildFile ("Big");

    // Files go 256 to a folder, and the index keeps every name unique; track 600, for example,
    // becomes "Cue 2/Violins 600.wav" (600 / 256 = 2, 600 % 8 = 0).
    for (int i = 0; i < Session::maximumTracks; ++i)
        writeShortWav (root.getChildFile ("Cue " + juce::String (i / 256))
                           .getChildFile (words[i % words.size()] + " " + juce::String (i) + ".wav"));

    session().importPaths ({ root }, true);
    ASSERT_EQ ((int) session().getTracks().size(), Session::maximumTracks);

    const auto exampleRow = rowNamed (exampleName);
    const auto load = millisecondsOf ([&] { clickPresetRow (exampleRow); });
    ASSERT_EQ (state().presetId, "builtin-hybrid-orchestra-example");
    session().setLocked ({ session().getTracks().front().id }, true);

    const auto commit = millisecondsOf ([&] { typeInto ("composerField", "Ada Brennan", juce::KeyPress::returnKey); });

    click ("Save as");
    double saveAs = 0.0;
    {
        // The prompt may not be modal yet, so the pointer is fetched again on each poll until an
        // AlertWindow appears.
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_TRUE (pumpUntil ([&alert]
                                {
                                    alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
                                    return alert != nullptr;
                                }));
        alert->getTextEditor ("name")->setText ("Big Delivery");
        // Ending the modal state with result 1 answers the prompt, but the save itself completes
        // later on the message loop.
        alert->exitModalState (1);

        // The answer arrives on the message loop; polled in 10 ms slices.
        saveAs = millisecondsOf ([&] { pumpUntil ([&] { return session().getPreset().name == "Big Delivery"; }, 20000); });
    }
    EXPECT_EQ (session().getPreset().name, "Big Delivery");
    EXPECT_EQ (session().getTracks().front().source, AssignmentSource::locked);

    const auto refresh = millisecondsOf ([&] { page().refreshPresetList(); });

    std::cout << "[ STALL    ] 2048 tracks: load a preset " << load << " ms (with a 20 ms pump), commit a field "
              << commit << " ms (with 40 ms of pumps), save as " << saveAs << " ms (polled in 10 ms slices), refresh the list " << refresh
              << " ms" << std::endl;
}

} // namespace brenlow::ui::test
