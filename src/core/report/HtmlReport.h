#pragma once

#include "core/render/RenderReport.h"

#include <juce_core/juce_core.h>

namespace brenlow
{

// What the HTML page of a run holds.
struct HtmlReportOptions
{
    bool includeWaveforms = true;    // an SVG waveform under each written file
    bool includeTextLog = true;      // each cue's plain-text report, collapsed
    juce::String title;              // empty: "Corvane render report"
};

// One self-contained HTML page describing a run: inline style sheet and
// script, waveforms as inline SVG, no external resources. Stateless.
class HtmlReport
{
public:
    HtmlReport() = delete;

    // Text made safe for an HTML element or a quoted attribute: markup
    // characters become entities, control characters other than tab and line
    // feed are dropped, malformed UTF-8 becomes U+FFFD.
    static juce::String escape (const juce::String& text);

    // An inline SVG of an envelope in the colours of its kind, or a
    // "no waveform" placeholder for an empty envelope.
    static juce::String waveformSvg (const WaveformEnvelope& envelope, const juce::String& id, DeliverableKind kind);

    // The whole page.
    static juce::String generate (const BatchReport& batch, const HtmlReportOptions& options = {});

    // "Corvane report - <cue or output folder>.html", safe as a file name.
    static juce::String suggestedFileName (const BatchReport& batch);

    // Generates the page and replaces `target` with it only once it is
    // written completely. On failure returns false with one sentence in `error`.
    static bool write (const BatchReport& batch, const juce::File& target, juce::String& error,
                       const HtmlReportOptions& options = {});
};

} // namespace brenlow
