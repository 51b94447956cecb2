#include "core/fs/JsonFile.h"

#include <cstring>

namespace brenlow::fs
{
namespace
{

// The place of a character as "line L, column C", counted as the parser does.
juce::String describePlace (const char* start, const char* place)
{
    int line = 1, column = 1;

    for (juce::CharPointer_UTF8 p (start); p.getAddress() < place && ! p.isEmpty(); ++p)
    {
        ++column;

        if (*p == '\n')
        {
            column = 1;
            ++line;
        }
    }

    return "line " + juce::String (line) + ", column " + juce::String (column);
}

// The parser reports "3:14: error: Expected ':'"; readers show "line 3, column 14: Expected ':'".
juce::String readableParserError (const juce::String& message)
{
    const auto line = message.upToFirstOccurrenceOf (":", false, false);
    const auto rest = message.fromFirstOccurrenceOf (":", false, false);
    const auto column = rest.upToFirstOccurrenceOf (":", false, false);
    const auto what = rest.fromFirstOccurrenceOf ("error:", false, false).trim();

    if (! line.containsOnly ("0123456789") || ! column.containsOnly ("0123456789") || what.isEmpty())
        return message;

    return "line " + line + ", column " + column + ": " + what;
}

bool isAsciiDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// What the framework's parser cannot be trusted with, found in one pass over
// the text's bytes before it sees them. The parser recurses once per level
// of nesting; it collects the digits before a decimal point in a 64-bit
// integer and those of an exponent in an int, with no overflow check; and it
// reads past the end of a text that ends in a minus sign. So nesting is
// limited, a minus sign must be followed by a digit, and a number with more
// digits than those integers hold is rewritten as the same value in a short
// floating-point form ("0." + its digits + "e" + exponent), which the parser
// reads as a double.
// Every character with a meaning in JSON is ASCII, and UTF-8 never hides one
// inside a longer sequence, so bytes can be scanned directly. Strings are
// skipped as the parser reads them: "..." or '...', with a backslash
// escaping the next character.
class TextGuard
{
public:
    enum class Verdict { safe, tooDeep, notJson };

    Verdict check (const juce::String& text, int maximumDepth)
    {
        const char* const start = text.toRawUTF8();
        const char* copiedUpTo = start;
        int depth = 0;
        char quote = 0;
        bool escaped = false;

        for (const char* p = start; *p != 0;)
        {
            const char c = *p++;

            if (quote != 0)
            {
                if (escaped)
                {
                    escaped = false;

                    if (c == 'u' && (p[0] == 'd' || p[0] == 'D') && p[1] != 0 && std::strchr ("89abAB", p[1]) != nullptr)
                        mayHoldSurrogates = true;
                }
                else if (c == '\\')
                {
                    escaped = true;
                }
                else if (c == quote)
                {
                    quote = 0;
                }
                else if ((juce::uint8) c == 0xed && (juce::uint8) p[0] >= 0xa0)
                {
                    mayHoldSurrogates = true;  // a surrogate written out in UTF-8 bytes
                }

                continue;
            }

            if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '[' || c == '{')
            {
                if (++depth > maximumDepth)
                    return Verdict::tooDeep;
            }
            else if (c == ']' || c == '}')
            {
                --depth;
            }
            else if (c == '-')
            {
                const auto next = juce::CharPointer_UTF8 (p).findEndOfWhitespace();

                if (! isAsciiDigit ((char) *next))
                {
                    syntaxError = describePlace (start, p) + ": Expected a digit after '-'";
                    return Verdict::notJson;
                }
            }
            else if (isAsciiDigit (c))
            {
                p = readNumber (p - 1, copiedUpTo);
            }
        }

        if (rewritten.isNotEmpty())
            safeText = rewritten + juce::String (juce::CharPointer_UTF8 (copiedUpTo));
        else
            safeText = text;

        return Verdict::safe;
    }

