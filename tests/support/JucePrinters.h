#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Readable failure messages for JUCE text types in GoogleTest assertions
// (found by argument-dependent lookup, so they live in namespace juce).
namespace juce
{

inline void PrintTo (const String& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo (const StringArray& list, std::ostream* os)
{
    *os << '{';

    for (int i = 0; i < list.size(); ++i)
        *os << (i > 0 ? ", " : " ") << '"' << list[i].toStdString() << '"';

    *os << (list.isEmpty() ? "}" : " }");
}

} // namespace juce
