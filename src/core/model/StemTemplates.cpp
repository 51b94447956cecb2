/*
 * Builds, once per run, the read-only library of ready-made stems a user can pick from: one entry
 * per stem of the default schema, then fixed combined, specialised and blank entries. A template
 * holds only a name, short code, colour and keyword lists. instantiate turns one into a new
 * StemDefinition whose rules are rebuilt from the keywords, while summary, the category list and
 * the name lookup all read the same cached library.
 */
#include "core/model/StemTemplates.h"

namespace brenlow
{
namespace
{

// Adds an s unless the count is exactly 1, so 0 gives "0 keywords" and 1 gives "1 keyword".
juce::String counted (int count, const char* noun)
{
    return juce::String (count) + " " + noun + (count == 1 ? "" : "s");
}

// Keeps only each rule's pattern, once per distinct text. The rule's mode, priority, excludes and
// note are dropped, as are the stem's id, index, token and priority, so a later instantiate makes
// token or phrase rules from the patterns alone.
StemTemplate fromDefaultStem (const StemDefinition& stem)
{
    StemTemplate t;
    t.category = "Default schema";
    t.displayName = stem.displayName;
    t.shortCode = stem.shortCode;
    t.colour = stem.colour;
    t.excludeKeywords = stem.excludeKeywords;

    for (auto& rule : stem.rules)
        t.keywords.addIfNotAlreadyThere (rule.pattern);

    return t;
}

// The braces fill StemTemplate in declaration order, so the arguments must stay in the order
// category, name, code, colour, keywords, exclusions.
StemTemplate fixed (const char* category, const char* displayName, const char* shortCode, juce::uint32 colour,
                    juce::StringArray keywords, juce::StringArray excludeKeywords = {})
{
    return { category, displayName, shortCode, colour, std::move (keywords), std::move (excludeKeywords) };
}

// Default-schema entries come first, so they head the library and its category list and win a name
// lookup over any later entry with the same name.
std::vector<StemTemplate> buildLibrary()
{
    std::vector<StemTemplate> library;

    for (auto& stem : makeDefaultStemSchema().stems)
        library.push_back (fromDefaultStem (stem));

    library.push_back (fixed ("Combined", "Percussion", "PRC", 0xffe0a24a,
        { "perc", "percussion", "shaker", "tambourine", "triangle", "woodblock", "claves", "cabasa", "guiro",
          "bongo", "conga", "djembe", "tabla", "taiko", "timpani", "surdo", "frame drum", "bells", "bass drum" }));
    library.push_back (fixed ("Combined", "Keys and Synths", "KEY", 0xff8e7dd6,
        { "piano", "keys", "keyboard", "rhodes", "wurlitzer", "wurli", "organ", "celesta", "harpsichord", "synth",
          "synths", "pad", "arp", "lead", "moog", "juno", "prophet", "wavetable" },
        { "synth bass", "bass synth" }));
    library.push_back (fixed ("Combined", "Orchestra", "ORC", 0xff8fbf6b,
        { "orchestra", "orch", "strings", "violin", "viola", "cello", "brass", "horn", "trumpet", "trombone",
          "tuba", "woodwinds", "flute", "clarinet", "oboe", "bassoon", "timpani", "harp" }));
    library.push_back (fixed ("Combined", "Brass and Winds", "BRW", 0xffd9b23c,
        { "brass", "horn", "horns", "trumpet", "trombone", "tuba", "flugelhorn", "woodwinds", "flute", "piccolo",
          "clarinet", "oboe", "bassoon", "sax" }));
    library.push_back (fixed ("Combined", "Rhythm Section", "RHY", 0xffd4623f,
        { "drums", "kick", "snare", "hihat", "bass", "bassline", "rhythm", "groove" }));
    library.push_back (fixed ("Specialised", "Lead Vocal", "LVX", 0xffe0607a,
        { "lead vocal", "lead vox", "main vocal", "solo voice", "singer" },
        { "backing", "bvs", "choir" }));
    library.push_back (fixed ("Specialised", "Backing Vocals", "BVX", 0xffd46a9f,
        { "backing vocal", "backing vox", "bvs", "harmonies", "doubles", "adlib", "ad lib" }));
    library.push_back (fixed ("Specialised", "Ambience", "AMB", 0xff6f7f8c,
        { "ambience", "ambient", "atmos", "atmosphere", "room", "air", "bed", "soundscape", "texture" }));
    library.push_back (fixed ("Specialised", "Foley", "FOL", 0xff7fa3b5,
        { "foley", "footsteps", "cloth", "props", "handling", "movement" }));
    library.push_back (fixed ("Specialised", "Risers and Transitions", "TRN", 0xff5fb59a,
        { "riser", "downer", "whoosh", "sweep", "transition", "uplifter", "reverse", "swell" }));
    library.push_back (fixed ("Specialised", "Impacts and Hits", "IMP", 0xffc77b33,
        { "impact", "hit", "boom", "slam", "braam", "stinger", "sub drop" }));
    library.push_back (fixed ("Specialised", "Ethnic and World", "ETH", 0xffa8c64f,
        { "duduk", "oud", "sitar", "shakuhachi", "erhu", "kalimba", "hang", "bouzouki", "ney", "dhol", "tabla", "koto" }));
    library.push_back (fixed ("Specialised", "Solo Instrument", "SOL", 0xff5aa9c7,
        { "solo", "soloist", "feature", "lead instrument" }));
    library.push_back (fixed ("Specialised", "Click and Reference", "REF", 0xff62686d,
        { "click", "metronome", "reference", "guide", "tempo" }));
    // The blank entry has no keywords, so its summary reads "0 keywords" and its instantiated stem
    // has no rules.
    library.push_back (fixed ("Blank", "New stem", "NEW", 0xff8a8f94, {}));

    return library;
}

} // namespace

StemDefinition StemTemplate::instantiate() const
{
    StemDefinition stem;
    stem.id = StemSchema::makeId();
    stem.displayName = displayName;
    // The token is set to the display name explicitly rather than left empty; the index stays at
    // its default until a schema renumbers the stem.
    stem.fileNameToken = displayName;
    stem.shortCode = shortCode;
    stem.colour = colour;
    stem.excludeKeywords = excludeKeywords;

    for (auto& keyword : keywords)
    {
        KeywordRule rule;
        rule.pattern = keyword;
        // A keyword containing a space, such as "frame drum", becomes a phrase rule; a single word
        // such as "perc" becomes a token rule.
        rule.mode = keyword.containsChar (' ') ? MatchMode::phrase : MatchMode::token;
        stem.rules.push_back (rule);
    }

    return stem;
}

juce::String StemTemplate::summary() const
{
    auto text = counted (keywords.size(), "keyword");

    // The exclusion count is added only when there are some, so 3 keywords and no exclusions give
    // just "3 keywords".
    if (! excludeKeywords.isEmpty())
        text << ", " << counted (excludeKeywords.size(), "exclusion");

    return text;
}

const std::vector<StemTemplate>& stemTemplateLibrary()
{
    // A function-local static is built on the first call, with thread-safe initialisation, and
    // lives until the program ends, so the pointers findStemTemplate returns stay valid.
    static const std::vector<StemTemplate> library = buildLibrary();
    return library;
}

juce::StringArray stemTemplateCategories()
{
    juce::StringArray categories;

    for (auto& t : stemTemplateLibrary())
        categories.addIfNotAlreadyThere (t.category);

    return categories;
}

const StemTemplate* findStemTemplate (const juce::String& name)
{
    for (auto& t : stemTemplateLibrary())
        if (t.displayName.equalsIgnoreCase (name))
            return &t;

    return nullptr;
}

} // namespace brenlow
