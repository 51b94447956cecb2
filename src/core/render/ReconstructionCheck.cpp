/*
 * Picks the files for a test that the written stems add up to the written full mix, then runs it.
 * select takes the first lossless full mix at the project rate and gathers one qualifying stem
 * file per plan in that same format position. toleranceFor sets the allowed residual from the
 * format, and run hands everything to NullTest::compareFiles.
 */
#include "core/render/ReconstructionCheck.h"

#include <cmath>
#include <set>

namespace brenlow::reconstructionCheck
{

Selection select (const RenderRequest& request, const RenderReport& report,
                  const std::vector<WrittenFileOrigin>& origins)
{
    Selection selection;
    // report.writtenFiles and origins are paired by index; only their common length is looked at.
    const auto count = juce::jmin (report.writtenFiles.size(), origins.size());

    const auto qualifies = [&] (size_t i) {
        const auto& written = report.writtenFiles[i];
        // A 0.5 Hz slack: with a project rate of 48000, a file at 47999.6 qualifies and one at
        // 47999 does not.
        return written.lossless && std::abs (written.sampleRate - request.sampleRate) <= 0.5;
    };

    for (size_t i = 0; i < count && selection.formatPosition < 0; ++i)
    {
        if (qualifies (i) && report.writtenFiles[i].kind == DeliverableKind::fullMix)
        {
            selection.formatPosition = origins[i].formatPosition;
            selection.mix = report.writtenFiles[i].file;
        }
    }

    if (selection.formatPosition < 0)
        return selection;

    // Two stems may share a display name, so the plan, not the label, tells
    // them apart.
    std::set<int> plansTaken;

    for (size_t i = 0; i < count; ++i)
    {
        const auto& written = report.writtenFiles[i];

        if (written.kind == DeliverableKind::stem && qualifies (i)
            && origins[i].formatPosition == selection.formatPosition
            && plansTaken.insert (origins[i].planIndex).second)
            selection.stems.push_back (written.file);
    }

    return selection;
}

double toleranceFor (const OutputFormat& format, int stemFiles)
{
    if (format.sampleFormat == SampleFormat::float32)
    {
        // Fewer than 2 stem files count as 2. For example, 4 stem files give 5, and 20
        // log10(5·2^-25) + 3 ≈ −133.5 dB.
        const double files = stemFiles < 2 ? 2.0 : (double) stemFiles + 1.0;
        return 20.0 * std::log10 (files * std::ldexp (1.0, -25)) + 3.0;
    }

    return NullTest::automaticToleranceDb (bitsFor (format.sampleFormat), stemFiles, format.dither);
}

NullTest::Result run (const RenderRequest& request, const RenderReport& report,
                      const std::vector<WrittenFileOrigin>& origins, const std::function<bool()>& shouldStop,
                      NullTest::FileBuffers& buffers)
{
    const auto selection = select (request, report, origins);
    NullTest::Result result;

    if (selection.formatPosition < 0)
    {
        result.status = NullTest::Status::skipped;
        result.message = "No lossless full mix was written at the project sample rate.";
        return result;
    }

    const auto& format = request.preset.exportSettings.formats[(size_t) selection.formatPosition];
    const double tolerance = toleranceFor (format, (int) selection.stems.size());
    return NullTest::compareFiles (selection.stems, selection.mix, tolerance, shouldStop, buffers);
}

} // namespace brenlow::reconstructionCheck
