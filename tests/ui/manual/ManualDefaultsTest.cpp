// What the manual says a user starts with, against the values the program
// starts with: the built-in presets, from which every new preset is made.
#include "ManualTestSupport.h"

#include "core/fs/FileNameBuilder.h"
#include "core/model/Preset.h"
#include "support/JucePrinters.h"

#include <cmath>
#include <map>

namespace brenlow::ui::test
{
namespace
{
// The text of a piece of the manual as a reader sees it: tags dropped, the
// entities these claims use decoded, every run of white space one space.
juce::String readableText (const juce::String& html)
{
    juce::String text;
    bool inTag = false;

    for (auto c : html)
    {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (! inTag)
            text << juce::String::charToString (c);
    }

    text = text.replace ("&infin;", juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e")))
               .replace ("&nbsp;", " ")
               .replace ("&amp;", "&");

    auto words = juce::StringArray::fromTokens (text, " \t\r\n", "");
    words.removeEmptyStrings();
    return words.joinIntoString (" ");
}

// The rows of the first table of the manual's section, as the first and the
// last cell of each: the setting and, in a table of defaults, its default.
std::map<juce::String, juce::String> firstAndLastCells (const juce::String& html, const juce::String& sectionId)
{
    const auto section = html.fromFirstOccurrenceOf ("<section id=\"" + sectionId + "\"", false, false);
    const auto table = section.upToFirstOccurrenceOf ("</table>", false, false);
    std::map<juce::String, juce::String> rows;

    juce::StringArray rowTexts;
    rowTexts.addTokens (table.replace ("<tr>", "\x01"), "\x01", "");

    for (const auto& row : rowTexts)
    {
        juce::StringArray cells;
        cells.addTokens (row.replace ("<td", "\x01<td"), "\x01", "");
        cells.removeRange (0, 1);  // what precedes the first cell

        if (cells.size() >= 2)
            rows[readableText (cells[0])] = readableText (cells[cells.size() - 1]);
    }

    return rows;
}

juce::String number (double value)
{
    return value == std::round (value) ? juce::String (juce::roundToInt (value)) : juce::String (value);
}

juce::String decibels (double value)
{
    // The gate's floor at -400 dB or below is silence, shown as minus infinity.
    return (value <= -400.0 ? juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")) : number (value)) + " dB";
}

juce::String onOrOff (bool on)
{
    return on ? "on" : "off";
}

TEST (ManualDefaults, WhatTheManualSaysAUserStartsWithIsWhatTheProgramStartsWith)
{
    const auto html = repositoryManual().loadFileAsString();
    ASSERT_TRUE (html.isNotEmpty()) << repositoryManual().getFullPathName();
    const auto manual = readableText (html);

    // The library's New starts from the Empty preset; the example is the
    // other built-in one.
    const auto empty = Preset::makeBuiltInDefault();
    const auto example = Preset::makeHybridOrchestraExample();
    const auto& settings = empty.exportSettings;
    ASSERT_FALSE (example.schema.stems.empty());
    ASSERT_FALSE (example.exportSettings.formats.empty());

    // A default the manual states once must hold for both built-in presets.
    ASSERT_EQ (example.schema.matchPlurals, empty.schema.matchPlurals);
    ASSERT_EQ (example.metadata.version, empty.metadata.version);
    ASSERT_EQ (example.exportSettings.naming, settings.naming);
    ASSERT_EQ (example.exportSettings.silenceGate, settings.silenceGate);

    // The manual's example names, built by the program from its defaults.
    const auto& naming = settings.naming;
    NamingContext context;
    context.project = "HLX104";
    context.cue = "1M01 Harbour";
    context.version = empty.metadata.version;
    context.stemName = example.schema.stems.front().effectiveFileNameToken();
    context.stemIndex = 1;
    context.indexPadding = naming.indexPadding;
    context.codec = example.exportSettings.formats.front().codec;
    auto mixContext = context;
    mixContext.stemName = settings.fullMixName;

    const auto& headroom = example.exportSettings.headroom;
    const juce::String claims[] = {
        "It is " + onOrOff (empty.schema.matchPlurals) + " by default",
        "the Version project field, " + empty.metadata.version + " unless you change it",
        "The templates of a new preset are " + naming.stemTemplate + " for stems and " + naming.mixTemplate
            + " for mixes.",
        "the first stem " + context.stemName + ", the stem file is called "
            + FileNameBuilder::makeFileName (naming.stemTemplate, context, naming) + " and the full mix "
            + FileNameBuilder::makeFileName (naming.mixTemplate, mixContext, naming) + ".",
        "a worked " + juce::String ((int) example.schema.stems.size()) + "-stem layout",
        example.exportSettings.formats.front().describe() + " at " + number (headroom.targetDb)
            + (headroom.peakMode == PeakMode::truePeak ? " dBTP" : " dBFS"),
    };

    for (const auto& claim : claims)
        EXPECT_TRUE (manual.contains (claim)) << "the manual does not say: " << claim;

    // The defaults column of the noise floor cleanup.
    const auto& gate = settings.silenceGate;
    const std::map<juce::String, juce::String> cleanupDefaults {
        { "Below", decibels (gate.thresholdDb) },
        { "For at least", number (gate.minimumSeconds) + " s" },
        { "Fade out", juce::String (juce::roundToInt (gate.fadeOutSeconds * 1000.0)) + " ms" },
        { "Fade in", juce::String (juce::roundToInt (gate.fadeInSeconds * 1000.0)) + " ms" },
        { "Take down by", decibels (gate.floorDb) },
    };
    const auto rows = firstAndLastCells (html, "cleanup");

    for (const auto& [setting, value] : cleanupDefaults)
    {
        const auto row = rows.find (setting);
        ASSERT_NE (row, rows.end()) << "the manual's cleanup table has no row " << setting;
        EXPECT_EQ (row->second, value) << setting;
    }
}

} // namespace
} // namespace brenlow::ui::test
