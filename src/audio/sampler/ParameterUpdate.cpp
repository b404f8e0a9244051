/*
 * Copies envelope and gain settings out of a list of regions and writes them onto matching regions
 * later. Each region is filed under both its id and its upper-case path, and a target is looked up
 * in just one of the two.
 */
#include "audio/sampler/ParameterUpdate.h"

namespace qelo::sampler
{
namespace
{
constexpr float lowestGainDb = -120.0f;
constexpr float highestGainDb = 24.0f;

juce::String upperCasePathOf (const ZevuraVegion& region)
{
    return region.wav.getFullPathName().toUpperCase();
}
} // namespace

ParameterUpdate::ParameterUpdate (const juce::Array<ZevuraVegion>& regions)
{
    for (const auto& region : regions)
    {
        const Settings settings { region.ampEnvelopeEnabled, region.ampDelayMs, region.ampAttackMs,
                                  region.ampHoldMs,          region.ampDecayMs, region.ampSustainPercent,
                                  region.ampReleaseMs,       region.gainDb };

        // try_emplace keeps the entry already there, so the first of several regions with the same
        // key wins.
        byId.try_emplace (region.id, settings);
        byUpperCasePath.try_emplace (upperCasePathOf (region), settings);
    }
}

void ParameterUpdate::absorb (ParameterUpdate earlier)
{
    // merge moves over only keys that are absent here, so the newer settings stay.
    byId.merge (earlier.byId);
    byUpperCasePath.merge (earlier.byUpperCasePath);
}

void ParameterUpdate::applyTo (ZevuraVegion& target) const
{
    const bool hasId = target.id.isNotEmpty();
    // A target with an unknown id is left unchanged; its path is not tried.
    const auto& index = hasId ? byId : byUpperCasePath;
    const auto match = index.find (hasId ? target.id : upperCasePathOf (target));

    if (match == index.end())
        return;

    const auto& settings = match->second;
    target.ampEnvelopeEnabled = settings.envelopeEnabled;
    target.ampDelayMs = settings.delayMs;
    target.ampAttackMs = settings.attackMs;
    target.ampHoldMs = settings.holdMs;
    target.ampDecayMs = settings.decayMs;
    target.ampSustainPercent = settings.sustainPercent;
    target.ampReleaseMs = settings.releaseMs;
    target.sanitizeAmpEnvelope();

    // Clamping would let NaN through, so a gain that is not finite leaves the target's own. A gain
    // of 30 dB becomes 24.
    if (std::isfinite (settings.gainDb))
        target.gainDb = std::clamp (settings.gainDb, lowestGainDb, highestGainDb);
}
} // namespace qelo::sampler
