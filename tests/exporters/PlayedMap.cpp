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

struct Probe
{
    const KeyZone* zone; ///< Null for a key outside the zones.
    const Layer& layer;
    int key, velocity;
};

/** Two corners of every zone, and in every layer the ends of the keyboard and the gap. */
std::vector<Probe> probesOfMap()
{
    constexpr int softestVelocity = 20;
    std::vector<Probe> probes;

    for (const auto& layer : layers)
    {
        for (const auto& zone : keyZones)
        {
            probes.push_back ({ &zone, layer, zone.low, std::max (layer.low, softestVelocity) });
            probes.push_back ({ &zone, layer, zone.high, layer.high });
        }

        for (const int key : { 0, 64, 127 })
            probes.push_back ({ nullptr, layer, key, layer.high });
    }

    return probes;
}

/** Each is held over several turns of its loop, and comes without its start and its release. */
std::vector<Audio> heldNotes (const juce::File& soundFont, const std::vector<Probe>& probes)
{
    std::vector<PlayedNote> notes;

    for (const auto& probe : probes)
        notes.push_back ({ .key = probe.key, .velocity = probe.velocity, .heldSeconds = 1.5, .seconds = 1.6 });

    auto played = fluidsynthNotes (notes, soundFont);

    for (auto& note : played)
        note = slice (note, rate / 10, rate * 13 / 10);

    return played;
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
double expectNote (const Audio& note, const Probe& probe)
{
    const auto& zone = *probe.zone;
    const auto& layer = probe.layer;
    const auto transposition = std::exp2 ((probe.key - zone.root + zone.tuneCents / 100.0) / 12.0);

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

    return sineLevelDb (note, 0) - zone.gainDb
           - decibels (layer.amplitude * velocityGain (regionOf (zone, layer), curve, probe.velocity));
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
    const auto probes = probesOfMap();
    const auto notes = heldNotes (soundFont, probes);
    std::map<int, double> firstOffsetsDb; // By velocity, or one for all.

    for (size_t i = 0; i < probes.size(); ++i)
    {
        const auto& probe = probes[i];
        SCOPED_TRACE (testing::Message() << "key " << probe.key << ", velocity " << probe.velocity);

        if (probe.zone == nullptr)
        {
            EXPECT_EQ (peakOf (notes[i]) > 1.0e-4f, exported.isFilled);
            continue;
        }

        const auto offsetDb = expectNote (notes[i], probe);
        const auto first = firstOffsetsDb.try_emplace (exported.keepsVelocityResponse ? 0 : probe.velocity, offsetDb);
        EXPECT_NEAR (offsetDb, first.first->second, 1.0);
    }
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
