/*
 * Reduces regions to their distinct velocity ranges by putting each (low, high) pair into an
 * ordered set, which drops duplicates and sorts by low bound, then by high bound.
 */
#include "workstation/frame/VelocityLayers.h"

#include <set>

namespace qelo
{
namespace
{
constexpr size_t mostImportedLayers = 8;

template <typename Keep>
std::vector<VelocityLayer> distinctLayers (const juce::Array<ZevuraVegion>& regions, Keep keep)
{
    std::set<VelocityLayer> layers;

    for (const auto& region : regions)
        if (keep (region))
            layers.emplace (region.velocityLow, region.velocityHigh);

    return { layers.begin(), layers.end() };
}
} // namespace

std::vector<VelocityLayer> collectVelocityLayers (const juce::Array<ZevuraVegion>& regions)
{
    return distinctLayers (regions, [] (const ZevuraVegion&) { return true; });
}

std::vector<VelocityLayer> collectImportedVelocityLayers (const juce::Array<ZevuraVegion>& regions)
{
    auto layers = distinctLayers (regions, [] (const ZevuraVegion& region) { return region.imported; });

    // The set's order puts the lowest ranges first, so of ten layers the last two are dropped.
    if (layers.size() > mostImportedLayers)
        layers.resize (mostImportedLayers);

    return layers;
}

} // namespace qelo
