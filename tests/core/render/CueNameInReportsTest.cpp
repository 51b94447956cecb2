#include "support/RenderFixtures.h"

#include "core/render/RenderJob.h"
#include "core/report/HtmlReport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
// Characters that change how a line shows: C0 and C1 controls, DEL and the
// bidirectional formatting marks.
bool hasDisplayControl (const juce::String& text, bool allowLineBreaks)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (allowLineBreaks && (c == '\r' || c == '\n'))
            continue;
        if (c < 32 || (c >= 127 && c < 160) || c == 0x61c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e)
            || (c >= 0x2066 && c <= 0x2069))
            return true;
    }
    return false;
}
} // namespace

// A cue folder named with an escape sequence and a right-to-left override:
// the reports show its name as the delivered file names do, with those
// characters replaced.
TEST (CueNameInReports, ControlCharactersOfTheFolderNameAreReplacedAsInTheFileNames)
{
    TempFolder folder;
    const auto drums = folder.child ("sources/Drums.wav");
    writeWavFixture (drums, 2, 48000.0, 24, 4800, partials (0.3, 1));

    const auto hostile = juce::String ("1m01 a\x1b[31m b") + juce::String::charToString ((juce::juce_wchar) 0x202e) + "cba"
                         + juce::String::charToString ((juce::juce_wchar) 0x85) + "z";
    auto preset = presetWithStems ({ "Drums" });
    preset.metadata.cue = hostile;

    auto plan = RenderPlanner::build (preset, { trackFor (drums, "s1") }, folder.child ("out"), false);
    ASSERT_TRUE (plan.ok) << plan.validation.toString();
    plan.request.cueName = hostile;
    plan.request.sourceFolder = "Score/" + hostile;

    BatchReport batch;
    batch.reports.push_back (RenderJob::runSynchronously (plan.request, nullptr));
    const auto& report = batch.reports.front();
    ASSERT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");
    ASSERT_FALSE (report.writtenFiles.empty());

    // The cue as the stem's file name carries it: "<cue>_01_Drums.wav".
    const auto fileName = report.writtenFiles.front().file.getFileName();
    ASSERT_TRUE (fileName.endsWith ("_01_Drums.wav")) << fileName;
    const auto shownCue = fileName.upToLastOccurrenceOf ("_01_Drums.wav", false, false);
    EXPECT_FALSE (hasDisplayControl (shownCue, false)) << shownCue;
    EXPECT_TRUE (shownCue.startsWith ("1m01 a-[31m b-cba")) << shownCue;

    const auto text = report.toText();
    EXPECT_TRUE (juce::StringArray::fromLines (text).contains ("Cue: " + shownCue + "   (Score/" + shownCue + ")")) << text;
    EXPECT_FALSE (hasDisplayControl (text, true));

    const auto html = HtmlReport::generate (batch);
    EXPECT_TRUE (html.contains (">" + shownCue + "</button>")) << "the cue's tab";
    EXPECT_TRUE (html.contains ("Source folder: Score/" + shownCue)) << "the cue's source folder";
    EXPECT_FALSE (hasDisplayControl (html, true));
}
