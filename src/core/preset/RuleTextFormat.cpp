#include "core/preset/RuleTextFormat.h"

#include "core/preset/PresetSerializer.h"

namespace brenlow::ruleText
{
namespace
{

// Optional sign, then decimal digits up to the first other character; no
// digits give 0. Digits stop counting once the value is past the range, so
// a long run of them cannot overflow.
int readPriority (const juce::String& text)
{
    auto p = text.getCharPointer();
    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    int magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        if (magnitude <= PresetSerializer::maximumPriority)
            magnitude = magnitude * 10 + (int) (*p - '0');

    return juce::jlimit (PresetSerializer::minimumPriority, PresetSerializer::maximumPriority, negative ? -magnitude : magnitude);
}

// Reads one comma-separated item; false when it holds no pattern.
bool readRule (juce::String item, KeywordRule& rule)
{
    item = item.trim();

    if (item.isEmpty())
        return false;

    bool modeDecided = true;

    if (item.startsWithChar ('~'))
    {
        rule.mode = MatchMode::exact;
        item = item.substring (1);
    }
    else if (item.startsWithChar ('?'))
    {
        rule.mode = MatchMode::fuzzy;
        item = item.substring (1);
    }
    else
    {
        modeDecided = false;
    }

    // The excluded words are cut off first, so a priority must stand before them.
    const auto firstBang = item.indexOfChar ('!');

    if (firstBang >= 0)
    {
        juce::StringArray words;
        words.addTokens (item.substring (firstBang + 1), "!", {});
        words.trim();
        words.removeEmptyStrings();
        rule.excludes = words;
        item = item.substring (0, firstBang);
    }

    const auto at = item.indexOfChar ('@');

    if (at >= 0)
    {
        rule.priority = readPriority (item.substring (at + 1).trim());
        item = item.substring (0, at);
    }

    rule.pattern = item.trim();

    if (rule.pattern.isEmpty())
        return false;

    if (! modeDecided)
        rule.mode = rule.pattern.containsChar (' ') ? MatchMode::phrase : MatchMode::token;

    return true;
}

} // namespace

juce::String toText (const std::vector<KeywordRule>& rules)
{
    juce::StringArray items;

    for (const auto& rule : rules)
    {
        juce::String item;

        if (rule.mode == MatchMode::exact)
            item << '~';
        else if (rule.mode == MatchMode::fuzzy)
            item << '?';

        item << rule.pattern;

        if (rule.priority != 0)
            item << " @" << rule.priority;

        for (const auto& word : rule.excludes)
            item << " !" << word;

        items.add (item);
    }

    return items.joinIntoString (", ");
}

std::vector<KeywordRule> fromText (const juce::String& text)
{
    std::vector<KeywordRule> rules;

    for (const auto& line : juce::StringArray::fromLines (text))  // LF, CR LF or a lone CR
    {
        const auto hash = line.indexOfChar ('#');
        const auto content = hash >= 0 ? line.substring (0, hash) : line;

        juce::StringArray items;
        items.addTokens (content, ",", {});

        for (const auto& item : items)
        {
            KeywordRule rule;

            if (readRule (item, rule))
                rules.push_back (std::move (rule));
        }
    }

    return rules;
}

} // namespace brenlow::ruleText
