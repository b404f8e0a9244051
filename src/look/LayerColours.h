#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qelo
{
/** The colour of velocity layer `layer` (0 the softest) out of `layerCount`, from a blue ramp that darkens
    towards the soft end. Every painter of layers uses it, so that a layer has one colour everywhere. */
juce::Colour velocityLayerColour (int layer, int layerCount);
} // namespace qelo
