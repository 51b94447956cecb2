#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace brenlow
{

// The smallest and largest sample per time bucket of a source, for drawing.
// Frame k of F frames belongs to bucket floor(k x n / F) of n buckets; a
// bucket that receives no frame holds 0 in both lists.
struct WaveformEnvelope
{
    static constexpr int maxBuckets = 20000;

    std::vector<float> mins;
    std::vector<float> maxs;
    double sampleRate = 0.0;
    double durationSeconds = 0.0; // for a range of a file: of the whole file
    int channels = 0;
    float peak = 0.0f;            // largest absolute value over mins and maxs

    // Whole-file envelopes only: samples whose magnitude is at least
    // 0.99985, and the longest run of them in one channel.
    juce::int64 clippedSamples = 0;
    int longestClipRun = 0;

    bool isEmpty() const noexcept { return mins.empty(); }
    int numBuckets() const noexcept { return (int) mins.size(); }

    // The bucket at a proportion 0..1 of the source (clamped); 0 when empty.
    int bucketForProportion (double proportion) const noexcept;

    // Where audio begins, as a proportion 0..1 of the source: the start of the
    // first bucket louder than `fraction` of the peak, moved back by the
    // pre-roll. 0 when the envelope is empty or silent or has no duration.
    double firstAudiblePosition (float fraction, double preRollSeconds) const noexcept;
};

// The envelope of samples in memory with `buckets` buckets (1..20000); empty
// for a buffer without frames or channels.
WaveformEnvelope computeEnvelope (const juce::AudioBuffer<double>& buffer, double sampleRate, int buckets);

// The envelope of a whole file, read in blocks, with the clipped-sample
// counts. On failure `error` holds a sentence and the envelope is empty, or,
// for a read that failed part-way, holds what was gathered before it.
WaveformEnvelope computeEnvelopeFromFile (const juce::File& file, int buckets, juce::String& error);

// The envelope of the part of a file between two proportions of its length
// (ordered, clamped, at least one frame), with min(frames, buckets) buckets.
WaveformEnvelope computeEnvelopeFromFileRange (const juce::File& file, double startProportion, double endProportion,
                                               int buckets, juce::String& error);

} // namespace brenlow
