#pragma once

#include <juce_core/juce_core.h>

namespace brenlow
{

// The enumerations every stored setting and every offered choice is one of.
// Values count from 0; toString gives the form written to files.

enum class Codec : int { wav = 0, aiff, flac, mp3 };
enum class SampleFormat : int { pcm16 = 0, pcm24, float32 };
enum class PeakMode : int { samplePeak = 0, truePeak };
enum class GainMode : int { alwaysReachTarget = 0, attenuateOnly };
enum class DitherMode : int { none = 0, tpdf, tpdfShaped, tpdfContinuous, tpdfShapedContinuous };
enum class EmptyStemPolicy : int { skip = 0, exportSilence, failExport };
enum class MatchMode : int { token = 0, exact, phrase, fuzzy };
enum class CollisionPolicy : int { overwrite = 0, incrementVersion, abort };
enum class StemNumbering : int { schemaIndex = 0, consecutiveExported };
enum class FolderTitleTarget : int { none = 0, cue, project };
enum class BatchGainMode : int { perTrack = 0, sharedAcrossBatch };
enum class AssignmentConfidence : int { confident = 0, review, ambiguous, unassigned };
enum class AssignmentSource : int { none = 0, automatic, manual, locked };

juce::String toString (Codec) noexcept;
juce::String toString (SampleFormat) noexcept;
juce::String toString (PeakMode) noexcept;
juce::String toString (GainMode) noexcept;
juce::String toString (DitherMode) noexcept;
juce::String toString (EmptyStemPolicy) noexcept;
juce::String toString (MatchMode) noexcept;
juce::String toString (CollisionPolicy) noexcept;
juce::String toString (StemNumbering) noexcept;
juce::String toString (FolderTitleTarget) noexcept;
juce::String toString (BatchGainMode) noexcept;
juce::String toString (AssignmentConfidence) noexcept;
juce::String toString (AssignmentSource) noexcept;

// Each parse trims the text and ignores case; `out` changes only on success.
bool parseCodec (const juce::String& text, Codec& out) noexcept;
bool parseSampleFormat (const juce::String& text, SampleFormat& out) noexcept;
bool parsePeakMode (const juce::String& text, PeakMode& out) noexcept;
bool parseGainMode (const juce::String& text, GainMode& out) noexcept;
bool parseDitherMode (const juce::String& text, DitherMode& out) noexcept;
bool parseEmptyStemPolicy (const juce::String& text, EmptyStemPolicy& out) noexcept;
bool parseMatchMode (const juce::String& text, MatchMode& out) noexcept;
bool parseCollisionPolicy (const juce::String& text, CollisionPolicy& out) noexcept;
bool parseStemNumbering (const juce::String& text, StemNumbering& out) noexcept;
bool parseFolderTitleTarget (const juce::String& text, FolderTitleTarget& out) noexcept;
bool parseBatchGainMode (const juce::String& text, BatchGainMode& out) noexcept;
bool parseAssignmentSource (const juce::String& text, AssignmentSource& out) noexcept;

// "Confident", "Needs review", "Ambiguous", "Unassigned"; empty otherwise.
juce::String describe (AssignmentConfidence) noexcept;

// 16 or 24; 0 for float32 (no integer word length) and unknown values.
int bitsFor (SampleFormat) noexcept;

// ".wav", ".aif", ".flac", ".mp3"; empty for unknown values.
juce::String extensionFor (Codec) noexcept;

juce::String describeSampleRate (double rateHz);
juce::String describeBitDepth (int bits, bool isFloatingPoint);
juce::String describeChannels (int numChannels);

// Short m:ss.t form used on rulers and in lists; "-" for negative values.
juce::String describeDuration (double seconds);

} // namespace brenlow
