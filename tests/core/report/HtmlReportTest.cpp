/*
 * Checks the HTML report built from a batch of render results: text escaping, the SVG waveform
 * drawn from a min/max envelope, each part of the generated page, the suggested file name, and
 * writing the page to disk. Helpers at the top build cues, stems, envelopes and options. They read
 * pages back as raw UTF-8 bytes, so malformed input can be checked byte for byte. Per-kind
 * waveform colours are shared settings that waveformSvg reads, so a test that changes them does so
 * through a guard that restores them. Most page tests turn off waveforms and the text log to keep
 * the checked markup small and free of timestamps.
 */
#include "core/report/HtmlReport.h"

#include "ReportSamples.h"
#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace brenlow;
using brenlow::test::TempFolder;
using brenlow::test::utf8;

namespace
{
// A string holding exactly these bytes, valid UTF-8 or not. Strings made from
// outside text (file names read from disk, for one) can hold malformed bytes,
// but the framework's own conversion changes some of them on the way in.
juce::String rawBytes (const char* bytes)
{
    const auto size = std::strlen (bytes);
    juce::String text;
    // Room for the bytes plus the terminator, which the copy below writes straight into the
    // string's own buffer so that no UTF-8 conversion runs over them.
    text.preallocateBytes (size + 1);
    std::memcpy (const_cast<char*> (text.getCharPointer().getAddress()), bytes, size + 1);
    return text;
}

std::string bytesOf (const juce::String& text)
{
    // toRawUTF8 gives back the stored bytes, so a replacement character compares as its three
    // bytes and a malformed byte shows as it is.
    return std::string (text.toRawUTF8());
}

// Counted over the bytes: finding by character index rescans UTF-8 text from
// its start each time.
int occurrences (const juce::String& text, const juce::String& part)
{
    // Both sides are plain byte strings, so find works on byte offsets rather than character
    // indexes.
    const std::string haystack (text.toRawUTF8()), needle (part.toRawUTF8());
    int count = 0;
    // Counts non-overlapping matches: each search resumes just past the previous match, so "aaa"
    // holds "aa" once.
    for (auto at = haystack.find (needle); at != std::string::npos; at = haystack.find (needle, at + needle.size()))
        ++count;
    return count;
}

// The part of the page from the cue panel's opening tag to its end.
juce::String panelOf (const juce::String& page, int cue)
{
    // An empty result means no panel has that number.
    const auto start = page.indexOf ("<section class=\"panel\" id=\"cue" + juce::String (cue) + "\">");
    if (start < 0)
        return {};
    // The 10 added is the length of "</section>", so the panel ends with its own closing tag; the
    // search for that tag starts at the panel, so an earlier section cannot end it.
    return page.substring (start, page.indexOf (start, "</section>") + 10);
}

// The fixed peaks of -6 and -7.5 dB are what the stems table later shows as -6.00 dB and -7.50 dB.
StemReport stemWith (int index, const char* name, int tracks)
{
    StemReport stem;
    stem.name = name;
    stem.index = index;
    stem.number = index;  // numbered by the schema, as the files are
    stem.trackCount = tracks;
    // noTracks follows the track count, so a stem made with 0 tracks counts as empty.
    stem.noTracks = tracks == 0;
    stem.peakBeforeDb = -6.0;
    stem.peakAfterDb = -7.5;
    return stem;
}

// A cue that succeeded and whose check passed: its headline reads delivered and its tab carries no
// problem marker until a test changes a field.
RenderReport deliveredCue (const char* name)
{
    RenderReport cue;
    cue.succeeded = true;
    cue.cueName = name;
    cue.check.status = NullTest::Status::passed;
    cue.check.message = "Stems add up.";
    return cue;
}

BatchReport batchOf (std::vector<RenderReport> cues)
{
    BatchReport batch;
    // Other batch fields keep their defaults; with no output root the page header has no folder
    // line.
    batch.reports = std::move (cues);
    return batch;
}

WaveformEnvelope envelopeOf (std::vector<float> mins, std::vector<float> maxs, float peak)
{
    WaveformEnvelope envelope;
    envelope.mins = std::move (mins);
    envelope.maxs = std::move (maxs);
    envelope.peak = peak;
    return envelope;
}

// Turns off waveforms and the per-cue text log, so panels hold only the tables and lists under
// test and no run time.
HtmlReportOptions withoutExtras()
{
    HtmlReportOptions options;
    options.includeWaveforms = false;
    options.includeTextLog = false;
    return options;
}

// Sets the three kinds' colours for one test and puts the previous ones back.
class ScopedColours
{
public:
    // The kind's current colours are read before the new ones are set; the destructor puts them
    // back, so tests that run later see the colours as they were.
    ScopedColours (DeliverableKind k, DeliverableColours colours) : kind (k), previous (coloursFor (k)) { setColoursFor (kind, colours); }
    ~ScopedColours() { setColoursFor (kind, previous); }

private:
    DeliverableKind kind;
    DeliverableColours previous;
};
} // namespace

// ---------------------------------------------------------------- escape

TEST (HtmlReportEscape, MarkupQuotesAndControlCharacters)
{
    // The expected side is a std::string so the comparison is byte for byte, not through juce's
    // character handling.
    struct Case { juce::String input; std::string expected; };
    // &, <, >, " and ' become entities and an existing entity is escaped again; \r is dropped
    // while \n and \t stay; control bytes below 0x20 other than these vanish while 0x7f passes
    // through; valid multibyte text and the empty string come out unchanged.
    const Case cases[] {
        { "Tom & Jerry", "Tom &amp; Jerry" },
        { "<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;" },
        { "it's", "it&#39;s" },
        { "\" onmouseover=\"alert(1)", "&quot; onmouseover=&quot;alert(1)" },
        { "&amp;", "&amp;amp;" },
        { "line\r\nnext", "line\nnext" },
        { "tab\there", "tab\there" },
        { rawBytes ("bell\x07" "esc\x1b" "unit\x1f" "del\x7f"), "bellescunitdel\x7f" },
        { utf8 ("Caf\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xbb"), "Caf\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xbb" },
        { {}, "" },
    };

    // The input is streamed on failure so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (HtmlReport::escape (c.input)), c.expected) << c.input;
}

