#include "ImportPageTestSupport.h"

#include <cmath>

namespace brenlow::ui::test
{
namespace
{

using ImportPageScreenshot = ImportPageFixture;

// A drum track: a decaying thump every half second.
ImportSignal drumSignal (double rate, double hz, float level)
{
    return [=] (int, juce::int64 frame)
    {
        const auto t = std::fmod ((double) frame / rate, 0.5);
        return level * (float) (std::exp (-t * 14.0) * std::sin (2.0 * juce::MathConstants<double>::pi * hz * t));
    };
}

// A track of a cue: a few harmonics of a note that swells and fades, with a
// gliding overtone so the spectrogram has something to show.
ImportSignal musicalSignal (double rate, double hz, float level, double silentSeconds, double seconds)
{
    return [=] (int channel, juce::int64 frame)
    {
        const auto t = (double) frame / rate;
        if (t < silentSeconds)
            return 0.0f;

        const auto u = t - silentSeconds;
        const auto envelope = std::sin (juce::MathConstants<double>::pi * juce::jlimit (0.0, 1.0, u / (seconds - silentSeconds)));
        const auto twoPi = 2.0 * juce::MathConstants<double>::pi;
        auto x = std::sin (twoPi * hz * u) + 0.5 * std::sin (twoPi * 2.0 * hz * u) + 0.25 * std::sin (twoPi * 3.0 * hz * u)
                 + 0.2 * std::sin (twoPi * (hz * 4.0 + 600.0 * u) * u);
        x *= envelope * (channel == 0 ? 1.0 : 0.9);
        return level * (float) x / 1.95f;
    };
}

// Forty tracks of two cues, one of them selected with its waveform and
// spectrogram, at the window's size: written for a person to look at.
TEST_F (ImportPageScreenshot, FortyTracksOfTwoCuesWithOneSelected)
{
    // The default schema of sixteen stems, as a composer would start.
    auto preset = Preset::makeBuiltInDefault();
    preset.schema = makeDefaultStemSchema();
    state->session.setPreset (preset);
    openPage (1360, 860);

    const char* names[] = { "Kick",       "Snare",     "Hi Hat",       "Toms",        "Violin I",
                            "Violin II",  "Viola",     "Cello",        "Double Bass", "Bass Synth",
                            "Piano",      "Piano Room", "Celesta",     "Harp",        "Horns",
                            "Trumpets",   "Choir",     "Pad",          "Riser FX",    "Mystery Layer" };

    const auto root = homeFile ("Music/Trailer");
    for (int cue = 0; cue < 2; ++cue)
    {
        const auto folder = root.getChildFile (cue == 0 ? "1M01 Opening" : "1M02 Chase");
        for (int i = 0; i < 20; ++i)
        {
            const double seconds = 6.0 + (double) ((i * 7 + cue * 3) % 5);
            const auto hz = 55.0 * std::pow (2.0, (double) ((i * 5) % 24) / 12.0);
            const auto level = (i == 9 && cue == 1) ? 1.4f : 0.3f + 0.03f * (float) (i % 7);
            writeAudio (folder.getChildFile (juce::String (names[i]) + (cue == 0 ? "" : " Alt") + ".wav"), seconds,
                        i < 4 ? drumSignal (44100.0, 60.0 + 90.0 * i, level * 2.0f)
                              : musicalSignal (44100.0, hz, level, 0.4 * (i % 4), seconds),
                        44100.0, 2, 16);
        }
    }

    dropAndWait ({ root.getFullPathName() });
    ASSERT_EQ (state->session.getTracks().size(), 40u);
    ASSERT_TRUE (pumpUntil ([this] { return everyEnvelopeCached(); }, 30000));

    selectAndWaitForPreview ("Cello.wav");
    pump (300);

    juce::File written;
    juce::String error;
    ASSERT_TRUE (writeScreenshot (snapshot (*page), "import-page-40-tracks.png", written, error)) << error;
}

} // namespace
} // namespace brenlow::ui::test
