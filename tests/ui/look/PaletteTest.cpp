/*
 * Tests the palette's text form, its equality, and how applying a palette reaches the running
 * interface. The storage tests write palettes with toStorageString and read them back with
 * fromStorageString: a palette is stored as space-separated key:aarrggbb tokens in role order, and
 * a token that fails to parse leaves its role at the default. The apply tests call applyPalette,
 * then check the colours for each deliverable kind, currentPalette(), detail::activePalette and a
 * window that is already open. ScopedDefaultPalette puts the defaults back afterwards, since the
 * palette is global state.
 */
#include "LookTestSupport.h"

#include "ui/AppTheme.h"
#include "ui/Palette.h"

namespace brenlow::ui
{
namespace
{

// Reduces a colour to its packed ARGB integer so the case table below can compare it with uint32
// literals.
juce::uint32 argb (juce::Colour colour) { return colour.getARGB(); }

TEST (PaletteStorage, DefaultPaletteWritesEveryRoleInOrder)
{
    const auto text = toStorageString (defaultPalette());
    const auto tokens = juce::StringArray::fromTokens (text, " ", {});

    // One token per role; the loop below indexes paletteRoles() up to 20, so a change in the role
    // count fails here first.
    ASSERT_EQ (tokens.size(), 21);
    EXPECT_EQ (tokens[0], "windowBackground:ff141618");
    EXPECT_EQ (tokens[1], "panelBackground:ff232629");
    EXPECT_EQ (tokens[20], "spectrogramPeak:ff5fd0e8");
    // Tokens are joined by exactly one space, with no separator after the last one.
    EXPECT_FALSE (text.endsWith (" "));
    EXPECT_FALSE (text.contains ("  "));

    // Token i must carry the key of role i, which is what "in order" means here.
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE (tokens[i].startsWith (juce::String (paletteRoles()[(size_t) i].key) + ":")) << i;
}

TEST (PaletteStorage, RoundTripKeepsEveryColourAndAlpha)
{
    Palette palette;
    // A fixed seed gives the same colours on every run, so a failure can be reproduced.
    juce::Random random (42);
    for (const auto& role : paletteRoles())
        palette.*role.member = juce::Colour ((juce::uint32) random.nextInt());
    // An alpha byte that begins with a zero checks that the writer pads each value to eight
    // digits.
    palette.accent = juce::Colour (0x0a7fb2d9); // nearly transparent, leading zero digit

    const auto text = toStorageString (palette);
    EXPECT_TRUE (text.contains ("accent:0a7fb2d9"));
    // Equality compares every role, so this shows that each colour, alpha included, survives the
    // round trip.
    EXPECT_EQ (fromStorageString (text), palette);
}

TEST (PaletteStorage, ParserRules)
{
    // Each case pairs an input text with the accent it must produce; a rejected token leaves the
    // accent at its default.
    struct Case { const char* text; juce::uint32 accent; };
    const juce::uint32 defaultAccent = 0xff7fb2d9;
    // A value needs exactly eight hex digits in either case after the colon, the key is
    // case-sensitive, and only a space separates tokens. A later token for the same key wins, so
    // "accent:ff7bbf7b accent:ffd9b25f" gives 0xffd9b25f. An unknown key is skipped without
    // disturbing the other tokens, and a value whose digits are all zero still counts.
    const Case cases[] = {
        { "", defaultAccent },
        { "accent:FF8A8F94", 0xff8a8f94 },
        { "accent:ff8a8f94", 0xff8a8f94 },
        { "accent:8a8f94", defaultAccent },          // six digits
        { "accent:ff8a8f9g", defaultAccent },        // not a hexadecimal digit
        { "Accent:ff8a8f94", defaultAccent },        // key in the wrong case
        { ":ff8a8f94", defaultAccent },              // no key
        { "accent", defaultAccent },                 // no colon
        { "accent:ff8a8f94 ", 0xff8a8f94 },
        { "accent:0x8a8f94", defaultAccent },
        { "accent: ff8a8f94", defaultAccent },       // the blank ends the token
        { "accent:ff7bbf7b accent:ffd9b25f", 0xffd9b25f },
        { "   accent:ff8a8f94    good:ff000000  ", 0xff8a8f94 },
        { "accent:ff8a8f94\tgood:ff000000", defaultAccent }, // a tab does not separate tokens
        { "accent:ff8a8f94:00", defaultAccent },
        { "nonsense:ff8a8f94 accent:00000000", 0x00000000 },
    };

    // The input is printed between quotes so that the blanks which distinguish some cases stay
    // visible.
    for (const auto& c : cases)
        EXPECT_EQ (argb (fromStorageString (c.text).accent), c.accent) << "'" << c.text << "'";
}

TEST (PaletteStorage, MalformedTokensLeaveOtherRolesAtTheirDefaults)
{
    // "good:xyz" fails the hex check, and the newline does not split
    // "bad:ff010203\ngood:ff000000", which leaves one over-long token; only the accent changes.
    const auto palette = fromStorageString ("accent:FF8A8F94 good:xyz bad:ff010203\ngood:ff000000");
    auto expected = defaultPalette();
    expected.accent = juce::Colour (0xff8a8f94);
    EXPECT_EQ (palette, expected); // "bad:ff010203\ngood:ff000000" is one token, too long
    // The upper-case input is written back in lower case.
    EXPECT_TRUE (toStorageString (palette).contains ("accent:ff8a8f94"));
}

TEST (PaletteStorage, EqualityLooksAtEveryRole)
{
    for (const auto& role : paletteRoles())
    {
        auto changed = defaultPalette();
        // Only the alpha of a single role changes to 0xfe, so operator== must look at every field
        // and at alpha.
        changed.*role.member = (changed.*role.member).withAlpha ((juce::uint8) 0xfe);
        EXPECT_NE (changed, defaultPalette()) << role.key;
    }
    // A default-constructed Palette already holds the default colours.
    EXPECT_EQ (defaultPalette(), Palette {});
}

TEST (PaletteApply, SetsTheDeliverableColoursOfEachKind)
{
    test::ScopedDefaultPalette restore;
    auto palette = defaultPalette();
    palette.stem = juce::Colour (0xff336699);
    // A half-transparent colour checks that alpha reaches the base colour unchanged.
    palette.fullMix = juce::Colour (0x80ff8000);
    palette.alternativeMix = juce::Colour (0xff00ff00);
    applyPalette (palette);

    const std::pair<DeliverableKind, juce::Colour> kinds[] = {
        { DeliverableKind::stem, palette.stem },
        { DeliverableKind::fullMix, palette.fullMix },
        { DeliverableKind::alternativeMix, palette.alternativeMix },
    };
    // For each kind, base is the role's colour, dark is darker(0.55) and light is brighter(0.85),
    // all compared as ARGB integers.
    for (const auto& [kind, colour] : kinds)
    {
        const auto colours = coloursFor (kind);
        EXPECT_EQ (colours.base, colour.getARGB());
        EXPECT_EQ (colours.dark, colour.darker (0.55f).getARGB());
        EXPECT_EQ (colours.light, colour.brighter (0.85f).getARGB());
    }
    EXPECT_EQ (currentPalette(), palette);
    // Paint code reads the global detail::activePalette directly, so applyPalette must update it
    // as well as currentPalette().
    EXPECT_EQ (detail::activePalette, palette);
}

// Paints itself in the palette's accent and remembers what it painted.
struct AccentSwatch : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        // The global is read at paint time, so the swatch shows a new accent only after it
        // repaints.
        painted = detail::activePalette.accent;
        ++paints;
        g.fillAll (painted);
    }
    juce::Colour painted;
    // Counts paints so the test can wait for the first one.
    int paints = 0;
};