TEST (HtmlReportEscape, MalformedUtf8BecomesReplacementCharacters)
{
    // The cases show the split: a sequence that is invalid in itself gives one replacement per
    // byte, while a valid lead cut short gives a single replacement for the bytes present.
    const std::string fffd = "\xef\xbf\xbd";
    struct Case { const char* input; std::string expected; };
    const Case cases[] {
        { "a\xff" "b", "a" + fffd + "b" },
        { "\xc0\xaf", fffd + fffd },                       // overlong '/'
        { "\xe0\x80\xaf", fffd + fffd + fffd },            // overlong three-byte form
        { "\xed\xa0\x80", fffd + fffd + fffd },            // a UTF-16 surrogate
        { "\xf4\x90\x80\x80", fffd + fffd + fffd + fffd }, // above U+10FFFF
        { "end\xe2\x82", "end" + fffd },                   // cut short at the end
        { "\xe2\x82<b>", fffd + "&lt;b&gt;" },             // a cut sequence never swallows markup
        { "\xf0\x9f\x8e\"x", fffd + "&quot;x" },
        { "\x80\x80", fffd + fffd },                       // stray continuation bytes
    };

    for (const auto& c : cases)
    {
        const auto escaped = HtmlReport::escape (rawBytes (c.input));
        // On failure the input is printed as hex, since its raw bytes would not print readably.
        EXPECT_EQ (bytesOf (escaped), c.expected) << juce::String::toHexString (c.input, (int) strlen (c.input));
        // Beyond the exact bytes, the whole result must be valid UTF-8.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (escaped.toRawUTF8(), (int) std::strlen (escaped.toRawUTF8())));
    }

    // The framework's own conversion lets such bytes through.
    const juce::String fromOutside { juce::CharPointer_UTF8 ("take\xe2\x82<b>") };
    // A string built through CharPointer_UTF8 keeps the cut sequence too, and escape must still
    // replace it and escape the markup after it.
    EXPECT_EQ (bytesOf (HtmlReport::escape (fromOutside)), "take" + fffd + "&lt;b&gt;");
}

// Hostile cue, stem, file and folder names stay inside their elements: the
// page holds exactly our own markup, and the names appear only escaped.
TEST (HtmlReportEscape, HostileNamesNeverBreakOutOfThePage)
{
    // The malformed byte stays three bytes clear of the end: the framework's
    // own walk through a string (the text log pads names with it) steps over
    // the bytes a bad lead byte announces, terminator or not.
    const auto hostile = rawBytes ("</button><script>alert('x')</script>\" data-x='1' \r\x01\xff<i>&");
    const auto escaped = HtmlReport::escape (hostile);
    // Trace: quotes and apostrophes become entities, \r and \x01 are dropped, \xff becomes one
    // replacement character, and the trailing <i>& is escaped.
    EXPECT_EQ (bytesOf (escaped), "&lt;/button&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&quot; data-x=&#39;1&#39; \xef\xbf\xbd&lt;i&gt;&amp;");

    auto cue = deliveredCue ("x");
    cue.cueName = hostile;
    cue.sourceFolder = hostile;
    // Slashes are removed so the hostile name stays one folder name under /deliveries.
    cue.outputFolder = juce::File ("/deliveries").getChildFile (hostile.removeCharacters ("/"));
    auto stem = stemWith (1, "x", 1);
    stem.name = hostile;
    stem.errors.add (hostile);
    cue.stems = { stem, stemWith (2, "y", 0) };
    // The second stem has no tracks and is skipped, so the name also reaches the skipped-stem
    // note.
    cue.stems[1].name = hostile;
    cue.stems[1].skipped = true;
    WrittenFile file;
    file.file = cue.outputFolder.getChildFile (hostile.removeCharacters ("/") + ".wav");
    file.description = hostile;
    cue.writtenFiles = { file };
    cue.unassignedTrackNames.add (hostile);
    cue.warnings.add (hostile);
    cue.errors.add (hostile);
    cue.check.message = hostile;

    // Two copies of the cue give two tabs and two panels, so each place a name goes is filled
    // twice.
    auto batch = batchOf ({ cue, cue });
    batch.outputRoot = juce::File ("/deliveries");
    batch.runErrors.add (hostile);
    HtmlReportOptions options;
    options.title = hostile;

    const auto page = HtmlReport::generate (batch, options);

    // The page's own markup has one script element and one button per cue; any higher count would
    // mean a name broke out of its element.
    EXPECT_EQ (occurrences (page, "<script"), 1);
    EXPECT_EQ (occurrences (page, "</script>"), 1);
    EXPECT_EQ (occurrences (page, "<button"), 2);
    EXPECT_EQ (occurrences (page, "</button>"), 2);
    EXPECT_FALSE (page.contains ("data-x='1'"));
    // With default options the text log is on, so \r and control byte 1 must be kept out of it as
    // well as out of the escaped fields.
    EXPECT_FALSE (page.containsChar ('\r'));
    EXPECT_FALSE (page.containsChar ((juce::juce_wchar) 1));
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (page.toRawUTF8(), (int) std::strlen (page.toRawUTF8())));
    EXPECT_TRUE (page.contains ("<title>&lt;/button&gt;&lt;script&gt;"));
    // The second tab carries has-problem, since the cue has errors, and shows the escaped name as
    // its label.
    EXPECT_TRUE (page.contains ("data-target=\"cue1\" class=\"has-problem\" aria-selected=\"false\">&lt;/button&gt;"));
    // The first 40 escaped characters recur wherever a hostile name lands, across both cues and
    // the batch's own fields.
    EXPECT_GE (occurrences (page, escaped.substring (0, 40)), 20);
}

