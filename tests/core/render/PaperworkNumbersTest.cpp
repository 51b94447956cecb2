/*
 * Checks that the stem numbers the text and HTML reports show agree with the numbers the delivered
 * files carry, both in the stem tables and in the notes on stems that had nothing assigned. Small
 * helpers read the two-digit number from a file name, find a report's stem file and pull the note
 * entries out of each report. renderOneCue plans and runs a single cue synchronously, and its
 * assertions stop the test on failure. Each test loops over cases of numbering, empty-stem policy,
 * mix order and template, and rebuilds the preset for each case before rendering it into the
 * case's own folder.
 */
#include "support/RenderFixtures.h"

#include "core/render/RenderJob.h"
#include "core/report/HtmlReport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace brenlow;
using namespace brenlow::test;

namespace
{
// The two digits after "Cue1_" in a stem file's name, or -1 when the name
// carries none.
int numberInFileName (const juce::File& file)
{
    // Gives -1 both when "Cue1_" is absent, since the text after it is then empty, and when no
    // number follows it: "Cue1_03_Drums" yields "03" and so 3, while "Cue1_Drums" yields "Drums",
    // which fails the digit test.
    const auto afterCue = file.getFileNameWithoutExtension().fromFirstOccurrenceOf ("Cue1_", false, false);
    const auto digits = afterCue.upToFirstOccurrenceOf ("_", false, false);
    // Exactly two digits are required, so a three-digit number such as "100" also gives -1.
    return digits.length() == 2 && digits.containsOnly ("0123456789") ? digits.getIntValue() : -1;
}

const WrittenFile* stemFile (const RenderReport& report, const juce::String& stemName)
{
    // The first matching stem file is returned, so when a stem is written in several formats the
    // earliest entry in writtenFiles is checked; nullptr means the stem was not written at all.
    for (const auto& written : report.writtenFiles)
        if (written.kind == DeliverableKind::stem && written.label == stemName)
            return &written;
    return nullptr;
}

juce::String twoDigits (int number)
{
    // Pads to at least two characters: 3 becomes "03" and 12 stays "12", the form the reports are
    // matched against.
    return juce::String (number).paddedLeft ('0', 2);
}

// The entries of the text report's note on stems that had nothing assigned.
juce::StringArray textNoteEntries (const juce::String& text)
{
    const auto lines = juce::StringArray::fromLines (text);
    juce::StringArray entries;
    // The heading must match a whole line exactly; when it is absent the result is empty and every
    // expected entry is reported as missing.
    auto i = lines.indexOf ("Please note - these stems were in the preset and had nothing assigned:");

    if (i >= 0)
        for (++i; i < lines.size() && lines[i].startsWith ("  "); ++i)
            entries.add (lines[i].substring (2));

    return entries;
}

// The entries of the HTML report's notes on stems that had nothing assigned:
// each note is followed by a paragraph listing them.
juce::StringArray htmlNoteEntries (const juce::String& html)
{
    juce::StringArray entries;

    // Each pass moves past the next note marker, so a report with several notes contributes the
    // entries of each in turn.
    for (auto rest = html.fromFirstOccurrenceOf ("<p class=\"note\">", false, false); rest.isNotEmpty();
         rest = rest.fromFirstOccurrenceOf ("<p class=\"note\">", false, false))
    {
        // The entries come from the first muted paragraph after the marker, up to its closing tag;
        // the separator between them is turned into a bar so that addTokens can split on it.
        const auto list = rest.fromFirstOccurrenceOf ("<p class=\"muted\">", false, false).upToFirstOccurrenceOf ("</p>", false, false);
        entries.addTokens (list.replace (" &nbsp;&middot;&nbsp; ", "|"), "|", {});
    }

    return entries;
}

// Plans and renders one cue of the preset into the folder, as a batch of one.
void renderOneCue (const Preset& preset, const std::vector<TrackItem>& tracks, const juce::File& output,
                   BatchReport& batch)
{
    // A failed plan or render ends this helper through ASSERT, and the caller wraps it in
    // ASSERT_NO_FATAL_FAILURE so that the test stops too.
    const auto plan = RenderPlanner::build (preset, tracks, output, false);
    ASSERT_TRUE (plan.ok) << plan.validation.toString();
    batch.reports.push_back (RenderJob::runSynchronously (plan.request, nullptr));
    // front() is this cue's report only because the caller hands in an empty batch.
    const auto& report = batch.reports.front();
    ASSERT_TRUE (report.succeeded) << report.errors.joinIntoString (" | ");
}
} // namespace

