/*
 * Builds the names of delivered files from templates. expand fills brace tokens from a
 * NamingContext through the tokenValuesFor table, collapseSeparators tidies runs of separators,
 * and makeFileName sanitises the result, falls back to the stem name when nothing usable is left,
 * and appends the codec's extension. resolveCollision then checks that name against disk and
 * against paths planned earlier in the run, either refusing it or searching for a free variant.
 * splitTemplate and joinTemplate turn a template into token and literal chips and back, noting
 * which separator the template uses; nothing is shared between calls.
 */
#include "core/fs/FileNameBuilder.h"

#include "core/codec/FormatCapabilities.h"
#include "core/fs/SafePath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brenlow
{
namespace
{
// The length limit given to both sanitiseComponent calls in makeFileName, for the fallback and for
// the expanded name alike.
constexpr int maximumNameLength = 108;
// Bounds the free-name search in resolveCollision; after this many taken candidates it gives up
// with an error.
constexpr int maximumVersionAttempts = 999;

struct TokenValue
{
    const char* token;
    juce::String value;
};

// The array size must match the initialiser count. "{pubcode}" repeats the project value but is
// not in availableTokens, so expand fills it while splitTemplate turns it into the literal word
// "pubcode".
std::array<TokenValue, 12> tokenValuesFor (const NamingContext& context)
{
    // Padding is clamped to 1..6 and a negative index becomes 0: index 3 with padding 2 gives
    // "03", and padding 9 gives at most six digits.
    const auto padding = juce::jlimit (1, 6, context.indexPadding);
    const auto index = juce::String (juce::jmax (0, context.stemIndex)).paddedLeft ('0', padding);

    return { {
        { "{publisher}", context.publisher },
        { "{project}", context.project },
        { "{pubcode}", context.project },
        { "{cue}", context.cue },
        { "{composer}", context.composer },
        { "{version}", context.version },
        { "{stemIndex}", index },
        { "{stemName}", context.stemName },
        { "{stemCode}", context.stemCode },
        { "{sampleRate}", FileNameBuilder::describeSampleRate (context.sampleRate) },
        { "{bitDepth}", FileNameBuilder::describeDepth (context.codec, context.sampleFormat, context.mp3Bitrate) },
        { "{format}", toString (context.codec) },
    } };
}

bool isSeparator (juce::juce_wchar c)
{
    return FileNameBuilder::separatorCharacters().containsChar (c);
}

// Adds one to a run of decimal digits as text, keeping its width unless it
// overflows ("09" -> "10", "9" -> "10"), so runs of any length work.
juce::String incrementDigits (const juce::String& digits)
{
    juce::String result;
    bool carry = true;

    // Walks from the last digit while the carry lasts: "199" turns its two 9s into 0s and the 1
    // into 2, giving "200".
    for (int i = digits.length(); --i >= 0;)
    {
        auto c = digits[i];

        if (carry)
        {
            carry = (c == '9');
            c = carry ? juce::juce_wchar ('0') : c + 1;
        }

        result = juce::String::charToString (c) + result;
    }

    // A carry left over means every digit was 9, so a leading "1" widens the run; an empty input
    // gives "1".
    return carry ? "1" + result : result;
}

int trailingDigitCount (const juce::String& text)
{
    int count = 0;

    for (int i = text.length(); --i >= 0 && juce::CharacterFunctions::isDigit (text[i]);)
        ++count;

    return count;
}

// "Mix_v1" -> "Mix_v2"; false when the name does not end in a version number.
bool bumpVersionNumber (juce::String& stem)
{
    const auto digits = trailingDigitCount (stem);
    const auto digitsStart = stem.length() - digits;

    // A name made only of digits has no letter before them and so no version marker.
    if (digits == 0 || digitsStart == 0)
        return false;

    const auto before = stem[digitsStart - 1];

    // Only a "v" or "V" directly before the digits counts: "Mix_v09" becomes "Mix_v10", but
    // "Take2" is left alone.
    if (before != 'v' && before != 'V')
        return false;

    stem = stem.substring (0, digitsStart) + incrementDigits (stem.substring (digitsStart));
    return true;
}

bool isTaken (const juce::File& file, const juce::StringArray& plannedPaths)
{
    // Planned paths are compared ignoring case, as the header promises.
    return file.existsAsFile() || plannedPaths.contains (file.getFullPathName(), true);
}

void addOnce (juce::StringArray& list, const juce::String& text)
{
    list.addIfNotAlreadyThere (text);
}

juce::String leadingSeparatorRun (const juce::String& text)
{
    int count = 0;

    while (count < text.length() && isSeparator (text[count]))
        ++count;

    return text.substring (0, count);
}

juce::String trailingSeparatorRun (const juce::String& text)
{
    int start = text.length();

    while (start > 0 && isSeparator (text[start - 1]))
        --start;

    return text.substring (start);
}

// Turns a literal stretch between tokens into at most one literal chip and
// notes the separators that surround it.
void flushLiteral (juce::String& pending,
                   const juce::String& separatorInUse,
                   juce::StringArray& separatorsFound,
                   std::vector<TemplatePart>& parts)
{
    // The pending text is taken and cleared first, so every early return still leaves pending
    // empty for the next literal.
    auto literal = pending;
    pending.clear();

    if (literal.isEmpty())
        return;

    if (separatorInUse.isNotEmpty())
    {
        bool stripped = false;

        // Every repeat of the separator in use is stripped from both ends: with "_", "__mix_"
        // becomes "mix" and "_" is recorded once.
        while (literal.startsWith (separatorInUse))
        {
            literal = literal.substring (separatorInUse.length());
            stripped = true;
        }

        while (literal.endsWith (separatorInUse))
        {
            literal = literal.dropLastCharacters (separatorInUse.length());
            stripped = true;
        }

        if (stripped)
            addOnce (separatorsFound, separatorInUse);

        if (literal.isEmpty())
            return;
    }

    const auto& separators = FileNameBuilder::separatorCharacters();
    const auto core = literal.trimCharactersAtStart (separators).trimCharactersAtEnd (separators);

    // A literal made only of separators, such as " - " between two tokens, is recorded as a
    // separator and yields no chip.
    if (core.isEmpty())
    {
        addOnce (separatorsFound, literal);
        return;
    }

    // Only one surrounding run is recorded, the leading one when present, else the trailing one.
    const auto leading = leadingSeparatorRun (literal);
    const auto outer = leading.isNotEmpty() ? leading : trailingSeparatorRun (literal);

    if (outer.isNotEmpty())
        addOnce (separatorsFound, outer);

    // Separators inside the literal stay: " - Final Mix" gives the chip "Final Mix" and records "
    // - ".
    parts.push_back ({ false, core });
}

} // namespace

juce::StringArray FileNameBuilder::availableTokens()
{
    return { "{publisher}", "{project}",  "{cue}",        "{composer}", "{version}", "{stemIndex}",
             "{stemName}",  "{stemCode}", "{sampleRate}", "{bitDepth}", "{format}" };
}

const juce::String& FileNameBuilder::separatorCharacters()
{
    static const juce::String separators ("_- .");
    return separators;
}

juce::String FileNameBuilder::describeSampleRate (double rateHz)
{
    // The negated comparison also rejects NaN, which fails every comparison.
    if (! (rateHz > 0.0) || ! std::isfinite (rateHz))
        return {};

    const auto kHz = rateHz / 1000.0;

    // A fraction under 0.05 kHz is rounded away: 48000 gives "48k", while 44100 and 88200 keep one
    // decimal as "44.1k" and "88.2k".
    if (kHz - std::floor (kHz) < 0.05)
        return juce::String ((juce::int64) std::llround (kHz)) + "k";

    return juce::String (kHz, 1) + "k";
}

juce::String FileNameBuilder::describeDepth (Codec codec, SampleFormat format, int bitrateKbps)
{
    // For codecs that use a bit rate, the kbit/s figure wins and the sample format is ignored.
    if (formats::usesBitrate (codec))
        return juce::String (bitrateKbps) + "k";

    if (format == SampleFormat::float32)
        return "32f";

    return juce::String (bitsFor (format));
}

juce::String FileNameBuilder::expand (const juce::String& nameTemplate,
                                      const NamingContext& context,
                                      juce::StringArray* unknownTokens)
{
    const auto values = tokenValuesFor (context);

    juce::String result;
    int position = 0;

    for (;;)
    {
        const auto open = nameTemplate.indexOfChar (position, '{');

        if (open < 0)
        {
            result += nameTemplate.substring (position);
            break;
        }

        result += nameTemplate.substring (position, open);
        // The closing brace is the first one after the opening one, so "{a{b}" forms the single
        // unknown group "{a{b}".
        const auto close = nameTemplate.indexOfChar (open, '}');

        if (close < 0)
        {
            // An unclosed brace and everything after it are copied through unchanged.
            result += nameTemplate.substring (open);
            break;
        }

        const auto group = nameTemplate.substring (open, close + 1);
        position = close + 1;

        // The match is exact and case-sensitive; an unmatched group adds nothing to the result.
        const auto known = std::find_if (values.begin(), values.end(), [&] (const TokenValue& v) { return group == v.token; });

        if (known != values.end())
            result += known->value;
        else if (unknownTokens != nullptr)
            addOnce (*unknownTokens, group);
    }

    return result;
}

juce::String FileNameBuilder::collapseSeparators (const juce::String& text, const juce::String& preferredSeparator)
{
    juce::String result;
    juce::String pendingRun;
    // Separators are collected only after a word character has been seen, and a run is written
    // only before the next word character, so runs at either end are dropped.
    bool seenWordCharacter = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isSeparator (c))
        {
            if (seenWordCharacter)
                pendingRun += juce::String::charToString (c);

            continue;
        }

        if (pendingRun.isNotEmpty())
        {
            // With "_" preferred, the run " -_" in "A -_B" gives "A_B", while "A - B" keeps " - ";
            // a preferred separator of several characters must appear whole in the run.
            result += (preferredSeparator.isNotEmpty() && pendingRun.contains (preferredSeparator)) ? preferredSeparator
                                                                                                      : pendingRun;
            pendingRun.clear();
        }

        result += juce::String::charToString (c);
        seenWordCharacter = true;
    }

    return result;
}

