#pragma once

#include "core/model/Preset.h"

#include <juce_core/juce_core.h>

#include <functional>

// Presets and documents shared by the preset-file tests.
namespace brenlow::test
{

KeywordRule rule (const juce::String& pattern, MatchMode mode, int priority = 0, juce::StringArray excludes = {},
                  const juce::String& note = {});

// A small valid preset: two stems with rules and one alternative mix.
Preset smallPreset();

// A valid preset in which every field holds something other than what a new
// preset holds.
Preset presetWithEveryFieldSet();

// The sample preset files kept with the tests.
juce::File fixture (const juce::String& name);
juce::Array<juce::File> allFixtures();

// Parses a JSON text; fails the running test when it is not JSON.
juce::var parseJson (const juce::String& json);

// Sets the value at a dotted path such as "preset.schema.stems[1].priority"
// (creating objects on the way); a void `value` with `remove` set deletes the
// key instead.
void setAt (juce::var& document, const juce::String& path, const juce::var& value, bool remove = false);
void removeAt (juce::var& document, const juce::String& path);

// The document of `preset`, changed by `edit`, as text.
juce::String editedDocument (const Preset& preset, const std::function<void (juce::var&)>& edit);

} // namespace brenlow::test
