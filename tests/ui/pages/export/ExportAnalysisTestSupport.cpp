/*
 * Helpers for export-analysis tests: they write stereo test tracks with exact silent stretches
 * into cue folders under a fresh temporary root, import them into a session, and plan or run a
 * level analysis on them. The fixture's calls follow a fixed order: writeCues, then importAll,
 * then planExport or analyse, because both of those read the session's tracks and groups. The
 * temporary root is created by the constructor and removed with everything in it by the
 * destructor.
 */
#include "ExportAnalysisTestSupport.h"

#include "GuiTestSupport.h"

#include "core/render/RenderJob.h"
#include "core/model/Preset.h"

#include "support/ToneFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace brenlow::ui::test
{

void writeTrackWithPauses (const juce::File& file, double seconds, const std::vector<std::pair<double, double>>& pauses,
                           double frequency)
{
    // Sample rate of every file written here; the frame count below is seconds times this, so 8
    // seconds gives 384000 frames.
    constexpr double rate = 48000.0;
    const auto track = [&pauses, frequency] (int channel, juce::int64 frame)
    {
        const double t = (double) frame / rate;
        // A frame is silent when its time falls inside any half-open pause [from, to).
        bool silent = false;
        for (const auto& [from, to] : pauses)
            silent = silent || (t >= from && t < to);
        // The tone's level is 0.3 times a slow swell between 0.2 and 1.0, so it peaks between 0.06
        // and 0.3 and only reaches zero inside a pause.
        const auto value = silent ? 0.0f
                                  : (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * t)
                                             * (0.6 + 0.4 * std::sin (t * 3.1)));
        // The second channel carries the same signal at 0.8 of the first channel's level.
        return channel == 0 ? value : value * 0.8f;
    };

    brenlow::test::writeAudioFile (file, brenlow::test::AudioFileKind::wav, rate, 2, (juce::int64) (seconds * rate), track, 24);
}

AnalysisFixture::AnalysisFixture()
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("corvane-export-analysis-" + juce::Uuid().toString())),
      exportFolder (root.getChildFile ("Export"))
{
    root.createDirectory();
    auto preset = Preset::makeHybridOrchestraExample();
    // The silence gate is switched on here so that both the plan and the analysis see it enabled.
    preset.exportSettings.silenceGate.enabled = true;
    session.setPreset (preset);
}

AnalysisFixture::~AnalysisFixture()
{
    root.deleteRecursively();
}

void AnalysisFixture::writeCues (bool withThirdCue)
{
    const auto opening = root.getChildFile ("Cues").getChildFile ("Opening");
    writeTrackWithPauses (opening.getChildFile ("Brass.wav"), 8.0, { { 0.0, 0.3 }, { 2.0, 3.6 }, { 5.0, 6.5 } }, 220.0);
    writeTrackWithPauses (opening.getChildFile ("Strings.wav"), 8.0, { { 0.0, 1.5 }, { 4.0, 5.2 } }, 440.0);
    writeTrackWithPauses (opening.getChildFile ("Piano.wav"), 8.0, { { 0.0, 0.3 } }, 660.0);

    const auto chase = root.getChildFile ("Cues").getChildFile ("Chase");
    writeTrackWithPauses (chase.getChildFile ("Drums.wav"), 6.0, { { 1.0, 2.5 } }, 110.0);
    writeTrackWithPauses (chase.getChildFile ("Brass.wav"), 6.0, { { 3.0, 4.4 } }, 247.0);

    if (withThirdCue)
    {
        const auto night = root.getChildFile ("Cues").getChildFile ("Night Theme");
        writeTrackWithPauses (night.getChildFile ("Strings.wav"), 5.0, { { 0.0, 0.12 }, { 2.0, 3.2 } }, 392.0);
        writeTrackWithPauses (night.getChildFile ("Choir.wav"), 5.0, { { 0.0, 0.12 } }, 523.0);
    }
}

void AnalysisFixture::importAll()
{
    juce::Array<juce::File> folders;
    // Only the direct subfolders of Cues are taken, so each one is imported as one cue.
    for (const auto& folder : root.getChildFile ("Cues").findChildFiles (juce::File::findDirectories, false))
        folders.add (folder);
    session.importPaths (folders, true);
}

juce::String AnalysisFixture::cueIdNamed (const juce::String& name) const
{
    for (const auto& cue : session.getGroups())
        if (cue.name == name)
            return cue.id;
    // An empty id means no group has that name; the first match wins when names repeat.
    return {};
}

RenderPlanner::BatchResult AnalysisFixture::planExport() const
{
    return RenderPlanner::buildBatch (session.getPreset(), session.getTracks(), session.getGroups(), exportFolder,
                                      false);
}

BatchReport AnalysisFixture::analyse() const
{
    // This is the same call as in planExport except that the last argument is true.
    const auto plan = RenderPlanner::buildBatch (session.getPreset(), session.getTracks(), session.getGroups(),
                                                 exportFolder, true);
    std::vector<RenderRequest> requests;
    // Requests that failed planning are dropped, and only the planned ones are handed to the job.
    for (const auto& result : plan.results)
        if (result.ok)
            requests.push_back (result.request);

    BatchReport received;
    if (requests.empty())
    {
        // The plan's validation text is reported so the reason for an empty batch shows up in the
        // test log.
        ADD_FAILURE() << "Nothing to analyse: " << plan.validation.toString();
        return received;
    }

    // The job hands its report over on the render thread; the page moves it
    // to the message thread, and so does the test.
    auto delivered = std::make_shared<std::optional<BatchReport>>();
    RenderJob job;
    EXPECT_TRUE (job.start (std::move (requests), [delivered] (const BatchReport& report) {
        juce::MessageManager::callAsync ([delivered, report] { *delivered = report; });
    }));
    // The message loop has to be pumped because the report only lands once the queued callAsync
    // runs.
    EXPECT_TRUE (pumpUntil ([&] { return delivered->has_value(); }, 60000)) << "the analysis did not finish";
    job.waitForCompletion (10000);
    return delivered->has_value() ? std::move (**delivered) : received;
}

} // namespace brenlow::ui::test