// ---------------------------------------------------------------- waveforms

TEST (HtmlReportWaveform, TwoBucketsGiveTheOutlineFilledAndStroked)
{
    // Only the stem kind's colours change; the page writes each as the low six hex digits of its
    // value, so the alpha byte never appears.
    const ScopedColours colours (DeliverableKind::stem, { 0xff8fbf6b, 0x804d7a3a, 0x00dff0cf });
    // Scale 1: a value v lands at 45 - 45 v, the peak at 0.92 of the half height.
    const auto envelope = envelopeOf ({ -0.4f, -0.92f }, { 0.5f, 0.2f }, 0.92f);

    // The fill path steps along the maxima with one horizontal run per bucket, comes back along
    // the minima in reverse and closes; the second path strokes only the top outline. Here max 0.5
    // lands at 22.5, 0.2 at 36.0, min -0.4 at 63.0 and -0.92 at 86.4.
    const juce::String expected =
        "<svg class=\"wave\" viewBox=\"0 0 2 90\" preserveAspectRatio=\"none\" role=\"img\" aria-label=\"waveform\">\n"
        "  <defs><linearGradient id=\"grad3_7\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0%\" stop-color=\"#8fbf6b\"/>"
        "<stop offset=\"100%\" stop-color=\"#4d7a3a\"/></linearGradient></defs>\n"
        "  <line x1=\"0\" y1=\"45.0\" x2=\"2\" y2=\"45.0\" class=\"wave-axis\"/>\n"
        "  <path d=\"M0 22.5 L0 22.5 L1 22.5 L1 36.0 L2 36.0 L2 86.4 L1 86.4 L1 63.0 L0 63.0 Z\" fill=\"url(#grad3_7)\" opacity=\"0.85\"/>\n"
        "  <path d=\"M0 22.5 L0 22.5 L1 22.5 L1 36.0 L2 36.0 \" fill=\"none\" stroke=\"#dff0cf\" stroke-width=\"1\"/>\n"
        "</svg>\n";

    // The id given becomes the gradient id's suffix, so several waveforms on one page keep
    // separate gradients.
    EXPECT_EQ (HtmlReport::waveformSvg (envelope, "3_7", DeliverableKind::stem), expected);
}

TEST (HtmlReportWaveform, EdgeCases)
{
    // An empty envelope gives a placeholder instead of an SVG.
    EXPECT_EQ (HtmlReport::waveformSvg ({}, "0_0", DeliverableKind::fullMix), "<div class=\"wave-empty\">no waveform</div>\n");

    // With peak 0.1 every value is scaled by 9.2: max 0.1 maps to 0.92 and lands at 3.6, min -0.1
    // at 86.4.
    const auto single = HtmlReport::waveformSvg (envelopeOf ({ -0.1f }, { 0.1f }, 0.1f), "0_0", DeliverableKind::stem);
    EXPECT_TRUE (single.contains ("viewBox=\"0 0 1 90\"")) << single;
    EXPECT_TRUE (single.contains ("M0 3.6 L0 3.6 L1 3.6 L1 86.4 L0 86.4 Z")) << single; // scaled to 0.92 of the height

    const auto silent = envelopeOf ({ 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f }, 0.0f);
    // With a peak of zero every point still lands on the axis at 45.0.
    EXPECT_TRUE (HtmlReport::waveformSvg (silent, "1_2", DeliverableKind::stem).contains ("M0 45.0 L0 45.0 L1 45.0 L1 45.0 L2 45.0 L2 45.0 L3 45.0 "));

    // A float file can hold NaN and infinities; they must not reach the path.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Trace with peak 0.5, scale 1.84: on top, NaN is drawn at 45.0 and 0.5 at 3.6; on the bottom,
    // -infinity is held to the edge at 90.0 and NaN again sits at 45.0.
    const auto broken = envelopeOf ({ -std::numeric_limits<float>::infinity(), nan }, { nan, 0.5f }, 0.5f);
    const auto svg = HtmlReport::waveformSvg (broken, "0_1", DeliverableKind::stem);
    EXPECT_FALSE (svg.containsIgnoreCase ("nan")) << svg;
    EXPECT_FALSE (svg.containsIgnoreCase ("inf")) << svg;
    EXPECT_TRUE (svg.contains ("M0 45.0 L0 45.0 L1 45.0 L1 3.6 L2 3.6 L2 45.0 L1 45.0 L1 90.0 L0 90.0 Z")) << svg;
}

// Envelopes from the analysis stop at 20000 buckets, but the record takes any
// number: positions of six digits must still fit.
TEST (HtmlReportWaveform, ManyBucketsKeepEveryStep)
{
    // 123456 buckets give six-digit x positions, checked at the last step and at the end of both
    // paths.
    const auto buckets = 123456;
    const auto envelope = envelopeOf (std::vector<float> ((size_t) buckets, -1.0f), std::vector<float> ((size_t) buckets, 1.0f), 1.0f);
    const auto svg = HtmlReport::waveformSvg (envelope, "0_0", DeliverableKind::stem);

    EXPECT_TRUE (svg.contains ("viewBox=\"0 0 123456 90\""));
    // With peak 1.0 the scale is 0.92, so +1 lands at 3.6 and -1 at 86.4; the last bucket's run
    // ends at x = 123456, where the outline turns down.
    EXPECT_TRUE (svg.contains ("L123455 3.6 L123456 3.6 L123456 86.4 L123455 86.4 "));
    EXPECT_TRUE (svg.contains ("L123455 3.6 L123456 3.6 \" fill=\"none\""));
    EXPECT_TRUE (svg.endsWith ("/>\n</svg>\n"));
    // For 123456 buckets that is 740736 matches.
    EXPECT_EQ (occurrences (svg, " L"), 6 * buckets); // two per step; the top outline is drawn twice
}

