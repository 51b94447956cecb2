/*
 * Tests FileNameBuilder's naming steps. expand fills {token} groups from a NamingContext and
 * collects unknown groups. collapseSeparators merges and trims separator runs, and makeFileName
 * combines these with character replacement and the codec's extension. resolveCollision checks a
 * name against files on disk and paths already planned for the run, under each CollisionPolicy.
 * splitTemplate and joinTemplate turn a template into token and word parts and back.
 */
#include "core/fs/FileNameBuilder.h"

#include "core/fs/SafePath.h"

#include "support/JucePrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brenlow;
using brenlow::test::TempFolder;

namespace
{
// Only the index and padding are set, so {stemIndex} is the only field that matters here.
NamingContext contextForIndex (int index, int padding)
{
    NamingContext context;
    context.stemIndex = index;
    context.indexPadding = padding;
    return context;
}

void touch (const juce::File& file)
{
    ASSERT_TRUE (file.replaceWithText ("x"));
}
} // namespace

TEST (FileNameBuilder, StemIndexPadding)
{
    // Padding sets a minimum digit count, capped at 6 by the case with padding 9, and 0 means
    // none. Longer numbers are never cut, and a negative index gives only zeros.
    const struct
    {
        int index, padding;
        const char* expected;
    } cases[] {
        { 7, 3, "007" }, { 7, 9, "000007" }, { 7, 0, "7" }, { 123, 2, "123" }, { -3, 2, "00" }, { 1, 2, "01" },
        { 1234567, 6, "1234567" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameBuilder::expand ("{stemIndex}", contextForIndex (c.index, c.padding)), c.expected)
            << c.index << " padded to " << c.padding;
}

TEST (FileNameBuilder, SampleRateAndDepthTexts)
{
    // Positive rates are shown in kHz with at most one decimal, so 48040 gives "48k" and 44100
    // gives "44.1k"; zero or negative rates give an empty text.
    const struct
    {
        double rate;
        const char* expected;
    } rates[] {
        { 48000.0, "48k" }, { 44100.0, "44.1k" }, { 88200.0, "88.2k" }, { 96000.0, "96k" }, { 0.0, "" },
        { -44100.0, "" },   { 48040.0, "48k" },   { 176400.0, "176.4k" },
    };

    for (const auto& c : rates)
        EXPECT_EQ (FileNameBuilder::describeSampleRate (c.rate), c.expected) << c.rate;

    // PCM depths print as bits and float as "32f". For mp3, the third argument, the bitrate, is
    // shown in kbps instead.
    EXPECT_EQ (FileNameBuilder::describeDepth (Codec::wav, SampleFormat::pcm24, 320), "24");
    EXPECT_EQ (FileNameBuilder::describeDepth (Codec::aiff, SampleFormat::pcm16, 320), "16");
    EXPECT_EQ (FileNameBuilder::describeDepth (Codec::flac, SampleFormat::float32, 320), "32f");
    EXPECT_EQ (FileNameBuilder::describeDepth (Codec::mp3, SampleFormat::pcm24, 256), "256k");
}

TEST (FileNameBuilder, EveryTokenExpandsToItsValue)
{
    NamingContext context;
    context.publisher = "Pub";
    context.project = "Proj";
    context.cue = "Cue1";
    context.composer = "Comp";
    context.version = "v3";
    context.stemName = "Drums";
    context.stemCode = "DRM";
    context.stemIndex = 4;
    context.sampleRate = 44100.0;
    context.codec = Codec::flac;
    context.sampleFormat = SampleFormat::pcm16;

    // Expected values follow the order availableTokens returns. A stemIndex of 4 gives "04", so
    // the default context pads to 2 digits.
    const juce::StringArray expected { "Pub", "Proj", "Cue1", "Comp", "v3", "04", "Drums", "DRM", "44.1k", "16", "flac" };
    const auto tokens = FileNameBuilder::availableTokens();
    ASSERT_EQ (tokens.size(), expected.size());

    for (int i = 0; i < tokens.size(); ++i)
    {
        juce::StringArray unknown;
        EXPECT_EQ (FileNameBuilder::expand (tokens[i], context, &unknown), expected[i]) << tokens[i];
        EXPECT_TRUE (unknown.isEmpty()) << tokens[i];
    }

    // "{pubcode}" is not among availableTokens, yet it still expands to the project value.
    EXPECT_EQ (FileNameBuilder::expand ("{pubcode}", context), "Proj");
}

TEST (FileNameBuilder, UnknownAndUnclosedGroups)
{
    NamingContext context;
    context.cue = "Cue1";

    juce::StringArray unknown;
    // Token names are case-sensitive. {Cue}, {x} and the empty {} are unknown and expand to
    // nothing, leaving "_Cue1_". Each unknown group is listed once, in order of first appearance.
    EXPECT_EQ (FileNameBuilder::expand ("{Cue}_{cue}_{x}{Cue}{}", context, &unknown), "_Cue1_");
    EXPECT_EQ (unknown, juce::StringArray ({ "{Cue}", "{x}", "{}" }));

    // A second call adds only groups not yet listed.
    FileNameBuilder::expand ("{x}{y}", context, &unknown);
    EXPECT_EQ (unknown, juce::StringArray ({ "{Cue}", "{x}", "{}", "{y}" }));

    // An unclosed "{" stays as literal text, and a stray "}" after a closed group is kept as it
    // is.
    EXPECT_EQ (FileNameBuilder::expand ("A{cue", context), "A{cue");
    EXPECT_EQ (FileNameBuilder::expand ("{cue}}{", context), "Cue1}{");
    // The whole "{{cue}" counts as one unknown group and expands to nothing; nullptr means unknown
    // groups are not collected.
    EXPECT_EQ (FileNameBuilder::expand ("{{cue}", context, nullptr), "");
    EXPECT_EQ (FileNameBuilder::expand ("", context), "");
}

TEST (FileNameBuilder, CollapseSeparators)
{
    // A run of separators that contains the preferred one becomes that single separator, and such
    // runs at either end are dropped. Runs without it, like "--" under "_", stay, and an empty
    // preferred changes nothing. For example, "__A--B_-_C__" loses both "__" ends, keeps "--" and
    // turns "_-_" into "_".
    const struct
    {
        const char* text;
        const char* preferred;
        const char* expected;
    } cases[] {
        { "__A--B_-_C__", "_", "A--B_C" },
        { "_Cue1", "_", "Cue1" },
        { "A . B", "_", "A . B" },
        { "A . B", " ", "A B" },
        { "A__B", "", "A__B" },
        { "___", "_", "" },
        { "", "_", "" },
        { "A-_-B", "-", "A-B" },
        { "A/B", "_", "A/B" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNameBuilder::collapseSeparators (c.text, c.preferred), c.expected) << c.text;

    // Multi-byte letters and symbols are kept whole while the separators around them collapse.
    EXPECT_EQ (FileNameBuilder::collapseSeparators (test::utf8 ("_\xc3\xa9t\xc3\xa9__\xe2\x99\xaa_"), "_"),
               test::utf8 ("\xc3\xa9t\xc3\xa9_\xe2\x99\xaa"));
}

TEST (FileNameBuilder, MakeFileName)
{
    NamingSettings naming;
    NamingContext context;
    context.cue = "Cue1";
    context.stemName = "Drums";
    context.stemIndex = 3;

    // An empty field drops together with its separator, so with no project this gives "Cue1", and
    // the wav codec adds ".wav".
    EXPECT_EQ (FileNameBuilder::makeFileName ("{project}_{cue}", context, naming), "Cue1.wav");
    // The default stemTemplate gives cue, padded index and stem name here. Setting a project below
    // puts it in front, and aiff uses ".aif".
    EXPECT_EQ (FileNameBuilder::makeFileName (naming.stemTemplate, context, naming), "Cue1_03_Drums.wav");

    context.project = "Film";
    context.codec = Codec::aiff;
    EXPECT_EQ (FileNameBuilder::makeFileName (naming.stemTemplate, context, naming), "Film_Cue1_03_Drums.aif");

    context.codec = Codec::flac;
    juce::StringArray unknown;
    // The unknown {bad} expands to nothing and its doubled separator collapses, but it is still
    // reported.
    EXPECT_EQ (FileNameBuilder::makeFileName ("{cue}_{bad}_{stemName}", context, naming, &unknown), "Cue1_Drums.flac");
    EXPECT_EQ (unknown, juce::StringArray ({ "{bad}" }));

    // Nothing usable from the template: the stem name, else "stem".
    context.codec = Codec::wav;
    context.stemName = "  Bass  ";
    // The stem name used as a fallback is trimmed of its surrounding spaces.
    EXPECT_EQ (FileNameBuilder::makeFileName ("{composer}", context, naming), "Bass.wav");
    context.stemName = {};
    EXPECT_EQ (FileNameBuilder::makeFileName ("{composer}", context, naming), "stem.wav");
    EXPECT_EQ (FileNameBuilder::makeFileName ("_-_", context, naming), "stem.wav");

    naming.replacementChar = "+";
    context.cue = "A/B:C";
    // Characters not allowed in file names, "/" and ":" here, become the replacement character.
    EXPECT_EQ (FileNameBuilder::makeFileName ("{cue}", context, naming), "A+B+C.wav");
}

TEST (FileNameBuilder, HostileTemplatesAndValuesGiveSafeNamesInsideTheFolder)
{
    TempFolder folder;
    const auto longText = juce::String::repeatedString ("x", 500);

    // Each text is tried as the values, as a template with an empty context, and as both. This
    // runs under replacement characters that are empty or themselves unsafe, "/" and ".".
    const juce::StringArray hostile { "",
                                      "   ",
                                      "_- ._- .",
                                      longText,
                                      "../",
                                      "../../etc/passwd",
                                      "..",
                                      "/",
                                      "CON",
                                      "lpt1",
                                      "a\\b",
                                      "<>:\"|?*",
                                      "\t\r\n",
                                      test::utf8 ("M\xc3\xbcsik \xe2\x99\xaa \xe6\x97\xa5\xe6\x9c\xac"),
                                      juce::String::repeatedString (test::utf8 ("\xc3\xa9"), 300) };

    for (const auto& text : hostile)
    {
        for (const auto& replacement : { "-", "", "/", "." })
        {
            NamingSettings naming;
            naming.replacementChar = replacement;

            NamingContext asValues;
            asValues.project = text;
            asValues.cue = text;
            asValues.stemName = text;

            const juce::String names[] { FileNameBuilder::makeFileName ("{project}_{cue}_{stemName}", asValues, naming),
                                         FileNameBuilder::makeFileName (text, NamingContext(), naming),
                                         FileNameBuilder::makeFileName (text, asValues, naming) };

            for (const auto& name : names)
            {
                const auto base = name.upToLastOccurrenceOf (".wav", false, false);
                SCOPED_TRACE (("value '" + text + "', replacement '" + replacement + "' gave '" + name + "'").toStdString());

                EXPECT_TRUE (name.endsWith (".wav"));
                EXPECT_TRUE (base.isNotEmpty());
                // Even the 500-character and 300-letter inputs must give a base of at most 108
                // characters.
                EXPECT_LE (base.length(), 108);
                EXPECT_FALSE (base.containsAnyOf (paths::invalidNameCharacters));
                EXPECT_FALSE (paths::isReservedDeviceName (base));
                EXPECT_NE (base, "..");

                // The name must resolve to a direct child of the folder, so no "..", "/" or empty
                // name can move it elsewhere.
                const auto file = folder.path().getChildFile (name);
                EXPECT_EQ (file.getParentDirectory(), folder.path());
                EXPECT_TRUE (paths::isInsideDirectory (folder.path(), file));
            }
        }
    }
}

TEST (FileNameBuilder, IncrementVersionFindsTheNextFreeName)
{
    TempFolder folder;
    const juce::StringArray none;

    // This resolves a name under incrementVersion against the folder and the planned paths. It
    // expects success with no error and returns the possibly renamed file name.
    const auto resolve = [&] (const juce::String& name, const juce::StringArray& planned) {
        auto file = folder.child (name);
        juce::String error;
        EXPECT_TRUE (FileNameBuilder::resolveCollision (file, CollisionPolicy::incrementVersion, planned, error)) << name;
        EXPECT_TRUE (error.isEmpty());
        return file.getFileName();
    };

    EXPECT_EQ (resolve ("Mix.wav", none), "Mix.wav");  // free: unchanged

    touch (folder.child ("Mix.wav"));
    // A name with no version number gets "-2", then "-3" once "-2" exists.
    EXPECT_EQ (resolve ("Mix.wav", none), "Mix-2.wav");
    touch (folder.child ("Mix-2.wav"));
    EXPECT_EQ (resolve ("Mix.wav", none), "Mix-3.wav");

    // A v or V followed by digits is counted up, keeping its zero padding and case ("v09" to
    // "v10"). Digits without a v before them, as in "42" or "Take9", get "-2" instead.
    const struct
    {
        const char* existing;
        const char* expected;
    } versions[] {
        { "Drums_v1.wav", "Drums_v2.wav" }, { "Bass v09.aif", "Bass v10.aif" }, { "Keys_V9.flac", "Keys_V10.flac" },
        { "v1.wav", "v2.wav" },             { "42.wav", "42-2.wav" },           { "Take9.wav", "Take9-2.wav" },
        { "Pad_v000000000000000000099.wav", "Pad_v000000000000000000100.wav" },
    };

    for (const auto& v : versions)
    {
        touch (folder.child (v.existing));
        EXPECT_EQ (resolve (v.existing, none), v.expected);
    }

    // The carry adds a digit: thirty nines become 1 followed by thirty zeros.
    const auto nines = "Str_v" + juce::String::repeatedString ("9", 30);
    touch (folder.child (nines + ".wav"));
    EXPECT_EQ (resolve (nines + ".wav", none), "Str_v1" + juce::String::repeatedString ("0", 30) + ".wav");

    // Version numbers are bumped again and again until a name is free.
    touch (folder.child ("Drums_v2.wav"));
    // v2 exists on disk and v3 is planned in different letter case, so v1 skips both and lands on
    // v4.
    EXPECT_EQ (resolve ("Drums_v1.wav", { folder.child ("drums_V3.WAV").getFullPathName() }), "Drums_v4.wav");
}

TEST (FileNameBuilder, PlannedPathsCountAsTakenIgnoringCase)
{
    TempFolder folder;
    // The planned path differs from Mix.wav only in letter case.
    const juce::StringArray planned { folder.child ("mix.WAV").getFullPathName() };

    for (auto policy : { CollisionPolicy::incrementVersion, CollisionPolicy::abort, CollisionPolicy::overwrite })
    {
        auto file = folder.child ("Mix.wav");
        juce::String error;
        const auto ok = FileNameBuilder::resolveCollision (file, policy, planned, error);

        if (policy == CollisionPolicy::incrementVersion)
        {
            EXPECT_TRUE (ok);
            EXPECT_EQ (file.getFileName(), "Mix-2.wav");
        }
        else
        {
            // Two files of one run never share a path, even under overwrite.
            EXPECT_FALSE (ok) << toString (policy);
            EXPECT_EQ (error, "'Mix.wav' already exists.");
            EXPECT_EQ (file, folder.child ("Mix.wav"));
        }
    }
}

TEST (FileNameBuilder, AbortAndOverwriteOfAnExistingFile)
{
    TempFolder folder;
    touch (folder.child ("Mix.wav"));

    auto file = folder.child ("Mix.wav");
    juce::String error;
    // Abort also fails for a file that exists on disk, with the same message as for a planned
    // clash.
    EXPECT_FALSE (FileNameBuilder::resolveCollision (file, CollisionPolicy::abort, {}, error));
    EXPECT_EQ (error, "'Mix.wav' already exists.");

    error.clear();
    // With nothing planned, overwrite keeps the existing name and reports no error.
    EXPECT_TRUE (FileNameBuilder::resolveCollision (file, CollisionPolicy::overwrite, {}, error));
    EXPECT_EQ (file, folder.child ("Mix.wav"));
    EXPECT_TRUE (error.isEmpty());
}

TEST (FileNameBuilder, IncrementVersionGivesUpAfterTheAttemptLimit)
{
    TempFolder folder;
    touch (folder.child ("Mix.wav"));

    // 999 attempts try Mix-2 to Mix-1000.
    juce::StringArray planned;
    // Planning Mix-2 to Mix-999 leaves only the last attempt free, so the search ends on Mix-1000.
    for (int n = 2; n <= 999; ++n)
        planned.add (folder.child ("Mix-" + juce::String (n) + ".wav").getFullPathName());

    auto file = folder.child ("Mix.wav");
    juce::String error;
    ASSERT_TRUE (FileNameBuilder::resolveCollision (file, CollisionPolicy::incrementVersion, planned, error));
    EXPECT_EQ (file.getFileName(), "Mix-1000.wav");

    touch (folder.child ("Mix-1000.wav"));
    file = folder.child ("Mix.wav");
    // Once Mix-1000 exists too, every attempt is taken; the call fails and leaves the file as
    // given.
    EXPECT_FALSE (FileNameBuilder::resolveCollision (file, CollisionPolicy::incrementVersion, planned, error));
    EXPECT_EQ (error, "Could not find a free name for 'Mix.wav'.");
    EXPECT_EQ (file, folder.child ("Mix.wav"));

    // The same limit holds for version numbers: v2 to v1000.
    touch (folder.child ("Mix_v1.wav"));
    planned.clear();
    for (int n = 2; n <= 1000; ++n)
        planned.add (folder.child ("Mix_v" + juce::String (n) + ".wav").getFullPathName());

    file = folder.child ("Mix_v1.wav");
    EXPECT_FALSE (FileNameBuilder::resolveCollision (file, CollisionPolicy::incrementVersion, planned, error));
    EXPECT_EQ (error, "Could not find a free name for 'Mix_v1.wav'.");
}

TEST (FileNameBuilder, SplitTemplate)
{
    // token marks a {group} part, and word marks literal text.
    const auto token = [] (const char* text) { return TemplatePart { true, text }; };
    const auto word = [] (const char* text) { return TemplatePart { false, text }; };

    // The separator reported comes from the runs between parts. A run containing the separator in
    // use reports just that separator ("__-" gives "_"), any other run is reported whole ("-",
    // ".-"), and touching parts report "". With no run, the value is left unchanged. Unknown
    // groups become words with braces and spaces removed, "{}" vanishes, and "{pubcode}" is a word
    // here.
    const struct
    {
        const char* nameTemplate;
        const char* separatorInUse;
        std::vector<TemplatePart> parts;
        const char* separatorFound;  // "<unchanged>" when left alone
    } cases[] {
        { "{project}_{cue}_{stemIndex}_{stemName}", "_",
          { token ("{project}"), token ("{cue}"), token ("{stemIndex}"), token ("{stemName}") }, "_" },
        { "{cue}{stemName}", "_", { token ("{cue}"), token ("{stemName}") }, "" },
        { "{cue}", "_", { token ("{cue}") }, "<unchanged>" },
        { "{pubcode}", "_", { word ("pubcode") }, "<unchanged>" },
        { "Mix {cue}", "_", { word ("Mix"), token ("{cue}") }, " " },
        { "{cue}-{stemName}", "_", { token ("{cue}"), token ("{stemName}") }, "-" },
        { "{cue}__-{stemName}", "_", { token ("{cue}"), token ("{stemName}") }, "_" },
        { "{Cue}_{ x }_{}", "_", { word ("Cue"), word ("x") }, "_" },
        { "A{cue", "_", { word ("A{cue") }, "<unchanged>" },
        { "{cue}_Final Mix_{version}", "_", { token ("{cue}"), word ("Final Mix"), token ("{version}") }, "_" },
        { "{cue}.-Alt.{version}", "_", { token ("{cue}"), word ("Alt"), token ("{version}") }, ".-" },
        { "", "_", {}, "<unchanged>" },
        { "___", "_", {}, "_" },
    };

    for (const auto& c : cases)
    {
        juce::String separator = "<unchanged>";
        EXPECT_EQ (FileNameBuilder::splitTemplate (c.nameTemplate, &separator, c.separatorInUse), c.parts) << c.nameTemplate;
        EXPECT_EQ (separator, c.separatorFound) << c.nameTemplate;
    }

    // A null separator pointer is accepted and the parts still come back.
    EXPECT_EQ (FileNameBuilder::splitTemplate ("{cue}_{stemName}", nullptr, "_").size(), 2u);
}

TEST (FileNameBuilder, SplitThenJoinGivesTheNormalForm)
{
    const struct
    {
        const char* nameTemplate;
        const char* normalForm;
    } cases[] {
        { "{project}_{cue}", "{project}_{cue}" },
        { "{project}_{cue}_{stemIndex}_{stemName}", "{project}_{cue}_{stemIndex}_{stemName}" },
        { "_{cue}__{stemName}_", "{cue}_{stemName}" },
        { "Mix {cue}", "Mix {cue}" },
        { "{cue}{stemName}", "{cue}{stemName}" },
    };

    for (const auto& c : cases)
    {
        juce::String separator = "_";
        const auto parts = FileNameBuilder::splitTemplate (c.nameTemplate, &separator, "_");
        // Joining puts the found separator between parts. Leading, trailing and doubled separators
        // drop out, and parts that touched stay touching.
        EXPECT_EQ (FileNameBuilder::joinTemplate (parts, separator), c.normalForm) << c.nameTemplate;
    }

    // An empty word part is skipped rather than giving a doubled separator.
    EXPECT_EQ (FileNameBuilder::joinTemplate ({ { true, "{cue}" }, { false, "" }, { true, "{version}" } }, "-"),
               "{cue}-{version}");
}
