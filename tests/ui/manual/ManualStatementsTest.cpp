// What the manual quotes of the program's own words, against what the
// program says.
#include "ManualTestSupport.h"

#include "core/model/Session.h"
#include "core/render/RenderJob.h"
#include "core/render/RenderPlan.h"
#include "support/TestSupport.h"
#include "support/ToneFiles.h"

#include <gtest/gtest.h>

namespace brenlow::ui::test
{
namespace
{
// A delivery without a full mix has nothing to check the stems against: the
// reason the reports give is the one the manual quotes.
TEST (ManualStatements, TheReasonForASkippedCheckIsTheOneARenderGives)
{
    brenlow::test::TempFolder folder;
    const auto cue = folder.child ("sources/1M01 Harbour");
    ASSERT_TRUE (brenlow::test::writeTone (cue.getChildFile ("Violins.wav"), 0.5, 220.0));
    ASSERT_TRUE (brenlow::test::writeTone (cue.getChildFile ("Bass.wav"), 0.5, 110.0));

    Session session;
    auto preset = Preset::makeHybridOrchestraExample();
    preset.exportSettings.exportFullMix = false;
    session.setPreset (preset);
    session.importPaths ({ cue }, true);
    ASSERT_EQ (session.getTracks().size(), 2u);
    for (const auto& track : session.getTracks())
        session.assignTracks ({ track.id }, session.getPreset().schema.stems[0].id, false);

    auto batch = RenderPlanner::buildBatch (session.getPreset(), session.getTracks(), session.getGroups(),
                                            folder.child ("out"), false);
    ASSERT_TRUE (batch.allOk) << batch.validation.toString();
    std::vector<RenderRequest> requests;
    for (auto& result : batch.results)
        requests.push_back (result.request);
    const auto report = RenderJob::runBatchSynchronously (std::move (requests), nullptr, {});
    ASSERT_EQ (report.reports.size(), 1u);
    const auto& check = report.first().check;
    ASSERT_EQ (check.status, NullTest::Status::skipped);
    ASSERT_TRUE (check.message.isNotEmpty());

    const auto manual = repositoryManual().loadFileAsString();
    ASSERT_TRUE (manual.isNotEmpty()) << repositoryManual().getFullPathName();
    EXPECT_TRUE (manual.contains ("&ldquo;" + check.message + "&rdquo;"))
        << "the manual does not quote the reason a render gives: " << check.message;
}

} // namespace
} // namespace brenlow::ui::test