TEST (HtmlReportWaveform, EachKindTakesItsCurrentColours)
{
    // Hex in the page is lowercase whatever the literal's case, and the alpha byte of 0xff000001
    // is dropped, leaving #000001.
    const ScopedColours mix (DeliverableKind::fullMix, { 0xff00a0ff, 0xff000001, 0xffABCDEF });
    const auto envelope = envelopeOf ({ -0.5f }, { 0.5f }, 0.5f);

    const auto svg = HtmlReport::waveformSvg (envelope, "0_0", DeliverableKind::fullMix);
    EXPECT_TRUE (svg.contains ("stop-color=\"#00a0ff\"/><stop offset=\"100%\" stop-color=\"#000001\"")) << svg;
    EXPECT_TRUE (svg.contains ("stroke=\"#abcdef\"")) << svg;

    // The alternative mix kind was not changed, so its SVG keeps its own colours rather than the
    // full mix's.
    const auto submix = HtmlReport::waveformSvg (envelope, "0_1", DeliverableKind::alternativeMix);
    EXPECT_TRUE (submix.contains ("stop-color=\"#6fd8ee\"") && submix.contains ("stroke=\"#d8f5fc\"")) << submix;
}

// ---------------------------------------------------------------- the page

TEST (HtmlReportPage, EmptyBatch)
{
    // A default-constructed batch: no cues and no output root.
    const auto page = HtmlReport::generate ({}, withoutExtras());

    EXPECT_TRUE (page.startsWith ("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"));
    EXPECT_TRUE (page.contains ("<title>Corvane render report</title>"));
    EXPECT_TRUE (page.contains ("<h1>Corvane render report</h1>"));
    EXPECT_TRUE (page.contains ("<div class=\"card\"><div class=\"n\">0</div><div class=\"l\">cues</div></div>"));
    EXPECT_TRUE (page.contains ("<div class=\"card\"><div class=\"n\">0</div><div class=\"l\">need attention</div></div>"));
    EXPECT_TRUE (page.contains ("<div class=\"card\"><div class=\"n\">0.0 s</div><div class=\"l\">elapsed</div></div>"));
    // The shared gain card is left out here; the sample batch in the next test has one.
    EXPECT_FALSE (page.contains ("shared gain"));
    // The tab list is empty and no panel section follows it.
    EXPECT_TRUE (page.contains ("<div class=\"tabs\" role=\"tablist\">\n</div>\n</main>"));
    EXPECT_FALSE (page.contains ("<section"));
    EXPECT_FALSE (page.contains ("&middot;")); // no output root
    // The footer sits right before the page's one script element, which closes the body.
    EXPECT_TRUE (page.contains ("<footer>Corvane 0.97.2</footer>\n<script>"));
    EXPECT_TRUE (page.endsWith ("</script>\n</body>\n</html>\n"));
}

TEST (HtmlReportPage, HeaderCardsCancelAndRunErrors)
{
    // The card figures below come from this shared sample batch, marked cancelled and given a run
    // error.
    auto batch = test::realisticDelivery();
    batch.cancelled = true;
    batch.runErrors.add ("The output folder disappeared.");
    const auto page = HtmlReport::generate (batch, withoutExtras());

    EXPECT_TRUE (page.contains ("<div class=\"sub\">")) << page;
    EXPECT_TRUE (page.contains (" &middot; /deliveries/Film Score</div>"));
    // The need-attention card gets the bad class when its count is above zero; the shared gain is
    // shown with two decimals.
    EXPECT_TRUE (page.contains ("<div class=\"card\"><div class=\"n\">4</div><div class=\"l\">cues</div></div>\n"
                                "<div class=\"card\"><div class=\"n\">15</div><div class=\"l\">files written</div></div>\n"
                                "<div class=\"card bad\"><div class=\"n\">2</div><div class=\"l\">need attention</div></div>\n"
                                "<div class=\"card\"><div class=\"n\">12.5 s</div><div class=\"l\">elapsed</div></div>\n"
                                "<div class=\"card\"><div class=\"n\">-0.60 dB</div><div class=\"l\">shared gain</div></div>\n"));
    // Cancelling adds a note at the end of the header; run errors come after the tabs, just before
    // main closes.
    EXPECT_TRUE (page.contains ("<p class=\"bad\">The run was cancelled. Files already written are complete; nothing was left half-written.</p>\n</header>"));
    EXPECT_TRUE (page.contains ("<h3 class=\"bad\">Run errors</h3>\n<ul class=\"bad\">\n<li>The output folder disappeared.</li>\n</ul>\n</main>"));

    // Tabs follow cue order with ids cue0 to cue3, cues needing attention get has-problem, and the
    // last name shows every escape at once.
    EXPECT_TRUE (page.contains ("<button role=\"tab\" data-target=\"cue0\" aria-selected=\"false\">Opening Titles</button>\n"
                                "<button role=\"tab\" data-target=\"cue1\" class=\"has-problem\" aria-selected=\"false\">Chase</button>\n"
                                "<button role=\"tab\" data-target=\"cue2\" class=\"has-problem\" aria-selected=\"false\">Love Theme</button>\n"
                                "<button role=\"tab\" data-target=\"cue3\" aria-selected=\"false\">Tom &amp; Jerry&#39;s &quot;&lt;Finale&gt;&quot;</button>\n"));
    // Every tab has a matching panel section.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (panelOf (page, i).isEmpty()) << i;
}

TEST (HtmlReportPage, SingleNamelessCueIsTheDelivery)
{
    // One cue with an empty name is labelled Delivery, and the cues card says delivery instead of
    // cues.
    auto batch = batchOf ({ deliveredCue ("") });
    const auto page = HtmlReport::generate (batch, withoutExtras());

    EXPECT_TRUE (page.contains ("<div class=\"n\">1</div><div class=\"l\">delivery</div>"));
    EXPECT_TRUE (page.contains ("aria-selected=\"false\">Delivery</button>"));
    EXPECT_TRUE (page.contains ("<div class=\"headline good\">Delivery &mdash; delivered</div>"));
}

