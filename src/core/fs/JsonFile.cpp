#include "core/fs/JsonFile.h"

namespace brenlow::fs
{
namespace
{

// The deepest nesting of arrays and objects, counted outside strings; stops
// counting once the limit is passed.
int nestingDepth (const juce::String& text, int limit)
{
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (inString)
        {
            if (escaped)          escaped = false;
            else if (c == '\\')   escaped = true;
            else if (c == '"')    inString = false;
            continue;
        }

        if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            deepest = juce::jmax (deepest, ++depth);

            if (deepest > limit)
                break;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return deepest;
}

// The place of a character as "line L, column C", counted as the parser does.
juce::String describePlace (juce::String::CharPointerType start, juce::String::CharPointerType place)
{
    int line = 1, column = 1;

    for (auto p = start; p < place && ! p.isEmpty(); ++p)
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

// The framework's parser collects the digits before a decimal point in a
// 64-bit integer and those of an exponent in an int, with no overflow check,
// and reads past the end of a text that ends in a minus sign. So, before it
// sees a text: a minus sign must be followed by a digit, and a number with
// more digits than those integers hold is rewritten as the same value in a
// short floating-point form ("0." + its digits + "e" + exponent), which the
// parser reads as a double.
bool makeNumbersSafe (const juce::String& text, juce::String& safeText, juce::String& syntaxError)
{
    constexpr int maximumIntegerDigits = 18;
    constexpr int maximumExponentDigits = 9;
    constexpr juce::int64 exponentCap = 99999;  // far beyond any double, well inside an int

    const auto start = text.getCharPointer();
    auto copiedUpTo = start;
    juce::String rewritten;
    juce::juce_wchar quote = 0;
    bool escaped = false;

    for (auto p = start; ! p.isEmpty();)
    {
        const auto here = p;
        const auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (escaped)          escaped = false;
            else if (c == '\\')  escaped = true;
            else if (c == quote)  quote = 0;
            continue;
        }

        if (c == '"' || c == '\'')
        {
            quote = c;
            continue;
        }

        if (c == '-')
        {
            if (! p.findEndOfWhitespace().isDigit())
            {
                syntaxError = describePlace (start, p) + ": Expected a digit after '-'";
                return false;
            }

            continue;
        }

        if (! juce::CharacterFunctions::isDigit (c))
            continue;

        auto q = here;
        int integerDigits = 0;

        for (; q.isDigit(); ++q)
            ++integerDigits;

        const auto integerEnd = q;
        auto fractionStart = q, fractionEnd = q;

        if (*q == '.')
        {
            fractionStart = ++q;

            while (q.isDigit())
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

            if (r.isDigit())
            {
                for (; r.isDigit(); ++r, ++exponentDigits)
                    exponent = juce::jmin (exponent * 10 + (juce::int64) (*r - '0'), exponentCap);

                exponent = negative ? -exponent : exponent;
                q = r;
            }
        }

        p = q;

        if (integerDigits <= maximumIntegerDigits && exponentDigits <= maximumExponentDigits)
            continue;

        const auto integerPart = juce::String (here, integerEnd).trimCharactersAtStart ("0");
        auto digits = integerPart + juce::String (fractionStart, fractionEnd);

        if (digits.isEmpty())
            digits = "0";

        const auto shifted = juce::jlimit (-exponentCap, exponentCap, exponent + integerPart.length());
        rewritten << juce::String (copiedUpTo, here) << "0." << digits << "e" << shifted;
        copiedUpTo = q;
    }

    safeText = rewritten.isEmpty() ? text : rewritten + juce::String (copiedUpTo);
    return true;
}

juce::String describeSize (juce::int64 bytes)
{
    return bytes % (1024 * 1024) == 0 ? juce::String (bytes / (1024 * 1024)) + " MB"
                                      : juce::String (bytes) + " bytes";
}

} // namespace

bool parseJsonText (const juce::String& text, int maximumDepth, juce::var& result, juce::String& reason,
                    juce::String* syntaxError)
{
    if (nestingDepth (text, maximumDepth) > maximumDepth)
    {
        reason = "it is nested more than " + juce::String (maximumDepth) + " levels deep";
        return false;
    }

    const auto notJson = [&] (const juce::String& where)
    {
        reason = "it is not valid JSON";

        if (syntaxError != nullptr)
            *syntaxError = where;

        return false;
    };

    juce::String safeText, where;

    if (! makeNumbersSafe (text, safeText, where))
        return notJson (where);

    juce::var parsed;
    const auto parsing = juce::JSON::parse (safeText, parsed);

    if (parsing.failed())
        return notJson (readableParserError (parsing.getErrorMessage()));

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

    return parseJsonText (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()),
                          maximumDepth, result, reason);
}

} // namespace brenlow::fs
