#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Audio whose properties are known, and measurements to hold results against them.
    A fixture that cannot be made or read throws, which fails the test. */
namespace qelo::test
{
using Audio = juce::AudioBuffer<float>;

struct Tone
{
    double frequency = 440.0;
    double amplitude = 0.5;
    double seconds = 0.25;
    int sampleRate = 48000;
    int channels = 2;
};

/** The same sine on every channel, rising from 0: `sine ({ .frequency = 220.0, .seconds = 1.0 })`. */
Audio sine (const Tone& tone = {});

/** White noise, different on every channel and the same for the same seed. */
Audio noise (int channels, int frames, float amplitude = 0.5f, int seed = 1);

Audio constant (int channels, int frames, float value);

/** One channel with exactly these samples. */
Audio monoOf (const std::vector<float>& samples);

std::vector<float> samplesOf (const Audio& audio, int channel = 0);

/** A copy of `frames` frames from `start` on, to measure a part. */
Audio slice (const Audio& audio, int start, int frames);

struct WavEncoding
{
    int sampleRate = 48000;
    int bitsPerSample = 24;
    bool isFloat = false;
};

/** Creates or overwrites the file, and its folder if need be. Returns the file. */
juce::File writeTestWav (const juce::File& file, const Audio& audio, const WavEncoding& encoding = {});

struct TestWav : WavEncoding
{
    Audio audio;
};

/** Reads with JUCE's own WAV reader, so that the program's reader is not its own witness. */
TestWav readTestWav (const juce::File& file);

/** Linear, over all channels. */
float peakOf (const Audio& audio);
double rmsOf (const Audio& audio);

/** The largest difference between two samples at one position; infinite when the shapes differ or
    a sample is NaN. */
float largestDifference (const Audio& a, const Audio& b);

/** The strongest frequency in a channel, in Hz; 0 for silence. Good to a cent for a steady tone of
    ten periods or more. */
double frequencyOf (const Audio& audio, double sampleRate, int channel = 0);
} // namespace qelo::test
