#include "samples/WavLevels.h"

#include "core/Files.h"
#include "samples/Decibels.h"
#include "samples/Riff.h"
#include "samples/WavReader.h"

namespace qelo::SampleProcessor
{
namespace
{
constexpr int blockFrames = 8192;
constexpr int mostChannels = 64;
constexpr double lowestSilenceFloor = 1.0e-6;

juce::Result checkRiffStructure (const juce::File& file)
{
    const auto stream = file.createInputStream();
    const auto form = stream != nullptr ? riff::chunkAt (*stream, 0, stream->getTotalLength()) : std::nullopt;

    if (! form || form->id != riff::id ("RIFF"))
        return juce::Result::fail ("Expected RIFF WAV");

    if (stream->getTotalLength() < form->end() || stream->readInt() != riff::id ("WAVE"))
        return juce::Result::fail ("Truncated WAV header");

    for (juce::int64 position = riff::firstChunkPosition; position + riff::chunkHeaderBytes <= form->end();)
    {
        const auto chunk = riff::chunkAt (*stream, position, form->end());

        if (! chunk || chunk->end() > form->end())
            return juce::Result::fail ("Truncated WAV chunk");

        position = chunk->next();
    }

    return juce::Result::ok();
}

juce::Result takeFormat (const juce::AudioFormatReader& reader, WavLevelAnalysis& analysis)
{
    analysis.channels = (int) reader.numChannels;
    analysis.bitsPerSample = (int) reader.bitsPerSample;
    analysis.frames = reader.lengthInSamples;
    analysis.zevuraVate = reader.sampleRate;
    analysis.isFloat = reader.usesFloatingPointData;

    const int bits = analysis.bitsPerSample;
    const bool isAcceptedDepth = analysis.isFloat ? bits == 32 : (bits == 16 || bits == 24);

    // No reader exists without a rate and a channel.
    if (analysis.frames <= 0 || analysis.channels > mostChannels || ! isAcceptedDepth)
        return juce::Result::fail ("Expected valid PCM 16/24-bit or float32 WAV (1-64 channels)");

    return juce::Result::ok();
}

juce::Result measure (juce::AudioFormatReader& reader, const std::atomic<bool>* cancel, WavLevelAnalysis& analysis)
{
    juce::AudioBuffer<float> block (analysis.channels, blockFrames);
    double peak = 0.0, sumOfSquares = 0.0;

    for (juce::int64 position = 0; position < analysis.frames; position += blockFrames)
    {
        const auto count = (int) std::min<juce::int64> (blockFrames, analysis.frames - position);

        if (cancel != nullptr && cancel->load())
            return juce::Result::fail ("Cancelled");

        if (! reader.read (block.getArrayOfWritePointers(), analysis.channels, position, count))
            return juce::Result::fail ("PCM read failed");

        for (int channel = 0; channel < analysis.channels; ++channel)
        {
            for (const double sample : std::span (block.getReadPointer (channel), (size_t) count))
            {
                peak = std::max (peak, std::abs (sample));
                sumOfSquares += sample * sample;
            }
        }

        // No sum of finite floats overflows a double, so this finds every bad sample.
        if (! std::isfinite (sumOfSquares))
            return juce::Result::fail ("Invalid PCM: NaN/Inf");
    }

    const double integerStep = analysis.isFloat ? 0.0 : std::ldexp (1.0, 1 - analysis.bitsPerSample);

    analysis.peak = peak;
    analysis.rms = std::sqrt (sumOfSquares / ((double) analysis.frames * analysis.channels));
    analysis.clipped = peak >= 1.0 - integerStep;
    analysis.silent = peak <= std::max (lowestSilenceFloor, integerStep);
    analysis.crestDb = analysis.rms > 0.0 ? toDecibels (peak / analysis.rms) : 0.0;
    return juce::Result::ok();
}

juce::Result checkAndMeasure (const juce::File& file, const std::atomic<bool>* cancel, WavLevelAnalysis& analysis)
{
    const auto stampBefore = fileStamp (file);

    if (stampBefore)
    {
        analysis.fileSize = stampBefore->size;
        analysis.modifiedMs = stampBefore->modifiedMs();
    }

    const auto reader = openWavAsDeclared (file);

    if (reader == nullptr)
        return juce::Result::fail ("Cannot decode WAV");

    auto result = checkRiffStructure (file);

    if (result.wasOk())
        result = takeFormat (*reader, analysis);

    if (result.wasOk())
        result = measure (*reader, cancel, analysis);

    if (result.wasOk() && fileStamp (file) != stampBefore)
        return juce::Result::fail ("Source changed during analysis");

    return result;
}
} // namespace

WavLevelAnalysis analyseWavLevels (const juce::File& file, const std::atomic<bool>* cancel)
{
    WavLevelAnalysis analysis;
    const auto result = checkAndMeasure (file, cancel, analysis);

    analysis.valid = result.wasOk();
    analysis.error = result.getErrorMessage();
    return analysis;
}
} // namespace qelo::SampleProcessor

float qelo::measureWavPeak (const juce::File& file)
{
    using SampleProcessor::blockFrames;
    constexpr int mostMeasuredChannels = 8;

    const auto reader = SampleProcessor::openAudioReader (file);

    if (reader == nullptr)
        return 0.0f;

    juce::AudioBuffer<float> block (std::clamp ((int) reader->numChannels, 1, mostMeasuredChannels), blockFrames);
    float peak = 0.0f;

    for (juce::int64 position = 0; position < reader->lengthInSamples; position += blockFrames)
    {
        const auto count = (int) std::min<juce::int64> (blockFrames, reader->lengthInSamples - position);
        block.setSize (block.getNumChannels(), count, false, false, true);

        if (! reader->read (block.getArrayOfWritePointers(), block.getNumChannels(), position, count)
            || ! pcm::isFinite (block))
            return 0.0f;

        peak = std::max (peak, block.getMagnitude (0, count));
    }

    return peak;
}
