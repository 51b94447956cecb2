/*
 * Checks how ValidationResult prints its errors and warnings and how merge copies one result into
 * another. It then checks the texts AudioFileInfo gives for duration, channel layout, depth and
 * rate, comparing exact strings so spacing and rounding are pinned.
 */
#include "core/model/AudioFileInfo.h"
#include "core/model/ValidationResult.h"

#include <gtest/gtest.h>

using namespace brenlow;

TEST (ValidationResult, TextListsErrorsThenWarningsWithCrLf)
{
    ValidationResult result;
    EXPECT_EQ (result.toString(), "");

    result.addWarning ("Check the level.");
    result.addError ("First.");
    result.addError ("Second.");
    // Errors print before warnings whatever the order of adding, with labels padded to one width,
    // and lines joined by CR LF with none after the last.
    EXPECT_EQ (result.toString(), "ERROR   First.\r\nERROR   Second.\r\nWARNING Check the level.");

    ValidationResult warningsOnly;
    warningsOnly.addWarning ("Only this.");
    EXPECT_EQ (warningsOnly.toString(), "WARNING Only this.");
}

TEST (ValidationResult, MergeKeepsKindsAndOrderAndAddsThePrefix)
{
    ValidationResult inner;
    inner.addError ("T");
    inner.addWarning ("W");
    inner.addError ("");

    ValidationResult outer;
    outer.merge (inner, "Stem schema");
    // The prefix and ': ' go before every message, even an empty one.
    EXPECT_EQ (outer.errors, juce::StringArray ({ "Stem schema: T", "Stem schema: " }));
    EXPECT_EQ (outer.warnings, juce::StringArray ({ "Stem schema: W" }));

    ValidationResult plain;
    // Merging twice appends twice; duplicates are not removed.
    plain.merge (inner, {});
    plain.merge (inner, {});
    EXPECT_EQ (plain.errors, juce::StringArray ({ "T", "", "T", "" }));
    EXPECT_EQ (plain.warnings, juce::StringArray ({ "W", "W" }));

    // Merging a result into itself doubles it once, not forever.
    plain.merge (plain, "x");
    // plain held 4 errors, so one prefixed copy gives 8, and index 4 is the first copied entry.
    EXPECT_EQ (plain.errors.size(), 8);
    EXPECT_EQ (plain.errors[4], "x: T");
}

TEST (AudioFileInfo, DurationAndDisplayTexts)
{
    AudioFileInfo info;
    EXPECT_EQ (info.describeDuration(), "0:00.000");

    info.sampleRate = 44100.0;
    info.lengthInSamples = 44100;
    EXPECT_EQ (info.describeDuration(), "0:01.000");

    info.sampleRate = 1000.0;
    info.lengthInSamples = 3661500;
    // 3661500 samples at 1000 Hz is 3661.5 s, or 1 h 1 min 1.5 s; once hours appear, minutes and
    // seconds are padded to two digits.
    EXPECT_EQ (info.describeDuration(), "1:01:01.500");

    info.lengthInSamples = 123004;
    EXPECT_EQ (info.describeDuration(), "2:03.004");

    info.sampleRate = 48000.0;
    info.lengthInSamples = 5 * 48000 + 12000;
    // 252000 samples at 48 kHz is 5.25 s.
    EXPECT_EQ (info.describeDuration(), "0:05.250");

    info.lengthInSamples = 24; // half a millisecond rounds up
    EXPECT_EQ (info.describeDuration(), "0:00.001");

    info.sampleRate = 0.0;
    // A zero rate still prints a zero duration, even with 24 samples set.
    EXPECT_EQ (info.describeDuration(), "0:00.000");

    info.numChannels = 6;
    info.bitsPerSample = 32;
    info.usesFloatingPointData = true;
    info.sampleRate = 44100.0;
    EXPECT_EQ (info.describeChannels(), "5.1");
    EXPECT_EQ (info.describeDepth(), "32 bit float");
    EXPECT_EQ (info.describeSampleRate(), "44.1 kHz");
}
