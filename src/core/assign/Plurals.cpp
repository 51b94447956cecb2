/*
 * Builds the trimmed, lower-cased word plus mechanical plural and singular variants, each added
 * only once, so that keyword and file-name words can meet across number.
 */
#include "core/assign/Plurals.h"

namespace brenlow::plurals
{

juce::StringArray formsOf (const juce::String& word)
{
    const auto t = word.trim().toLowerCase();
    juce::StringArray forms;

    if (t.isEmpty())
        return forms;

    forms.add (t);

    const int length = t.length();

    if (length < 3)
        return forms;

    if (! t.endsWith ("s"))
        forms.addIfNotAlreadyThere (t + "s");

    forms.addIfNotAlreadyThere (t + "es");

    // A consonant before the final y gives "ies", so "city" becomes "cities", while "key" gets no
    // such form.
    if (length >= 4 && t.endsWith ("y") && ! juce::String ("aeiou").containsChar (t[length - 2]))
        forms.addIfNotAlreadyThere (t.dropLastCharacters (1) + "ies");

    if (length >= 5 && t.endsWith ("ies"))
        forms.addIfNotAlreadyThere (t.dropLastCharacters (3) + "y");

    if (length >= 5 && t.endsWith ("es"))
        forms.addIfNotAlreadyThere (t.dropLastCharacters (2));

    // A single trailing s is dropped, so "drums" gives "drum". Words ending in "ss", such as
    // "bass", are left alone, and the length of at least four keeps "bus" from becoming "bu".
    if (length >= 4 && t.endsWith ("s") && ! t.endsWith ("ss"))
        forms.addIfNotAlreadyThere (t.dropLastCharacters (1));

    return forms;
}

} // namespace brenlow::plurals