TEST (HtmlReportPage, HeadlineFollowsTheOutcome)
{
    struct Case { const char* what; std::function<void (RenderReport&)> change; const char* headline; bool problem; };
    // Each case changes one field of a delivered cue: a cue both cancelled and not succeeded reads
    // cancelled, one that only failed reads failed, and a failed check or any error gives
    // completed with problems, while a skipped check still counts as delivered.
    const Case cases[] {
        { "delivered", [] (RenderReport&) {}, "good\">Cue &mdash; delivered", false },
        { "cancelled", [] (RenderReport& r) { r.cancelled = true; r.succeeded = false; }, "bad\">Cue &mdash; cancelled", true },
        { "failed", [] (RenderReport& r) { r.succeeded = false; }, "bad\">Cue &mdash; failed", true },
        { "failed check", [] (RenderReport& r) { r.check.status = NullTest::Status::failed; }, "bad\">Cue &mdash; completed with problems", true },
        { "errors", [] (RenderReport& r) { r.errors.add ("Oops."); }, "bad\">Cue &mdash; completed with problems", true },
        { "skipped check", [] (RenderReport& r) { r.check.status = NullTest::Status::skipped; }, "good\">Cue &mdash; delivered", false },
    };

    for (const auto& c : cases)
    {
        auto cue = deliveredCue ("Cue");
        c.change (cue);
        const auto page = HtmlReport::generate (batchOf ({ cue }), withoutExtras());
        EXPECT_TRUE (page.contains (juce::String ("<div class=\"headline ") + c.headline + "</div>")) << c.what;
        // has-problem appears exactly when the headline is bad.
        EXPECT_EQ (page.contains ("class=\"has-problem\""), c.problem) << c.what;
    }
}

TEST (HtmlReportPage, LevelsTable)
{
    struct Case { const char* what; std::function<void (RenderReport&)> change; std::vector<const char*> rows; };
    const Case cases[] {
        { "a full cue",
          [] (RenderReport& r)
          {
              // Trace: 8976000 frames at 48000 Hz is 187 s, shown as 3:07; sample peak 0.5 is
              // -6.02 dB, true peak 1.0 is 0.00 dB, and an after-gain true peak of 0.1 is -20.00
              // dB.
              r.frames = 8976000; r.sampleRate = 48000.0; r.channels = 2; r.mixSamplePeak = 0.5; r.mixTruePeak = 1.0;
              r.gain.targetDb = -1.0; r.gain.gainDb = 4.0; r.gain.predictedDb = -1.0; r.afterGainTruePeak = 0.1;
          },
          { "<tr><th>Length</th><td>3:07  (8976000 frames)</td></tr>\n<tr><th>Sample rate</th><td>48.0 kHz</td></tr>\n"
            "<tr><th>Channels</th><td>2</td></tr>\n<tr><th>Mix peak</th><td>-6.02 dB</td></tr>\n"
            "<tr><th>Mix true peak</th><td>0.00 dB</td></tr>\n<tr><th>Target</th><td>-1.00 dB</td></tr>\n"
            "<tr><th>Global gain</th><td>4.00 dB</td></tr>\n<tr><th>Predicted peak</th><td>-1.00 dB</td></tr>\n"
            "<tr><th>After gain</th><td>-20.00 dB true peak</td></tr>\n</table>" } },
        { "a silent mix", [] (RenderReport&) {},
          { "<th>Length</th><td>0:00  (0 frames)</td>", "<th>Sample rate</th><td>0.0 kHz</td>", "<th>Mix peak</th><td>-inf dB</td>",
            "<th>Mix true peak</th><td>-inf dB</td>", "<th>Predicted peak</th><td>-inf dB</td>", "<th>After gain</th><td>-inf dB true peak</td>" } },
        { "a held gain", [] (RenderReport& r) { r.gain.gainDb = 0.0; r.gain.heldAtZero = true; },
          { "<th>Global gain</th><td>0.00 dB   (held at 0 dB: attenuate only)</td>" } },
        { "a remeasured, clipped cue", [] (RenderReport& r) { r.remeasured = true; r.afterGainTruePeak = 1.0; r.clippedSamples = 12; },
          { "<tr><th>Measured after gain</th><td>0.00 dB true peak</td></tr>\n"
            "<tr><th>Clipping</th><td class=\"bad\">12 sample(s) at or above full scale</td></tr>\n</table>" } },
        { "44.1 kHz, under a second", [] (RenderReport& r) { r.sampleRate = 44100.0; r.frames = 44099; },
          { "<th>Length</th><td>0:00  (44099 frames)</td>", "<th>Sample rate</th><td>44.1 kHz</td>" } },
    };

    for (const auto& c : cases)
    {
        auto cue = deliveredCue ("Cue");
        c.change (cue);
        const auto page = HtmlReport::generate (batchOf ({ cue }), withoutExtras());
        EXPECT_TRUE (page.contains ("<h3>Levels</h3>\n<table class=\"data\">\n<tr><th>Length</th>")) << c.what;
        // The Clipping row appears only when some samples clipped.
        EXPECT_EQ (page.contains ("Clipping"), cue.clippedSamples > 0) << c.what;

        for (const auto* row : c.rows)
            EXPECT_TRUE (page.contains (row)) << c.what << ": " << row << "\n" << panelOf (page, 0);
    }
}

TEST (HtmlReportPage, ReconstructionCheck)
{
    struct Case { NullTest::Status status; const char* paragraph; };
    // Not run prints no message; the other states print a label, a dash and the escaped message.
    const Case cases[] {
        { NullTest::Status::notRun, "<p class=\"muted\">not run</p>" },
        { NullTest::Status::passed, "<p class=\"good\">PASSED - Residual &lt; tolerance.</p>" },
        { NullTest::Status::failed, "<p class=\"bad\">FAILED - Residual &lt; tolerance.</p>" },
        { NullTest::Status::skipped, "<p class=\"muted\">skipped - Residual &lt; tolerance.</p>" },
    };

    for (const auto& c : cases)
    {
        auto cue = deliveredCue ("Cue");
        cue.check.status = c.status;
        cue.check.message = "Residual < tolerance.";
        const auto page = HtmlReport::generate (batchOf ({ cue }), withoutExtras());
        EXPECT_TRUE (page.contains (juce::String ("<h3>Reconstruction check</h3>\n") + c.paragraph + "\n")) << c.paragraph;
    }
}

