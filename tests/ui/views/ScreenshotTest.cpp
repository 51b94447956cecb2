/*
 * Renders both views in their main states from a generated stereo signal, then snapshots them
 * under the default palette and under a custom palette applied while the window is open. Each
 * snapshot is written to a PNG file and read back. The checks look at the playhead colour, the
 * window background and whether the spectrogram took the new colours. The preview component places
 * five waveforms, three spectrograms and four small list-cell waveforms in one 1240 × 780 window,
 * laid out by resized, with the cells drawn directly in paint.
 */
#include "ViewsTestSupport.h"

#include "ui/AppTheme.h"
#include "ui/Palette.h"
#include "ui/ThemeSettings.h"
#include "ui/widgets/SpectrogramView.h"
#include "ui/widgets/WaveformView.h"

#include <cmath>

namespace brenlow::ui
{
namespace
{
constexpr double rate = 48000.0;
// 24 s at 48 kHz is 1,152,000 frames per channel.
constexpr double seconds = 24.0;

// Half a minute of something like music: a bass line on the beat, a chord
// that swells, hi-hats of noise, a rising sweep in the second half and a
// quiet break.
juce::AudioBuffer<double> musicLikeSignal()
{
    const auto frames = (int) (rate * seconds);
    juce::AudioBuffer<double> buffer (2, frames);
    // A fixed seed makes the hi-hat noise, and with it the pictures, the same on every run.
    juce::Random noise (99);
    const double twoPi = juce::MathConstants<double>::twoPi;
    double sweepPhase = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const auto t = i / rate;
        // The time since the last half-second beat: the bass falls off as exp(-6 beat), to about
        // 5% of its start just before the next beat, and its pitch switches between 55 and 82.4 Hz
        // every 2 s.
        const auto beat = std::fmod (t, 0.5);
        const auto bassHz = std::fmod (t, 4.0) < 2.0 ? 55.0 : 82.4;
        const auto bass = 0.45 * std::exp (-6.0 * beat) * std::sin (twoPi * bassHz * t);
        // A raised cosine with an 8 s period: 0 at t = 0, full at t = 4 s, 0 again at t = 8 s.
        const auto swell = 0.5 - 0.5 * std::cos (twoPi * t / 8.0);
        double chord = 0.0;
        for (const auto hz : { 220.0, 277.2, 329.6, 440.0, 659.3 })
            chord += 0.05 * swell * std::sin (twoPi * hz * t);
        // Noise of up to ±0.12 for the first 40 ms after each off-beat (t = 0.25, 0.75, ...), and
        // silence otherwise.
        const auto hat = std::fmod (t + 0.25, 0.5) < 0.04 ? 0.12 * (noise.nextDouble() * 2.0 - 1.0) : 0.0;
        double sweep = 0.0;
        if (t > 12.0)
        {
            // Exponential from 200 Hz at 12 s to 200 × 40 = 8 kHz at 24 s; the phase is
            // accumulated sample by sample, so each sample moves at the current frequency.
            const auto hz = 200.0 * std::pow (40.0, (t - 12.0) / (seconds - 12.0));
            sweepPhase += twoPi * hz / rate;
            sweep = 0.2 * std::sin (sweepPhase);
        }
        // Between 9 and 10.5 s everything plays at 4% of its level.
        const auto breakGain = (t > 9.0 && t < 10.5) ? 0.04 : 1.0;
        const auto mix = breakGain * (bass + chord + hat + sweep);
        buffer.setSample (0, i, mix);
        // The right channel is 0.9 of the mix plus a steady 1 kHz tone at 0.03, so the two
        // channels are not identical.
        buffer.setSample (1, i, 0.9 * mix + 0.03 * std::sin (twoPi * 1000.0 * t));
    }
    return buffer;
}

// The two views as the pages show them, with their states beside them.
class ViewsPreview : public juce::Component
{
public:
    ViewsPreview (const WaveformEnvelope& envelope, const SpectrogramData& data)
    {
        for (auto* view : { &waveform, &zoomedWaveform, &loading, &loadingWithProgress, &empty })
            addAndMakeVisible (view);
        for (auto* view : { &spectrogram, &zoomedSpectrogram, &analysing })
            addAndMakeVisible (view);

        // Only these two waveforms and the two spectrograms below get data; the others show the
        // loading, progress, placeholder and analysing states.
        for (auto* view : { &waveform, &zoomedWaveform })
        {
            view->setEnvelope (envelope);
            view->setSourceLengthSeconds (seconds);
        }
        for (auto* view : { &spectrogram, &zoomedSpectrogram })
        {
            view->setData (data);
            view->setSourceLengthSeconds (seconds);
        }
        waveform.setPlayheadProportion (0.42);
        waveform.setSplitMarker (0.7);
        spectrogram.setPlayheadProportion (0.42);
        spectrogram.setSplitMarker (0.7);

        zoomedWaveform.setVisibleRange (0.25, 0.5);
        zoomedSpectrogram.setVisibleRange (0.25, 0.5);
        zoomedWaveform.setBaseColour (defaultPalette().stem);
        zoomedWaveform.setPlayheadProportion (0.6);

        loading.setLoading (true);
        loadingWithProgress.setLoading (true);
        loadingWithProgress.setLoadingProgress (0.424);
        empty.setPlaceholderText ("No file selected");
        analysing.setLoading (true);

        // noBuckets is left default-constructed and silence holds 100 zero levels, for the file
        // without audio and the silent cell.
        cellEnvelope = envelope;
        silence = test::symmetricEnvelope (std::vector<float> (100, 0.0f));
        setSize (1240, 780);
    }

