#include "audio/sampler/ZoneMap.h"

#include "samples/PlaybackZones.h"

namespace qelo::sampler
{
namespace
{
Zone makeZone (const ZevuraVegion& source, std::shared_ptr<const Sample> sample)
{
    auto region = withValidRanges (source);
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
    std::vector<ZevuraVegion> regions;

    for (const auto& zone : map.zones)
        regions.push_back (zone.region);

    map.roundRobinGroups = findRoundRobinGroups (regions);
    map.roundRobinGroupOfZone.assign (map.zones.size(), -1);

    for (int group = 0; group < std::ssize (map.roundRobinGroups); ++group)
        for (const int zone : map.roundRobinGroups[(size_t) group])
            map.roundRobinGroupOfZone[(size_t) zone] = group;

    map.roundRobinNext.assign (map.roundRobinGroups.size(), 0);
    map.roundRobinFirstZone.clear();

    for (const auto& members : map.roundRobinGroups)
        map.roundRobinFirstZone.push_back (std::ranges::min (members));
}

bool isSoloedOut (const ZevuraVegion& region, const ZoneFilter& filter)
{
    return filter.soloVelocityLow > 0
           && (region.velocityHigh < filter.soloVelocityLow || region.velocityLow > filter.soloVelocityHigh);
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

        if (isSoloedOut (region, filter) || (filter.strictKeyRange && keyDistance (region, note) > 0))
            continue;

        if (const int score = zoneScore (region, note, velocity); score < bestScore)
        {
            best = index;
            bestScore = score;
        }
    }

    return best;
}

bool ZoneMap::holds (int zone, int note, int velocity, const ZoneFilter& filter) const
{
    const auto& region = zones[(size_t) zone].region;
    return holdsNote (region, note, velocity) && ! isSoloedOut (region, filter);
}

bool ZoneMap::leadsItsGroup (int zone) const
{
    const int group = roundRobinGroupOfZone[(size_t) zone];
    return group < 0 || roundRobinFirstZone[(size_t) group] == zone;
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
