#include "exporters/sf2/Instrument.h"

#include "exporters/sf2/VelocityResponse.h"
#include "model/NoteNames.h"
#include "samples/StageTimes.h"

#include <numbers>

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
constexpr double silentDb = (double) silentCentibels / centibelsPerDecibel;

/** A zone's mono sample, or one half of its pair. */
struct Voice
{
    const ExportZone* zone = nullptr;
    int sampleHeader = 0;
    int pan = 0;
    double gainDb = 0.0;
    VelocityResponse response;
};

/** By how much all voices are turned down: in their generators, and beyond that in their modulators. */
struct Headroom
{
    double forGainDb = 0.0, forVelocityDb = 0.0;
};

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

//==============================================================================
/** PLAY MODE drops a note whose gain is not finite. */
double decibelsOf (double gain)
{
    return std::isfinite (gain) ? juce::Decibels::gainToDecibels (gain, -silentDb) : -silentDb;
}

/** The halves of a pair stay at the far left and right, so a pair is panned by their levels. A centred mono
    zone above full level is played from both sides, as a sample at the far left and the far right sounds 3 dB
    louder than once in the middle: up to that, no zone of the instrument need be turned down for it. */
std::vector<Voice> voicesOf (const ExportPlan& plan, const std::vector<StoredSample>& samples)
{
    std::vector<Voice> voices;

    for (const auto& zone : plan.zones)
    {
        const auto& sample = samples[(size_t) zone.sample];
        const auto response = fitVelocityResponse (zone.region, plan.velocityCurve);
        const double gain = regionGain (zone.region), left = zone.panGains[0], right = zone.panGains[1];

        if (sample.channels == 2)
        {
            voices.push_back ({ &zone, sample.firstHeader, -fullPan, decibelsOf (gain * left), response });
            voices.push_back ({ &zone, sample.firstHeader + 1, fullPan, decibelsOf (gain * right), response });
        }
        else
        {
            const auto pan = juce::roundToInt (fullPan * (std::atan2 (right, left) * 4.0 / std::numbers::pi - 1.0));
            const auto gainDb = decibelsOf (gain * std::hypot (left, right));

            if (pan == 0 && gainDb > 0.0)
            {
                const auto eachSideDb = decibelsOf (gain * std::hypot (left, right) / std::numbers::sqrt2);
                voices.push_back ({ &zone, sample.firstHeader, -fullPan, eachSideDb, response });
                voices.push_back ({ &zone, sample.firstHeader, fullPan, eachSideDb, response });
            }
            else
                voices.push_back ({ &zone, sample.firstHeader, pan, gainDb, response });
        }
    }

    return voices;
}

/** A take plays above its own level when it is struck harder than it was recorded. The room for that is made
    in the modulators, so that a keyboard that ignores them loses no level by it. */
Headroom headroomFor (const std::vector<Voice>& voices)
{
    double highestGainDb = 0.0, loudestDb = 0.0;

    for (const auto& voice : voices)
    {
        const auto& region = voice.zone->region;
        highestGainDb = std::max (highestGainDb, voice.gainDb);
        loudestDb = std::max (loudestDb, voice.gainDb - voice.response.attenuationDb (region.velocityHigh));
    }

    return { highestGainDb, std::max (0.0, loudestDb - highestGainDb) };
}

/** The first replaces the player's default curve, which would count a take's dynamics a second time. */
std::vector<ModulatorRecord> velocityModulators (const VelocityResponse& response, double headroomDb)
{
    return { { Velocity::fallingConcave, Op::initialAttenuation, centibelsOf (response.concaveDb) },
             { Velocity::falling, Op::initialAttenuation, centibelsOf (response.lineAtZeroDb + headroomDb) },
             { Velocity::rising, Op::initialAttenuation, centibelsOf (response.lineAtFullDb + headroomDb) } };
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

        if (const auto sustainDb = -decibelsOf (region.ampSustainPercent / 100.0); centibelsOf (sustainDb) > 0)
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

/** The format wants the two ranges first and the sample last. */
ZoneRecords recordsOf (const Voice& voice, const Headroom& headroom, bool withEnvelope)
{
    const auto& region = voice.zone->region;
    std::vector<GeneratorRecord> generators { { Op::keyRange, rangeOf (region.keyLow, region.keyHigh) },
                                              { Op::velRange, rangeOf (region.velocityLow, region.velocityHigh) } };

    addUnlessZero (generators, Op::pan, voice.pan);
    addUnlessZero (generators, Op::initialAttenuation,
                   std::min (centibelsOf (headroom.forGainDb - voice.gainDb), silentCentibels));
    addPitch (generators, region);

    if (withEnvelope)
        addEnvelope (generators, *voice.zone);

    if (region.hasLoop)
        generators.push_back ({ Op::sampleModes, loopsContinuously });

    generators.push_back ({ Op::sampleID, voice.sampleHeader });
    return { generators, velocityModulators (voice.response, headroom.forVelocityDb) };
}
} // namespace

Instrument buildInstrument (const ExportPlan& plan, const std::vector<StoredSample>& samples, bool withEnvelopes)
{
    const auto voices = voicesOf (plan, samples);
    const auto headroom = headroomFor (voices);
    Instrument instrument { { globalZone() }, headroom.forGainDb + headroom.forVelocityDb };

    for (const auto& voice : voices)
        instrument.zones.push_back (recordsOf (voice, headroom, withEnvelopes));

    return instrument;
}
} // namespace qelo::sf2
