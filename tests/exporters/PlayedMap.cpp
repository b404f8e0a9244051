#include "exporters/PlayedMap.h"

#include "samples/PlaybackLevels.h"
#include "support/Fluidsynth.h"

#include <gtest/gtest.h>

#include <complex>

namespace qelo::test
{
namespace
{
constexpr int rate = 48000;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** The loop lasts 0.3 s, a whole number of periods of every sine, and the sample ends 0.1 s after it. */
constexpr int takeFrames = 28800, loopStart = 9637, loopEnd = loopStart + 14400;

struct KeyZone
{
    int low, root, high;
    float gainDb, tuneCents;
};

struct Layer
{
    int low, recorded, high;
    double amplitude;
};

constexpr KeyZone keyZones[] = { { 48, 52, 55, 0.0f, 0.0f }, { 56, 60, 63, -6.0f, 0.0f }, { 66, 69, 72, 3.0f, 30.0f } };
constexpr Layer layers[] = { { 1, 40, 63, 0.1 }, { 64, 100, 127, 0.4 } };

/** Low enough to stay audible on key 127. */
double sineOf (const KeyZone& zone, const Layer& layer, int side)
{
    return 300.0 + 20.0 * (double) (&zone - keyZones) + 70.0 * (double) (&layer - layers) + 250.0 * side;
}

ZevuraVegion regionOf (const KeyZone& zone, const Layer& layer)
{
    return { .id = newRegionId(),
             .rootKey = zone.root,
             .keyLow = zone.low,
             .keyHigh = zone.high,
             .velocityLow = layer.low,
             .velocityHigh = layer.high,
             .zevuraVate = rate,
             .channels = 2,
             .frameCount = takeFrames,
             .hasLoop = true,
             .loopStart = loopStart,
             .loopEnd = loopEnd,
             .gainDb = zone.gainDb,
             .recordedMidiVelocity = layer.recorded,
             .tuneCents = zone.tuneCents };
}

/** A note that is held over several turns of its loop, without its start. */
Audio heldNote (const juce::File& soundFont, int key, int velocity)
{
    return slice (fluidsynthNote ({ .key = key, .velocity = velocity, .heldSeconds = 1.6, .seconds = 1.7 }, soundFont),
                  rate / 10, rate * 14 / 10);
}

/** How much of one frequency a channel holds, in dB of a full-scale sine. */
double levelAtDb (const Audio& audio, int channel, double frequency)
{
    const auto frames = audio.getNumSamples();
    std::complex<double> sum;

    for (int i = 0; i < frames; ++i)
        sum += audio.getSample (channel, i) * (1.0 - std::cos (twoPi * i / frames))
               * std::polar (1.0, twoPi * frequency * i / rate);

    return juce::Decibels::gainToDecibels (2.0 * std::abs (sum) / frames, -200.0);
}

/** Checks one note, and returns by how many dB it is louder than in PLAY MODE. */
double expectNote (const juce::File& soundFont, const PlayedMapExport& exported, const KeyZone& zone,
                   const Layer& layer, int key, int velocity)
{
    const auto note = heldNote (soundFont, key, velocity);
    const auto transposition = std::exp2 ((key - zone.root + zone.tuneCents / 100.0) / 12.0);

    for (const int side : { 0, 1 })
    {
        SCOPED_TRACE (side == 0 ? "left" : "right");
        const auto heard = frequencyOf (note, rate, side);

        EXPECT_NEAR (1200.0 * std::log2 (heard / (sineOf (zone, layer, side) * transposition)), 0.0, 2.0);
        EXPECT_LT (levelAtDb (note, 1 - side, heard), sineLevelDb (note, side) - 60.0);
        EXPECT_LT (largestClick (note, side, heard, rate), 0.01);
    }

    EXPECT_NEAR (sineLevelDb (note, 0), sineLevelDb (note, 1), 0.1);

    const auto decibels = [] (double gain) { return juce::Decibels::gainToDecibels (gain); };
    const VelocityCurve curve { { layers[0].recorded, decibels (layers[0].amplitude) },
                                { layers[1].recorded, decibels (layers[1].amplitude) } };

    return sineLevelDb (note, 0) - exported.gainScale * zone.gainDb
           - decibels (layer.amplitude * velocityGain (regionOf (zone, layer), curve, velocity));
}
} // namespace

juce::Array<ZevuraVegion> writePlayedMap (const juce::File& folder)
{
    juce::Array<ZevuraVegion> regions;

    for (const auto& zone : keyZones)
    {
        for (const auto& layer : layers)
        {
            Audio audio (2, takeFrames);

            for (const int side : { 0, 1 })
                audio.copyFrom (side, 0, sine ({ sineOf (zone, layer, side), layer.amplitude, 1.0, rate, 1 }), 0, 0,
                                takeFrames);

            auto region = regionOf (zone, layer);
            const auto name = "take" + juce::String (regions.size()) + ".wav";
            region.wav = writeTestWav (folder.getChildFile (name), audio);
            regions.add (region);
        }
    }

    return regions;
}

void expectPlaysTheMap (const juce::File& soundFont, const PlayedMapExport& exported)
{
    std::map<int, double> firstOffsetsDb; // By velocity, or one for all.

    for (const auto& zone : keyZones)
    {
        for (const auto& layer : layers)
        {
            for (const auto& [key, velocity] :
                 { std::pair (zone.low, std::max (layer.low, 20)), { zone.high, layer.high } })
            {
                SCOPED_TRACE (testing::Message() << "key " << key << ", velocity " << velocity);

                const auto offsetDb = expectNote (soundFont, exported, zone, layer, key, velocity);
                const auto first = firstOffsetsDb.try_emplace (exported.keepsVelocityResponse ? 0 : velocity, offsetDb);
                EXPECT_NEAR (offsetDb, first.first->second, 1.0);
            }
        }
    }

    for (const int key : { 0, 64, 127 })
        for (const auto& layer : layers)
            EXPECT_EQ (peakOf (heldNote (soundFont, key, layer.high)) > 1.0e-4f, exported.isFilled) << "key " << key;
}

double sineLevelDb (const Audio& audio, int channel)
{
    const double rms = audio.getRMSLevel (channel, 0, audio.getNumSamples());
    return juce::Decibels::gainToDecibels (rms * juce::MathConstants<double>::sqrt2, -200.0);
}

double largestClick (const Audio& audio, int channel, double frequency, double sampleRate)
{
    // In a sine, each sample follows from the two before it.
    const auto samples = samplesOf (audio, channel);
    const auto factor = 2.0 * std::cos (twoPi * frequency / sampleRate);
    double largest = 0.0;

    for (size_t i = 2; i < samples.size(); ++i)
        largest = std::max (largest, std::abs (samples[i] - factor * samples[i - 1] + samples[i - 2]));

    return largest / audio.getMagnitude (channel, 0, audio.getNumSamples());
}
} // namespace qelo::test
