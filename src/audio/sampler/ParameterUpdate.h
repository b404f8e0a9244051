#pragma once

#include "model/ZevuraVegion.h"

#include <unordered_map>

namespace qelo::sampler
{
/** The settings that can change without a new load, envelope and gain, indexed by the region they belong to.
    Any thread but the audio thread. */
class ParameterUpdate
{
public:
    ParameterUpdate() = default;
    explicit ParameterUpdate (const juce::Array<ZevuraVegion>& regions);

    /** Takes over from an earlier update whatever this one says nothing about. */
    void absorb (ParameterUpdate earlier);

    /** Uses the first region with the target's id or, for a target without one, with its path in any case. */
    void applyTo (ZevuraVegion& target) const;

private:
    struct Settings
    {
        bool envelopeEnabled;
        float delayMs, attackMs, holdMs, decayMs, sustainPercent, releaseMs, gainDb;
    };

    std::unordered_map<juce::String, Settings> byId, byUpperCasePath;
};
} // namespace qelo::sampler
