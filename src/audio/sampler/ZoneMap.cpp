#include "audio/sampler/ZoneMap.h"

namespace qelo::sampler
{
namespace
{
constexpr int outsideKeysScore = 100000;
constexpr int scorePerKey = 2000;
constexpr int outsideVelocitiesScore = 1000;
constexpr int scorePerVelocityStep = 8;

int distanceOutside (int value, int low, int high)
{
    return std::max ({ 0, low - value, value - high });
}

bool hasFiniteSettings (const ZevuraVegion& region)
{
    return std::isfinite (region.gainDb) && std::isfinite (region.pan) && std::isfinite (region.tuneCents)
           && std::isfinite (regionGain (region)) && std::isfinite (std::exp2 (region.tuneCents / 1200.0));
}

Zone makeZone (ZevuraVegion region, std::shared_ptr<const Sample> sample)
{
    region.sanitizeAmpEnvelope();
    region.rootKey = std::clamp (region.rootKey, 0, 127);
    region.keyLow = std::clamp (region.keyLow, 0, 127);
    region.keyHigh = std::clamp (region.keyHigh, region.keyLow, 127);
    region.velocityLow = std::clamp (region.velocityLow, 1, 127);
    region.velocityHigh = std::clamp (region.velocityHigh, region.velocityLow, 127);
    region.loopMode = std::clamp (region.loopMode, LoopMode::forward, LoopMode::noLoop);
    region.channels = sample->audio.getNumChannels();

    // A capture take is what the source really played, dead side and all.
    const bool isRepaired = sample->loneChannel.has_value() && ! isCaptureTake (region);
    return { std::move (region), std::move (sample), isRepaired };
}

std::shared_ptr<const Sample> sampleFor (const ZevuraVegion& region, SampleStore& store, const StopFlag& stop)
{
    try
    {
        return hasFiniteSettings (region) ? store.get (region.wav, stop) : nullptr;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void groupRoundRobins (ZoneMap& map)
{
    std::map<std::array<int, 5>, std::vector<int>> byPlace;

    for (int index = 0; index < std::ssize (map.zones); ++index)
    {
        const auto& r = map.zones[(size_t) index].region;
        byPlace[{ r.rootKey, r.keyLow, r.keyHigh, r.velocityLow, r.velocityHigh }].push_back (index);
    }

    const auto repeatIndexOf = [&] (int zone) { return map.zones[(size_t) zone].region.repeatIndex; };
    map.roundRobinGroupOfZone.assign (map.zones.size(), -1);

    for (auto& [place, members] : byPlace)
    {
        std::ranges::sort (members, {}, repeatIndexOf);

        if (members.size() < 2 || std::ranges::adjacent_find (members, {}, repeatIndexOf) != members.end())
            continue;

        for (const int zone : members)
            map.roundRobinGroupOfZone[(size_t) zone] = (int) map.roundRobinGroups.size();

        map.roundRobinGroups.push_back (std::move (members));
    }

    map.roundRobinNext.assign (map.roundRobinGroups.size(), 0);
}

std::set<juce::String> pathsOf (const juce::Array<ZevuraVegion>& regions)
{
    std::set<juce::String> paths;

    for (const auto& region : regions)
        paths.insert (region.wav.getFullPathName());

    return paths;
}
} // namespace

int Zone::end() const
{
    return region.endOffset > 0 ? std::min (region.endOffset, frameCount()) : frameCount();
}

std::array<const float*, 2> Zone::sides() const
{
    const int left = repairedOneSided ? *sample->loneChannel : 0;
    const int right = repairedOneSided ? left : region.channels - 1;

    return { sample->audio.getReadPointer (left), sample->audio.getReadPointer (right) };
}

int ZoneMap::selectZone (int note, int velocity, const ZoneFilter& filter) const
{
    int best = -1;
    int bestScore = std::numeric_limits<int>::max();

    for (int index = 0; index < std::ssize (zones); ++index)
    {
        const auto& region = zones[(size_t) index].region;
        const int keysOff = distanceOutside (note, region.keyLow, region.keyHigh);
        const int velocityOff = distanceOutside (velocity, region.velocityLow, region.velocityHigh);

        const bool isSoloedOut =
            filter.soloVelocityLow > 0
            && (region.velocityHigh < filter.soloVelocityLow || region.velocityLow > filter.soloVelocityHigh);

        if (isSoloedOut || (filter.strictKeyRange && keysOff > 0))
            continue;

        const int score = (keysOff > 0 ? outsideKeysScore + scorePerKey * keysOff : 0)
                          + (velocityOff > 0 ? outsideVelocitiesScore + scorePerVelocityStep * velocityOff : 0)
                          + std::abs (note - region.rootKey);

        if (score < bestScore)
        {
            best = index;
            bestScore = score;
        }
    }

    return best;
}

int ZoneMap::takeTurn (int zone)
{
    const int group = roundRobinGroupOfZone[(size_t) zone];

    if (group < 0)
        return zone;

    const auto& members = roundRobinGroups[(size_t) group];
    auto& next = roundRobinNext[(size_t) group];

    return members[(size_t) std::exchange (next, (next + 1) % (int) members.size())];
}

ZoneMap loadZoneMap (const juce::Array<ZevuraVegion>& regions, SampleStore& store, const StopFlag& stop)
{
    try
    {
        store.beginLoad (pathsOf (regions));

        ZoneMap map;
        map.zones.reserve ((size_t) regions.size());
        std::vector<TakeLevel> takeLevels;

        for (const auto& region : regions)
        {
            const auto sample = sampleFor (region, store, stop);

            if (stop)
                return {};

            if (sample == nullptr)
                continue;

            const auto& zone = map.zones.emplace_back (makeZone (region, sample));

            if (shapesVelocityCurve (zone.region))
                takeLevels.push_back (measureTakeLevel (zone.region, sample->audio, sample->zevuraVate));
        }

        map.velocityCurve = buildVelocityCurve (takeLevels);
        groupRoundRobins (map);
        return map;
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}
} // namespace qelo::sampler
