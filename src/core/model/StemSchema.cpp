/*
 * Holds a schema of stem definitions and alternative mixes (submixes) of them, with look-ups by
 * id, two levels of name-clash check, editing operations and a validation report. Stems sit in a
 * vector whose order sets each stem's 1-based index, and every operation that adds, removes,
 * copies or moves a stem calls renumber to keep index in step. Submixes refer to stems by id, so
 * removing a stem also prunes it from them. matchingSignature reduces the schema to the fields
 * that affect matching, so a caller can tell whether a change calls for reassigning tracks.
 */
#include "core/model/StemSchema.h"

#include <algorithm>
#include <cmath>

namespace brenlow
{
namespace
{

// Letters and digits only, lower-cased: Low Strings, low-strings and
// LOWSTRINGS all become lowstrings.
juce::String condensed (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 1);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (juce::CharacterFunctions::isLetterOrDigit (c))
            result += juce::CharacterFunctions::toLowerCase (c);
    }

    return result;
}

juce::String lowerTrimmed (const juce::String& text)
{
    return text.trim().toLowerCase();
}

juce::uint8 colourChannel (double value)
{
    // Scales 0 to 1 onto 0 to 255 with rounding and clamps anything outside that range.
    return (juce::uint8) juce::jlimit (0, 255, (int) std::round (value * 255.0));
}

// These control characters delimit the signature: unit between fields, group inside a rule, record
// after a rule and between joined keywords, and file after each stem.
const juce::juce_wchar unitSeparator = 0x1f;
const juce::juce_wchar recordSeparator = 0x1e;
const juce::juce_wchar groupSeparator = 0x1d;
const juce::juce_wchar fileSeparator = 0x1c;

} // namespace

//==============================================================================
bool KeywordRule::operator== (const KeywordRule& other) const
{
    return pattern == other.pattern && mode == other.mode && priority == other.priority
        && excludes == other.excludes && note == other.note;
}

// A stem without its own token is written under its trimmed display name.
juce::String StemDefinition::effectiveFileNameToken() const
{
    const auto token = fileNameToken.trim();
    return token.isNotEmpty() ? token : displayName.trim();
}

bool StemDefinition::operator== (const StemDefinition& other) const
{
    return id == other.id && index == other.index && displayName == other.displayName
        && shortCode == other.shortCode && fileNameToken == other.fileNameToken
        && colour == other.colour && priority == other.priority && required == other.required
        && rules == other.rules && excludeKeywords == other.excludeKeywords
        && emptyPolicy == other.emptyPolicy && namingTemplate == other.namingTemplate;
}

juce::String SubmixDefinition::makeId()
{
    return juce::Uuid().toDashedString();
}

bool SubmixDefinition::operator== (const SubmixDefinition& other) const
{
    return id == other.id && name == other.name && shortCode == other.shortCode && stems == other.stems;
}

//==============================================================================
juce::String StemSchema::makeId()
{
    return juce::Uuid().toDashedString();
}

juce::uint32 StemSchema::rotatedColourFor (int n)
{
    // Each step of n moves the hue by the same fraction of the circle, wrapping at 1, so
    // consecutive stems get distant hues; a negative n is treated as 0.
    const double hue = std::fmod (juce::jmax (0, n) * 0.61803398875, 1.0);
    const double h6 = hue * 6.0;
    const int sector = ((int) h6) % 6;
    const double f = h6 - std::floor (h6);

    // Value is fixed at 0.82 and the lowest channel at 0.451 (0.82 × 0.55), with q and t moving
    // between them across a sector. Example: n = 0 gives hue 0 and sector 0, so red is 0.82 and
    // green and blue are 0.451; these round to 209, 115 and 115 and return 0xffd17373.
    const double v = 0.82;
    const double p = 0.451;
    const double q = 0.82 * (1.0 - 0.45 * f);
    const double t = 0.82 * (1.0 - 0.45 * (1.0 - f));

    double red = v, green = t, blue = p;

    switch (sector)
    {
        case 1:  red = q; green = v; blue = p; break;
        case 2:  red = p; green = v; blue = t; break;
        case 3:  red = p; green = q; blue = v; break;
        case 4:  red = t; green = p; blue = v; break;
        case 5:  red = v; green = p; blue = q; break;
        default: break;
    }

    // Packed as opaque ARGB, with alpha in the top byte.
    return 0xff000000u | ((juce::uint32) colourChannel (red) << 16)
         | ((juce::uint32) colourChannel (green) << 8) | (juce::uint32) colourChannel (blue);
}

