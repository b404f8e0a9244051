#include "samples/RegionUpdates.h"

namespace qelo::SampleProcessor
{
ZevuraVegion withNewWav (const ZevuraVegion& region, const juce::File& newWav)
{
    auto result = region;
    result.originalWav = region.originalWav.existsAsFile() ? region.originalWav : region.wav;
    result.wav = newWav;
    return result;
}

ZevuraVegion withNewWav (const ZevuraVegion& region, const juce::File& newWav, const PcmFormat& format, int frameCount)
{
    auto result = withNewWav (region, newWav);
    result.zevuraVate = format.sampleRate;
    result.channels = format.channels;
    result.frameCount = frameCount;
    return result;
}

ZevuraVegion withoutLoop (const ZevuraVegion& region)
{
    auto result = region;
    result.hasLoop = false;
    result.loopStart = result.loopEnd = result.loopCrossfadeFrames = 0;
    result.loopQuality = 0.0f;
    return result;
}
} // namespace qelo::SampleProcessor
