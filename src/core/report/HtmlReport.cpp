/*
 * Builds the HTML render report for a batch. appendPage writes the head with an inline style
 * sheet, a row of summary cards, one tab button and one panel per cue, and a script that switches
 * the panels. All output goes through Page, which escapes report texts through appendEscaped. When
 * it has a stream, Page hands its buffer on in pieces of about a megabyte at flushIfLarge points
 * between cues and files. generate streams into a StringStream that grows inside a juce::String,
 * write streams into an atomically written file, and waveformSvg builds one outline in an
 * unstreamed Page.
 */
#include "core/report/HtmlReport.h"

#include "core/fs/AtomicWrite.h"
#include "core/fs/NameText.h"
#include "core/fs/SafePath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace brenlow
{
namespace
{
// Used in the default title, the suggested file name and the footer.
const char* const applicationName = "Corvane";
const char* const applicationVersion = "0.97.2";

// The page is assembled in a byte buffer that grows geometrically (a
// juce::String grows by a fixed step in this JUCE version, which makes a large
// report quadratic). Given a stream, the page goes out in pieces of about a
// megabyte, so writing a report of any size needs little memory.
class Page
{
public:
    explicit Page (size_t expectedBytes, juce::OutputStream* destination = nullptr) : stream (destination)
    {
        // With a stream the buffer only needs one flush piece plus a quarter of slack, since it is
        // emptied about every megabyte. Without a stream it holds the whole page, so expectedBytes
        // is reserved.
        bytes.reserve (destination != nullptr ? flushBytes + flushBytes / 4 : expectedBytes);
    }

    Page& operator<< (const char* text)        { bytes.append (text); return *this; }
    Page& operator<< (char c)                  { bytes.push_back (c); return *this; }
    Page& operator<< (const std::string& text) { bytes.append (text); return *this; }

    // Text of our own (numbers, fixed labels); report texts go through text().
    Page& operator<< (const juce::String& text)
    {
        // Appended raw and unescaped, so only text that contains no markup characters may come
        // through here.
        bytes.append (text.toRawUTF8());
        return *this;
    }

    Page& operator<< (juce::int64 value)
    {
        char digits[24];
        // to_chars writes no terminator. 24 chars cover any 64-bit value with its sign, and only
        // the digits up to result.ptr are appended.
        const auto result = std::to_chars (digits, digits + sizeof (digits), value);
        bytes.append (digits, result.ptr);
        return *this;
    }

    Page& operator<< (int value) { return operator<< ((juce::int64) value); }

    // Escaped text taken from a report.
    Page& text (const juce::String& value);

    // Called between blocks: hands a large enough piece to the stream.
    void flushIfLarge()
    {
        // Without a stream this does nothing, and the page stays whole for toString().
        if (stream != nullptr && bytes.size() >= flushBytes)
            flush();
    }

    // Hands the rest to the stream; false when any write to it failed.
    bool finish()
    {
        flush();
        // False if any earlier flush failed, even when this last one succeeded.
        return ! failed;
    }

    // The page is valid UTF-8 by construction (report texts are escaped), so it
    // is copied without another pass to check it.
    juce::String toString() const
    {
        // Built from begin and end pointers, so the buffer needs no terminator.
        return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
    }

private:
    static constexpr size_t flushBytes = 1 << 20;

    void flush()
    {
        if (stream != nullptr && ! bytes.empty())
        {
            // A failure sticks once seen. The buffer is cleared either way, so memory stays
            // bounded after a failed write.
            failed = ! stream->write (bytes.data(), bytes.size()) || failed;
            bytes.clear();
        }
    }

    std::string bytes;
    juce::OutputStream* stream = nullptr;
    bool failed = false;
};

// Collects a page straight into a string's own storage, so a large page is
// held once instead of being built elsewhere and copied. The storage is
// reserved with preallocateBytes and filled through the string's character
// pointer, as the framework's own string building does.
class StringStream : public juce::OutputStream
{
public:
    // Reserves once up front, so a page that matches its estimate never has to grow.
    explicit StringStream (size_t expectedBytes) { reserve (expectedBytes); }

    bool write (const void* data, size_t size) override
    {
        // Grows to at least double. With a capacity of 1000, 900 bytes used and a write of 300, it
        // reserves max (2000, 1200) = 2000.
        if (used + size > capacity)
            reserve (std::max (capacity * 2, used + size));

        // Copies straight into the reserved storage past the current end. The string's own length
        // only catches up once take() writes the terminator.
        std::memcpy (text.getCharPointer().getAddress() + used, data, size);
        used += size;
        return true;
    }

    juce::String take()
    {
        // The extra byte that reserve() adds makes index used valid. With nothing ever reserved,
        // an empty string is returned.
        if (capacity > 0)
            text.getCharPointer().getAddress()[used] = 0;

        return std::move (text);
    }

    void flush() override {}
    juce::int64 getPosition() override { return (juce::int64) used; }
    bool setPosition (juce::int64) override { return false; }

private:
    // Keeps what is written so far: growing copies the text up to its end mark.
    void reserve (size_t bytes)
    {
        // Marks the end at used before growing, so the bytes written so far survive the
        // reallocation.
        if (capacity > 0)
            text.getCharPointer().getAddress()[used] = 0;

        // One byte more than the capacity, for the terminator that take() and reserve() write.
        text.preallocateBytes (bytes + 1);
        capacity = bytes;
    }

    juce::String text;
    size_t used = 0;
    size_t capacity = 0;
};

void appendEscaped (std::string& out, const char* text, size_t size)
{
    // Read as unsigned bytes, so that bytes from 0x80 up compare above the ASCII range.
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    size_t i = 0;

    while (i < size)
    {
        const auto c = bytes[i];

        // ASCII takes one byte. The five markup characters become entities, and every control
        // character except tab and newline is dropped. A CR LF pair therefore comes out as LF
        // alone.
        if (c < 0x80)
        {
            switch (c)
            {
                case '"':  out.append ("&quot;"); break;
                case '&':  out.append ("&amp;"); break;
                case '\'': out.append ("&#39;"); break;
                case '<':  out.append ("&lt;"); break;
                case '>':  out.append ("&gt;"); break;
                default:
                    if (c >= 32 || c == '\t' || c == '\n')
                        out.push_back ((char) c);
                    break;
            }

            ++i;
            continue;
        }

        // A positive length is a whole multi-byte sequence, which is copied unchanged.
        const auto length = paths::utf8SequenceLength (bytes + i, size - i);

        if (length > 0)
        {
            out.append (text + i, (size_t) length);
            i += (size_t) length;
        }
        else
        {
            // Malformed bytes are replaced by one fixed three-byte sequence, and the negated
            // length is the number of bytes skipped, so the page stays valid UTF-8.
            out.append ("\xef\xbf\xbd");
            i += (size_t) -length;
        }
    }
}

// The byte length of a string's storage; the framework's own count decodes the
// text and disagrees with the storage when it holds malformed UTF-8.
size_t storedBytes (const juce::String& text) noexcept
{
    // strlen counts the stored bytes up to the first zero, whatever they decode to.
    return std::strlen (text.toRawUTF8());
}

Page& Page::text (const juce::String& value)
{
    // Escapes the raw storage, so malformed input is repaired here instead of passing through a
    // decoding step.
    appendEscaped (bytes, value.toRawUTF8(), storedBytes (value));
    return *this;
}

juce::String oneDecimalText (double value)
{
    const auto text = juce::String (value, 1);
    // A small negative value such as -0.04 would print as "-0.0", so it is shown as "0.0".
    return text == "-0.0" ? juce::String ("0.0") : text;
}

juce::String defaultTitle()
{
    return juce::String (applicationName) + " render report";
}

juce::String cueTitle (const RenderReport& report)
{
    // A nameless cue is titled "Delivery", as in problemCues(). Control characters in a name are
    // replaced before the name is escaped.
    return report.cueName.isNotEmpty() ? paths::withControlCharactersReplaced (report.cueName) : juce::String ("Delivery");
}

juce::String hexColour (juce::uint32 argb)
{
    // Drops the alpha byte and pads to six lowercase digits: 0xff00a0ff gives "00a0ff".
    return juce::String::toHexString ((int) (argb & 0xffffffu)).toLowerCase().paddedLeft ('0', 6);
}

// "3:07  (8976000 frames)"; "0:00" without a rate or a length.
juce::String lengthText (juce::int64 frames, double sampleRate)
{
    juce::String clock ("0:00");

    // A missing rate or an empty length keeps "0:00", which also avoids dividing by zero.
    if (sampleRate > 0.0 && frames > 0)
    {
        // Whole seconds, rounded down: 8976000 frames at 48000 Hz is 187 s, printed as "3:07".
        const auto seconds = (juce::int64) std::floor ((double) frames / sampleRate);
        clock = juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
    }

    return clock + "  (" + juce::String (frames) + " frames)";
}

juce::String sizeText (juce::int64 bytes)
{
    // Negative sizes print as "0 B".
    if (bytes < 1024)
        return juce::String (juce::jmax ((juce::int64) 0, bytes)) + " B";

    // The kB range ends one byte below a mebibyte. 1536 bytes print "1.5 kB", and 1048575 bytes
    // print "1024.0 kB".
    if (bytes <= 1048575)
        return oneDecimalText ((double) bytes / 1024.0) + " kB";

    return oneDecimalText ((double) bytes / 1048576.0) + " MB";
}

// The vertical position of an envelope value in tenths, 0 (top) to 900
// (bottom); a NaN from a float file sits on the axis rather than reaching the
// path as "nan".
int waveTenths (float value, double scale) noexcept
{
    // A value of 0.5 with a peak of 0.5 gives a scale of 1.84 and 0.92 after scaling, so 450 - 414
    // + 0.5 truncates to 36, which prints as "3.6".
    const auto scaled = (double) value * scale;
    const auto clamped = std::isnan (scaled) ? 0.0 : juce::jlimit (-1.0, 1.0, scaled);
    return (int) (450.0 - clamped * 450.0 + 0.5);
}

// Writers of the outline's numbers straight into a buffer: a report holds
// millions of them, and general number formatting would dominate its cost.
void putUnsigned (char*& out, unsigned value) noexcept
{
    // Ten digits hold any 32-bit unsigned value.
    char digits[10];
    int count = 0;

    // A do-while, so a value of 0 still writes "0".
    do
    {
        digits[count++] = (char) ('0' + value % 10);
        value /= 10;
    } while (value != 0);

    while (count > 0)
        *out++ = digits[--count];
}

void putTenths (char*& out, int tenths) noexcept
{
    // Only the 0 to 900 range from waveTenths comes here. For example, 36 writes "3.6" and 900
    // writes "90.0".
    putUnsigned (out, (unsigned) (tenths / 10));
    *out++ = '.';
    *out++ = (char) ('0' + tenths % 10);
}

// "L<from> <y> L<to> <y> ": one flat step of the outline.
void putStep (char*& out, int from, int to, int tenths) noexcept
{
    *out++ = 'L';
    // Each bucket is one unit wide in the viewBox, so its x positions are its index and the next
    // index.
    putUnsigned (out, (unsigned) from);
    *out++ = ' ';
    putTenths (out, tenths);
    *out++ = ' ';
    *out++ = 'L';
    putUnsigned (out, (unsigned) to);
    *out++ = ' ';
    putTenths (out, tenths);
    *out++ = ' ';
}

// The most a step of an outline of this many buckets can take: two times
// "L", the position, a blank, at most "90.0" and a blank.
size_t maxStepBytes (int buckets) noexcept
{
    // Counts the decimal digits of the largest position. 1400 buckets give 4 digits and a step of
    // at most 2 * 11 = 22 bytes.
    size_t digits = 1;
    for (auto rest = (unsigned) buckets; rest >= 10; rest /= 10)
        ++digits;
    return 2 * (digits + 7);
}

void appendWaveformSvg (Page& page, const WaveformEnvelope& envelope, const juce::String& id, DeliverableKind kind)
{
    // Uses the shorter of the two vectors, so neither one is read past its end.
    const auto buckets = (int) std::min (envelope.mins.size(), envelope.maxs.size());

    if (buckets == 0)
    {
        page << "<div class=\"wave-empty\">no waveform</div>\n";
        return;
    }

    // Scales the envelope's peak to 0.92 of the half height. A zero, negative or non-finite peak
    // gives a scale of 0, which draws the outline flat on the axis.
    const auto scale = envelope.peak > 0.0f && std::isfinite (envelope.peak) ? 0.92 / (double) envelope.peak : 0.0;
    const auto colours = coloursFor (kind);

    // The top outline is drawn twice (filled with the bottom, then stroked).
    const auto stepBytes = maxStepBytes (buckets);
    // Sized for the worst case, so the raw pointer writes below cannot run past the end. The 16
    // extra bytes cover "M0 ", the first height and its blank. The unused tail is cut off
    // afterwards.
    std::string top ((size_t) buckets * stepBytes + 16, '\0');
    auto* out = top.data();
    *out++ = 'M';
    *out++ = '0';
    *out++ = ' ';
    // Starts at the left edge, at the height of the first maximum.
    putTenths (out, waveTenths (envelope.maxs[0], scale));
    *out++ = ' ';

    for (int j = 0; j < buckets; ++j)
        putStep (out, j, j + 1, waveTenths (envelope.maxs[(size_t) j], scale));

    top.resize ((size_t) (out - top.data()));

    // The bottom is traced from right to left over the minimums, so top plus bottom form one
    // closed shape for the fill.
    std::string bottom ((size_t) buckets * stepBytes, '\0');
    out = bottom.data();

    for (int k = buckets - 1; k >= 0; --k)
        putStep (out, k + 1, k, waveTenths (envelope.mins[(size_t) k], scale));

    bottom.resize ((size_t) (out - bottom.data()));

    // A height of 90 matches the 0.0 to 90.0 range of the heights. preserveAspectRatio none
    // stretches the buckets across the full width.
    page << "<svg class=\"wave\" viewBox=\"0 0 " << buckets << " 90\" preserveAspectRatio=\"none\" role=\"img\" aria-label=\"waveform\">\n";
    page << "  <defs><linearGradient id=\"grad";
    // Gradient ids share one namespace across the whole page, so each waveform passes its own id.
    // It is escaped because it sits inside an attribute.
    page.text (id);
    page << "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0%\" stop-color=\"#" << hexColour (colours.base)
         << "\"/><stop offset=\"100%\" stop-color=\"#" << hexColour (colours.dark) << "\"/></linearGradient></defs>\n";
    // The axis is at half height, 45, which is where a zero sample is drawn.
    page << "  <line x1=\"0\" y1=\"45.0\" x2=\"" << buckets << "\" y2=\"45.0\" class=\"wave-axis\"/>\n";
    // The filled shape is the top plus the bottom, closed with Z.
    page << "  <path d=\"" << top << bottom << "Z\" fill=\"url(#grad";
    page.text (id);
    page << ")\" opacity=\"0.85\"/>\n";
    // Only the top outline is stroked, in the light colour over the fill.
    page << "  <path d=\"" << top << "\" fill=\"none\" stroke=\"#" << hexColour (colours.light) << "\" stroke-width=\"1\"/>\n";
    page << "</svg>\n";
}

// The empty default class writes no class attribute.
void dataRow (Page& page, const juce::String& label, const juce::String& value, const char* cssClass = "")
{
    page << "<tr><th>";
    page.text (label) << "</th><td";

    if (*cssClass != 0)
        page << " class=\"" << cssClass << '"';

    page << '>';
    page.text (value) << "</td></tr>\n";
}

void appendLevels (Page& page, const RenderReport& report)
{
    page << "<h3>Levels</h3>\n<table class=\"data\">\n";
    dataRow (page, "Length", lengthText (report.frames, report.sampleRate));
    dataRow (page, "Sample rate", oneDecimalText (report.sampleRate / 1000.0) + " kHz");
    dataRow (page, "Channels", juce::String (report.channels));
    dataRow (page, "Mix peak", linearPeakText (report.mixSamplePeak) + " dB");
    dataRow (page, "Mix true peak", linearPeakText (report.mixTruePeak) + " dB");
    dataRow (page, "Target", decibelText (report.gain.targetDb) + " dB");
    dataRow (page, "Global gain", decibelText (report.gain.gainDb) + " dB"
                                      + (report.gain.heldAtZero ? "   (held at 0 dB: attenuate only)" : ""));
    dataRow (page, "Predicted peak", decibelText (report.gain.predictedDb) + " dB");
    // The label tells a measured after-gain peak from a predicted one.
    dataRow (page, report.remeasured ? "Measured after gain" : "After gain",
             linearPeakText (report.afterGainTruePeak) + " dB true peak");

    // The clipping row appears only when some samples reached full scale.
    if (report.clippedSamples > 0)
        dataRow (page, "Clipping", juce::String (report.clippedSamples) + " sample(s) at or above full scale", "bad");

    page << "</table>\n";
}

void appendCheck (Page& page, const NullTest::Result& check)
{
    // The defaults stand for notRun, which shows no message.
    const char* cssClass = "muted";
    juce::String text ("not run");

    switch (check.status)
    {
        case NullTest::Status::passed:  cssClass = "good";  text = "PASSED - " + check.message; break;
        case NullTest::Status::failed:  cssClass = "bad";   text = "FAILED - " + check.message; break;
        case NullTest::Status::skipped: cssClass = "muted"; text = "skipped - " + check.message; break;
        case NullTest::Status::notRun:  break;
    }

    page << "<h3>Reconstruction check</h3>\n<p class=\"" << cssClass << "\">";
    page.text (text) << "</p>\n";
}

juce::String twoDigitIndex (int index)
{
    // Pads to two digits, so 4 gives "04". Numbers of 100 and above keep all their digits.
    return juce::String (index).paddedLeft ('0', 2);
}

void appendStems (Page& page, const RenderReport& report)
{
    page << "<h3>";
    page.text (report.assignedStemsText()) << " &mdash; ";
    page.text (report.emptyStemsText()) << "</h3>\n";
    page << "<table class=\"grid\">\n<thead><tr><th>#</th><th>Stem</th><th>Tracks</th><th>Peak before</th>"
            "<th>Peak after</th><th>State</th></tr></thead>\n<tbody>\n";

    for (const auto& stem : report.stems)
    {
        // Stems with no tracks, and skipped stems, stay out of the grid and are listed in the
        // notes below it.
        if (stem.noTracks || stem.skipped)
            continue;

        const char* rowClass = "";
        juce::String state ("written");

        // Digital silence is shown in place of any errors, and several errors are joined on one
        // line.
        if (stem.digitalSilence)
        {
            rowClass = "warn";
            state = "digital silence";
        }
        else if (! stem.errors.isEmpty())
        {
            rowClass = "bad";
            state = stem.errors.joinIntoString ("; ");
        }

        page << "<tr";

        if (*rowClass != 0)
            page << " class=\"" << rowClass << '"';

        // Shows number, the number the delivered files carry, rather than the schema index.
        page << "><td>" << twoDigitIndex (stem.number) << "</td><td>";
        page.text (stem.name) << "</td><td>" << stem.trackCount << "</td><td>" << decibelText (stem.peakBeforeDb)
                              << " dB</td><td>" << decibelText (stem.peakAfterDb) << " dB</td><td>";
        page.text (state) << "</td></tr>\n";
    }

    page << "</tbody>\n</table>\n";
}

// One note about stems that had nothing assigned; `noFileWritten` only for
// stems that were skipped, since an empty stem may also be written as silence.
void appendEmptyStemNote (Page& page, const std::vector<const StemReport*>& stems, bool noFileWritten)
{
    // Writes nothing at all when there are no stems to list.
    if (stems.empty())
        return;

    const auto count = (int) stems.size();
    page << "<p class=\"note\"><b>Please note</b> - ";

    // The wording follows the count: "this stem was" for one stem, and "these 3 stems were" for
    // three.
    if (count == 1)
        page << "this stem was";
    else
        page << "these " << count << " stems were";

    page << " in the preset and had nothing assigned";

    if (noFileWritten)
        page << ", so no file was produced for " << (count == 1 ? "it" : "them");

    page << ":</p>\n<p class=\"muted\">";

    for (size_t i = 0; i < stems.size(); ++i)
    {
        if (i > 0)
            page << " &nbsp;&middot;&nbsp; ";

        page.text (emptyStemEntry (*stems[i]));
    }

    page << "</p>\n";
}

void appendEmptyStemNotes (Page& page, const RenderReport& report)
{
    std::vector<const StemReport*> skipped, writtenEmpty;

    for (const auto& stem : report.stems)
    {
        // Skipped is tested first, so a stem that is both skipped and without tracks appears only
        // in the first note.
        if (stem.skipped)
            skipped.push_back (&stem);
        else if (stem.noTracks)
            writtenEmpty.push_back (&stem);
    }

    // The skipped stems get the note that says no file was produced. Stems written as silence get
    // the note without that clause.
    appendEmptyStemNote (page, skipped, true);
    appendEmptyStemNote (page, writtenEmpty, false);
}

void appendWrittenFiles (Page& page, const RenderReport& report, int cueIndex, const HtmlReportOptions& options)
{
    page << "<h3>Files written (" << (int) report.writtenFiles.size() << ")</h3>\n";

    if (report.writtenFiles.empty())
    {
        page << "<p class=\"muted\">No files were written.</p>\n";
        return;
    }

    int fileIndex = 0;

    for (const auto& written : report.writtenFiles)
    {
        // Mixes get an extra class, so the style sheet can give them their own border colours.
        page << "<div class=\"file";

        if (written.kind == DeliverableKind::fullMix)
            page << " mix";
        else if (written.kind == DeliverableKind::alternativeMix)
            page << " submix";

        page << "\">\n  <div class=\"file-head\">\n    <span class=\"file-name\">";
        page.text (written.file.getFileName()) << "</span>\n    <span class=\"file-meta\">";
        page.text (written.description) << " &middot; " << sizeText (written.sizeBytes);

        if (written.kind == DeliverableKind::fullMix)
            page << " &middot; full mix";
        else if (written.kind == DeliverableKind::alternativeMix)
            page << " &middot; alternative mix";

        page << "</span>\n  </div>\n";

        if (options.includeWaveforms)
        {
            page << "  ";
            // The id joins the cue and file indices, as in "2_0", so it is unique across every
            // panel of the page.
            appendWaveformSvg (page, written.envelope, juce::String (cueIndex) + "_" + juce::String (fileIndex), written.kind);
        }

        page << "</div>\n";
        // A large batch is handed on between files as well as between cues.
        page.flushIfLarge();
        ++fileIndex;
    }
}

void appendList (Page& page, const juce::StringArray& items, const char* cssClass)
{
    page << "<ul class=\"" << cssClass << "\">\n";

    for (const auto& item : items)
    {
        page << "<li>";
        page.text (item) << "</li>\n";
    }

    page << "</ul>\n";
}

void renderCue (Page& page, const RenderReport& report, int cueIndex, const HtmlReportOptions& options)
{
    // Asked once, because the same answer sets both the headline class and its wording.
    const auto problem = report.needsAttention();

    // The panel id "cue<i>" must match the button's data-target, which is what the script uses to
    // pair them.
    page << "<section class=\"panel\" id=\"cue" << cueIndex << "\">\n";
    page << "<div class=\"headline " << (problem ? "bad" : "good") << "\">";
    page.text (cueTitle (report)) << " &mdash; ";

    // A cancel is reported before a failure, and "completed with problems" covers any other case
    // that needs attention.
    if (report.cancelled)
        page << "cancelled";
    else if (! report.succeeded)
        page << "failed";
    else if (problem)
        page << "completed with problems";
    else
        page << "delivered";

    page << "</div>\n";

    if (report.sourceFolder.isNotEmpty())
    {
        page << "<p class=\"muted\">Source folder: ";
        page.text (paths::withControlCharactersReplaced (report.sourceFolder)) << "</p>\n";
    }

    // A default File means the report has no output folder, so no path line is written.
    if (report.outputFolder != juce::File())
    {
        page << "<p class=\"muted path\">";
        page.text (report.outputFolder.getFullPathName()) << "</p>\n";
    }

    appendLevels (page, report);
    appendCheck (page, report.check);
    appendStems (page, report);
    appendEmptyStemNotes (page, report);
    appendWrittenFiles (page, report, cueIndex, options);

    if (! report.unassignedTrackNames.isEmpty())
    {
        page << "<h3 class=\"bad\">Unassigned tracks (" << report.unassignedTrackNames.size() << ")</h3>\n";
        appendList (page, report.unassignedTrackNames, "bad");
    }

    if (! report.warnings.isEmpty())
    {
        page << "<h3>Warnings</h3>\n";
        appendList (page, report.warnings, "warn");
    }

    if (! report.errors.isEmpty())
    {
        page << "<h3 class=\"bad\">Errors</h3>\n";
        appendList (page, report.errors, "bad");
    }

    // The text log joins its lines with CR LF, and the escaping drops each CR, so the pre block
    // shows plain LF lines.
    if (options.includeTextLog)
    {
        page << "<details><summary>Plain text log</summary>\n<pre>";
        page.text (report.toText()) << "</pre>\n</details>\n";
    }

    page << "</section>\n";
}

void card (Page& page, const juce::String& value, const char* label, bool bad = false)
{
    // The label is written unescaped, so only fixed texts may be passed as labels.
    page << "<div class=\"card" << (bad ? " bad" : "") << "\"><div class=\"n\">";
    page.text (value) << "</div><div class=\"l\">" << label << "</div></div>\n";
}

// Roughly what the page will take, so the buffer is allocated once: each
// waveform costs about 66 bytes per bucket.
size_t expectedPageBytes (const BatchReport& batch, const HtmlReportOptions& options)
{
    // For example, one cue with 10 stems and 3 waveform files of 1400 buckets gives 16384 + 8192 +
    // 2000 + 3 * (600 + 98000) = 322376 bytes.
    size_t bytes = 16384;

    for (const auto& report : batch.reports)
    {
        bytes += 8192 + report.stems.size() * 200;

        for (const auto& written : report.writtenFiles)
            bytes += 600 + (options.includeWaveforms ? written.envelope.mins.size() * 70 : 0);
    }

    return bytes;
}

// Panels are hidden until the script marks one active. In print, every panel is shown on a page of
// its own and the tabs are hidden.
const char* const styleSheet = R"CSS(
:root { --bg: #1c1e20; --panel: #232629; --raised: #2c3033; --line: #3a4045; --text: #e6e8ea; --muted: #9aa0a6;
        --accent: #7fb2d9; --good: #7bbf7b; --warn: #d9b25f; --bad: #e79a9a; --bad-bg: #3a2626;
        --mono: ui-monospace, "SF Mono", Menlo, Consolas, "DejaVu Sans Mono", "Liberation Mono", monospace; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--bg); color: var(--text); font-size: 14px; line-height: 1.5;
       font-family: system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif; }
header { padding: 24px 28px 12px; border-bottom: 1px solid var(--line); }
h1 { font-size: 22px; margin: 0 0 2px; }
h3 { font-size: 13px; text-transform: uppercase; letter-spacing: 0.06em; color: var(--muted); margin: 24px 0 8px; }
.sub { color: var(--muted); font-size: 13px; }
main { padding: 0 28px 48px; }
.summary { display: flex; flex-wrap: wrap; gap: 10px; margin-top: 16px; }
.card { background: var(--panel); border: 1px solid var(--line); border-radius: 6px; min-width: 120px; padding: 10px 14px; }
.card .n { font-size: 20px; font-weight: 600; font-variant-numeric: tabular-nums; }
.card .l { color: var(--muted); font-size: 12px; }
.card.bad { background: var(--bad-bg); border-color: var(--bad); color: var(--bad); }
.card.bad .l { color: var(--bad); }
.tabs { display: flex; flex-wrap: wrap; gap: 2px; border-bottom: 1px solid var(--line); margin: 16px 0 20px; }
.tabs button { background: none; border: 0; border-bottom: 3px solid transparent; color: var(--muted); font: inherit;
               padding: 8px 14px; cursor: pointer; border-radius: 4px 4px 0 0; }
.tabs button:hover { background: var(--raised); }
.tabs button:focus-visible { outline: 2px solid var(--accent); outline-offset: -2px; }
.tabs button[aria-selected="true"] { color: var(--text); background: var(--raised); border-bottom-color: var(--accent); }
.tabs button.has-problem { color: var(--bad); }
.tabs button.has-problem::before { content: "\25CF"; margin-right: 6px; }
.panel { display: none; }
.panel.active { display: block; }
.headline { font-size: 17px; font-weight: 600; background: var(--panel); border-left: 4px solid var(--good);
            border-radius: 4px; padding: 10px 14px; }
.headline.bad { background: var(--bad-bg); border-left-color: var(--bad); color: var(--bad); }
table.data { border-collapse: collapse; max-width: 900px; }
table.data th { width: 210px; text-align: left; font-weight: normal; color: var(--muted); padding: 2px 12px 2px 0; }
table.data td { font-variant-numeric: tabular-nums; padding: 2px 0; white-space: pre-wrap; }
table.grid { width: 100%; border-collapse: collapse; background: var(--panel); border: 1px solid var(--line);
             font-variant-numeric: tabular-nums; }
table.grid th { background: var(--raised); text-align: left; font-weight: 600; padding: 6px 10px; }
table.grid td { border-top: 1px solid var(--line); padding: 5px 10px; }
.bad { color: var(--bad); }
.warn { color: var(--warn); }
.muted { color: var(--muted); }
.good { color: var(--good); }
tr.bad { background: var(--bad-bg); }
.note { margin-top: 14px; }
.path { font-family: var(--mono); font-size: 12px; word-break: break-all; }
.file { background: var(--panel); border: 1px solid var(--line); border-radius: 6px; margin: 8px 0; padding: 8px 12px; }
.file.mix { border-color: var(--accent); }
.file.submix { border-color: #6fd8ee; }
.file-head { display: flex; flex-wrap: wrap; justify-content: space-between; align-items: baseline; gap: 2px 16px; }
.file-name { font-family: var(--mono); font-size: 13px; word-break: break-all; }
.file-meta { color: var(--muted); font-size: 12px; }
svg.wave { display: block; width: 100%; height: 78px; margin-top: 6px; }
svg.wave path, svg.wave line { vector-effect: non-scaling-stroke; }
.wave-axis { stroke: var(--line); stroke-width: 1; }
.wave-empty { color: var(--muted); font-size: 12px; margin-top: 4px; }
details { margin-top: 22px; }
summary { color: var(--muted); cursor: pointer; }
pre { background: var(--panel); border: 1px solid var(--line); border-radius: 6px; padding: 12px; overflow: auto;
      font-family: var(--mono); font-size: 12px; }
footer { color: var(--muted); font-size: 12px; border-top: 1px solid var(--line); padding: 12px 28px; }
@media print {
  body, header, .card, .headline, table.grid, table.grid th, .file, pre { background: #fff; color: #000; }
  .tabs { display: none; }
  .panel { display: block; page-break-after: always; }
}
)CSS";

// Tabs switch by click, by the Left and Right keys anywhere in the page and by
// the address's fragment, which follows the cue the user switches to. The page
// opens at its top: a fragment set while it loads, or one that names a panel,
// would make the browser scroll to that panel, past the title and the tabs.
const char* const tabScript = R"JS(
(function () {
  var tabs = document.querySelector('.tabs');
  var buttons = tabs ? Array.prototype.slice.call(tabs.querySelectorAll('button')) : [];
  var panels = Array.prototype.slice.call(document.querySelectorAll('.panel'));
  function show(id, remember) {
    panels.forEach(function (panel) { panel.classList.toggle('active', panel.id === id); });
    buttons.forEach(function (button) {
      button.setAttribute('aria-selected', button.getAttribute('data-target') === id ? 'true' : 'false');
    });
    if (remember && window.history && history.replaceState) {
      try { history.replaceState(null, '', '#' + id); } catch (refused) { }
    }
  }
  buttons.forEach(function (button) {
    button.addEventListener('click', function () { show(button.getAttribute('data-target'), true); });
  });
  document.addEventListener('keydown', function (event) {
    if ((event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') || event.altKey || event.ctrlKey || event.metaKey)
      return;
    var current = -1;
    buttons.forEach(function (button, i) { if (button.getAttribute('aria-selected') === 'true') current = i; });
    if (current < 0)
      return;
    var next = buttons[(current + (event.key === 'ArrowRight' ? 1 : buttons.length - 1)) % buttons.length];
    next.click();
    next.focus();
  });
  var wanted = location.hash.slice(1);
  var named = panels.filter(function (panel) { return panel.id === wanted; });
  if (named.length > 0) {
    show(wanted, false);
    // A scroll of the page's own ends the browser's pending jump to the panel.
    window.addEventListener('load', function () { window.scrollTo(0, 1); window.scrollTo(0, 0); });
  } else if (panels.length > 0) {
    show(panels[0].id, false);
  }
})();
)JS";

void appendPage (Page& page, const BatchReport& batch, const HtmlReportOptions& options)
{
    // An empty title option falls back to the application's default title.
    const auto title = options.title.isNotEmpty() ? options.title : defaultTitle();
    const auto cueCount = (int) batch.reports.size();

    page << "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    page.text (title) << "</title>\n<style>" << styleSheet << "</style>\n</head>\n<body>\n";

    page << "<header>\n<h1>";
    page.text (title) << "</h1>\n<div class=\"sub\">";
    // The generation time is printed, so two pages made from the same batch still differ.
    page.text (juce::Time::getCurrentTime().toString (true, true, true, false));

    if (batch.outputRoot != juce::File())
    {
        page << " &middot; ";
        page.text (batch.outputRoot.getFullPathName());
    }

    page << "</div>\n<div class=\"summary\">\n";
    // A single cue is labelled "delivery", and any other count is labelled "cues".
    card (page, juce::String (cueCount), cueCount == 1 ? "delivery" : "cues");
    card (page, juce::String (batch.totalFilesWritten()), "files written");
    // The card turns red only when some cue failed.
    card (page, juce::String (batch.failedCount()), "need attention", batch.failedCount() > 0);
    card (page, oneDecimalText (batch.elapsedSeconds) + " s", "elapsed");

    if (batch.sharedGainApplied)
        card (page, decibelText (batch.sharedGain.gainDb) + " dB", "shared gain");

    page << "</div>\n";

    if (batch.cancelled)
        page << "<p class=\"bad\">The run was cancelled. Files already written are complete; nothing was left half-written.</p>\n";

    page << "</header>\n<main>\n<div class=\"tabs\" role=\"tablist\">\n";

    for (int i = 0; i < cueCount; ++i)
    {
        const auto& report = batch.reports[(size_t) i];
        // Every button starts unselected. The script selects the fragment's panel, or else the
        // first one.
        page << "<button role=\"tab\" data-target=\"cue" << i << '"'
             << (report.needsAttention() ? " class=\"has-problem\"" : "") << " aria-selected=\"false\">";
        page.text (cueTitle (report)) << "</button>\n";
    }

    page << "</div>\n";

    for (int i = 0; i < cueCount; ++i)
    {
        renderCue (page, batch.reports[(size_t) i], i, options);
        // Hands finished cues to the stream, so memory stays bounded however many cues there are.
        page.flushIfLarge();
    }

    // Run errors sit outside every panel, so they stay visible whichever tab is open.
    if (! batch.runErrors.isEmpty())
    {
        page << "<h3 class=\"bad\">Run errors</h3>\n";
        appendList (page, batch.runErrors, "bad");
    }

    page << "</main>\n<footer>";
    page.text (juce::String (applicationName) + " " + applicationVersion);
    page << "</footer>\n<script>" << tabScript << "</script>\n</body>\n</html>\n";
}

} // namespace

juce::String HtmlReport::escape (const juce::String& text)
{
    // Sized to the input plus a little, since entities make the output longer than the input.
    std::string out;
    out.reserve (storedBytes (text) + 16);
    appendEscaped (out, text.toRawUTF8(), storedBytes (text));
    // The size is passed explicitly, so the conversion reads exactly the escaped bytes.
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}

juce::String HtmlReport::waveformSvg (const WaveformEnvelope& envelope, const juce::String& id, DeliverableKind kind)
{
    // No stream, so the buffer is reserved for roughly 70 bytes per bucket plus the markup around
    // the outline.
    Page page (envelope.mins.size() * 70 + 1024);
    appendWaveformSvg (page, envelope, id, kind);
    return page.toString();
}

juce::String HtmlReport::generate (const BatchReport& batch, const HtmlReportOptions& options)
{
    // The string's storage is reserved for the whole estimate, so pieces from Page are copied into
    // it with few reallocations.
    StringStream out (expectedPageBytes (batch, options));
    Page page (0, &out);
    appendPage (page, batch, options);
    // StringStream::write always returns true, so finish() has nothing to report here.
    page.finish();
    return out.take();
}

juce::String HtmlReport::suggestedFileName (const BatchReport& batch)
{
    auto name = juce::String (applicationName) + " report";

    // The cue's name is used only for a single named cue. Otherwise the output root's folder name
    // is used, and with neither, the name stays "<application> report".
    if (batch.reports.size() == 1 && batch.reports.front().cueName.isNotEmpty())
        name << " - " << batch.reports.front().cueName;
    else if (batch.outputRoot != juce::File())
        name << " - " << batch.outputRoot.getFileName();

    const juce::String extension (".html");
    // The extension is appended after sanitising, so it is kept exactly as written.
    return paths::sanitiseComponent (name, "-", "report", 90, (int) extension.getNumBytesAsUTF8()) + extension;
}

bool HtmlReport::write (const BatchReport& batch, const juce::File& target, juce::String& error, const HtmlReportOptions& options)
{
    // The page streams into the file as it is made: a large report never has
    // to be held whole.
    return fs::writeAtomically (target, [&] (juce::OutputStream& stream)
    {
        Page page (0, &stream);
        appendPage (page, batch, options);
        // The lambda returns whether every write to the file's stream succeeded.
        return page.finish();
    }, error);
}

} // namespace brenlow