const StemDefinition* StemSchema::findById (const juce::String& id) const
{
    for (auto& stem : stems)
        if (stem.id == id)
            return &stem;

    return nullptr;
}

StemDefinition* StemSchema::findById (const juce::String& id)
{
    // This shares the const search; casting the result back is valid because the object itself is
    // non-const.
    return const_cast<StemDefinition*> (static_cast<const StemSchema&> (*this).findById (id));
}

int StemSchema::indexOfId (const juce::String& id) const
{
    for (size_t i = 0; i < stems.size(); ++i)
        if (stems[i].id == id)
            return (int) i;

    return -1;
}

const SubmixDefinition* StemSchema::findSubmix (const juce::String& id) const
{
    for (auto& mix : submixes)
        if (mix.id == id)
            return &mix;

    return nullptr;
}

SubmixDefinition* StemSchema::findSubmix (const juce::String& id)
{
    return const_cast<SubmixDefinition*> (static_cast<const StemSchema&> (*this).findSubmix (id));
}

const StemDefinition* StemSchema::findClashingName (const juce::String& candidate, const juce::String& ignoredId) const
{
    // Trimming and lower-casing make " Bass " clash with bass, and an empty candidate never
    // clashes.
    const auto key = lowerTrimmed (candidate);

    if (key.isEmpty())
        return nullptr;

    for (auto& stem : stems)
    {
        if (stem.id == ignoredId)
            continue;

        // A candidate is checked against both the display name and the effective file name token
        // of each other stem.
        if (lowerTrimmed (stem.displayName) == key || stem.effectiveFileNameToken().toLowerCase() == key)
            return &stem;
    }

    return nullptr;
}

const StemDefinition* StemSchema::findSimilarName (const juce::String& candidate, const juce::String& ignoredId) const
{
    // This reports only near matches, since an exact clash returns null here, so the two look-ups
    // never flag the same candidate.
    if (findClashingName (candidate, ignoredId) != nullptr)
        return nullptr;

    // Example: Low-Strings against a stem named low strings is no exact clash but condenses to the
    // same lowstrings.
    const auto key = condensed (candidate);

    if (key.isEmpty())
        return nullptr;

    for (auto& stem : stems)
    {
        if (stem.id == ignoredId)
            continue;

        if (condensed (stem.displayName) == key || condensed (stem.effectiveFileNameToken()) == key)
            return &stem;
    }

    return nullptr;
}

StemDefinition& StemSchema::add (StemDefinition stem)
{
    // Any stem without an id gets a fresh one before it is stored.
    if (stem.id.isEmpty())
        stem.id = makeId();

    stems.push_back (std::move (stem));
    renumber();
    // The returned reference points into stems and is valid until stems next changes.
    return stems.back();
}

void StemSchema::renumber()
{
    for (size_t i = 0; i < stems.size(); ++i)
        stems[i].index = (int) i + 1;
}

bool StemSchema::remove (const juce::String& id)
{
    const int position = indexOfId (id);

    if (position < 0)
        return false;

    stems.erase (stems.begin() + position);
    renumber();
    // Submixes may still list the removed id; pruning them keeps every submix entry pointing at an
    // existing stem.
    dropUnknownStemsFromSubmixes();
    return true;
}

void StemSchema::dropUnknownStemsFromSubmixes()
{
    // The loop walks backwards so that removing an entry does not shift the ones still to visit.
    for (auto& mix : submixes)
        for (int i = mix.stems.size(); --i >= 0;)
            if (findById (mix.stems[i]) == nullptr)
                mix.stems.remove (i);
}

