#include "audio/SamplePlaybackProcessor.h"

namespace qelo
{
SamplePlaybackProcessor::SamplePlaybackProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

bool SamplePlaybackProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void SamplePlaybackProcessor::loadRegionsAsync (const juce::Array<ZevuraVegion>& regions,
                                                std::function<void()> onLoaded)
{
    updatesDuringLoad = {};

    decodePool.start ([this, regions] (const StopFlag& stop) { return loadZoneMap (regions, sampleStore, stop); },
                      [this, done = std::move (onLoaded)] (sampler::ZoneMap loaded)
                      {
                          publish (std::move (loaded));
                          juce::NullCheckedInvocation::invoke (done);
                      });
}

void SamplePlaybackProcessor::cancelLoad()
{
    decodePool.cancel();
}

void SamplePlaybackProcessor::publish (sampler::ZoneMap loaded)
{
    const auto updates = std::exchange (updatesDuringLoad, {});

    for (auto& zone : loaded.zones)
        updates.applyTo (zone.region);

    {
        const juce::ScopedLock lock (stateLock);
        std::swap (map, loaded);
        voices.silence();
        storeReadOut();
    }

    countZones();
}

void SamplePlaybackProcessor::countZones()
{
    const auto total = (int) map.zones.size();
    const auto repaired = (int) std::ranges::count_if (map.zones, &sampler::Zone::repairedOneSided);
    const auto mono = (int) std::ranges::count_if (map.zones, [] (auto& zone) { return zone.region.channels == 1; });

    zoneCount = total;
    trueStereoZoneCount = total - repaired - mono;
    repairedStereoZoneCount = repaired;
    monoZoneCount = mono;
}

void SamplePlaybackProcessor::updateRegionParameters (const juce::Array<ZevuraVegion>& regions)
{
    sampler::ParameterUpdate update (regions);
    auto updated = map.zones;

    for (auto& zone : updated)
        update.applyTo (zone.region);

    {
        const juce::ScopedLock lock (stateLock);
        map.zones.swap (updated);
    }

    // A load under way works from older copies of the regions, and would undo this.
    if (decodePool.isRunning())
    {
        update.absorb (std::move (updatesDuringLoad));
        updatesDuringLoad = std::move (update);
    }
}

void SamplePlaybackProcessor::prepareToPlay (double sampleRate, int)
{
    const juce::ScopedLock lock (stateLock);
    voices.setSampleRate (sampleRate);
    voices.reset();
    storeReadOut();
}

void SamplePlaybackProcessor::releaseResources()
{
    const juce::ScopedLock lock (stateLock);
    voices.reset();
    storeReadOut();
}

void SamplePlaybackProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const juce::ScopedLock lock (stateLock);
    voices.process (buffer, midi, { soloVelocityLow, soloVelocityHigh, strictKeyRange });
    storeReadOut();
}

void SamplePlaybackProcessor::storeReadOut()
{
    const auto& readOut = voices.getReadOut();

    lastPlayedZone.store (readOut.zone, std::memory_order_relaxed);
    lastPlayedFrame.store (readOut.frame, std::memory_order_relaxed);
    anyVoiceActive.store (readOut.isSounding, std::memory_order_relaxed);
}
} // namespace qelo
