#include "model/VelocityBands.h"

namespace qelo
{
int VelocityBand::playedVelocity() const
{
    return captureVelocity > 0 ? std::min (captureVelocity, highestVelocity) : (low + high) / 2;
}

juce::Array<VelocityBand> makeEvenVelocityBands (int layers)
{
    const int count = std::clamp (layers, 1, maxVelocityLayers);
    juce::Array<VelocityBand> bands;

    for (int i = 0; i < count; ++i)
        bands.add ({ highestVelocity * i / count + 1, highestVelocity * (i + 1) / count, 0 });

    return bands;
}

juce::Array<VelocityBand> sanitizeVelocityBands (const juce::Array<VelocityBand>& bands, int layers)
{
    const int count = std::clamp (layers, 1, maxVelocityLayers);

    if (bands.size() != count)
        return makeEvenVelocityBands (count);

    juce::Array<VelocityBand> contiguous;
    int low = 1;

    for (int i = 0; i < count; ++i)
    {
        const bool isLast = i == count - 1;
        const int high = isLast ? highestVelocity : std::clamp (bands[i].high, low, highestVelocity);

        if (! isLast && high == highestVelocity)
            return makeEvenVelocityBands (count);

        contiguous.add ({ low, high, std::clamp (bands[i].captureVelocity, 0, highestVelocity) });
        low = high + 1;
    }

    return contiguous;
}
} // namespace qelo