juce::String StemSchema::duplicate (const juce::String& id)
{
    const int position = indexOfId (id);

    if (position < 0)
        return {};

    StemDefinition copy = stems[(size_t) position];
    copy.id = makeId();
    // The display name always gets the suffix, but the token only when one is set, since an empty
    // token already follows the display name. The short code is cleared because validate reports
    // repeated short codes as errors.
    copy.displayName << " copy";

    if (copy.fileNameToken.isNotEmpty())
        copy.fileNameToken << " copy";

    copy.shortCode = {};

    const auto copyId = copy.id;
    // The copy goes right after the original.
    stems.insert (stems.begin() + position + 1, std::move (copy));
    renumber();
    return copyId;
}

bool StemSchema::move (const juce::String& id, int newIndex)
{
    const int position = indexOfId (id);

    if (position < 0)
        return false;

    // newIndex is zero-based, unlike index, and out-of-range targets are clamped: with three
    // stems, 10 moves the stem to the end and -1 to the front.
    const int target = juce::jlimit (0, (int) stems.size() - 1, newIndex);

    if (target != position)
    {
        auto stem = std::move (stems[(size_t) position]);
        stems.erase (stems.begin() + position);
        // After the erase the vector is one shorter, so target counts positions in the final
        // order.
        stems.insert (stems.begin() + target, std::move (stem));
        renumber();
    }

    return true;
}

juce::String StemSchema::addSubmix (juce::String mixName)
{
    // At the limit nothing is added, and the empty id signals that.
    if ((int) submixes.size() >= maximumSubmixes)
        return {};

    // A blank name becomes "Submix N", where N is one more than the current count.
    if (mixName.trim().isEmpty())
        mixName = "Submix " + juce::String ((int) submixes.size() + 1);

    const auto base = mixName.trim();
    auto candidate = base;

    const auto isTaken = [this] (const juce::String& text)
    {
        const auto key = text.toLowerCase();
        return std::any_of (submixes.begin(), submixes.end(),
                            [&key] (const SubmixDefinition& mix) { return mix.name.toLowerCase() == key; });
    };

    // Names compare case-insensitively: if Drums is taken the new mix becomes Drums 2, then Drums
    // 3, and so on.
    for (int counter = 2; isTaken (candidate); ++counter)
        candidate = base + " " + juce::String (counter);

    SubmixDefinition mix;
    mix.id = SubmixDefinition::makeId();
    mix.name = candidate;

    // A new mix starts with every stem, in schema order.
    for (auto& stem : stems)
        mix.stems.add (stem.id);

    submixes.push_back (std::move (mix));
    return submixes.back().id;
}

bool StemSchema::removeSubmix (const juce::String& id)
{
    const auto found = std::find_if (submixes.begin(), submixes.end(),
                                     [&id] (const SubmixDefinition& mix) { return mix.id == id; });

    if (found == submixes.end())
        return false;

    submixes.erase (found);
    return true;
}

bool StemSchema::setSubmixMembership (const juce::String& submixId, const juce::String& stemId, bool member)
{
    auto* mix = findSubmix (submixId);

    if (mix == nullptr || findById (stemId) == nullptr)
        return false;

    // Returns false when membership is already as requested, so true always means something
    // changed.
    if (mix->stems.contains (stemId) == member)
        return false;

    if (member)
        mix->stems.add (stemId);
    else
        mix->stems.removeString (stemId);

    return true;
}

// Only matching-related fields go in: the plural flag, ids, priorities, exclude keywords and
// rules. Display names, colours, short codes and tokens are left out, so relabelling a stem leaves
// the signature unchanged.
juce::String StemSchema::matchingSignature() const
{
    juce::String signature;
    signature.preallocateBytes (1024);

    const juce::String recordSeparatorText = juce::String::charToString (recordSeparator);

    signature << (matchPlurals ? "P" : "-") << unitSeparator;

    for (auto& stem : stems)
    {
        signature << stem.id << unitSeparator
                  << juce::String (stem.priority) << unitSeparator
                  << stem.excludeKeywords.joinIntoString (recordSeparatorText) << unitSeparator;

        // The order of rules and of stems both affect the signature.
        for (auto& rule : stem.rules)
        {
            signature << rule.pattern << groupSeparator
                      << juce::String ((int) rule.mode) << groupSeparator
                      << juce::String (rule.priority) << groupSeparator
                      << rule.excludes.joinIntoString (recordSeparatorText) << recordSeparator;
        }

        signature << fileSeparator;
    }

    return signature;
}