TEST (PaletteApply, RecoloursWindowsThatAreAlreadyOpen)
{
    test::ScopedDefaultPalette restore;

    juce::Component window;
    AccentSwatch swatch;
    juce::Label toned, plain;
    juce::TextEditor editor;
    window.addAndMakeVisible (swatch);
    window.addAndMakeVisible (toned);
    window.addAndMakeVisible (plain);
    window.addAndMakeVisible (editor);
    swatch.setBounds (0, 0, 50, 50);
    toned.setBounds (0, 60, 100, 20);
    editor.setBounds (0, 90, 100, 24);

    setLabelTone (toned, LabelTone::secondary);
    setPlaceholder (editor, "Search");
    // An explicit colour on a label that was never toned must survive the recolouring.
    plain.setColour (juce::Label::textColourId, juce::Colours::red);

    test::ScopedWindow shown (window, { 100, 100, 200, 140 });
    // A window shows asynchronously, so the test waits for a real paint before comparing.
    ASSERT_TRUE (test::pumpUntil ([&swatch] { return swatch.paints > 0; })) << "the window never painted";
    EXPECT_EQ (swatch.painted, defaultPalette().accent);

    auto palette = defaultPalette();
    palette.accent = juce::Colour (0xffff00ff);
    palette.textSecondary = juce::Colour (0xff112233);
    palette.textDisabled = juce::Colour (0xff808080);
    applyPalette (palette);

    // The open window repaints with the new colours.
    EXPECT_TRUE (test::pumpUntil ([&] { return swatch.painted == palette.accent; }));
    EXPECT_EQ (toned.findColour (juce::Label::textColourId), palette.textSecondary);
    EXPECT_EQ (plain.findColour (juce::Label::textColourId), juce::Colours::red); // never toned, left alone
    EXPECT_EQ (editor.getTextToShowWhenEmpty(), "Search");

    // What the window shows is the new accent.
    const auto pixel = test::snapshot (window).getPixelAt (25, 25);
    // (25, 25) is the centre of the 50 by 50 swatch placed at the window's origin.
    EXPECT_TRUE (test::coloursNear (pixel, palette.accent));
}

} // namespace
} // namespace brenlow::ui
