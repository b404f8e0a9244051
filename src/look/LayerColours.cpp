/*
 * Spreads the velocity layers evenly over a fixed ramp of eight blues.
 */
#include "look/LayerColours.h"

#include <cmath>

namespace qelo
{
juce::Colour velocityLayerColour (int layer, int layerCount)
{
    static const std::array<juce::Colour, 8> ramp { juce::Colour (0xff35557a), juce::Colour (0xff3f6c9c),
                                                    juce::Colour (0xff4a84be), juce::Colour (0xff5b9bd6),
                                                    juce::Colour (0xff74b0e6), juce::Colour (0xff90c4f0),
                                                    juce::Colour (0xffadd6f7), juce::Colour (0xffcbe5fb) };
    // A count below 1 is treated as 1. Beyond eight layers, layer 7 and all above it share the
    // lightest blue.
    const int count = std::clamp (layerCount, 1, static_cast<int> (ramp.size()));

    // A single layer gets a middle blue, and the division below never meets zero.
    if (count == 1)
        return ramp[3];

    // Halves go to the even step, as everywhere on the workstation.
    const float step = static_cast<float> (std::clamp (layer, 0, count - 1)) * 7.0f / static_cast<float> (count - 1);
    // Three layers give the steps 0, 3.5 and 7, and so the colours 0, 4 and 7.
    return ramp[static_cast<size_t> (std::clamp (static_cast<int> (std::nearbyint (step)), 0, 7))];
}
} // namespace qelo