ValidationResult StemSchema::validate() const
{
    ValidationResult result;

    // An empty schema is only a warning.
    if (stems.empty())
        result.addWarning ("The schema contains no stems yet.");

    juce::StringArray seenIds, seenNames, seenCondensedNames, seenCodes, seenTokens;

    for (auto& stem : stems)
    {
        // A blank name would make a label of blanks; the position says more.
        const auto label = stem.displayName.trim().isNotEmpty() ? stem.displayName
                                                                : "stem #" + juce::String (stem.index);

        // Whitespace-only ids count as missing, while repeats are checked on the untrimmed id.
        if (stem.id.trim().isEmpty())
            result.addError (label + ": missing id.");
        else if (seenIds.contains (stem.id))
            result.addError (label + ": duplicate id '" + stem.id + "'.");
        else
            seenIds.add (stem.id);

        if (stem.displayName.trim().isEmpty())
        {
            result.addError (label + ": display name is empty.");
        }
        else
        {
            const auto key = lowerTrimmed (stem.displayName);
            const auto condensedName = condensed (stem.displayName);

            // Exact and near repeats of a name are warnings, not errors; the near case is checked
            // only when the names differ after trimming and lower-casing. Example: Low Strings
            // after low strings warns as the same name, and Low-Strings after lowstrings warns as
            // similar.
            if (seenNames.contains (key))
                result.addWarning (label + ": another stem uses the same display name.");
            else if (seenCondensedNames.contains (condensedName))
                result.addWarning (label + ": another stem has the same name apart from spacing or punctuation. Both will be written, as two files.");

            seenNames.add (key);
            seenCondensedNames.add (condensedName);
        }

        const auto code = lowerTrimmed (stem.shortCode);

        // Short codes are optional, and only repeats among non-empty ones are errors, compared
        // case-insensitively.
        if (code.isNotEmpty())
        {
            if (seenCodes.contains (code))
                result.addError (label + ": duplicate short code '" + stem.shortCode + "'.");
            else
                seenCodes.add (code);
        }

        const auto token = stem.effectiveFileNameToken().toLowerCase();

        // The effective token is what {stemName} expands to, so an empty or repeated token is an
        // error.
        if (token.isEmpty())
            result.addError (label + ": nothing to expand {stemName} to.");
        else if (seenTokens.contains (token))
            result.addError (label + ": another stem produces the same file name token '" + stem.effectiveFileNameToken() + "'.");
        else
            seenTokens.add (token);

        for (auto& rule : stem.rules)
            if (rule.pattern.trim().isEmpty())
                result.addError (label + ": a keyword rule has an empty pattern.");
    }

    if ((int) submixes.size() > maximumSubmixes)
        result.addError ("A schema may define at most " + juce::String (maximumSubmixes) + " alternative mixes.");

    juce::StringArray seenMixNames;

    for (auto& mix : submixes)
    {
        const auto label = "Submix '" + mix.name + "'";
        const auto key = lowerTrimmed (mix.name);

        if (key.isEmpty())
            result.addError ("An alternative mix has no name.");
        else if (seenMixNames.contains (key))
            result.addError (label + ": another alternative mix has the same name.");
        else
            seenMixNames.add (key);

        // By now seenTokens holds every stem's lower-cased token, so a mix name equal to any of
        // them is an error.
        if (seenTokens.contains (key))
            result.addError (label + ": a stem already produces this file name.");

        if (mix.stems.isEmpty())
        {
            // An empty mix is only warned about, not treated as an error.
            result.addWarning (label + ": no stems selected, it would be silent and is skipped.");
        }
        else
        {
            // An id with no matching stem is an error here, even though remove prunes such ids.
            for (auto& stemId : mix.stems)
                if (findById (stemId) == nullptr)
                    result.addError (label + ": refers to a stem that is not in the schema.");
        }
    }

    return result;
}

} // namespace brenlow