TEST (HtmlReportPage, StemsTableListsOnlyStemsWithTracks)
{
    auto cue = deliveredCue ("Cue");
    auto silent = stemWith (4, "FX", 1);
    silent.digitalSilence = true;
    // Peaks of -400 dB print as -inf dB in the table.
    silent.peakBeforeDb = -400.0;
    silent.peakAfterDb = -400.0;
    auto broken = stemWith (12, "Strings", 3);
    // A stem's errors are joined by "; " in its State cell, escaped, and the row is marked bad.
    broken.errors.add ("'a.wav' is truncated.");
    broken.errors.add ("'b.wav' has 3 channels.");
    // Keys has no tracks, so it is left out of the table and counted in the heading as the one
    // empty stem; stem numbers are zero-padded to two digits.
    cue.stems = { stemWith (1, "Drums", 2), stemWith (2, "Keys", 0), silent, broken };

    const auto panel = panelOf (HtmlReport::generate (batchOf ({ cue }), withoutExtras()), 0);

    EXPECT_TRUE (panel.contains (
        "<h3>3 stems assigned &mdash; 1 empty stem</h3>\n<table class=\"grid\">\n<thead><tr><th>#</th><th>Stem</th><th>Tracks</th>"
        "<th>Peak before</th><th>Peak after</th><th>State</th></tr></thead>\n<tbody>\n"
        "<tr><td>01</td><td>Drums</td><td>2</td><td>-6.00 dB</td><td>-7.50 dB</td><td>written</td></tr>\n"
        "<tr class=\"warn\"><td>04</td><td>FX</td><td>1</td><td>-inf dB</td><td>-inf dB</td><td>digital silence</td></tr>\n"
        "<tr class=\"bad\"><td>12</td><td>Strings</td><td>3</td><td>-6.00 dB</td><td>-7.50 dB</td>"
        "<td>&#39;a.wav&#39; is truncated.; &#39;b.wav&#39; has 3 channels.</td></tr>\n</tbody>\n</table>\n")) << panel;
}

// Only stems that were skipped are said to have produced no file; an empty
// stem written as silence is listed without that claim.
TEST (HtmlReportPage, NotesAboutStemsWithNothingAssigned)
{
    // A stem with nothing assigned that produced no file.
    auto skipped = [] (int index, const char* name) { auto s = stemWith (index, name, 0); s.skipped = true; return s; };
    // A stem with nothing assigned that was still written, as silence.
    auto writtenSilent = [] (int index, const char* name) { auto s = stemWith (index, name, 0); s.digitalSilence = true; return s; };

    struct Case { const char* what; std::vector<StemReport> stems; std::vector<const char*> notes; };
    // One stem gets the singular wording and more get a count and the plural; listed stems are
    // joined by a spaced middle dot and their names escaped.
    const Case cases[] {
        { "one skipped", { stemWith (1, "Drums", 1), skipped (3, "Choir") },
          { "<p class=\"note\"><b>Please note</b> - this stem was in the preset and had nothing assigned, so no file was produced for it:</p>\n"
            "<p class=\"muted\">03 Choir</p>\n" } },
        { "two skipped", { skipped (2, "Keys"), stemWith (3, "Bass", 1), skipped (5, "FX & Foley") },
          { "<p class=\"note\"><b>Please note</b> - these 2 stems were in the preset and had nothing assigned, so no file was produced for them:</p>\n"
            "<p class=\"muted\">02 Keys &nbsp;&middot;&nbsp; 05 FX &amp; Foley</p>\n" } },
        { "written as silence", { writtenSilent (2, "Keys") },
          { "<p class=\"note\"><b>Please note</b> - this stem was in the preset and had nothing assigned:</p>\n<p class=\"muted\">02 Keys</p>\n" } },
        { "both", { skipped (1, "Choir"), writtenSilent (2, "Keys"), writtenSilent (3, "Pads") },
          { "<p class=\"note\"><b>Please note</b> - this stem was in the preset and had nothing assigned, so no file was produced for it:</p>\n"
            "<p class=\"muted\">01 Choir</p>\n"
            "<p class=\"note\"><b>Please note</b> - these 2 stems were in the preset and had nothing assigned:</p>\n"
            "<p class=\"muted\">02 Keys &nbsp;&middot;&nbsp; 03 Pads</p>\n" } },
        { "none", { stemWith (1, "Drums", 1) }, {} },
    };

    for (const auto& c : cases)
    {
        auto cue = deliveredCue ("Cue");
        cue.stems = c.stems;
        const auto panel = panelOf (HtmlReport::generate (batchOf ({ cue }), withoutExtras()), 0);
        // Counting the expected notes and comparing with the panel makes sure no note appears
        // beyond those listed, including none in the last case.
        int expectedNotes = 0;

        for (const auto* note : c.notes)
        {
            EXPECT_TRUE (panel.contains (note)) << c.what << "\n" << panel;
            expectedNotes += occurrences (note, "Please note");
        }

        EXPECT_EQ (occurrences (panel, "Please note"), expectedNotes) << c.what;
    }
}

