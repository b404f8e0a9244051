#pragma once

#include "look/LayerColours.h"

#include "model/ZevuraVegion.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The velocity layers that a project's regions fall into, and the colours that show them. Any thread. */
namespace qelo
{
/** A velocity layer as (velocityLow, velocityHigh). */
using VelocityLayer = std::pair<int, int>;

/** The distinct layers of the regions, by low bound, then by high bound. */
std::vector<VelocityLayer> collectVelocityLayers (const juce::Array<ZevuraVegion>& regions);

/** The same over the imported regions only, and at most the eight softest. */
std::vector<VelocityLayer> collectImportedVelocityLayers (const juce::Array<ZevuraVegion>& regions);

} // namespace qelo
