#include "support/Signals.h"

#include "samples/WavWriter.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

namespace qelo::test
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

Audio generate (int channels, int frames, const std::function<double (int frame)>& sampleAt)
{
    Audio audio (channels, frames);

    for (int channel = 0; channel < channels; ++channel)
        for (int frame = 0; frame < frames; ++frame)
            audio.setSample (channel, frame, (float) sampleAt (frame));

    return audio;
}

void require (bool condition, const juce::String& failure)
{
    if (! condition)
        throw std::runtime_error (failure.toStdString());
}
} // namespace

Audio sine (const Tone& tone)
{
    return generate (tone.channels, juce::roundToInt (tone.seconds * tone.sampleRate),
                     [&] (int frame)
                     { return tone.amplitude * std::sin (twoPi * tone.frequency * frame / tone.sampleRate); });
}

Audio noise (int channels, int frames, float amplitude, int seed)
{
    juce::Random random (seed);
    return generate (channels, frames, [&] (int) { return amplitude * (2.0 * random.nextDouble() - 1.0); });
}

Audio constant (int channels, int frames, float value)
{
    return generate (channels, frames, [=] (int) { return value; });
}

Audio monoOf (const std::vector<float>& samples)
{
    return generate (1, (int) samples.size(), [&] (int frame) { return samples[(size_t) frame]; });
}

std::vector<float> samplesOf (const Audio& audio, int channel)
{
    require (juce::isPositiveAndBelow (channel, audio.getNumChannels()), "The audio has no such channel");

    const auto* first = audio.getArrayOfReadPointers()[channel];
    return { first, first + audio.getNumSamples() };
}

Audio slice (const Audio& audio, int start, int frames)
{
    require (start >= 0 && frames >= 0 && frames <= audio.getNumSamples() - start, "The slice is outside the audio");

    Audio part (audio.getNumChannels(), frames);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        part.copyFrom (channel, 0, audio, channel, start, frames);

    return part;
}

juce::File writeTestWav (const juce::File& file, const Audio& audio, const WavEncoding& encoding)
{
    const PcmFormat format { encoding.sampleRate, audio.getNumChannels(), encoding.bitsPerSample, encoding.isFloat };

    file.getParentDirectory().createDirectory();
    juce::FileOutputStream stream (file);

    require (stream.openedOk() && stream.setPosition (0) && stream.truncate().wasOk()
                 && writeWav (stream, format, audio),
             "Could not write " + file.getFullPathName());
    return file;
}

TestWav readTestWav (const juce::File& file)
{
    auto stream = file.createInputStream();
    require (stream != nullptr, "Could not open " + file.getFullPathName());

    const std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (stream.release(), true));
    require (reader != nullptr, "Not a WAV: " + file.getFullPathName());

    TestWav wav { { (int) reader->sampleRate, (int) reader->bitsPerSample, reader->usesFloatingPointData },
                  Audio ((int) reader->numChannels, (int) reader->lengthInSamples) };

    require (reader->read (&wav.audio, 0, wav.audio.getNumSamples(), 0, true, true),
             "Could not read " + file.getFullPathName());
    return wav;
}

float peakOf (const Audio& audio)
{
    return largestDifference (audio, constant (audio.getNumChannels(), audio.getNumSamples(), 0.0f));
}

double rmsOf (const Audio& audio)
{
    double sumOfSquares = 0.0;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (const double sample : samplesOf (audio, channel))
            sumOfSquares += sample * sample;

    return std::sqrt (sumOfSquares / std::max (1.0, (double) audio.getNumChannels() * audio.getNumSamples()));
}

float largestDifference (const Audio& a, const Audio& b)
{
    constexpr auto infinite = std::numeric_limits<float>::infinity();

    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return infinite;

    float largest = 0.0f;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
    {
        for (int frame = 0; frame < a.getNumSamples(); ++frame)
        {
            const float difference = std::abs (a.getSample (channel, frame) - b.getSample (channel, frame));
            largest = std::isnan (difference) ? infinite : std::max (largest, difference);
        }
    }

    return largest;
}

double frequencyOf (const Audio& audio, double sampleRate, int channel)
{
    auto spectrum = samplesOf (audio, channel);
    const auto frames = spectrum.size();
    require (frames >= 4, "Too few frames to have a frequency");

    const double mean = std::accumulate (spectrum.begin(), spectrum.end(), 0.0) / (double) frames;

    for (size_t i = 0; i < frames; ++i)
        spectrum[i] = (float) ((spectrum[i] - mean) * (0.5 - 0.5 * std::cos (twoPi * (double) i / (double) frames)));

    // Padded to four times the length, a peak is smooth enough for a parabola to find its top.
    const juce::dsp::FFT fft ((int) std::ceil (std::log2 (4.0 * (double) frames)));
    spectrum.resize (2 * (size_t) fft.getSize());
    fft.performFrequencyOnlyForwardTransform (spectrum.data());

    const auto top = std::max_element (spectrum.begin() + 1, spectrum.begin() + fft.getSize() / 2);

    if (*top <= 0.0f)
        return 0.0;

    const double below = top[-1], at = top[0], above = top[1];
    const double bin = (double) (top - spectrum.begin()) + 0.5 * (below - above) / (below - 2.0 * at + above);
    return bin * sampleRate / fft.getSize();
}
} // namespace qelo::test
