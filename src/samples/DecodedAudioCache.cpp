#include "samples/DecodedAudioCache.h"

namespace qelo
{
namespace
{
bool isInCurrentTick (std::int64_t fileTimeNs, juce::int64 nowMs)
{
    constexpr juce::int64 systemTickMs = 20;
    constexpr juce::int64 memoryCardTickMs = 2000; // FAT, whose times are recognised by being whole seconds.

    const bool isWholeSecond = fileTimeNs % 1'000'000'000 == 0;
    return std::abs (nowMs - fileTimeNs / 1'000'000) <= systemTickMs + (isWholeSecond ? memoryCardTickMs : 0);
}

std::uint64_t bytesOf (const DecodedAudio& decoded)
{
    const auto arrays = (std::uint64_t) decoded.audio.getNumChannels() + decoded.exactSamples.size();
    return arrays * (std::uint64_t) decoded.numFrames * sizeof (float);
}
} // namespace

bool DecodedAudioCache::isSettled (const platform::FileStamp& stamp, juce::int64 nowMs)
{
    return ! isInCurrentTick (stamp.modifiedNs, nowMs) && ! isInCurrentTick (stamp.changedNs, nowMs);
}

std::shared_ptr<const DecodedAudio> DecodedAudioCache::find (const juce::File& file, const platform::FileStamp& stamp)
{
    const std::scoped_lock guard (lock);
    const auto found = entries.find (file.getFullPathName());

    if (found == entries.end() || found->second.stamp != stamp)
        return nullptr;

    found->second.lastUse = ++useCounter;
    return found->second.audio;
}

void DecodedAudioCache::store (const juce::File& file, const platform::FileStamp& stamp,
                               std::shared_ptr<const DecodedAudio> audio)
{
    const auto bytes = bytesOf (*audio);

    const std::scoped_lock guard (lock);
    auto& entry = entries[file.getFullPathName()];
    totalBytes = totalBytes - entry.bytes + bytes;
    entry = { stamp, std::move (audio), bytes, ++useCounter };

    while (totalBytes > limitBytes && entries.size() > 1)
    {
        const auto oldest = std::ranges::min_element (entries, {}, [] (const auto& e) { return e.second.lastUse; });
        totalBytes -= oldest->second.bytes;
        entries.erase (oldest);
    }
}
} // namespace qelo
