/*
 * Test helpers around rendering: writing WAV sources whose exact samples are known, building
 * tracks and presets for them, and reading back and comparing what a render wrote. writeWavFixture
 * and largestCodeError round to integer codes at 2^(bits - 1) in the same way. A written file can
 * therefore be compared, in whole codes, with the expected sum that addExpected builds from the
 * fixtures.
 */
#include "support/RenderFixtures.h"

#include "core/audio/AudioIO.h"
#include "support/ToneFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brenlow::test
{

juce::AudioBuffer<double> writeWavFixture (const juce::File& file, int channels, double rate, int bits, int frames,
                                           const std::function<double (int, int)>& signal)
{
    // Each sample is a whole code over 2^(bits - 1), which a float holds
    // exactly, so the file holds exactly these samples.
    const double scale = std::ldexp (1.0, bits - 1);
    juce::AudioBuffer<double> exact (channels, frames);
    juce::AudioBuffer<float> samples (channels, frames);

    for (int ch = 0; ch < channels; ++ch)
    {
        for (int i = 0; i < frames; ++i)
        {
            // Codes are clamped to the signed range; at 24 bits the scale is 8388608, so a signal
            // of 1.0 rounds to 8388608, is clamped to 8388607 and reads back as 0.99999988.
            const double code = juce::jlimit (-scale, scale - 1.0, std::round (signal (ch, i) * scale));
            exact.setSample (ch, i, code / scale);
            samples.setSample (ch, i, (float) (code / scale));
        }
    }

    writeAudioFile (file, AudioFileKind::wav, samples, rate, bits);
    return exact;
}

std::function<double (int, int)> partials (double level, int seed)
{
    return [level, seed] (int channel, int frame) {
        // Time is always taken at 48 kHz, whatever rate the file is written at, so a given seed
        // gives the same sample at each frame.
        const double t = frame / 48000.0;
        const double twoPi = juce::MathConstants<double>::twoPi;
        const double a = std::sin (twoPi * (97.0 + 13.0 * seed + 5.0 * channel) * t);
        const double b = std::sin (twoPi * (1231.0 + 71.0 * seed) * t + channel);
        // The weights add to one, so the result never exceeds `level` in magnitude; seed 0 on
        // channel 0 gives partials at 97 Hz and 1231 Hz.
        return level * (0.7 * a + 0.3 * b);
    };
}

juce::AudioBuffer<double> readBack (const juce::File& file, double* rate)
{
    juce::AudioBuffer<double> buffer;
    juce::String error;

    // A read failure is recorded without stopping the test, and the buffer is returned as the
    // reader left it.
    if (! AudioIO::readForVerification (file, buffer, error))
        ADD_FAILURE() << file.getFullPathName() << ": " << error;

    if (rate != nullptr)
    {
        AudioFileInfo info;
        // The rate comes from a separate header read, which reuses `error`.
        AudioIO::readInfo (file, info, error);
        *rate = info.sampleRate;
    }

    return buffer;
}

TrackItem trackFor (const juce::File& file, const juce::String& stemId, const juce::String& groupId)
{
    TrackItem track;
    track.id = TrackItem::makeId();
    track.file = file;
    track.stemId = stemId;
    track.groupId = groupId;
    juce::String error;

    // The track is returned either way; a file that cannot be read is marked through readError.
    if (! AudioIO::readInfo (file, track.info, error))
        track.readError = error;

    return track;
}

Preset presetWithStems (const juce::StringArray& names)
{
    Preset preset;
    preset.id = "test-preset";
    preset.name = "Test preset";
    preset.metadata.project = "Proj";
    preset.metadata.cue = "Cue1";

    for (int i = 0; i < names.size(); ++i)
    {
        StemDefinition stem;
        stem.id = "s" + juce::String (i + 1);
        stem.displayName = names[i];
        // Short codes are the first three letters upper-cased: "Drums" gives "DRU", and a shorter
        // name is kept whole.
        stem.shortCode = names[i].substring (0, 3).toUpperCase();
        preset.schema.add (stem);
    }

    auto& settings = preset.exportSettings;
    settings.masterSampleRate = 48000.0;
    OutputFormat wav;
    wav.codec = Codec::wav;
    wav.sampleFormat = SampleFormat::pcm24;
    wav.dither = DitherMode::none;
    settings.formats = { wav };
    settings.headroom.peakMode = PeakMode::samplePeak;
    settings.headroom.targetDb = -3.0;
    settings.naming.stemTemplate = "{cue}_{stemIndex}_{stemName}";
    settings.naming.mixTemplate = "{cue}_{stemName}";
    settings.requireDecisionOnUnassigned = false;
    return preset;
}

void addAlternativeMix (Preset& preset, const juce::String& name, const juce::StringArray& stemIds)
{
    // A new mix starts with every stem; this one has exactly the given ones.
    const auto id = preset.schema.addSubmix (name);
    preset.schema.findSubmix (id)->stems = stemIds;
}

juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*",
                                                             juce::File::findFiles))
        names.add (entry.getFile().getRelativePathFrom (folder));
    // A case-sensitive sort gives listings a fixed order to compare.
    names.sort (false);
    return names;
}

void addExpected (juce::AudioBuffer<double>& sum, const juce::AudioBuffer<double>& track)
{
    for (int ch = 0; ch < sum.getNumChannels(); ++ch)
    {
        // A mono track feeds every channel; a multichannel track feeds only the channels with the
        // same index, and channels it lacks are skipped.
        const int source = track.getNumChannels() == 1 ? 0 : ch;
        if (source >= track.getNumChannels())
            continue;
        // Only the frames both buffers have are summed.
        for (int i = 0; i < juce::jmin (sum.getNumSamples(), track.getNumSamples()); ++i)
            sum.getWritePointer (ch)[i] += track.getSample (source, i);
    }
}

double largestCodeError (const juce::AudioBuffer<double>& written, const juce::AudioBuffer<double>& expected, int bits)
{
    if (written.getNumChannels() != expected.getNumChannels() || written.getNumSamples() != expected.getNumSamples())
        return 1.0e9;

    const double scale = std::ldexp (1.0, bits - 1);
    double largest = 0.0;

    for (int ch = 0; ch < written.getNumChannels(); ++ch)
        for (int i = 0; i < written.getNumSamples(); ++i)
        {
            const double wanted = juce::jlimit (-scale, scale - 1.0, std::round (expected.getSample (ch, i) * scale));
            // Written samples are scaled back to codes and compared with the expected ones,
            // rounded and clamped as the fixture writer does: at 24 bits an expected 0.5 is code
            // 4194304.
            largest = juce::jmax (largest, std::abs (written.getSample (ch, i) * scale - wanted));
        }

    return largest;
}

double peakOf (const juce::AudioBuffer<double>& buffer)
{
    // Zero for an empty buffer.
    double peak = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            peak = juce::jmax (peak, std::abs (buffer.getSample (ch, i)));
    return peak;
}

} // namespace brenlow::test