juce::String FileNameBuilder::makeFileName (const juce::String& nameTemplate,
                                            const NamingContext& context,
                                            const NamingSettings& naming,
                                            juce::StringArray* unknownTokens,
                                            bool* shortened)
{
    const auto collapsed = collapseSeparators (expand (nameTemplate, context, unknownTokens), naming.separator);
    const auto extension = extensionFor (context.codec);
    // The extension's byte count goes to sanitiseComponent so that the name leaves room for it.
    const auto extensionBytes = (int) extension.getNumBytesAsUTF8();

    // The stem name stands in when the template gives nothing usable; it is
    // user text as well, so it is made safe the same way.
    bool fallbackShortened = false;
    const auto fallback = paths::sanitiseComponent (context.stemName.trim(), naming.replacementChar, "stem",
                                                    maximumNameLength, extensionBytes, &fallbackShortened);

    bool nameShortened = false;
    const auto name = paths::sanitiseComponent (collapsed, naming.replacementChar, {}, maximumNameLength,
                                                extensionBytes, &nameShortened);

    if (shortened != nullptr)
        *shortened = name.isEmpty() ? fallbackShortened : nameShortened;

    return (name.isEmpty() ? fallback : name) + extension;
}

bool FileNameBuilder::resolveCollision (juce::File& file,
                                        CollisionPolicy policy,
                                        const juce::StringArray& plannedPaths,
                                        juce::String& error)
{
    // A path planned earlier in this run blocks even the overwrite policy, so one run never writes
    // two files to the same path.
    const auto plannedEarlier = plannedPaths.contains (file.getFullPathName(), true);

    if (! file.existsAsFile() && ! plannedEarlier)
        return true;

    // Overwriting is for files from an earlier delivery: two files of this
    // run never share a path.
    if (policy == CollisionPolicy::overwrite && ! plannedEarlier)
        return true;

    // Reached by abort, and by overwrite when the path was planned earlier in the run.
    if (policy != CollisionPolicy::incrementVersion)
    {
        jassert (policy == CollisionPolicy::overwrite || policy == CollisionPolicy::abort);
        error = "'" + file.getFileName() + "' already exists.";
        return false;
    }

    const auto folder = file.getParentDirectory();
    const auto extension = file.getFileExtension();
    const auto originalStem = file.getFileNameWithoutExtension();
    auto stem = originalStem;

    for (int attempt = 0; attempt < maximumVersionAttempts; ++attempt)
    {
        // A version number keeps increasing from the previous attempt ("Mix_v1" to "Mix_v2",
        // "Mix_v3"); otherwise each attempt starts from the original stem ("Mix-2", "Mix-3"),
        // since "-2" is not a version marker.
        if (! bumpVersionNumber (stem))
            stem = originalStem + "-" + juce::String (attempt + 2);

        const auto candidate = folder.getChildFile (stem + extension);

        if (! isTaken (candidate, plannedPaths))
        {
            file = candidate;
            return true;
        }
    }

    error = "Could not find a free name for '" + file.getFileName() + "'.";
    return false;
}

