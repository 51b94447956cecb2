/*
 * Turns file names and keywords into lower-case word lists. stripExtension drops a short trailing
 * extension, then normalizeText works on code points: each run of non-word characters becomes one
 * space, and breaks go in at camel-case humps and at letter/digit boundaries. splitAtSpaces then
 * yields the tokens. normalizeFileName keeps every stage on the NormalizedName, and containsToken
 * and containsPhrase compare keyword words against those tokens.
 */
#include "core/assign/NameNormalizer.h"

#include <vector>

namespace brenlow
{
namespace
{

bool isAsciiUpper (juce::juce_wchar c) noexcept  { return c >= 'A' && c <= 'Z'; }
bool isAsciiLower (juce::juce_wchar c) noexcept  { return c >= 'a' && c <= 'z'; }
bool isAsciiLetter (juce::juce_wchar c) noexcept { return isAsciiUpper (c) || isAsciiLower (c); }
bool isAsciiDigit (juce::juce_wchar c) noexcept  { return c >= '0' && c <= '9'; }

// Everything beyond ASCII counts as part of a word, so accented letters and
// other scripts stay inside the words they belong to.
bool isWordCharacter (juce::juce_wchar c) noexcept
{
    return isAsciiLetter (c) || isAsciiDigit (c) || c >= 128;
}

juce::juce_wchar sanitisedCodePoint (juce::juce_wchar c) noexcept
{
    const auto value = (juce::uint32) c;
    // Values past the Unicode range and surrogate halves become U+FFFD, which is above 127 and so
    // still counts as a word character.
    return (value > 0x10ffffu || (value >= 0xd800u && value <= 0xdfffu)) ? (juce::juce_wchar) 0xfffd : c;
}

std::vector<juce::juce_wchar> codePointsOf (const juce::String& text)
{
    std::vector<juce::juce_wchar> result;
    // The UTF-8 byte count is never smaller than the number of code points, so the vector never
    // reallocates.
    result.reserve ((size_t) text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result.push_back (sanitisedCodePoint (p.getAndAdvance()));

    return result;
}

bool needsBreakBefore (juce::juce_wchar previous, juce::juce_wchar ch, bool isLast, juce::juce_wchar next) noexcept
{
    // Camel case: BassDI stays glued (the capital is followed by another),
    // ViolinsA splits because the capital is the last code point.
    if (isAsciiLower (previous) && isAsciiUpper (ch) && (isLast || ! isAsciiUpper (next)))
        return true;

    // Digits and letters always split in both directions, so "Vox2" gives "vox 2" and "2nd" gives
    // "2 nd".
    if (isAsciiDigit (previous) && isAsciiLetter (ch))
        return true;

    return isAsciiLetter (previous) && isAsciiDigit (ch);
}

juce::StringArray splitAtSpaces (const juce::String& normalized)
{
    juce::StringArray words;
    words.addTokens (normalized, " ", "");
    words.removeEmptyStrings (true);
    return words;
}

} // namespace

bool NormalizedName::containsToken (const juce::String& token) const
{
    return tokens.contains (token);
}

bool NormalizedName::containsPhrase (const juce::StringArray& words) const
{
    const int count = words.size();

    if (count == 0 || count > tokens.size())
        return false;

    // This slides a window of the phrase's length along the tokens. With tokens "lead vox dry" and
    // words "vox dry", the match is found at start 1.
    for (int start = 0; start + count <= tokens.size(); ++start)
    {
        int matched = 0;

        while (matched < count && tokens[start + matched] == words[matched])
            ++matched;

        if (matched == count)
            return true;
    }

    return false;
}

juce::String stripExtension (const juce::String& text)
{
    const int dot = text.lastIndexOfChar ('.');

    // A result of -1 means there is no dot, and 0 means the dot leads, as in ".wav", so the text
    // is kept whole.
    if (dot <= 0)
        return text;

    const auto extension = text.substring (dot + 1);
    const int length = extension.length();

    // For example, "take.final" has a five-character extension and becomes "take", while
    // "mix.backup" has six and is kept as it is.
    if (length < 1 || length > 5)
        return text;

    for (auto p = extension.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (! (isAsciiLetter (c) || isAsciiDigit (c)))
            return text;
    }

    return text.substring (0, dot);
}

juce::String normalizeText (const juce::String& text)
{
    const auto codePoints = codePointsOf (text);
    const size_t count = codePoints.size();

    std::vector<juce::juce_wchar> output;
    output.reserve (count * 2 + 8);

    bool spacePending = false;

    for (size_t i = 0; i < count; ++i)
    {
        const auto ch = codePoints[i];

        if (! isWordCharacter (ch))
        {
            // A separator only marks a pending space once a word character has been written, so
            // leading separators add nothing. A space still pending at the end is never written.
            spacePending = ! output.empty();
            continue;
        }

        bool breakHere = false;

        // A pending space already separates the words, so the camel-case check only runs between
        // adjacent word characters.
        if (! spacePending && i > 0)
        {
            const bool isLast = i + 1 == count;
            // In "ViolinsA", the 'A' follows 's' and is last, so it splits into "violins a". In
            // "BassDI", the 'D' is followed by 'I', so it stays as "bassdi".
            breakHere = needsBreakBefore (codePoints[i - 1], ch, isLast, isLast ? 0 : codePoints[i + 1]);
        }

        if (breakHere || spacePending)
        {
            output.push_back (' ');
            spacePending = false;
        }

        output.push_back (juce::CharacterFunctions::toLowerCase (ch));
    }

    // CharPointer_UTF32 reads up to a zero terminator, so one is appended first.
    output.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (output.data())).trim();
}

NormalizedName normalizeFileName (const juce::String& fileName)
{
    NormalizedName name;
    name.fileName = fileName;
    name.withoutExtension = stripExtension (fileName);
    name.normalized = normalizeText (name.withoutExtension);
    name.tokens = splitAtSpaces (name.normalized);
    return name;
}

juce::StringArray normalizeKeyword (const juce::String& keyword)
{
    return splitAtSpaces (normalizeText (keyword));
}

} // namespace brenlow
