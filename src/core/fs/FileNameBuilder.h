#pragma once

#include "core/model/ExportSettings.h"
#include "core/model/Types.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace brenlow
{

// The token values of one output file.
struct NamingContext
{
    juce::String publisher;
    juce::String project;
    juce::String cue;
    juce::String composer;
    juce::String version = "v1";
    juce::String stemName;   // stem, full-mix or alternative-mix name
    juce::String stemCode;
    int stemIndex = 1;
    int indexPadding = 2;    // minimum digits of stemIndex
    double sampleRate = 48000.0;
    Codec codec = Codec::wav;
    SampleFormat sampleFormat = SampleFormat::pcm24;
    int mp3Bitrate = 320;    // kbit/s
};

// One chip of a split name template: a token with its braces ("{cue}") or a
// literal word without separators at its ends.
struct TemplatePart
{
    bool isToken = false;
    juce::String text;

    bool operator== (const TemplatePart& other) const { return isToken == other.isToken && text == other.text; }
    bool operator!= (const TemplatePart& other) const { return ! operator== (other); }
};

// Names delivered files from templates such as "{project}_{cue}_{stemName}".
// Stateless and re-entrant.
class FileNameBuilder
{
public:
    FileNameBuilder() = delete;

    // The tokens offered in the template editor, in display order.
    static juce::StringArray availableTokens();

    // "_- .": the characters that separate the words of a file name.
    static const juce::String& separatorCharacters();

    // "48k", "44.1k"; empty for rates of 0 or below.
    static juce::String describeSampleRate (double rateHz);

    // "320k" for codecs with a bit rate, "32f" for float, else "16" or "24".
    static juce::String describeDepth (Codec codec, SampleFormat format, int bitrateKbps);

    // Replaces every known token; unknown brace groups vanish and are added
    // once each to `unknownTokens` when it is given. An unclosed brace stays.
    static juce::String expand (const juce::String& nameTemplate,
                                const NamingContext& context,
                                juce::StringArray* unknownTokens = nullptr);

    // Drops separators at both ends; a run of separators that holds the
    // preferred one shrinks to it, other runs stay as they are.
    static juce::String collapseSeparators (const juce::String& text, const juce::String& preferredSeparator);

    // A safe, non-empty file name with the codec's extension, no folder: at
    // most 108 characters before the extension, and short enough for the file
    // system to take it with its temporary. `shortened`, when given, tells
    // whether a limit cut the name.
    static juce::String makeFileName (const juce::String& nameTemplate,
                                      const NamingContext& context,
                                      const NamingSettings& naming,
                                      juce::StringArray* unknownTokens = nullptr,
                                      bool* shortened = nullptr);

    // Settles a name already taken on disk or planned earlier in the same run
    // (`plannedPaths`, full paths compared ignoring case). True when `file`
    // (possibly changed to a free name) may be written.
    static bool resolveCollision (juce::File& file,
                                  CollisionPolicy policy,
                                  const juce::StringArray& plannedPaths,
                                  juce::String& error);

    // The chips of a template; `separatorFound` receives the separator
    // between them when one is found, empty when two or more chips touch,
    // and is left alone otherwise.
    static std::vector<TemplatePart> splitTemplate (const juce::String& nameTemplate,
                                                    juce::String* separatorFound,
                                                    const juce::String& separatorInUse);

    static juce::String joinTemplate (const std::vector<TemplatePart>& parts, const juce::String& separator);
};

} // namespace brenlow