// Stems with nothing assigned before and between the assigned ones: the
// stem tables of the text and HTML reports list each stem by the number its
// delivered file carries, and by its place in the preset when its file
// carries none; a stem left unwritten while the written ones are renumbered
// is listed by its name alone.
TEST (ReportStemNumbers, TheReportsListTheNumberTheDeliveredFileCarries)
{
    TempFolder folder;
    const auto drums = folder.child ("sources/Drums.wav");
    const auto strings = folder.child ("sources/Strings.wav");
    writeWavFixture (drums, 2, 48000.0, 24, 4800, partials (0.3, 1));
    writeWavFixture (strings, 2, 48000.0, 24, 4800, partials (0.2, 2));
    // The test treats the stems of "s3" and "s5" as Drums and Strings, the third and fifth names
    // below, so High Percussion and Low Percussion come before them and Brass sits between them,
    // all empty.
    const std::vector<TrackItem> tracks { trackFor (drums, "s3"), trackFor (strings, "s5") };
    const juce::StringArray stemNames { "High Percussion", "Low Percussion", "Drums", "Brass", "Strings" };

    struct Case
    {
        const char* name;
        StemNumbering numbering;
        EmptyStemPolicy emptyPolicy;
        bool mixesFirst;
        const char* stemTemplate;
    };
    const Case cases[] {
        { "renumbered", StemNumbering::consecutiveExported, EmptyStemPolicy::skip, false, "{cue}_{stemIndex}_{stemName}" },
        { "renumbered after the mixes", StemNumbering::consecutiveExported, EmptyStemPolicy::skip, true,
          "{cue}_{stemIndex}_{stemName}" },
        { "renumbered, empty stems written", StemNumbering::consecutiveExported, EmptyStemPolicy::exportSilence, false,
          "{cue}_{stemIndex}_{stemName}" },
        { "schema numbers", StemNumbering::schemaIndex, EmptyStemPolicy::skip, false, "{cue}_{stemIndex}_{stemName}" },
        { "no number in the names", StemNumbering::consecutiveExported, EmptyStemPolicy::skip, false, "{cue}_{stemName}" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh preset per case keeps settings from carrying over, and each case renders into
        // its own folder under out/.
        auto preset = presetWithStems (stemNames);
        auto& naming = preset.exportSettings.naming;
        naming.numbering = c.numbering;
        naming.numberMixesFirst = c.mixesFirst;
        naming.stemTemplate = c.stemTemplate;
        preset.exportSettings.emptyStemPolicy = c.emptyPolicy;
        addAlternativeMix (preset, "Rhythm", { "s3" });

        BatchReport batch;
        ASSERT_NO_FATAL_FAILURE (renderOneCue (preset, tracks, folder.child (juce::String ("out/") + c.name), batch));
        const auto& report = batch.reports.front();

        const auto text = juce::StringArray::fromLines (report.toText());
        const auto html = HtmlReport::generate (batch);
        const bool numbered = juce::String (c.stemTemplate).contains ("{stemIndex}");

        for (int i = 0; i < stemNames.size(); ++i)
        {
            const auto& name = stemNames[i];
            SCOPED_TRACE (name);
            const auto* written = stemFile (report, name);
            const bool assigned = name == "Drums" || name == "Strings";
            // A stem file exists exactly when the stem has tracks or the policy writes empty stems
            // as silence.
            ASSERT_EQ (written != nullptr, assigned || c.emptyPolicy == EmptyStemPolicy::exportSilence);

            // The number a stem should show is the one its file name carries when it has a file
            // and the template numbers files, and otherwise its one-based place in the preset:
            // Brass at index 3 gives 4 and so "04".
            const auto expected = written != nullptr && numbered ? numberInFileName (written->file) : i + 1;
            // Fails, printing the file name, when the template numbers files but numberInFileName
            // found no number.
            ASSERT_GT (expected, 0) << (written != nullptr ? written->file.getFileName() : juce::String());
            const auto number = twoDigits (expected);

            if (assigned)
            {
                // A text stem row is two spaces, the number, two spaces, the name padded to 18 and
                // the track count; only the start of the line is compared.
                const auto row = "  " + number + "  " + name.paddedRight (' ', 18) + "  1 track(s)";
                EXPECT_TRUE (std::any_of (text.begin(), text.end(), [&] (const juce::String& line) { return line.startsWith (row); }))
                    << report.toText();
                EXPECT_TRUE (html.contains ("<td>" + number + "</td><td>" + name + "</td>")) << "HTML stem table";
            }
            else
            {
                // Under consecutive numbering an unwritten stem has no file number to show, so its
                // entry is the bare name; otherwise the entry is the number worked out above
                // followed by the name, e.g. "01 High Percussion".
                const bool renumberedAway = written == nullptr && c.numbering == StemNumbering::consecutiveExported;
                const auto entry = renumberedAway ? name : number + " " + name;
                EXPECT_TRUE (textNoteEntries (report.toText()).contains (entry)) << report.toText();
                EXPECT_TRUE (htmlNoteEntries (html).contains (entry)) << "HTML note on empty stems";
            }
        }
    }
}

// The stems with nothing assigned, before and between the delivered ones, as
// the notes of the text and HTML reports list them: whichever the numbering,
// none of them shows a number that a delivered file of another stem or a mix
// carries.
TEST (ReportStemNumbers, NoEmptyStemShowsANumberADeliveredFileCarries)
{
    TempFolder folder;
    // Only stems 3, 5, 6 and 7 get tracks, so the three empty stems sit before and between the
    // delivered ones.
    const juce::StringArray stemNames { "High Percussion", "Low Percussion", "Drum Kit", "Brass", "Strings", "Keys", "Bass" };
    const juce::StringArray deliveredNames { "Drum Kit", "Strings", "Keys", "Bass" };
    std::vector<TrackItem> tracks;

    for (int i = 0; i < stemNames.size(); ++i)
    {
        if (! deliveredNames.contains (stemNames[i]))
            continue;

        const auto file = folder.child ("sources/" + stemNames[i] + ".wav");
        writeWavFixture (file, 2, 48000.0, 24, 4800, partials (0.2, i + 1));
        // Stem ids follow the one-based position in stemNames, giving s3, s5, s6 and s7.
        tracks.push_back (trackFor (file, "s" + juce::String (i + 1)));
    }

    struct Case
    {
        const char* name;
        StemNumbering numbering;
        EmptyStemPolicy emptyPolicy;
        bool mixesFirst;
        const char* mixTemplate;
    };
    const Case cases[] {
        { "schema numbers", StemNumbering::schemaIndex, EmptyStemPolicy::skip, false, "{cue}_{stemName}" },
        { "schema numbers, empty stems written", StemNumbering::schemaIndex, EmptyStemPolicy::exportSilence, false,
          "{cue}_{stemName}" },
        { "renumbered", StemNumbering::consecutiveExported, EmptyStemPolicy::skip, false, "{cue}_{stemName}" },
        { "renumbered after numbered mixes", StemNumbering::consecutiveExported, EmptyStemPolicy::skip, true,
          "{cue}_{stemIndex}_{stemName}" },
        { "renumbered, empty stems written", StemNumbering::consecutiveExported, EmptyStemPolicy::exportSilence, false,
          "{cue}_{stemName}" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto preset = presetWithStems (stemNames);
        auto& naming = preset.exportSettings.naming;
        naming.numbering = c.numbering;
        naming.numberMixesFirst = c.mixesFirst;
        naming.mixTemplate = c.mixTemplate;
        preset.exportSettings.emptyStemPolicy = c.emptyPolicy;
        // The alternative mix adds a delivered file of its own, whose number in the numbered-mix
        // case the empty stems must not repeat.
        addAlternativeMix (preset, "Rhythm", { "s3", "s7" });

        BatchReport batch;
        ASSERT_NO_FATAL_FAILURE (renderOneCue (preset, tracks, folder.child (juce::String ("out/") + c.name), batch));
        const auto& report = batch.reports.front();

        const auto text = report.toText();
        const auto html = HtmlReport::generate (batch);
        const auto listedInText = textNoteEntries (text);
        const auto listedInHtml = htmlNoteEntries (html);
        // Seven stems minus four delivered leaves three note entries under either policy, so empty
        // stems written as silence are still listed.
        ASSERT_EQ (listedInText.size(), stemNames.size() - deliveredNames.size()) << text;
        // The HTML notes must list the same entries as the text note, in the same order.
        ASSERT_EQ (listedInHtml, listedInText);

        for (const auto& entry : listedInText)
        {
            SCOPED_TRACE (entry);
            // An entry that is not a bare stem name is read as number, space, name: "04 Brass"
            // gives the name "Brass" and the shown number "04".
            const auto numbered = ! stemNames.contains (entry);
            const auto name = numbered ? entry.fromFirstOccurrenceOf (" ", false, false) : entry;
            ASSERT_TRUE (stemNames.contains (name));
            EXPECT_FALSE (deliveredNames.contains (name));

            if (! numbered)
                continue;

            const auto shown = entry.upToFirstOccurrenceOf (" ", false, false);
            ASSERT_TRUE (shown.length() == 2 && shown.containsOnly ("0123456789"));

            for (const auto& written : report.writtenFiles)
            {
                // The stem's own file, written as silence under exportSilence, is left out; every
                // other stem and mix file is compared, and a file with no number gives -1, which
                // never equals a shown number.
                if (written.label != name)
                {
                    EXPECT_NE (numberInFileName (written.file), shown.getIntValue()) << written.file.getFileName();
                }
            }
        }
    }
}
