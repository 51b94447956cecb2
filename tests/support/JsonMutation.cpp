/*
 * Damages JSON test inputs at random, either as raw bytes or as a parsed tree, with every choice
 * drawn from the caller's juce::Random so a seed repeats the same damage. mutateBytes applies one
 * to four byte edits, each to the block as the previous edit left it. mutateTree, on each round,
 * lists every object key and array position in the document through collectSlots. It then picks
 * one and removes it, copies it, adds a key beside it or replaces it, with new values built by
 * randomValue from the caller's vocabulary.
 */
#include "support/JsonMutation.h"

#include "support/TestSupport.h"

#include <cstring>
#include <iterator>

namespace brenlow::test
{
namespace
{

// Text that JSON readers trip over: number edge cases, stray syntax,
// broken escapes and UTF-8, deep nesting.
const char* const interestingTokens[] = {
    "-", "- ", "-x", "99999999999999999999999", "-9223372036854775809", "1e99999999999", "1e-99999999999",
    "0.000000000000000000000000001", "1.7976931348623157e309", "null", "true", "false", "[", "]", "{", "}",
    "\"", "\\", "\\u", "\\u00", "\\uD800", ",", ":", "'", "\xc3", "\xf0\x9f\x8e", "\xff\xfe", "#", "!", "@",
    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "{\"a\":{\"a\":{\"a\":{\"a\":{\"a\":", "\r\n",
};

// Byte-level damage: what a truncated download, a bad editor or a flipped
// bit do to a file.
} // namespace

juce::MemoryBlock mutateBytes (juce::MemoryBlock bytes, juce::Random& random, const juce::StringArray& extraTokens)
{
    // One to four rounds; each picks a position and one of six edits, applied to the block as it
    // stands after the previous round.
    const auto rounds = 1 + random.nextInt (4);

    for (int round = 0; round < rounds; ++round)
    {
        // Size and data pointer are read again every round, since removals, insertions and
        // truncation change the length and may move the buffer.
        const auto size = (int) bytes.getSize();
        // On an empty block `at` is 0, and the two edits that change an existing byte (cases 0 and
        // 1) do nothing.
        const auto at = size > 0 ? random.nextInt (size) : 0;
        auto* data = static_cast<juce::uint8*> (bytes.getData());

        switch (random.nextInt (6))
        {
            case 0:
                if (size > 0)
                    data[at] ^= (juce::uint8) (1 << random.nextInt (8));
                break;

            case 1:
            {
                // The minus one leaves the string literal's terminating NUL out of the choice.
                static const char replacements[] = "\"\\{}[],:-09e. \n\x80\xc3\xffnt";
                if (size > 0)
                    data[at] = (juce::uint8) replacements[random.nextInt ((int) sizeof (replacements) - 1)];
                break;
            }

            case 2:
                bytes.removeSection ((size_t) at, (size_t) (1 + random.nextInt (16)));
                break;

            case 3:
            {
                // Copies up to 64 bytes starting at `at`, cut at the end of the block: with size
                // 10 and at 7, at most 3 bytes are copied.
                const auto length = juce::jmin (size - at, 1 + random.nextInt (64));
                if (length > 0)
                {
                    // The run is copied into its own block first because inserting into `bytes`
                    // may reallocate and leave `data + at` pointing at freed memory.
                    juce::MemoryBlock copy (data + at, (size_t) length);
                    bytes.insert (copy.getData(), copy.getSize(), (size_t) random.nextInt (size));
                }
                break;
            }

            case 4:
            {
                // One draw covers both lists: with the 33 built-in tokens and 2 extra ones, pick
                // 33 gives extraTokens[0] and pick 34 gives extraTokens[1].
                const auto pick = random.nextInt ((int) std::size (interestingTokens) + extraTokens.size());
                const auto token = pick < (int) std::size (interestingTokens)
                                       ? juce::String::fromUTF8 (interestingTokens[pick])
                                       : extraTokens[pick - (int) std::size (interestingTokens)];
                bytes.insert (token.toRawUTF8(), token.getNumBytesAsUTF8(), (size_t) at);
                break;
            }

            default:
                // Truncation keeps the first `at` bytes, like a download cut short.
                bytes.setSize ((size_t) at);
                break;
        }
    }

    return bytes;
}

namespace
{

juce::var randomValue (juce::Random& random, const JsonVocabulary& vocabulary, int depth = 0)
{

    // Past depth 1 only the nine scalar cases can come up, so arrays and objects nest at most two
    // levels deep, with scalars below.
    switch (random.nextInt (depth > 1 ? 9 : 11))
    {
        case 0:  return {};
        case 1:  return random.nextBool();
        // Small integers from -100 to 499.
        case 2:  return random.nextInt (600) - 100;
        case 3:
        {
            const juce::int64 extremes[] = { 2147483647LL, -2147483647LL - 1, 4294967296LL, -9223372036854775807LL - 1,
                                             9223372036854775807LL, 1700000000000LL };
            return extremes[random.nextInt ((int) std::size (extremes))];
        }
        case 4:
        {
            const double numbers[] = { 0.5, -0.5, 7.9, -120.0, 1e300, -1e300, 48000.0, 768000.0, 768000.5, 12345.0,
                                       1e-300, 600.0000001, -400.0, 44100.0 };
            return numbers[random.nextInt ((int) std::size (numbers))];
        }
        case 5:  return random.nextDouble() * 2000.0 - 1000.0;
        case 6:  return vocabulary.words.isEmpty() ? juce::String() : vocabulary.words[random.nextInt (vocabulary.words.size())];
        // Strings of 4090 to 4101 characters.
        case 7:  return juce::String::repeatedString ("x", 4090 + random.nextInt (12));
        case 8:  return utf8 ("Ünïcødé \xf0\x9f\x8e\xbb");
        case 9:
        {
            juce::Array<juce::var> list;
            const auto count = random.nextInt (4);

            for (int i = 0; i < count; ++i)
                list.add (randomValue (random, vocabulary, depth + 1));

            return list;
        }
        default:
        {
            auto* object = new juce::DynamicObject();

            // Each vocabulary key is kept with even odds, so an object may come out empty.
            for (const auto& key : vocabulary.keys)
                if (random.nextBool())
                    object->setProperty (key, randomValue (random, vocabulary, depth + 1));

            return object;
        }
    }
}

// Every place in the tree that can be changed: an object and one of its
// keys, or an array and a position.
struct Slot
{
    juce::var container;
    juce::Identifier key;
    int position = -1;
};

// Each slot is added before its value's own slots, so a container always comes before what it
// holds.
void collectSlots (const juce::var& value, juce::Array<Slot>& slots)
{
    if (auto* object = value.getDynamicObject())
    {
        for (const auto& property : object->getProperties())
        {
            slots.add ({ value, property.name, -1 });
            collectSlots (property.value, slots);
        }
    }
    else if (auto* array = value.getArray())
    {
        for (int i = 0; i < array->size(); ++i)
        {
            slots.add ({ value, {}, i });
            collectSlots (array->getReference (i), slots);
        }
    }
}

} // namespace

void mutateTree (juce::var& document, juce::Random& random, const JsonVocabulary& vocabulary)
{
    // Slots are collected afresh every round because a removal or insertion in an earlier round
    // shifts array positions and drops keys.
    const auto rounds = 1 + random.nextInt (3);

    for (int round = 0; round < rounds; ++round)
    {
        juce::Array<Slot> slots;
        collectSlots (document, slots);

        // A scalar document, or one with only empty containers, has nothing to change.
        if (slots.isEmpty())
            return;

        const auto& slot = slots.getReference (random.nextInt (slots.size()));
        auto* object = slot.container.getDynamicObject();
        auto* array = slot.container.getArray();
        // The old value is read before the switch so that case 1 can repeat it.
        const auto current = object != nullptr ? object->getProperty (slot.key) : array->getReference (slot.position);

        switch (random.nextInt (5))
        {
            case 0:  // remove
                if (object != nullptr) object->removeProperty (slot.key);
                else                   array->remove (slot.position);
                break;

            case 1:  // many copies, to pass the entry limits
                // Only arrays take copies; on an object slot this round changes nothing.
                if (array != nullptr)
                {
                    // Half the time a handful of copies (2 to 9); otherwise enough to pass the
                    // limit: with manyCopies 256 that is 256 to 288 copies, all inserted at the
                    // slot's position ahead of the original.
                    const auto copies = random.nextInt (2) == 0 ? 2 + random.nextInt (8)
                                                                : vocabulary.manyCopies + random.nextInt (vocabulary.manyCopies / 8 + 1);
                    for (int i = 0; i < copies; ++i)
                        array->insert (slot.position, current);
                }
                break;

            case 2:  // an unknown key next to known ones
                // Only objects take a new key; on an array slot this round changes nothing. Keys
                // unknown0 to unknown2 can recur, so a later round may overwrite one.
                if (object != nullptr)
                    object->setProperty ("unknown" + juce::String (random.nextInt (3)), randomValue (random, vocabulary));
                break;

            // Cases 3 and 4 both land here, so two rounds in five replace the value with a fresh
            // random one of any kind.
            default:
                if (object != nullptr) object->setProperty (slot.key, randomValue (random, vocabulary));
                else                   array->set (slot.position, randomValue (random, vocabulary));
                break;
        }
    }
}

} // namespace brenlow::test