    juce::String safeText, syntaxError;
    bool mayHoldSurrogates = false;

private:
    // Reads the number starting at `number` and returns the end of it; an
    // overlong one is rewritten.
    const char* readNumber (const char* number, const char*& copiedUpTo)
    {
        constexpr int maximumIntegerDigits = 18;
        constexpr int maximumExponentDigits = 9;
        constexpr juce::int64 exponentCap = 99999;  // far beyond any double, well inside an int

        auto q = number;

        while (isAsciiDigit (*q))
            ++q;

        const auto integerEnd = q;
        auto fractionStart = q, fractionEnd = q;

        if (*q == '.')
        {
            fractionStart = ++q;

            while (isAsciiDigit (*q))
                ++q;

            fractionEnd = q;
        }

        int exponentDigits = 0;
        juce::int64 exponent = 0;

        if (*q == 'e' || *q == 'E')
        {
            auto r = q + 1;
            const bool negative = (*r == '-');

            if (*r == '-' || *r == '+')
                ++r;

            if (isAsciiDigit (*r))
            {
                for (; isAsciiDigit (*r); ++r, ++exponentDigits)
                    exponent = juce::jmin (exponent * 10 + (juce::int64) (*r - '0'), exponentCap);

                exponent = negative ? -exponent : exponent;
                q = r;
            }
        }

        if (integerEnd - number <= maximumIntegerDigits && exponentDigits <= maximumExponentDigits)
            return q;

        const auto integerPart = juce::String (number, (size_t) (integerEnd - number)).trimCharactersAtStart ("0");
        auto digits = integerPart + juce::String (fractionStart, (size_t) (fractionEnd - fractionStart));

        if (digits.isEmpty())
            digits = "0";

        const auto shifted = juce::jlimit (-exponentCap, exponentCap, exponent + integerPart.length());
        rewritten << juce::String::fromUTF8 (copiedUpTo, (int) (number - copiedUpTo))
                  << "0." << digits << "e" << shifted;
        copiedUpTo = q;
        return q;
    }

    juce::String rewritten;
};

bool isHighSurrogate (juce::juce_wchar c) noexcept { return c >= 0xd800 && c <= 0xdbff; }
bool isLowSurrogate (juce::juce_wchar c) noexcept  { return c >= 0xdc00 && c <= 0xdfff; }

// The parser turns each \uXXXX escape into one character, so a character
// beyond U+FFFF, which JSON (and the framework's own writer) escapes as a
// pair of UTF-16 surrogates, arrives as two halves that are no characters
// at all, and an emoji in a name would not survive saving and loading.
// Joins each pair into its character; a lone half becomes U+FFFD.
juce::String joinSurrogatePairs (const juce::String& text)
{
    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (isHighSurrogate (c) && isLowSurrogate (*p))
            c = 0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00);
        else if (isHighSurrogate (c) || isLowSurrogate (c))
            c = 0xfffd;

        out.appendUTF8Char (c);
    }

    return out.toUTF8();
}

// Repairs every string value of a parsed tree; the guard has already bounded
// its depth.
void joinSurrogatePairsIn (juce::var& value)
{
    if (value.isString())
    {
        value = joinSurrogatePairs (value.toString());
    }
    else if (auto* object = value.getDynamicObject())
    {
        auto& properties = object->getProperties();

        for (int i = 0; i < properties.size(); ++i)
            joinSurrogatePairsIn (*properties.getVarPointerAt (i));
    }
    else if (auto* array = value.getArray())
    {
        for (auto& element : *array)
            joinSurrogatePairsIn (element);
    }
}

juce::String describeSize (juce::int64 bytes)
{
    return bytes % (1024 * 1024) == 0 ? juce::String (bytes / (1024 * 1024)) + " MB"
                                      : juce::String (bytes) + " bytes";
}

} // namespace

juce::String textOfFileBytes (const juce::MemoryBlock& bytes)
{
    juce::MemoryBlock terminated (bytes.getSize() + 1, true);
    terminated.copyFrom (bytes.getData(), 0, bytes.getSize());
    return juce::String::createStringFromData (terminated.getData(), (int) bytes.getSize());
}

bool parseJsonText (const juce::String& text, int maximumDepth, juce::var& result, juce::String& reason,
                    juce::String* syntaxError)
{
    const auto notJson = [&] (const juce::String& where)
    {
        reason = "it is not valid JSON";

        if (syntaxError != nullptr)
            *syntaxError = where;

        return false;
    };

    TextGuard guard;

    switch (guard.check (text, maximumDepth))
    {
        case TextGuard::Verdict::tooDeep:
            reason = "it is nested more than " + juce::String (maximumDepth) + " levels deep";
            return false;

        case TextGuard::Verdict::notJson:
            return notJson (guard.syntaxError);

        case TextGuard::Verdict::safe:
            break;
    }

    juce::var parsed;
    const auto parsing = juce::JSON::parse (guard.safeText, parsed);

    if (parsing.failed())
        return notJson (readableParserError (parsing.getErrorMessage()));

    if (guard.mayHoldSurrogates)
        joinSurrogatePairsIn (parsed);

    result = parsed;
    return true;
}

bool readJsonFile (const juce::File& file, juce::int64 maximumBytes, int maximumDepth,
                   juce::var& result, juce::String& reason)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
    {
        const auto why = stream.getStatus().getErrorMessage();
        reason = "it could not be opened" + (why.isNotEmpty() ? " (" + why + ")" : juce::String());
        return false;
    }

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, (ssize_t) maximumBytes + 1);

    if ((juce::int64) bytes.getSize() > maximumBytes)
    {
        reason = "it is larger than " + describeSize (maximumBytes);
        return false;
    }

    return parseJsonText (textOfFileBytes (bytes), maximumDepth, result, reason);
}

} // namespace brenlow::fs
