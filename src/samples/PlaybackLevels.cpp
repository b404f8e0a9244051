#include "samples/PlaybackLevels.h"

#include <map>
#include <numbers>

namespace qelo
{
namespace
{
constexpr double startLevelFloorDb = -200.0;
constexpr double inaudibleTakeDb = -90.0;
constexpr double smallestRiseDb = 1.0;
constexpr double steepestDbPerDecade = 60.0;
constexpr double stepAllowanceDb = 3.0;
constexpr double deepestVelocityCutDb = -60.0;
constexpr double highestVelocityBoostDb = 24.0;

class Mean
{
public:
    void add (double value)
    {
        sum += value;
        ++count;
    }

    bool isEmpty() const { return count == 0; }
    double get() const { return sum / count; }

private:
    double sum = 0.0;
    int count = 0;
};

using LevelsByKey = std::map<int, Mean>;

double meanOverKeys (const LevelsByKey& levels)
{
    Mean mean;

    for (const auto& [key, level] : levels)
        mean.add (level.get());

    return mean.get();
}

/** Compares like with like where it can, because keys differ in loudness too. */
double measuredStepDb (const LevelsByKey& softer, const LevelsByKey& harder)
{
    Mean step;

    for (const auto& [key, level] : harder)
        if (const auto sameKey = softer.find (key); sameKey != softer.end())
            step.add (level.get() - sameKey->second.get());

    return step.isEmpty() ? meanOverKeys (harder) - meanOverKeys (softer) : step.get();
}

double defaultVelocityGain (int velocity)
{
    return 0.25 + 0.75 * velocity / 127.0;
}

double slopeBetween (const VelocityCurvePoint& low, const VelocityCurvePoint& high)
{
    return high.velocity > low.velocity ? (high.db - low.db) / (high.velocity - low.velocity) : 0.0;
}
} // namespace

double startLevelDb (const juce::AudioBuffer<float>& audio, double sampleRate, int startOffset)
{
    if (audio.getNumSamples() == 0 || audio.getNumChannels() == 0)
        return startLevelFloorDb;

    const int first = std::clamp (startOffset, 0, audio.getNumSamples() - 1);
    const auto length = (int) std::clamp (sampleRate * startLevelSeconds, 1.0, (double) audio.getNumSamples() - first);
    Mean power;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        power.add (juce::square ((double) audio.getRMSLevel (channel, first, length)));

    return juce::Decibels::gainToDecibels (std::sqrt (power.get()), startLevelFloorDb);
}

TakeLevel takeLevelOf (const ZevuraVegion& region, double fileStartLevelDb)
{
    return { region.rootKey, region.recordedMidiVelocity, fileStartLevelDb + region.levelCompensationDb };
}

TakeLevel measureTakeLevel (const ZevuraVegion& region, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    return takeLevelOf (region, startLevelDb (audio, sampleRate, region.startOffset));
}

VelocityCurve buildVelocityCurve (std::span<const TakeLevel> takes)
{
    std::map<int, LevelsByKey> byVelocity;

    for (const auto& take : takes)
        if (take.velocity >= 1 && take.velocity <= 127 && std::isfinite (take.db) && take.db > inaudibleTakeDb)
            byVelocity[take.velocity][take.key].add (take.db);

    if (byVelocity.size() < 2)
        return {};

    VelocityCurve curve { { byVelocity.begin()->first, 0.0 } };

    for (auto softer = byVelocity.begin(), harder = std::next (softer); harder != byVelocity.end(); softer = harder++)
    {
        const auto limitDb =
            steepestDbPerDecade * std::log10 ((double) harder->first / softer->first) + stepAllowanceDb;
        const auto stepDb = std::clamp (measuredStepDb (softer->second, harder->second), 0.0, limitDb);
        curve.push_back ({ harder->first, curve.back().db + stepDb });
    }

    return curve.back().db < smallestRiseDb ? VelocityCurve() : curve;
}

double velocityCurveDb (const VelocityCurve& curve, int velocity)
{
    velocity = std::clamp (velocity, 1, 127);

    if (curve.size() < 2)
        return juce::Decibels::gainToDecibels (defaultVelocityGain (velocity));

    if (const auto& first = curve.front(); velocity <= first.velocity)
        return first.db - (first.velocity - velocity) * slopeBetween (first, curve[1]);

    if (const auto& last = curve.back(); velocity >= last.velocity)
        return last.db + (velocity - last.velocity) * slopeBetween (curve[curve.size() - 2], last);

    const auto high = std::ranges::lower_bound (curve, velocity, {}, &VelocityCurvePoint::velocity);
    const auto low = std::prev (high);

    return std::lerp (low->db, high->db,
                      std::log ((double) velocity / low->velocity)
                          / std::log ((double) high->velocity / low->velocity));
}

float velocityGain (const ZevuraVegion& region, const VelocityCurve& curve, int velocity)
{
    if (! isCaptureTake (region))
        return (float) defaultVelocityGain (velocity);

    const auto db = velocityCurveDb (curve, velocity) - velocityCurveDb (curve, region.recordedMidiVelocity);
    return (float) juce::Decibels::decibelsToGain (std::clamp (db, deepestVelocityCutDb, highestVelocityBoostDb));
}

float regionGain (const ZevuraVegion& region)
{
    return juce::Decibels::decibelsToGain (region.gainDb);
}

float noteStartGain (const ZevuraVegion& region, const VelocityCurve& curve, int velocity)
{
    return regionGain (region) * velocityGain (region, curve, velocity);
}

std::array<float, 2> panGains (const ZevuraVegion& region)
{
    const bool keepsLevel = region.channels == 2 || isCaptureTake (region);

    if (keepsLevel && region.pan == 0.0f)
        return { 1.0f, 1.0f };

    const auto angle = (std::clamp ((double) region.pan, -1.0, 1.0) * 0.5 + 0.5) * std::numbers::pi / 2.0;
    const auto scale = keepsLevel ? std::numbers::sqrt2 : 1.0;

    return { (float) (scale * std::cos (angle)), (float) (scale * std::sin (angle)) };
}

bool isWithinFullLevel (const ZevuraVegion& region)
{
    // What alike zones add up to comes out a hair above it in floats.
    constexpr double roundingDb = 0.001;

    if (region.channels == 1 && ! isCaptureTake (region) && region.pan != 0.0f)
        return region.gainDb <= roundingDb;

    const auto sides = panGains (region);
    const auto loudestSide = (double) regionGain (region) * std::max (sides[0], sides[1]);
    return juce::Decibels::gainToDecibels (loudestSide, -200.0) <= roundingDb;
}
} // namespace qelo
