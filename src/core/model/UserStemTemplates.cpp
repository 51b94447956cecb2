/*
 * Keeps the user's own stem templates in one JSON file. The constructor loads it; addOrReplace and
 * remove change the in-memory list and then rewrite the whole file atomically. Every read is
 * bounded by file size, nesting depth, text length, keywords per list and template count, and
 * entries without a name or keywords are dropped silently. When loading fails, loadProblem holds a
 * message, and the next save first renames the old file aside.
 */
#include "core/model/UserStemTemplates.h"

#include "core/fs/AtomicWrite.h"
#include "core/fs/JsonFile.h"

#include <algorithm>
#include <optional>

namespace brenlow
{
namespace
{

// The document is three levels deep; anything far deeper is not ours.
constexpr int maximumJsonDepth = 16;

juce::String boundedText (const juce::var& value)
{
    // The text is cut to the limit before trimming, so leading blanks count against the limit; a
    // missing field becomes an empty string.
    return value.toString().substring (0, UserStemTemplates::maximumTextLength).trim();
}

juce::StringArray keywordList (const juce::var& value)
{
    // Anything but an array gives no words. Blank entries are skipped and do not count toward the
    // cap; each kept word is trimmed and then cut to the text limit, and duplicates are kept.
    juce::StringArray words;

    if (const auto* entries = value.getArray())
    {
        for (auto& entry : *entries)
        {
            if (words.size() >= UserStemTemplates::maximumKeywordsPerList)
                break;

            const auto word = entry.toString().trim();

            if (word.isNotEmpty())
                words.add (word.substring (0, UserStemTemplates::maximumTextLength));
        }
    }

    return words;
}

// The whole part of a number (or of numeric text) as a 64-bit integer, or
// nothing when it does not fit: converting such a value, 1e30 say, to an
// integer is undefined. Anything that is neither number nor text counts as 0.
std::optional<juce::int64> wholeNumber (const juce::var& value)
{
    if (value.isDouble())
    {
        // 2^63 is exactly representable; the range is [-2^63, 2^63).
        constexpr auto limit = 9223372036854775808.0;
        const auto number = (double) value;

        if (! (number >= -limit && number < limit))  // false for NaN as well
            return std::nullopt;

        return (juce::int64) number;
    }

    if (value.isString())
    {
        // Read as the framework reads it (leading spaces, a sign, the digits
        // up to the first other character), but only when at most 18 digits
        // remain, which always fit.
        const auto text = value.toString().trimStart();
        const auto unsignedText = text.startsWithChar ('-') ? text.substring (1) : text;
        // Leading zeros are dropped before counting, so "-0042" counts 2 digits and reads as -42.
        // Any 18-digit value stays below 10^18, inside the 19-digit int64 range.
        const auto digits = unsignedText.initialSectionContainingOnly ("0123456789").trimCharactersAtStart ("0");

        if (digits.length() > 18)
            return std::nullopt;

        return text.getLargeIntValue();
    }

    return (juce::int64) value;  // ints and booleans as they are; anything else 0
}

juce::var toJson (const juce::StringArray& words)
{
    juce::Array<juce::var> list;

    for (auto& word : words)
        list.add (word);

    return list;
}

StemTemplate templateFrom (const juce::var& element)
{
    StemTemplate t;
    t.category = "User";

    // A non-object element yields a template with no name, which load then drops.
    if (element.isObject())
    {
        t.displayName = boundedText (element["displayName"]);
        t.shortCode = boundedText (element["shortCode"]);
        t.keywords = keywordList (element["keywords"]);
        t.excludeKeywords = keywordList (element["excludeKeywords"]);

        if (const auto number = wholeNumber (element["colourARGB"]))
            if (const auto colour = (juce::uint32) (juce::uint64) *number; colour != 0)
                t.colour = colour;
    }

    return t;
}

} // namespace

UserStemTemplates::UserStemTemplates (const juce::File& templatesFile) : file (templatesFile)
{
    load();
}

juce::File UserStemTemplates::defaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Corvane")
        .getChildFile ("StemTemplates.json");
}