std::vector<TemplatePart> FileNameBuilder::splitTemplate (const juce::String& nameTemplate,
                                                          juce::String* separatorFound,
                                                          const juce::String& separatorInUse)
{
    const auto tokens = availableTokens();

    std::vector<TemplatePart> parts;
    juce::StringArray separatorsFound;
    juce::String pending;
    int position = 0;

    for (;;)
    {
        const auto open = nameTemplate.indexOfChar (position, '{');
        // An unclosed brace ends the scan, and the rest of the template becomes literal text.
        const auto close = open < 0 ? -1 : nameTemplate.indexOfChar (open, '}');

        if (open < 0 || close < 0)
        {
            pending += nameTemplate.substring (position);
            break;
        }

        pending += nameTemplate.substring (position, open);
        const auto group = nameTemplate.substring (open, close + 1);
        position = close + 1;

        // The literal before each group is flushed first, so chips keep the template's order.
        flushLiteral (pending, separatorInUse, separatorsFound, parts);

        if (tokens.contains (group))
        {
            parts.push_back ({ true, group });
        }
        else
        {
            // An unknown group becomes a plain word without its braces: "{ take }" gives "take",
            // and "{}" gives nothing.
            const auto word = group.removeCharacters ("{}").trim();

            if (word.isNotEmpty())
                parts.push_back ({ false, word });
        }
    }

    flushLiteral (pending, separatorInUse, separatorsFound, parts);

    if (separatorFound != nullptr)
    {
        // The first separator recorded wins. With none found, two or more chips mean they touch,
        // so the result is cleared; a single chip leaves the caller's value alone.
        if (! separatorsFound.isEmpty())
            *separatorFound = separatorsFound[0];
        else if (parts.size() > 1)
            separatorFound->clear();
    }

    return parts;
}

juce::String FileNameBuilder::joinTemplate (const std::vector<TemplatePart>& parts, const juce::String& separator)
{
    juce::StringArray texts;

    // Empty texts are skipped so they add no doubled separators. Tokens keep their braces, so the
    // joined text is again a template.
    for (const auto& part : parts)
        if (part.text.isNotEmpty())
            texts.add (part.text);

    return texts.joinIntoString (separator);
}

} // namespace brenlow
