#include "exporters/sf2/Instrument.h"

#include "exporters/sf2/VelocityResponse.h"
#include "model/NoteNames.h"
#include "samples/StageTimes.h"

namespace qelo::sf2
{
namespace
{
/** The ways in which a modulator can read the velocity. */
namespace Velocity
{
constexpr int rising = 0x0002, falling = 0x0102, fallingConcave = 0x0502, belowHalf = 0x0d02;
} // namespace Velocity

constexpr int loopsContinuously = 1;
constexpr int centsPerSemitone = 100;
constexpr double widestTuneCents = 12000.0;

int centibelsOf (double db)
{
    using Limits = std::numeric_limits<juce::int16>;
    return juce::roundToInt (std::clamp<double> (db * centibelsPerDecibel, Limits::min(), Limits::max()));
}

int timecentsOf (double seconds)
{
    if (seconds <= 0.0)
        return shortestTimecents;

    return std::clamp (juce::roundToInt (timecentsPerDoubling * std::log2 (seconds)), shortestTimecents,
                       longestTimecents);
}

int rangeOf (int low, int high)
{
    return low | high << 8;
}

/** What the attenuation states for a level that is heard at `heardShareOfAttenuation` of it. */
int statedCentibelsOf (double heardDb)
{
    return std::min (centibelsOf (heardDb / heardShareOfAttenuation), silentCentibels);
}

/** The first replaces the player's default curve, which would count a take's dynamics a second time. No player
    scales what a modulator adds to the attenuation. */
std::vector<ModulatorRecord> velocityModulators (const VelocityResponse& response)
{
    return { { Velocity::fallingConcave, Op::initialAttenuation, centibelsOf (response.concaveDb) },
             { Velocity::falling, Op::initialAttenuation, centibelsOf (response.lineAtZeroDb) },
             { Velocity::rising, Op::initialAttenuation, centibelsOf (response.lineAtFullDb) } };
}

/** Players dull soft notes unless that modulator is replaced. Versions 2.01 and 2.04 define it differently. */
ZoneRecords globalZone()
{
    return { {},
             { { Velocity::falling, Op::initialFilterFc, 0, Velocity::belowHalf },
               { Velocity::falling, Op::initialFilterFc, 0 } } };
}

//==============================================================================
void addEnvelope (std::vector<GeneratorRecord>& generators, const ExportZone& zone)
{
    if (const auto& region = zone.region; region.ampEnvelopeEnabled)
    {
        if (region.ampDelayMs > 0.0f)
            generators.push_back ({ Op::delayVolEnv, timecentsOf (region.ampDelayMs / 1000.0) });

        generators.push_back ({ Op::attackVolEnv, timecentsOf (region.ampAttackMs / 1000.0) });

        if (region.ampHoldMs > 0.0f)
            generators.push_back ({ Op::holdVolEnv, timecentsOf (region.ampHoldMs / 1000.0) });

        if (const auto sustainDb = -soundFontDecibels (region.ampSustainPercent / 100.0); centibelsOf (sustainDb) > 0)
        {
            generators.push_back (
                { Op::decayVolEnv, timecentsOf (stageTimes::fileDecaySeconds (region.ampDecayMs / 1000.0, sustainDb,
                                                                              stageTimes::soundFontFallDb)) });
            generators.push_back ({ Op::sustainVolEnv, centibelsOf (sustainDb) });
        }
    }

    generators.push_back ({ Op::releaseVolEnv, timecentsOf (stageTimes::fileReleaseSeconds (
                                                   zone.releaseSeconds, stageTimes::soundFontFallDb)) });
}

void addUnlessZero (std::vector<GeneratorRecord>& generators, int op, int amount)
{
    if (amount != 0)
        generators.push_back ({ op, amount });
}

/** Fine tuning ends at 99 cents. Whole semitones move the root key where they can, as every reader knows that. */
void addPitch (std::vector<GeneratorRecord>& generators, const ZevuraVegion& region)
{
    const auto cents = juce::roundToInt (std::clamp<double> (region.tuneCents, -widestTuneCents, widestTuneCents));
    const auto tunedRoot = region.rootKey - cents / centsPerSemitone;
    const auto rootKey = std::clamp (tunedRoot, 0, highestMidiNote);

    addUnlessZero (generators, Op::coarseTune, rootKey - tunedRoot);
    addUnlessZero (generators, Op::fineTune, cents % centsPerSemitone);
    generators.push_back ({ Op::overridingRootKey, rootKey });
}

/** The format wants the two ranges first and the sample last. The zone's level is in its sample's data. */
ZoneRecords recordsOf (const Voice& voice, const ExportZone& zone, int sampleHeader, bool withEnvelope)
{
    const auto& region = zone.region;
    std::vector<GeneratorRecord> generators { { Op::keyRange, rangeOf (region.keyLow, region.keyHigh) },
                                              { Op::velRange, rangeOf (region.velocityLow, region.velocityHigh) } };

    addUnlessZero (generators, Op::pan, voice.pan);
    addUnlessZero (generators, Op::initialAttenuation, statedCentibelsOf (voice.attenuationDb));
    addPitch (generators, region);

    if (withEnvelope)
        addEnvelope (generators, zone);

    if (region.hasLoop)
        generators.push_back ({ Op::sampleModes, loopsContinuously });

    generators.push_back ({ Op::sampleID, sampleHeader });
    return { generators, velocityModulators (voice.response) };
}
} // namespace

Instrument buildInstrument (const ExportPlan& plan, const std::vector<Voice>& voices, const SampleLayout& layout,
                            bool withEnvelopes)
{
    Instrument instrument { { globalZone() } };

    for (const auto& voice : voices)
    {
        const auto& sample = layout.samples[(size_t) layout.ofZone[voice.zone]];
        instrument.zones.push_back (
            recordsOf (voice, plan.zones[voice.zone], sample.firstHeader + voice.channel, withEnvelopes));
    }

    return instrument;
}
} // namespace qelo::sf2
