/*
 * Turns typed text into a number, reading commas as points and dropping other characters.
 */
#include "ui/TypedNumber.h"

namespace brenlow::ui
{

double readTypedNumber (const juce::String& typed)
{
    const auto text = typed.trim().replaceCharacter (',', '.');
    return text.retainCharacters ("0123456789.-+").getDoubleValue();
}

} // namespace brenlow::ui
