/*
 * Checks the string forms, parsers and display helpers of the model's enumerations. A shared
 * template round-trips each enumeration through toString and its parser, with case and surrounding
 * blanks changed. Further tests pin exact stored spellings and show that a refused parse leaves
 * its target unchanged. They also show that out-of-range values give empty text or zero, and how
 * sample rates, bit depths, channel counts and durations are rendered for display.
 */
#include "core/model/Types.h"

#include <gtest/gtest.h>

using namespace brenlow;

namespace
{
// Every value of an enumeration survives toString followed by its parse,
// also when written in other letter case with blanks around it.
template <typename Enum, typename Parse>
void expectRoundTrip (int count, Parse parseFn)
{
    // Assumes the enumerators run from 0 to count-1 with no gaps. A count that is too small would
    // silently skip the last values.
    for (int i = 0; i < count; ++i)
    {
        const auto value = (Enum) i;
        const auto text = toString (value);
        ASSERT_TRUE (text.isNotEmpty()) << i;

        // Seeds the target with a different value, the next one, wrapping to 0, so a parser that
        // returned true without writing would be caught. For example, with count 3 and i 2 the
        // seed is value 0.
        Enum parsed = (Enum) ((i + 1) % count);
        // Two leading spaces, a trailing tab and uppercase letters: parsing trims blanks and
        // ignores case.
        EXPECT_TRUE (parseFn ("  " + text.toUpperCase() + "\t", parsed)) << text;
        EXPECT_EQ (parsed, value) << text;
    }
}
} // namespace

TEST (Types, EveryEnumerationRoundTripsThroughItsStringForm)
{
    expectRoundTrip<Codec> (4, parseCodec);
    expectRoundTrip<SampleFormat> (3, parseSampleFormat);
    expectRoundTrip<PeakMode> (2, parsePeakMode);
    expectRoundTrip<GainMode> (2, parseGainMode);
    expectRoundTrip<DitherMode> (5, parseDitherMode);
    expectRoundTrip<EmptyStemPolicy> (3, parseEmptyStemPolicy);
    expectRoundTrip<MatchMode> (4, parseMatchMode);
    expectRoundTrip<CollisionPolicy> (3, parseCollisionPolicy);
    expectRoundTrip<StemNumbering> (2, parseStemNumbering);
    expectRoundTrip<FolderTitleTarget> (3, parseFolderTitleTarget);
    expectRoundTrip<BatchGainMode> (2, parseBatchGainMode);
    expectRoundTrip<AssignmentSource> (4, parseAssignmentSource);
}

TEST (Types, StoredFormsAreExact)
{
    EXPECT_EQ (toString (Codec::aiff), "aiff");
    // The extension is ".aif" while the stored name is "aiff", and parseCodec refuses "aif" below,
    // so the two spellings are not interchangeable.
    EXPECT_EQ (extensionFor (Codec::aiff), ".aif");
    EXPECT_EQ (toString (DitherMode::tpdfShapedContinuous), "tpdfShapedContinuous");
    EXPECT_EQ (toString (AssignmentConfidence::review), "review");
    EXPECT_EQ (describe (AssignmentConfidence::review), "Needs review");
    EXPECT_EQ (describe (AssignmentConfidence::unassigned), "Unassigned");
    // Value 9 lies outside the enumeration and gives empty text rather than a fallback label.
    EXPECT_EQ (describe ((AssignmentConfidence) 9), "");
    EXPECT_EQ (toString (BatchGainMode::sharedAcrossBatch), "sharedAcrossBatch");
    EXPECT_EQ (toString (FolderTitleTarget::project), "project");
}

TEST (Types, ParseRefusalsLeaveTheTargetUntouched)
{
    Codec codec = Codec::flac;
    // Refuses the extension spelling, empty text and trailing words, and codec still holds flac
    // after all three.
    EXPECT_FALSE (parseCodec ("aif", codec));
    EXPECT_FALSE (parseCodec ("", codec));
    EXPECT_FALSE (parseCodec ("wav x", codec));
    EXPECT_EQ (codec, Codec::flac);

    DitherMode dither = DitherMode::none;
    EXPECT_TRUE (parseDitherMode (" TPDFshaped ", dither));
    EXPECT_EQ (dither, DitherMode::tpdfShaped);
}

TEST (Types, OutOfRangeValuesGiveEmptyText)
{
    EXPECT_EQ (toString ((Codec) 7), "");
    EXPECT_EQ (extensionFor ((Codec) -1), "");
    // bitsFor gives 0 both out of range and for float32, so 0 alone does not tell an invalid
    // format from float32.
    EXPECT_EQ (bitsFor ((SampleFormat) 5), 0);
}

TEST (Types, WordLengths)
{
    EXPECT_EQ (bitsFor (SampleFormat::pcm16), 16);
    EXPECT_EQ (bitsFor (SampleFormat::pcm24), 24);
    EXPECT_EQ (bitsFor (SampleFormat::float32), 0);
}

TEST (Types, DisplayTexts)
{
    // Rates print in kHz with at most one decimal and no trailing ".0". For example, 44100 gives
    // 44.1, 22050 gives 22, 47952 gives 48 and 37850 gives 37.9, while zero or negative rates give
    // "-".
    const struct { double rate; const char* text; } rates[] {
        { 0.0, "-" }, { -1.0, "-" }, { 48000.0, "48 kHz" }, { 44100.0, "44.1 kHz" }, { 176400.0, "176.4 kHz" },
        { 22050.0, "22 kHz" }, { 96000.0, "96 kHz" }, { 88200.0, "88.2 kHz" }, { 47952.0, "48 kHz" }, { 37850.0, "37.9 kHz" },
    };
    for (const auto& c : rates)
        EXPECT_EQ (describeSampleRate (c.rate), c.text) << c.rate;

    EXPECT_EQ (describeBitDepth (24, false), "24 bit");
    EXPECT_EQ (describeBitDepth (32, true), "32 bit float");
    EXPECT_EQ (describeBitDepth (0, true), "-");

    // One and two channels are named, 6 and 8 print as 5.1 and 7.1, and 0 prints as "-". Any other
    // count prints as "N ch", negatives included.
    const struct { int count; const char* text; } channels[] {
        { 0, "-" }, { 1, "mono" }, { 2, "stereo" }, { 3, "3 ch" }, { 4, "4 ch" }, { 6, "5.1" }, { 8, "7.1" }, { -2, "-2 ch" },
    };
    for (const auto& c : channels)
        EXPECT_EQ (describeChannels (c.count), c.text) << c.count;

    // Durations are minutes and seconds with one decimal, and minutes never roll into hours, so
    // 3725.4 gives 62:05.4. Rounding carries into the next unit, so 59.97 gives 1:00.0, and a
    // negative duration gives "-".
    const struct { double seconds; const char* text; } durations[] {
        { 0.0, "0:00.0" }, { 5.26, "0:05.3" }, { 65.0, "1:05.0" }, { 3725.4, "62:05.4" },
        { 9.97, "0:10.0" }, { 59.97, "1:00.0" }, { -0.5, "-" }, { 65.3, "1:05.3" },
    };
    for (const auto& c : durations)
        EXPECT_EQ (describeDuration (c.seconds), c.text) << c.seconds;
}
