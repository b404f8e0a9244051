/*
 * Collects the root keys of each velocity layer and the layers of each root key in a first pass,
 * because the second pass can only place a region's key limits once all its neighbours are known.
 */
#include "samples/import/ZoneRanges.h"

#include "model/NoteNames.h"
#include "model/VelocityBands.h"

#include <map>
#include <set>

namespace qelo
{
namespace
{
using Layer = std::pair<int, int>; ///< The lowest and the highest velocity.

Layer layerOf (const ZevuraVegion& region)
{
    return { region.velocityLow, region.velocityHigh };
}

int rootOf (const ZevuraVegion& region)
{
    return std::clamp (region.rootKey, 0, highestMidiNote);
}

bool coverEachVelocityOnce (const std::multiset<Layer>& layers)
{
    // The layers come sorted by lowest velocity, so a gap or an overlap shows as a start other
    // than `next`: 1..64 and 65..127 take it from 1 to 65 to 128.
    juce::int64 next = 1;

    for (const auto& [low, high] : layers)
        if (std::exchange (next, juce::int64 { high } + 1) != low)
            return false;

    return next == highestVelocity + 1;
}
} // namespace

void autoFillZoneRanges (juce::Array<ZevuraVegion>& regions)
{
    std::set<int> allRoots;
    std::map<Layer, std::set<int>> rootsByLayer;
    std::map<int, std::multiset<Layer>> layersByRoot;

    for (const auto& region : regions)
    {
        allRoots.insert (rootOf (region));
        rootsByLayer[layerOf (region)].insert (rootOf (region));
        layersByRoot[rootOf (region)].insert (layerOf (region));
    }

    const bool isComplete =
        std::ranges::all_of (allRoots, [&] (int root) { return coverEachVelocityOnce (layersByRoot[root]); });

    for (auto& region : regions)
    {
        const auto& roots = isComplete ? allRoots : rootsByLayer[layerOf (region)];
        const auto own = roots.find (rootOf (region));
        const auto above = std::next (own);

        // Roots 40 and 47 meet at 87 / 2 = 43: the lower region ends at key 43 and the upper one
        // begins at 44.
        region.keyLow = own == roots.begin() ? 0 : (*std::prev (own) + *own) / 2 + 1;
        region.keyHigh = above == roots.end() ? highestMidiNote : (*own + *above) / 2;
    }
}
} // namespace qelo
