#include "exporters/ZoneLayout.h"

#include "model/NoteNames.h"
#include "model/VelocityBands.h"
#include "samples/PlaybackZones.h"

#include <bitset>

namespace qelo
{
namespace
{
/** The regions that share a place, in the order of their turns: one, or a round-robin group. */
using Takes = std::vector<int>;

/** For one velocity and one place, the keys that it plays. */
using Row = std::bitset<highestMidiNote + 1>;
constexpr int nobody = -1;

/** In the order in which their first regions stand in the map, because that order settles a tie. */
std::vector<Takes> findPlaces (std::span<const ZevuraVegion> regions)
{
    auto places = findRoundRobinGroups (regions);
    std::vector<bool> isGrouped (regions.size());

    for (const auto& takes : places)
        for (const int region : takes)
            isGrouped[(size_t) region] = true;

    for (int region = 0; region < std::ssize (regions); ++region)
        if (! isGrouped[(size_t) region])
            places.push_back ({ region });

    std::ranges::sort (places, {}, [] (const Takes& takes) { return std::ranges::min (takes); });
    return places;
}

/** The first place with the lowest rank so far. */
template <typename Rank>
struct Best
{
    void offer (int candidate, Rank candidateRank)
    {
        if (place == nobody || candidateRank < rank)
            *this = { candidate, candidateRank };
    }

    int place = nobody;
    Rank rank {};
};

struct Filling
{
    int inExport, inPlayMode;
};

Row keysHeld (const ZevuraVegion& region, int velocity)
{
    if (velocityDistance (region, velocity) > 0)
        return {};

    return ~Row() >> (size_t) (highestMidiNote - (region.keyHigh - region.keyLow)) << (size_t) region.keyLow;
}

/** For a note that no place holds: the nearest place of its own layer, and the nearest of all as PLAY MODE
    finds it. A drum kit's keys are left alone, as PLAY MODE leaves them. */
Filling choosePlaceToFill (std::span<const ZevuraVegion> regions, const std::vector<Takes>& places, int key,
                           int velocity, const LayoutOptions& options)
{
    Best<std::pair<int, int>> inExport;
    Best<int> inPlayMode;

    for (int place = 0; place < std::ssize (places); ++place)
    {
        const auto& region = regions[(size_t) places[(size_t) place].front()];

        if (options.stayOnKeys && keyDistance (region, key) > 0)
            continue;

        const int score = zoneScore (region, key, velocity);
        inExport.offer (place, { velocityDistance (region, velocity), score });
        inPlayMode.offer (place, score);
    }

    return { inExport.place, inPlayMode.place };
}

/** Adds each run of keys to the place's ranges, by growing the range that had the same keys one velocity lower. */
void addRow (const Row& row, int velocity, std::vector<PlacedZone>& ranges)
{
    for (int low = 0, high = 0; low <= highestMidiNote; low = ++high)
    {
        const bool plays = row[(size_t) low];

        while (high < highestMidiNote && row[(size_t) high + 1] == plays)
            ++high;

        if (! plays)
            continue;

        const auto below = std::ranges::find_if (
            ranges, [&] (const PlacedZone& range)
            { return range.keyLow == low && range.keyHigh == high && range.velocityHigh == velocity - 1; });

        if (below != ranges.end())
            below->velocityHigh = velocity;
        else
            ranges.push_back ({ .keyLow = low, .keyHigh = high, .velocityLow = velocity, .velocityHigh = velocity });
    }
}

void addZones (const Takes& takes, const std::vector<PlacedZone>& ranges, const LayoutOptions& options,
               ZoneLayout& layout)
{
    const int turns = options.firstTakeOnly ? 1 : (int) takes.size();
    layout.droppedTakes += (int) takes.size() - turns;

    for (int turn = 0; turn < turns; ++turn)
    {
        for (auto zone : ranges)
        {
            zone.region = takes[(size_t) turn];
            zone.roundRobinPosition = turn + 1;
            zone.roundRobinLength = turns;
            layout.zones.push_back (zone);
        }
    }
}
} // namespace

ZoneLayout layOutZones (std::span<const ZevuraVegion> regions, const LayoutOptions& options)
{
    const auto places = findPlaces (regions);
    std::vector<std::vector<PlacedZone>> rangesOfPlace (places.size());
    std::vector<Row> rows (places.size());
    ZoneLayout layout;

    for (int velocity = 1; velocity <= highestVelocity; ++velocity)
    {
        Row isHeld;

        for (size_t place = 0; place < places.size(); ++place)
        {
            rows[place] = keysHeld (regions[(size_t) places[place].front()], velocity);
            isHeld |= rows[place];
        }

        for (int key = 0; options.fillGaps && key <= highestMidiNote; ++key)
        {
            if (isHeld[(size_t) key])
                continue;

            const auto filling = choosePlaceToFill (regions, places, key, velocity, options);

            if (filling.inExport != nobody)
                rows[(size_t) filling.inExport].set ((size_t) key);

            layout.fillsUnlikePlayMode |= filling.inExport != filling.inPlayMode;
        }

        for (size_t place = 0; place < places.size(); ++place)
            addRow (rows[place], velocity, rangesOfPlace[place]);
    }

    for (size_t place = 0; place < places.size(); ++place)
        addZones (places[place], rangesOfPlace[place], options, layout);

    std::ranges::stable_sort (layout.zones, {}, &PlacedZone::region);
    return layout;
}
} // namespace qelo
