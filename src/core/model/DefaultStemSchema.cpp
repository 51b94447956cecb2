/*
 * Builds the sixteen-stem layout: each stem gets an id from StemSchema::makeId, its display name
 * doubling as file-name token, a short code, a colour, a stem priority, keyword rules and
 * exclusion words. Rules are written through a small helper that chooses phrase or single-token
 * matching by whether the pattern holds a space, so the lists read as plain words. Plural matching
 * is switched on for the whole schema, and the full mix is kept out of the list.
 */
#include "core/model/StemSchema.h"

#include <initializer_list>

namespace brenlow
{
namespace
{

// A rule of the default layout: a pattern holding a space is a phrase.
KeywordRule kw (const juce::String& pattern, int priority = 0, const juce::String& note = {})
{
    KeywordRule rule;
    rule.pattern = pattern;
    // kw ("bass drum") becomes a phrase rule and kw ("kick") a token rule; the rule priority
    // defaults to 0 and the note to empty.
    rule.mode = pattern.containsChar (' ') ? MatchMode::phrase : MatchMode::token;
    rule.priority = priority;
    rule.note = note;
    return rule;
}

StemDefinition makeStem (const juce::String& displayName, const juce::String& shortCode,
                         juce::uint32 colour, int priority,
                         std::initializer_list<KeywordRule> rules,
                         std::initializer_list<const char*> excludeKeywords = {})
{
    StemDefinition stem;
    // The id comes from StemSchema::makeId each time a stem is built, not from a fixed string.
    stem.id = StemSchema::makeId();
    stem.displayName = displayName;
    stem.shortCode = shortCode;
    // The token is a copy taken now, so "Percussion High" is both names until one of them is
    // changed.
    stem.fileNameToken = displayName;
    stem.colour = colour;
    stem.priority = priority;
    // Rules keep the order they are written in.
    stem.rules.assign (rules.begin(), rules.end());

    // Each C string becomes one entry, in order; an empty list adds none.
    for (auto* word : excludeKeywords)
        stem.excludeKeywords.add (word);

    return stem;
}

} // namespace

StemSchema makeDefaultStemSchema()
{
    StemSchema schema;
    // Plural matching is on even though many stems also list plural forms outright, such as
    // "bongo" and "bongos".
    schema.matchPlurals = true;
    schema.publisher = "Corvane";
    schema.name = juce::String ("Corvane") + " Default (16 stems)";
    schema.description = "General purpose orchestral / hybrid stem layout. The full mix is produced separately "
                         "by summing every stem, so it is deliberately not part of this list.";

    // Stem priority is 10 for most stems; Bass has 20, Choir and Vocals 15.
    schema.add (makeStem ("Percussion High", "PRCH", 0xffe0a24a, 10,
        { kw ("perc high"), kw ("high perc"), kw ("perchi"), kw ("hi perc"), kw ("shaker"), kw ("tambourine"),
          kw ("tamb"), kw ("triangle"), kw ("woodblock"), kw ("claves"), kw ("cabasa"), kw ("guiro"),
          kw ("castanets"), kw ("bongo"), kw ("bongos"), kw ("conga"), kw ("congas"), kw ("djembe"),
          kw ("tabla"), kw ("bells"), kw ("bell tree"), kw ("sleigh bells") }));

    // "bass drum" is the only rule here with a raised rule priority (5) and a note; the same
    // phrase is an exclusion word of Drums and of Bass.
    schema.add (makeStem ("Percussion Low", "PRCL", 0xffc77b33, 10,
        { kw ("perc low"), kw ("low perc"), kw ("perclow"), kw ("taiko"), kw ("taikos"), kw ("timpani"),
          kw ("timp"), kw ("surdo"), kw ("gran cassa"), kw ("frame drum"), kw ("dhol"),
          kw ("bass drum", 5, "Concert bass drum, not the kick of a drum kit") }));

    // Excludes "bass drum", which is a rule of Percussion Low.
    schema.add (makeStem ("Drums", "DRM", 0xffd4623f, 10,
        { kw ("drums"), kw ("drum"), kw ("drumkit"), kw ("kit"), kw ("kick"), kw ("snare"), kw ("hihat"),
          kw ("hat"), kw ("hats"), kw ("hi hat"), kw ("tom"), kw ("toms"), kw ("ride"), kw ("crash"),
          kw ("cymbal"), kw ("cymbals"), kw ("overhead"), kw ("overheads"), kw ("clap"), kw ("claps"),
          kw ("rimshot"), kw ("beat") },
        { "bass drum" }));

    // Excludes "english horn" and "cor anglais", both rules of Woodwinds, although "horn" is one
    // of its own token rules.
    schema.add (makeStem ("Brass", "BRS", 0xffd9b23c, 10,
        { kw ("brass"), kw ("horn"), kw ("horns"), kw ("french horn"), kw ("trumpet"), kw ("trumpets"),
          kw ("tpt"), kw ("trombone"), kw ("trombones"), kw ("tbn"), kw ("tuba"), kw ("cimbasso"),
          kw ("flugelhorn"), kw ("euphonium"), kw ("cornet"), kw ("low brass"), kw ("high brass") },
        { "english horn", "cor anglais" }));

    // "basses" and "double bass" are rules here, and Bass lists "double bass" among its exclusion
    // words.
    schema.add (makeStem ("Strings", "STR", 0xff8fbf6b, 10,
        { kw ("strings"), kw ("string"), kw ("violin"), kw ("violins"), kw ("vln"), kw ("viola"),
          kw ("violas"), kw ("vla"), kw ("cello"), kw ("celli"), kw ("cellos"), kw ("contrabass"),
          kw ("double bass"), kw ("basses"), kw ("spiccato"), kw ("spicc"), kw ("pizzicato"), kw ("pizz"),
          kw ("arco"), kw ("tremolo"), kw ("legato strings"),
          kw ("harp", 0, "Some publishers want harp in its own stem") }));

    schema.add (makeStem ("Woodwinds", "WWD", 0xff5fb59a, 10,
        { kw ("woodwinds"), kw ("woodwind"), kw ("ww"), kw ("flute"), kw ("flutes"), kw ("piccolo"),
          kw ("alto flute"), kw ("bass flute"), kw ("clarinet"), kw ("clarinets"), kw ("bass clarinet"),
          kw ("oboe"), kw ("oboes"), kw ("english horn"), kw ("cor anglais"), kw ("bassoon"),
          kw ("bassoons"), kw ("contrabassoon"), kw ("sax"), kw ("saxophone"), kw ("recorder"),
          kw ("whistle"), kw ("ocarina"), kw ("duduk"), kw ("shakuhachi"), kw ("pan flute") }));

    schema.add (makeStem ("Piano", "PNO", 0xff5aa9c7, 10,
        { kw ("piano"), kw ("pno"), kw ("grand piano"), kw ("upright piano"), kw ("felt piano"),
          kw ("prepared piano"), kw ("epiano"), kw ("e piano"), kw ("rhodes"), kw ("wurlitzer"),
          kw ("wurli"), kw ("celesta"), kw ("harpsichord"), kw ("clavinet"), kw ("keys"), kw ("keyboard") }));

    // Excludes "bass guitar" and "bass gtr", which Bass lists as rules with rule priority 10.
    schema.add (makeStem ("Guitars", "GTR", 0xff6e8fd1, 10,
        { kw ("guitar"), kw ("guitars"), kw ("gtr"), kw ("acoustic guitar"), kw ("electric guitar"),
          kw ("nylon"), kw ("steel string"), kw ("banjo"), kw ("mandolin"), kw ("ukulele"), kw ("uke"),
          kw ("dobro"), kw ("lap steel"), kw ("bouzouki"), kw ("oud"), kw ("sitar") },
        { "bass guitar", "bass gtr" }));

    // Excludes "bass synth" and "synth bass", which Bass lists as rules with rule priority 10.
    schema.add (makeStem ("Synthesizers", "SYN", 0xff8e7dd6, 10,
        { kw ("synth"), kw ("synths"), kw ("synthesizer"), kw ("synthesiser"), kw ("saw"),
          kw ("square wave"), kw ("lead"), kw ("poly"), kw ("moog"), kw ("prophet"), kw ("juno"),
          kw ("wavetable"), kw ("analog"), kw ("analogue"), kw ("fm") },
        { "bass synth", "synth bass" }));

    // Carries the highest stem priority in the list, 20, and excludes phrases that are rules of
    // other stems: "bass drum" of Percussion Low, "double bass" of Strings, "bass flute" and "bass
    // clarinet" of Woodwinds, and "brass" of Brass.
    schema.add (makeStem ("Bass", "BAS", 0xffb56acb, 20,
        { kw ("bass"), kw ("bassline"), kw ("sub"), kw ("sub bass"), kw ("808"), kw ("bass guitar", 10),
          kw ("bass gtr", 10), kw ("electric bass", 10), kw ("upright bass", 10), kw ("synth bass", 10),
          kw ("bass synth", 10), kw ("low end") },
        { "bass drum", "double bass", "bass flute", "bass clarinet", "bass trombone", "brass" }));

    schema.add (makeStem ("Choir", "CHR", 0xffd46a9f, 15,
        { kw ("choir"), kw ("choral"), kw ("satb"), kw ("epic choir"), kw ("boys choir"), kw ("kids choir"),
          kw ("sopranos"), kw ("altos"), kw ("tenors"), kw ("aahs"), kw ("oohs"), kw ("latin choir") }));

    // Excludes "choir" and "choral", both rules of Choir, which has the same stem priority of 15.
    schema.add (makeStem ("Vocals", "VOX", 0xffe0607a, 15,
        { kw ("vocal"), kw ("vocals"), kw ("vox"), kw ("voice"), kw ("lead vocal", 10),
          kw ("backing vocal", 10), kw ("bvs"), kw ("adlib"), kw ("ad lib"), kw ("singer"),
          kw ("solo voice"), kw ("whisper"), kw ("spoken"), kw ("narration") },
        { "choir", "choral" }));

    // "waterphone" also appears in Signature, with the same rule priority 0, so one word matches
    // two stems on purpose, as both notes say.
    schema.add (makeStem ("Sound Design", "SFX", 0xff7fa3b5, 10,
        { kw ("sound design"), kw ("sounddesign"), kw ("sfx"), kw ("fx"), kw ("design"), kw ("boom"),
          kw ("hit"), kw ("impact"), kw ("riser"), kw ("whoosh"), kw ("downer"), kw ("sweep"), kw ("braam"),
          kw ("stinger"), kw ("transition"), kw ("reverse"), kw ("slam"), kw ("sub drop"), kw ("doppler"),
          kw ("foley"),
          kw ("waterphone", 0, "Deliberately shared with Signature to demonstrate ambiguity reporting") }));

    schema.add (makeStem ("Signature", "SIG", 0xffa8c64f, 10,
        { kw ("signature"), kw ("sig"), kw ("motif"), kw ("theme"), kw ("main theme"), kw ("hook"),
          kw ("logo"), kw ("ident"),
          kw ("waterphone", 0, "Deliberately shared with Sound Design to demonstrate ambiguity reporting") }));

    schema.add (makeStem ("Drones", "DRN", 0xff6f7f8c, 10,
        { kw ("drone"), kw ("drones"), kw ("pad"), kw ("pads"), kw ("texture"), kw ("textures"), kw ("bed"),
          kw ("soundbed"), kw ("atmos"), kw ("atmosphere"), kw ("ambient"), kw ("ambience"),
          kw ("sustain"), kw ("tonal bed") }));

    schema.add (makeStem ("Pulses", "PLS", 0xff4fbfa8, 10,
        { kw ("pulse"), kw ("pulses"), kw ("pulsing"), kw ("ostinato"), kw ("arp"), kw ("arpeggio"),
          kw ("arps"), kw ("seq"), kw ("sequence"), kw ("rhythmic"), kw ("gated"), kw ("stutter"),
          kw ("throb") }));

    // The schema is returned by value; every call builds a new one.
    return schema;
}

} // namespace brenlow