    void resized() override
    {
        // Within the 20-pixel margin the area is 1200 × 720 at (20, 20): the waveform takes y 20
        // to 170 and the spectrogram 180 to 420, followed by two 590-wide zoomed views and four
        // 285-wide state views.
        auto area = getLocalBounds().reduced (20);
        waveform.setBounds (area.removeFromTop (150));
        area.removeFromTop (10);
        spectrogram.setBounds (area.removeFromTop (240));
        area.removeFromTop (20);
        auto zoomRow = area.removeFromTop (140);
        zoomedWaveform.setBounds (zoomRow.removeFromLeft (590));
        zoomRow.removeFromLeft (20);
        zoomedSpectrogram.setBounds (zoomRow);
        area.removeFromTop (20);
        auto stateRow = area.removeFromTop (90);
        for (auto* view : std::initializer_list<juce::Component*> { &loading, &loadingWithProgress, &empty, &analysing })
        {
            view->setBounds (stateRow.removeFromLeft (285));
            stateRow.removeFromLeft (15);
        }
        // The list cells get the 20 pixels left below the state row (y 710 to 730) and are drawn
        // in paint rather than as child components.
        cells = area.withTrimmedTop (20);
    }

    void paint (juce::Graphics& g) override
    {
        // The palette is read on every paint, so the cells are drawn with whatever
        // detail::activePalette holds at the time.
        const auto& palette = detail::activePalette;
        g.fillAll (palette.windowBackground);

        // Small waveforms in list cells: a stem, a mix, a file without audio and a silent one.
        auto row = cells;
        const juce::Colour colours[] = { palette.stem, palette.fullMix, palette.unassigned, palette.alternativeMix };
        const WaveformEnvelope* envelopes[] = { &cellEnvelope, &cellEnvelope, &noBuckets, &silence };
        for (int i = 0; i < 4; ++i)
        {
            // Four cells 285 wide with 15-pixel gaps, matching the state row above; each envelope
            // is drawn 8 pixels in from the sides and 4 from the top and bottom.
            auto cell = row.removeFromLeft (285).toFloat();
            row.removeFromLeft (15);
            g.setColour (palette.panelBackground);
            g.fillRect (cell);
            WaveformView::drawEnvelope (g, cell.reduced (8.0f, 4.0f), *envelopes[i], colours[i], true, 0.0, 1.0,
                                        0.0, 1.0);
        }
    }

    WaveformView waveform, zoomedWaveform, loading, loadingWithProgress, empty;
    SpectrogramView spectrogram, zoomedSpectrogram, analysing;
    WaveformEnvelope cellEnvelope, noBuckets, silence;
    juce::Rectangle<int> cells;
};

TEST (Screenshot, WaveformAndSpectrogramViewsInBothPalettes)
{
    test::ScopedDefaultPalette restore;
    const auto signal = musicLikeSignal();
    const auto envelope = computeEnvelope (signal, rate, 2000);
    const auto data = computeSpectrogram (signal, rate, 12, 1200);
    // Both are ASSERTs, so the test stops early if either result comes back with a size other than
    // these.
    ASSERT_EQ (envelope.mins.size(), 2000u);
    ASSERT_EQ (data.fftSize, 4096);

    // A palette a user might choose, applied while the window is open.
    auto custom = brighterPalette();
    custom.spectrogram = juce::Colour (0xff5a2f8f);
    custom.spectrogramPeak = juce::Colour (0xffe85f9a);
    custom.playhead = juce::Colour (0xffe0c040);
    custom.warning = juce::Colour (0xffe06a4f);

    // The pointer leaves before the window opens, so neither picture starts with a hover.
    test::movePointerAway();
    ViewsPreview preview (envelope, data);
    test::ScopedWindow shown (preview, { 20, 20, 1240, 780 });

    std::vector<juce::Image> pictures;
    for (const auto& [name, palette] : { std::make_pair ("views-default.png", defaultPalette()),
                                         std::make_pair ("views-custom.png", custom) })
    {
        applyPalette (palette);
        // The loop runs after each applyPalette so the open views repaint in the new colours
        // before the snapshot.
        test::pump();

        // The pointer over the waveform a third of the way in: hover line and time.
        test::placeRealPointer (preview.waveform, { 3 + (int) (0.3 * (1200 - 6)), 60 });
        EXPECT_NEAR (preview.waveform.getHoverProportion(), 0.3, 0.001);
        const auto image = test::snapshot (preview);
        // Moved away right after the snapshot, so the next palette's round starts with no hover
        // line.
        test::movePointerAway();

        juce::File file;
        juce::String error;
        ASSERT_TRUE (test::writeScreenshot (image, name, file, error)) << error;
        const auto reread = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (reread.isValid());
        EXPECT_EQ (reread.getBounds(), juce::Rectangle<int> (1240, 780));

        // The playhead bar of the large waveform, in the palette's colour.
        const auto playheadX = 20 + 3 + (int) std::lround (0.42 * (1200 - 6));
        EXPECT_TRUE (test::coloursNear (reread.getPixelAt (playheadX, 20 + 120), palette.playhead, 2));
        // (5, 5) lies in the outer margin, where only the background is drawn, so no tolerance is
        // allowed.
        EXPECT_TRUE (test::coloursNear (reread.getPixelAt (5, 5), palette.windowBackground, 0));
        pictures.push_back (reread);
    }
    // The open spectrogram took the new colours at once.
    const juce::Point<int> bass (20 + 300, 180 + 225);
    EXPECT_FALSE (test::coloursNear (pictures[0].getPixelAt (bass.x, bass.y), pictures[1].getPixelAt (bass.x, bass.y), 20));
    // The custom picture must differ there by more than 20 and be redder than the default one.
    EXPECT_GT (pictures[1].getPixelAt (bass.x, bass.y).getRed(), pictures[0].getPixelAt (bass.x, bass.y).getRed());
}

} // namespace
} // namespace brenlow::ui