TEST (HtmlReportPage, WrittenFilesWithSizesKindsAndWaveforms)
{
    auto cue = deliveredCue ("Cue");
    const juce::File folder ("/out/Cue");
    struct Entry { const char* name; DeliverableKind kind; juce::int64 bytes; const char* block; };
    // Sizes trace the unit choice: 1023 bytes stays in B, 1024 becomes 1.0 kB, 1048575 is 1023.999
    // kB shown as 1024.0 kB, and 1048576 becomes 1.0 MB. Stems get no kind label; mixes add one
    // and a class on their block.
    const Entry entries[] {
        { "a.wav", DeliverableKind::stem, 1023, "<div class=\"file\">\n  <div class=\"file-head\">\n    <span class=\"file-name\">a.wav</span>\n"
                                                "    <span class=\"file-meta\">WAV 24bit 48kHz 2ch &middot; 1023 B</span>\n  </div>\n" },
        { "b.wav", DeliverableKind::fullMix, 1024, "<div class=\"file mix\">\n  <div class=\"file-head\">\n    <span class=\"file-name\">b.wav</span>\n"
                                                   "    <span class=\"file-meta\">WAV 24bit 48kHz 2ch &middot; 1.0 kB &middot; full mix</span>\n  </div>\n" },
        { "c.wav", DeliverableKind::alternativeMix, 1048575, "<div class=\"file submix\">\n  <div class=\"file-head\">\n    <span class=\"file-name\">c.wav</span>\n"
                                                             "    <span class=\"file-meta\">WAV 24bit 48kHz 2ch &middot; 1024.0 kB &middot; alternative mix</span>\n  </div>\n" },
        { "d.wav", DeliverableKind::stem, 1048576, "<span class=\"file-meta\">WAV 24bit 48kHz 2ch &middot; 1.0 MB</span>" },
        { "e.wav", DeliverableKind::stem, 0, "<span class=\"file-meta\">WAV 24bit 48kHz 2ch &middot; 0 B</span>" },
    };

    for (const auto& e : entries)
    {
        WrittenFile file;
        file.file = folder.getChildFile (e.name);
        file.description = "WAV 24bit 48kHz 2ch";
        file.kind = e.kind;
        file.sizeBytes = e.bytes;
        // Only the two mixes get envelopes, so the stems show the no-waveform placeholder when
        // waveforms are on.
        if (e.kind != DeliverableKind::stem)
            file.envelope = test::phraseEnvelope (1400, 0.8f, 1);
        cue.writtenFiles.push_back (file);
    }

    // The first cue only makes the tested cue index 1; default options keep waveforms on.
    const auto withWaveforms = panelOf (HtmlReport::generate (batchOf ({ deliveredCue ("First"), cue }), {}), 1);
    EXPECT_TRUE (withWaveforms.contains ("<h3>Files written (5)</h3>\n<div class=\"file\">"));
    for (const auto& e : entries)
        EXPECT_TRUE (withWaveforms.contains (e.block)) << e.block;

    EXPECT_TRUE (withWaveforms.contains ("  </div>\n  <div class=\"wave-empty\">no waveform</div>\n</div>\n"));
    EXPECT_TRUE (withWaveforms.contains ("  </div>\n  <svg class=\"wave\" viewBox=\"0 0 1400 90\""));
    // Gradient ids pair the cue index with the file's position among the written files: b.wav is 1
    // and c.wav is 2.
    EXPECT_TRUE (withWaveforms.contains ("id=\"grad1_1\"") && withWaveforms.contains ("url(#grad1_2)"));
    EXPECT_EQ (occurrences (withWaveforms, "<svg"), 2);

    // With waveforms off, a file block closes right after its head, with no placeholder.
    const auto plain = panelOf (HtmlReport::generate (batchOf ({ cue }), withoutExtras()), 0);
    EXPECT_FALSE (plain.contains ("<svg") || plain.contains ("wave-empty"));
    EXPECT_TRUE (plain.contains ("  </div>\n</div>\n<div class=\"file mix\">"));

    const auto none = panelOf (HtmlReport::generate (batchOf ({ deliveredCue ("Cue") }), withoutExtras()), 0);
    // With no written files the heading shows a count of 0 and a muted line replaces the list.
    EXPECT_TRUE (none.contains ("<h3>Files written (0)</h3>\n<p class=\"muted\">No files were written.</p>\n"));
}

TEST (HtmlReportPage, FoldersListsAndTextLog)
{
    auto cue = deliveredCue ("Cue");
    cue.sourceFolder = "Score/1M01";
    cue.outputFolder = juce::File ("/out/1M01");
    cue.unassignedTrackNames.add ("click.wav");
    cue.unassignedTrackNames.add ("guide vox.wav");
    cue.warnings.add ("Converted 'a.wav' to 48 kHz.");
    cue.errors.add ("The disk is full.");

    // Default options keep the text log on, so the panel ends with it.
    const auto panel = panelOf (HtmlReport::generate (batchOf ({ cue }), {}), 0);
    // The source folder and output path come before the Levels heading; the path gets its own
    // class.
    EXPECT_TRUE (panel.contains ("<p class=\"muted\">Source folder: Score/1M01</p>\n<p class=\"muted path\">/out/1M01</p>\n<h3>Levels</h3>"));
    // Unassigned tracks and errors are marked bad, warnings warn, and each list states its heading
    // before the items; the log follows them in a collapsed details block.
    EXPECT_TRUE (panel.contains ("<h3 class=\"bad\">Unassigned tracks (2)</h3>\n<ul class=\"bad\">\n<li>click.wav</li>\n<li>guide vox.wav</li>\n</ul>\n"
                                 "<h3>Warnings</h3>\n<ul class=\"warn\">\n<li>Converted &#39;a.wav&#39; to 48 kHz.</li>\n</ul>\n"
                                 "<h3 class=\"bad\">Errors</h3>\n<ul class=\"bad\">\n<li>The disk is full.</li>\n</ul>\n"
                                 "<details><summary>Plain text log</summary>\n<pre>Corvane 0.97.2 render report\n")) << panel;
    EXPECT_TRUE (panel.contains ("Cue: Cue   (Score/1M01)\nOutput: /out/1M01\n"));
    // The log is the panel's last part, ending with the outcome and the elapsed time.
    EXPECT_TRUE (panel.endsWith ("Render completed.\nElapsed 0.0 s</pre>\n</details>\n</section>"));

    const auto bare = panelOf (HtmlReport::generate (batchOf ({ deliveredCue ("Cue") }), withoutExtras()), 0);
    // A cue with no folders, lists or log leaves out each of those parts; "path" would match the
    // output folder's class.
    EXPECT_FALSE (bare.contains ("Source folder") || bare.contains ("path") || bare.contains ("<ul") || bare.contains ("<details>"));
}

