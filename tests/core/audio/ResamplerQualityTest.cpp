// Measures the converter's frequency response between the two common rates:
// the gain of sines across the pass band, and what a full-scale sine leaves
// behind besides itself (aliases when going down, images when going up).
// The measured figures are printed; the limits catch a broken kernel.

#include "core/audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace brenlow;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

struct ToneFit
{
    double amplitude = 0.0;   // of the fitted sine at the expected frequency
    double residualRms = 0.0; // of everything else
};

// Least-squares fit of a sine and cosine at a known frequency.
ToneFit fitTone (const double* x, int count, double frequency, double rate)
{
    double ss = 0.0, cc = 0.0, sc = 0.0, xs = 0.0, xc = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double phase = 2.0 * pi * frequency * (double) i / rate;
        const double s = std::sin (phase), c = std::cos (phase);
        ss += s * s; cc += c * c; sc += s * c; xs += x[i] * s; xc += x[i] * c;
    }

    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det;
    const double b = (xc * ss - xs * sc) / det;

    double residual = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double phase = 2.0 * pi * frequency * (double) i / rate;
        const double e = x[i] - (a * std::sin (phase) + b * std::cos (phase));
        residual += e * e;
    }

    return { std::sqrt (a * a + b * b), std::sqrt (residual / count) };
}

juce::AudioBuffer<double> sine (double frequency, double rate, int frames)
{
    juce::AudioBuffer<double> buffer (1, frames);
    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, std::sin (2.0 * pi * frequency * (double) i / rate));
    return buffer;
}

// Converts a full-scale sine and fits the middle of the result, away from the
// ends that the zero padding shapes.
ToneFit convertAndFit (double frequency, double sourceRate, double targetRate, double expectedFrequency)
{
    const auto input = sine (frequency, sourceRate, (int) (sourceRate / 4));
    const auto output = SincResampler::resample (input, sourceRate, targetRate);
    const int margin = 256;
    return fitTone (output.getReadPointer (0) + margin, output.getNumSamples() - 2 * margin,
                    expectedFrequency, targetRate);
}

double toDb (double linear) { return 20.0 * std::log10 (std::max (linear, 1.0e-20)); }

struct Direction { double source, target; };

// Largest deviation from unity gain, in dB, from 20 Hz up to `fraction` of
// the lower Nyquist frequency.
double passBandDeviationDb (const Direction& d, double fraction)
{
    const double top = fraction * 0.5 * std::min (d.source, d.target);
    double worst = 0.0;
    for (double f = 20.0; f < top; f += 97.0)
        worst = std::max (worst, std::abs (toDb (convertAndFit (f, d.source, d.target, f).amplitude)));
    return std::max (worst, std::abs (toDb (convertAndFit (top, d.source, d.target, top).amplitude)));
}
} // namespace

TEST (SincResamplerQuality, PassBandIsFlatAndRollsOffOnlyNearTheLowerNyquist)
{
    // The kernel's cut-off lies at 95 % of the lower Nyquist frequency with a
    // transition band around it, so the response is flat to well past 80 %
    // and has begun to fall by 90 %.
    for (const Direction d : { Direction { 44100.0, 48000.0 }, Direction { 48000.0, 44100.0 } })
    {
        const double flat = passBandDeviationDb (d, 0.8);
        const double upTo90 = passBandDeviationDb (d, 0.9);
        std::cout << "[ figure ] " << d.source << " -> " << d.target << " Hz: pass-band ripple to 0.8 x lower Nyquist +/-"
                  << flat << " dB, to 0.9 x lower Nyquist +/-" << upTo90 << " dB\n";
        for (const double fraction : { 0.85, 0.9, 0.95 })
        {
            const double f = fraction * 0.5 * std::min (d.source, d.target);
            std::cout << "[ figure ]   gain at " << f << " Hz: " << toDb (convertAndFit (f, d.source, d.target, f).amplitude) << " dB\n";
        }

        EXPECT_LT (flat, 0.001);
        EXPECT_LT (upTo90, 1.0);
    }
}

TEST (SincResamplerQuality, FullScaleSineAboveTheNewNyquistIsSuppressedWhenGoingDown)
{
    // 48 -> 44.1 kHz: a sine between 22.05 and 24 kHz cannot be represented;
    // whatever comes out folds back below 22.05 kHz and is an alias.
    double worstAlias = -400.0;
    for (double f = 22100.0; f < 24000.0; f += 100.0)
    {
        const auto input = sine (f, 48000.0, 12000);
        const auto output = SincResampler::resample (input, 48000.0, 44100.0);
        const int margin = 256;
        double energy = 0.0;
        for (int i = margin; i < output.getNumSamples() - margin; ++i)
            energy += output.getSample (0, i) * output.getSample (0, i);
        const double rms = std::sqrt (energy / (output.getNumSamples() - 2 * margin));
        const double levelDb = toDb (rms * std::sqrt (2.0)); // as the peak of a sine, dBFS
        worstAlias = std::max (worstAlias, levelDb);
        if (std::fmod (f, 500.0) < 1.0 || f == 22100.0)
            std::cout << "[ figure ] 48000 -> 44100 Hz: full-scale " << f << " Hz sine leaves " << levelDb << " dBFS\n";
    }

    std::cout << "[ figure ] 48000 -> 44100 Hz: worst alias above the new Nyquist: " << worstAlias << " dBFS\n";
    EXPECT_LT (worstAlias, -20.0);

    // Sines clear of the transition band vanish.
    for (const double f : { 23700.0, 23800.0, 23950.0 })
    {
        const auto input = sine (f, 48000.0, 12000);
        const auto output = SincResampler::resample (input, 48000.0, 44100.0);
        double peak = 0.0;
        for (int i = 256; i < output.getNumSamples() - 256; ++i)
            peak = std::max (peak, std::abs (output.getSample (0, i)));
        std::cout << "[ figure ] 48000 -> 44100 Hz: full-scale " << f << " Hz sine peaks at " << toDb (peak) << " dBFS\n";
        EXPECT_LT (toDb (peak), -90.0) << f;
    }
}

TEST (SincResamplerQuality, HighSinesLeaveLittleBesidesThemselvesWhenGoingUp)
{
    // 44.1 -> 48 kHz: nothing lies above the new Nyquist, but a high input
    // sine f has an image at 44.1 kHz - f that a poor kernel lets through
    // below 24 kHz. Measured as everything but the tone itself.
    double worstSpurious = -400.0;
    for (double f : { 1000.0, 10000.0, 15000.0, 18000.0, 19845.0, 20500.0, 21000.0, 21500.0, 22000.0 })
    {
        const auto fit = convertAndFit (f, 44100.0, 48000.0, f);
        const double spuriousDb = toDb (fit.residualRms * std::sqrt (2.0));
        std::cout << "[ figure ] 44100 -> 48000 Hz: full-scale " << f << " Hz sine: tone "
                  << toDb (fit.amplitude) << " dB, everything else " << spuriousDb << " dBFS\n";
        if (f <= 19845.0)
            worstSpurious = std::max (worstSpurious, spuriousDb);
    }

    std::cout << "[ figure ] 44100 -> 48000 Hz: worst image of a sine up to 0.9 x Nyquist: " << worstSpurious << " dBFS\n";
    EXPECT_LT (worstSpurious, -60.0);
}
