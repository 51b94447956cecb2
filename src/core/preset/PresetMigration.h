#pragma once

#include "core/model/ValidationResult.h"

#include <juce_core/juce_core.h>

// Rewrites parsed preset documents of older schema versions, in place and one
// version at a time, into the current layout. Works on the parsed tree only;
// files are never touched.
namespace brenlow::migration
{

// The version a document declares: the number under "brenlow" ->
// "schemaVersion", else the root's own "schemaVersion", else 0. Fractions
// are dropped; a number beyond the 32-bit range counts as the nearest end of
// it, so an oversized version reads as a newer one.
int readSchemaVersion (const juce::var& document);

// Each step reports a failure as one error sentence and returns false.
bool migrateV1ToV2 (juce::var& document, ValidationResult& result);
bool migrateV2ToV3 (juce::var& document, ValidationResult& result);

// Runs every step from `foundVersion` up to `targetVersion`; stops at the
// first step that fails, leaving the document as far as it was rewritten.
bool migrateToCurrent (juce::var& document, int foundVersion, int targetVersion, ValidationResult& result);

} // namespace brenlow::migration