TEST (HtmlReportPage, OwnTitleIsEscapedInTitleAndHeading)
{
    HtmlReportOptions options;
    options.title = "Stems <v2> & \"final\"";
    const auto page = HtmlReport::generate ({}, options);
    EXPECT_TRUE (page.contains ("<title>Stems &lt;v2&gt; &amp; &quot;final&quot;</title>"));
    EXPECT_TRUE (page.contains ("<h1>Stems &lt;v2&gt; &amp; &quot;final&quot;</h1>"));
}

// ---------------------------------------------------------------- file name and writing

TEST (HtmlReportFile, SuggestedFileName)
{
    // Builds a delivered cue whose name is set afterwards, so an empty name stays empty.
    auto named = [] (const juce::String& name) { auto c = deliveredCue (""); c.cueName = name; return c; };
    auto withRoot = [] (BatchReport b, const char* root) { b.outputRoot = juce::File (root); return b; };

    struct Case { BatchReport batch; juce::String expected; };
    // One named cue gives its own name even with an output root; several cues, or one with an
    // empty name, fall back to the root folder's name; with neither the prefix stands alone; / :
    // and " each become '-'.
    const Case cases[] {
        { batchOf ({ named ("Main Theme") }), "Corvane report - Main Theme.html" },
        { withRoot (batchOf ({ named ("Main Theme") }), "/out/Delivery 2"), "Corvane report - Main Theme.html" },
        { withRoot (batchOf ({ named ("A"), named ("B") }), "/out/Delivery 2"), "Corvane report - Delivery 2.html" },
        { withRoot (batchOf ({ named ("") }), "/out/Delivery 2"), "Corvane report - Delivery 2.html" },
        { batchOf ({ named ("A"), named ("B") }), "Corvane report.html" },
        { batchOf ({}), "Corvane report.html" },
        { batchOf ({ named ("Cue 1/2: \"Draft\"") }), "Corvane report - Cue 1-2- -Draft-.html" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HtmlReport::suggestedFileName (c.batch), c.expected);

    const auto longName = HtmlReport::suggestedFileName (batchOf ({ named (juce::String::repeatedString ("Theme ", 40)) }));
    EXPECT_TRUE (longName.startsWith ("Corvane report - Theme Theme") && longName.endsWith (".html")) << longName;
    // A name of 240 characters is cut so that the whole file name stays within 95 characters.
    EXPECT_LE (longName.length(), 95);
}

TEST (HtmlReportFile, WriteReplacesTheTargetOnlyWhenComplete)
{
    TempFolder temp;
    const auto batch = test::realisticDelivery();
    const auto target = temp.child ("report.html");
    ASSERT_TRUE (target.replaceWithText ("old report"));

    HtmlReportOptions withoutLog; // each cue's log carries the time too
    withoutLog.includeTextLog = false;

    juce::String error;
    // error is filled only on failure and streamed to explain it.
    ASSERT_TRUE (HtmlReport::write (batch, target, error, withoutLog)) << error;
    const auto written = target.loadFileAsString();
    EXPECT_TRUE (written.startsWith ("<!doctype html>") && written.endsWith ("</html>\n"));
    EXPECT_EQ (occurrences (written, "<section class=\"panel\""), 4);
    EXPECT_EQ (occurrences (written, "<svg class=\"wave\""), 15);
    // A successful write leaves only the target in the folder.
    EXPECT_EQ (temp.listAll(), juce::StringArray { "report.html" }); // no temporary file left behind

    // What is written is the generated page, whatever pieces it went out in
    // (only the time in the header may differ).
    const auto withoutTime = [] (const juce::String& page)
    {
        // The header's sub line carries the time; it is cut from its opening tag up to its closing
        // tag, which is kept.
        const auto from = page.indexOf ("<div class=\"sub\">");
        return page.substring (0, from) + page.substring (page.indexOf (from, "</div>"));
    };
    EXPECT_EQ (withoutTime (written), withoutTime (HtmlReport::generate (batch, withoutLog)));

    // A folder in the way of the target, and a parent that is a file.
    const auto folder = temp.child ("taken.html");
    // A folder with a file in it takes the target's name.
    ASSERT_TRUE (folder.getChildFile ("inside.txt").create());
    // A target whose parent is the report file just written.
    const auto underFile = target.getChildFile ("report.html");

    for (const auto& bad : { folder, underFile })
    {
        error.clear();
        EXPECT_FALSE (HtmlReport::write (batch, bad, error)) << bad.getFullPathName();
        // Each failed write sets a message ending with a full stop.
        EXPECT_TRUE (error.isNotEmpty() && error.endsWith (".")) << error;
    }

    // Neither failure touched the folder in the way or the earlier report.
    EXPECT_TRUE (folder.getChildFile ("inside.txt").existsAsFile());
    EXPECT_EQ (target.loadFileAsString(), written);

    // The disk fills up half-way through the page: the old report stays.
    {
        // Inside this scope a write is expected to fail part way, with the message for a full
        // disk.
        const test::ScopedFileSizeLimit limit (200000);
        error.clear();
        EXPECT_FALSE (HtmlReport::write (batch, target, error));
        EXPECT_EQ (error, "Writing failed, the disk may be full.");
    }

    EXPECT_EQ (target.loadFileAsString(), written);
    // The failed write left no temporary file: the listing holds only the report and the folder
    // with its file.
    EXPECT_EQ (temp.listAll(), (juce::StringArray { "report.html", "taken.html", "taken.html/inside.txt" }));
}
