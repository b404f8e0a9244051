#include "samples/PlaybackZones.h"

#include "samples/PlaybackLevels.h"

#include <map>

namespace qelo
{
namespace
{
constexpr double highestRate = 768000.0;
constexpr float faintestSidePeak = 0.00001f;
constexpr float deadSideRatio = 0.0001f;

constexpr int outsideKeysScore = 100000;
constexpr int scorePerKey = 2000;
constexpr int outsideVelocitiesScore = 1000;
constexpr int scorePerVelocityStep = 8;
} // namespace

bool isPlayable (const juce::AudioFormatReader& reader)
{
    return reader.lengthInSamples >= 1 && reader.lengthInSamples <= std::numeric_limits<int>::max()
           && (reader.numChannels == 1 || reader.numChannels == 2) && reader.sampleRate > 0.0
           && reader.sampleRate <= highestRate;
}

bool hasFiniteSettings (const ZevuraVegion& region)
{
    return std::isfinite (region.gainDb) && std::isfinite (region.pan) && std::isfinite (region.tuneCents)
           && std::isfinite (regionGain (region)) && std::isfinite (std::exp2 (region.tuneCents / 1200.0));
}

ZevuraVegion withValidRanges (ZevuraVegion region)
{
    region.sanitizeAmpEnvelope();
    region.rootKey = std::clamp (region.rootKey, 0, 127);
    region.keyLow = std::clamp (region.keyLow, 0, 127);
    region.keyHigh = std::clamp (region.keyHigh, region.keyLow, 127);
    region.velocityLow = std::clamp (region.velocityLow, 1, 127);
    region.velocityHigh = std::clamp (region.velocityHigh, region.velocityLow, 127);
    region.loopMode = std::clamp (region.loopMode, LoopMode::forward, LoopMode::noLoop);
    return region;
}

std::optional<int> loneChannelOf (std::array<float, 2> peaks)
{
    for (const size_t side : { 0u, 1u })
        if (peaks[side] > faintestSidePeak && peaks[1 - side] <= deadSideRatio * peaks[side])
            return (int) side;

    return std::nullopt;
}

int zoneScore (const ZevuraVegion& region, int note, int velocity)
{
    const int keysOff = keyDistance (region, note);
    const int velocityOff = velocityDistance (region, velocity);

    return (keysOff > 0 ? outsideKeysScore + scorePerKey * keysOff : 0)
           + (velocityOff > 0 ? outsideVelocitiesScore + scorePerVelocityStep * velocityOff : 0)
           + std::abs (note - region.rootKey);
}

std::vector<std::vector<int>> findRoundRobinGroups (std::span<const ZevuraVegion> regions)
{
    std::map<std::array<int, 5>, std::vector<int>> byPlace;

    for (int index = 0; index < std::ssize (regions); ++index)
    {
        const auto& r = regions[(size_t) index];
        byPlace[{ r.rootKey, r.keyLow, r.keyHigh, r.velocityLow, r.velocityHigh }].push_back (index);
    }

    const auto repeatIndexOf = [&] (int index) { return regions[(size_t) index].repeatIndex; };
    std::vector<std::vector<int>> groups;

    for (auto& [place, members] : byPlace)
    {
        std::ranges::sort (members, {}, repeatIndexOf);

        if (members.size() >= 2 && std::ranges::adjacent_find (members, {}, repeatIndexOf) == members.end())
            groups.push_back (std::move (members));
    }

    return groups;
}
} // namespace qelo