void UserStemTemplates::load()
{
    templates.clear();
    loadProblem.clear();

    // A missing file is not a problem: the list is simply empty and loadProblem stays empty.
    if (! file.exists())
        return;

    const auto unusable = [this] (const juce::String& reason)
    {
        loadProblem = "Your stem templates in '" + file.getFullPathName() + "' could not be read: " + reason + ".";
    };

    if (file.isDirectory())
        return unusable ("it is a folder, not a file");

    juce::var root;
    juce::String reason;

    if (! fs::readJsonFile (file, maximumFileBytes, maximumJsonDepth, root, reason))
        return unusable (reason);

    // Only the templates array is read; the format and schema version that save writes are not
    // checked.
    const auto* elements = root.isObject() ? root["templates"].getArray() : nullptr;

    if (elements == nullptr)
        return unusable ("it holds no list of templates");

    for (auto& element : *elements)
    {
        // The cap counts kept templates only, so dropped entries use up no room. Names are neither
        // deduplicated nor sorted here.
        if ((int) templates.size() >= maximumTemplates)
            break;

        auto t = templateFrom (element);

        if (t.displayName.isNotEmpty() && ! t.keywords.isEmpty())
            templates.push_back (std::move (t));
    }
}

bool UserStemTemplates::save (juce::String& error) const
{
    juce::Array<juce::var> list;

    for (auto& t : templates)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("displayName", t.displayName);
        object->setProperty ("shortCode", t.shortCode);
        // Written as a 64-bit integer so the full unsigned colour range stays a positive number in
        // the file.
        object->setProperty ("colourARGB", (juce::int64) t.colour);
        object->setProperty ("keywords", toJson (t.keywords));
        object->setProperty ("excludeKeywords", toJson (t.excludeKeywords));
        list.add (juce::var (object));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("format", "corvane.stemtemplates");
    root->setProperty ("schemaVersion", 1);
    root->setProperty ("templates", list);

    file.getParentDirectory().createDirectory();  // a failure shows in the write below
    return fs::writeTextAtomically (file, juce::JSON::toString (juce::var (root), false, 15), error);
}

bool UserStemTemplates::addOrReplace (StemTemplate newTemplate, juce::String& error)
{
    newTemplate.category = "User";
    newTemplate.displayName = newTemplate.displayName.trim();

    if (newTemplate.displayName.isEmpty())
    {
        error = "A template needs a name.";
        return false;
    }

    if (newTemplate.keywords.isEmpty())
    {
        error = "A template needs at least one keyword, or it would match nothing.";
        return false;
    }

    // A name that matches ignoring case replaces that entry in place with the new spelling; the
    // template cap applies only when adding.
    const auto existing = std::find_if (templates.begin(), templates.end(), [&] (const StemTemplate& t)
                                        { return t.displayName.equalsIgnoreCase (newTemplate.displayName); });

    if (existing != templates.end())
    {
        *existing = std::move (newTemplate);
    }
    else
    {
        if ((int) templates.size() >= maximumTemplates)
        {
            error = "That is as many templates as you can keep.";
            return false;
        }

        templates.push_back (std::move (newTemplate));
    }

    // The in-memory list changes before saving, so after a failed save it differs from the file
    // until the next successful save.
    std::stable_sort (templates.begin(), templates.end(), [] (const StemTemplate& a, const StemTemplate& b)
                      { return a.displayName.compareIgnoreCase (b.displayName) < 0; });

    // The && stops at the first failure, so nothing is written if the old file cannot be moved
    // aside.
    return keepUnreadableFileAside (error) && save (error);
}

bool UserStemTemplates::remove (const juce::String& name, juce::String& error)
{
    const auto sizeBefore = templates.size();

    templates.erase (std::remove_if (templates.begin(), templates.end(),
                                     [&] (const StemTemplate& t) { return t.displayName.equalsIgnoreCase (name); }),
                     templates.end());

    // Every entry with that name, ignoring case, has been removed. When none matched, nothing is
    // written and the call still succeeds.
    if (templates.size() == sizeBefore)
        return true;

    return keepUnreadableFileAside (error) && save (error);
}

// A file that could not be read may still hold the user's work (a truncated
// or hand-edited file): it is renamed, not overwritten, by the first save.
bool UserStemTemplates::keepUnreadableFileAside (juce::String& error)
{
    // A folder at the path is not a file, so it is left in place and the write then fails.
    if (loadProblem.isEmpty() || ! file.existsAsFile())
        return true;

    // StemTemplates.json becomes "StemTemplates (unreadable).json", or a numbered variant if that
    // name is taken.
    const auto aside = file.getSiblingFile (file.getFileNameWithoutExtension() + " (unreadable)"
                                            + file.getFileExtension()).getNonexistentSibling();

    if (! file.moveFileTo (aside))
    {
        error = "The unreadable templates file '" + file.getFullPathName()
              + "' could not be renamed out of the way, so nothing was saved.";
        return false;
    }

    // Clearing the problem makes later saves write over the new file instead of moving it again.
    loadProblem.clear();
    return true;
}

} // namespace brenlow
