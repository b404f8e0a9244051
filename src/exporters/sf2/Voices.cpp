#include "exporters/sf2/Voices.h"

#include "core/Parallel.h"
#include "exporters/SampleRendering.h"
#include "samples/Sf2Format.h"

#include <numbers>

namespace qelo::sf2
{
namespace
{
constexpr double silentDb = (double) silentCentibels / centibelsPerDecibel;

/** Zones of one sample whose data gains round alike share one copy of it. */
constexpr double dataGainStepDb = 0.01;

/** A voice before its level is placed. */
struct Played
{
    Voice voice;
    double levelDb = 0.0; ///< At the velocity that the zone was recorded with.
    double boostDb = 0.0; ///< How much louder PLAY MODE plays it when it is struck hardest.

    /** What the modulators are moved up by, so that they never ask to amplify. Where the fitted response would
        play louder than the boost, the voice plays as loud as PLAY MODE at its loudest and a little quieter below. */
    double modulatorShiftDb = 0.0;

    double loudestDb() const { return levelDb + boostDb; }
};

double boostOf (const ZevuraVegion& region, const VelocityCurve& curve)
{
    float loudest = 1.0f;

    for (int velocity = region.velocityLow; velocity <= region.velocityHigh; ++velocity)
        loudest = std::max (loudest, velocityGain (region, curve, velocity));

    return soundFontDecibels (loudest);
}

double fittedBoostOf (const VelocityResponse& response, const ZevuraVegion& region)
{
    double loudest = 0.0;

    for (int velocity = region.velocityLow; velocity <= region.velocityHigh; ++velocity)
        loudest = std::max (loudest, -response.attenuationDb (velocity));

    return loudest;
}

/** The halves of a pair stay at the far left and right, so a pair is panned by their levels. A centred mono
    zone above full level is played from both sides, as a sample at the far left and the far right sounds 3 dB
    louder than once in the middle: up to that, its data need not be raised. */
std::vector<Played> playedVoices (const ExportPlan& plan)
{
    std::vector<Played> voices;

    for (size_t index = 0; index < plan.zones.size(); ++index)
    {
        const auto& zone = plan.zones[index];
        const auto response = fitVelocityResponse (zone.region, plan.velocityCurve);
        const auto boostDb = boostOf (zone.region, plan.velocityCurve);
        const auto shiftDb = std::max (boostDb, fittedBoostOf (response, zone.region));
        const double gain = regionGain (zone.region), left = zone.panGains[0], right = zone.panGains[1];

        const auto add = [&] (int channel, int pan, double levelDb)
        {
            voices.push_back (
                { { .zone = index, .channel = channel, .pan = pan, .response = response }, levelDb, boostDb, shiftDb });
        };

        if (plan.samples[(size_t) zone.sample].format.channels == 2)
        {
            add (0, -fullPan, soundFontDecibels (gain * left));
            add (1, fullPan, soundFontDecibels (gain * right));
        }
        else
        {
            const auto pan = juce::roundToInt (fullPan * (std::atan2 (right, left) * 4.0 / std::numbers::pi - 1.0));
            const auto levelDb = soundFontDecibels (gain * std::hypot (left, right));

            if (pan == 0 && levelDb >= dataGainStepDb)
            {
                const auto eachSideDb = soundFontDecibels (gain * std::hypot (left, right) / std::numbers::sqrt2);
                add (0, -fullPan, eachSideDb);
                add (0, fullPan, eachSideDb);
            }
            else
                add (0, pan, levelDb);
        }
    }

    return voices;
}

/** The loudest that a voice is to play, in steps of its data gain. */
int loudestSteps (const Played& played)
{
    return (int) std::lround (played.loudestDb() / dataGainStepDb);
}

/** The samples that some voice wants to raise. */
std::vector<int> raisedSamples (const ExportPlan& plan, const std::vector<Played>& voices)
{
    std::vector<bool> isRaised (plan.samples.size());
    std::vector<int> raised;

    for (const auto& played : voices)
        if (const auto sample = plan.zones[played.voice.zone].sample;
            loudestSteps (played) > 0 && ! isRaised[(size_t) sample])
        {
            isRaised[(size_t) sample] = true;
            raised.push_back (sample);
        }

    return raised;
}

/** The peak of each channel, in dB of full scale. */
ExportFailure measurePeak (const ExportSample& sample, const ExportControl& control, std::array<double, 2>& peakDb)
{
    std::array<float, 2> highest {};

    const auto keepPeak = [&] (const juce::AudioBuffer<float>& block, int frames)
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            highest[(size_t) channel] =
                std::max (highest[(size_t) channel], pcm::peakOf ({ block.getReadPointer (channel), (size_t) frames }));

        return ExportFailure();
    };

    auto failure = renderSample (sample, control, keepPeak);

    for (size_t channel = 0; channel < highest.size(); ++channel)
        peakDb[channel] = soundFontDecibels (highest[channel]);

    return failure;
}

/** Where the data is cut too deep, the rest goes to the attenuation. */
Voice placed (const Played& played, int loweredBySteps)
{
    auto voice = played.voice;
    auto dataDb = (loudestSteps (played) - loweredBySteps) * dataGainStepDb;

    if (dataDb < -deepestDataCutDb)
    {
        voice.attenuationDb = -deepestDataCutDb - dataDb;
        dataDb = -deepestDataCutDb;
    }

    voice.dataGainDb = dataDb;
    voice.response.lineAtZeroDb += played.modulatorShiftDb;
    voice.response.lineAtFullDb += played.modulatorShiftDb;
    return voice;
}
} // namespace

double soundFontDecibels (double gain)
{
    return std::isfinite (gain) ? juce::Decibels::gainToDecibels (gain, -silentDb) : -silentDb;
}

Voices placeVoices (const ExportPlan& plan, double loweredByDb)
{
    const auto loweredBySteps = (int) std::ceil (std::max (0.0, loweredByDb) / dataGainStepDb - 1.0e-6);
    Voices voices { .loweredByDb = loweredBySteps * dataGainStepDb };

    for (const auto& played : playedVoices (plan))
        voices.voices.push_back (placed (played, loweredBySteps));

    return voices;
}

ExportFailure findLowering (const ExportPlan& plan, const ExportControl& control, juce::Range<double> progress,
                            double& loweredByDb)
{
    const auto voices = playedVoices (plan);
    const auto raised = raisedSamples (plan, voices);
    std::vector<std::array<double, 2>> peaksDb (plan.samples.size());
    ExportFailure failure;

    forEachInParallel ((int) raised.size(),
                       [&] (int index)
                       {
                           const auto sample = (size_t) raised[(size_t) index];
                           return measurePeak (plan.samples[sample], control, peaksDb[sample]);
                       },
                       [&] (int index, ExportFailure result)
                       {
                           failure = std::move (result);
                           control.report (std::lerp (progress.getStart(), progress.getEnd(),
                                                      (double) (index + 1) / (double) raised.size()));
                           return ! failure.has_value();
                       });

    if (failure)
        return failure;

    loweredByDb = 0.0;

    for (const auto& played : voices)
        if (loudestSteps (played) > 0)
            loweredByDb =
                std::max (loweredByDb,
                          loudestSteps (played) * dataGainStepDb
                              + peaksDb[(size_t) plan.zones[played.voice.zone].sample][(size_t) played.voice.channel]);

    return {};
}
} // namespace qelo::sf2
