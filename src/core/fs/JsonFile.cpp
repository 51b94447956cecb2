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

juce::String describeSize (juce::int64 bytes)
{
    return bytes % (1024 * 1024) == 0 ? juce::String (bytes / (1024 * 1024)) + " MB"
                                      : juce::String (bytes) + " bytes";
}

} // namespace

bool parseJsonText (const juce::String& text, int maximumDepth, juce::var& result, juce::String& reason)
{
    if (nestingDepth (text, maximumDepth) > maximumDepth)
    {
        reason = "it is nested more than " + juce::String (maximumDepth) + " levels deep";
        return false;
    }

    juce::var parsed;

    if (juce::JSON::parse (text, parsed).failed())
    {
        reason = "it is not valid JSON";
        return false;
    }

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
