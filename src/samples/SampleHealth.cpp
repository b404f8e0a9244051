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

void measureLevels (const DecodedAudio& decoded, const std::vector<double>& energies, SampleHealth& health)
{
    const auto sampleCount = (double) energies.size() * decoded.numFrames;

    health.peak = decoded.audio.getMagnitude (0, decoded.numFrames);
    health.rms = (float) std::sqrt (std::accumulate (energies.begin(), energies.end(), 0.0) / sampleCount);

    if (health.rms > smallestMeasurableRms)
        health.rmsDb = (float) std::max (toDecibels (health.rms), lowestShownRmsDb);

    health.clipped = health.peak >= clippedPeak;
    health.silent = health.peak < silentPeak || health.rmsDb < silentRmsDb;
    health.lowLevel = ! health.silent && health.rmsDb < lowRmsDb;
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

    measureLevels (*decoded, energies, health);

    if (! health.silent)
        measurePitch (*decoded, energies, region.rootKey, health);

    health.analysed = true;
    health.status = verdictOn (health);
    return health;
}
} // namespace qelo::SampleProcessor
