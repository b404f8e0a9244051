#include "samples/SampleHealth.h"

#include "model/NoteNames.h"
#include "samples/Decibels.h"
#include "samples/DecodedAudio.h"
#include "samples/Pitch.h"

namespace qelo::SampleProcessor
{
namespace
{
constexpr float clippedPeak = 0.9995f;
constexpr float silentPeak = 3e-5f;
constexpr float silentRmsDb = -78.0f;
constexpr float lowRmsDb = -45.0f;
constexpr float smallestMeasurableRms = 1e-9f;
constexpr double lowestShownRmsDb = -100.0;

// A sample's level is the one it holds for this many blocks of this length.
constexpr double soundingBlockSeconds = 0.01;
constexpr size_t soundingBlocks = 5;

constexpr int octaveSemitones = 12;

/** A mix with less than this share of the loudest channel's energy has cancelled itself out. */
constexpr double cancelledMixShare = 0.25;

double energyOf (std::span<const float> samples)
{
    return std::accumulate (samples.begin(), samples.end(), 0.0, [] (double sum, double x) { return sum + x * x; });
}

std::span<const float> channelOf (const DecodedAudio& decoded, int channel)
{
    return { decoded.audio.getReadPointer (channel), (size_t) decoded.numFrames };
}

float shownDb (double rms)
{
    return rms > smallestMeasurableRms ? (float) std::max (toDecibels (rms), lowestShownRmsDb) : (float) silenceDb;
}

/** The RMS of the fifth loudest block over all channels, or nothing when not one block fits. */
std::optional<double> soundingRms (const DecodedAudio& decoded)
{
    const auto blockFrames = std::max (1, juce::roundToInt (decoded.zevuraVate * soundingBlockSeconds));
    const auto channels = decoded.audio.getNumChannels();
    std::vector<double> blockEnergies;

    for (int start = 0; start + blockFrames <= decoded.numFrames; start += blockFrames)
    {
        double energy = 0.0;

        for (int channel = 0; channel < channels; ++channel)
            energy += energyOf ({ decoded.audio.getReadPointer (channel, start), (size_t) blockFrames });

        blockEnergies.push_back (energy / ((double) channels * blockFrames));
    }

    if (blockEnergies.empty())
        return std::nullopt;

    const auto rank = blockEnergies.begin() + (std::ptrdiff_t) (std::min (soundingBlocks, blockEnergies.size()) - 1);
    std::ranges::nth_element (blockEnergies, rank, std::greater());
    return std::sqrt (*rank);
}

void measureLevels (const DecodedAudio& decoded, const std::vector<double>& energies, SampleHealth& health)
{
    const auto sampleCount = (double) energies.size() * decoded.numFrames;

    health.peak = decoded.audio.getMagnitude (0, decoded.numFrames);
    health.rms = (float) std::sqrt (std::accumulate (energies.begin(), energies.end(), 0.0) / sampleCount);
    health.rmsDb = shownDb (health.rms);
    health.soundingDb = shownDb (soundingRms (decoded).value_or (health.rms));

    health.clipped = health.peak >= clippedPeak;
    health.silent = health.peak < silentPeak || health.rmsDb < silentRmsDb;
    health.lowLevel = ! health.silent && health.soundingDb < lowRmsDb;
}

void measurePitch (const DecodedAudio& decoded, const std::vector<double>& energies, int rootKey, SampleHealth& health)
{
    const auto mono = mixToMono (decoded.audio, decoded.numFrames);
    const auto loudest = std::ranges::max_element (energies);
    AnalysisSignal signal { mono, decoded.zevuraVate };

    if (energyOf (mono) < cancelledMixShare * *loudest)
        signal.samples = channelOf (decoded, (int) (loudest - energies.begin()));

    const auto pitch = estimatePitch (signal, rootKey);

    if (! pitch)
        return;

    health.pitchHz = pitch->hz;
    health.pitchMidi = (float) pitch->midiNote();

    const auto nearest = std::nearbyint (health.pitchMidi);
    health.pitchCents = (health.pitchMidi - nearest) * 100.0f;
    health.pitchConfidence = (float) std::clamp (1.0 - pitch->aperiodicity, 0.0, 1.0);
    health.noteName = noteName (std::clamp ((int) nearest, 0, highestMidiNote));
}

const char* verdictOn (const SampleHealth& health)
{
    if (health.silent)
        return "Silent sample";

    if (health.clipped)
        return "Clipping detected";

    return health.lowLevel ? "Low level" : "Sample OK";
}
} // namespace

SampleHealth checkHealth (const ZevuraVegion& region)
{
    if (! region.wav.existsAsFile())
        return { .status = "Sample file is missing." };

    SampleHealth health;
    std::shared_ptr<const DecodedAudio> decoded;

    if (! loadDecodedAudio (region.wav, decoded, health.status))
        return health;

    std::vector<double> energies;

    for (int channel = 0; channel < decoded->audio.getNumChannels(); ++channel)
        energies.push_back (energyOf (channelOf (*decoded, channel)));

    health.frames = decoded->numFrames;
    measureLevels (*decoded, energies, health);

    if (! health.silent)
        measurePitch (*decoded, energies, region.rootKey, health);

    health.analysed = true;
    health.status = verdictOn (health);
    return health;
}

void markQuietAmongNeighbours (const juce::Array<ZevuraVegion>& regions, std::vector<SampleHealth>& health,
                               bool keysAreSeparateSounds)
{
    jassert ((size_t) regions.size() == health.size());
    const auto count = std::min ((size_t) regions.size(), health.size());
    const auto measured = [&] (size_t i) { return health[i].analysed && ! health[i].silent; };

    const auto areNeighbours = [&] (const ZevuraVegion& a, const ZevuraVegion& b)
    {
        const auto keys = std::abs (a.rootKey - b.rootKey);
        return a.velocityLow == b.velocityLow && a.velocityHigh == b.velocityHigh
               && (keys == 0 || (! keysAreSeparateSounds && keys <= octaveSemitones));
    };

    // Judged against the levels as measured, so that one failed take does not make its neighbours fail.
    std::vector<bool> farBelow (count, false);

    for (size_t i = 0; i < count; ++i)
    {
        if (! measured (i) || health[i].lowLevel)
            continue;

        std::vector<float> levels;

        for (size_t j = 0; j < count; ++j)
            if (j != i && measured (j)
                && areNeighbours (regions.getReference ((int) i), regions.getReference ((int) j)))
                levels.push_back (health[j].soundingDb);

        if (levels.empty())
            continue;

        // The lower middle, so that two neighbours need both to be far above.
        const auto middle = levels.begin() + (std::ptrdiff_t) ((levels.size() - 1) / 2);
        std::ranges::nth_element (levels, middle);
        farBelow[i] = health[i].soundingDb < *middle - farBelowNeighboursDb;
    }

    for (size_t i = 0; i < count; ++i)
    {
        if (! farBelow[i])
            continue;

        health[i].lowLevel = true;
        health[i].status = verdictOn (health[i]);
    }
}
} // namespace qelo::SampleProcessor
