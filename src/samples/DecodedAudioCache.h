#pragma once

#include "platform/Platform.h"
#include "samples/DecodedAudio.h"

#include <map>
#include <mutex>

namespace qelo
{
/** Keeps the most recently used decoded files, each for as long as its stamp stays the same.
    Two spellings of a path are two entries. Any thread but the audio thread. */
class DecodedAudioCache
{
public:
    static constexpr std::uint64_t defaultLimitBytes = 192 * 1024 * 1024;

    explicit DecodedAudioCache (std::uint64_t limit = defaultLimitBytes) : limitBytes (limit) {}

    /** False for a file so fresh that rewriting it now could leave its stamp as it is, because file
        times advance in ticks. What is decoded from such a file must not be stored. */
    static bool isSettled (const platform::FileStamp& stamp, juce::int64 nowMs);

    /** Null unless the file was stored with this very stamp. */
    std::shared_ptr<const DecodedAudio> find (const juce::File& file, const platform::FileStamp& stamp);

    /** Replaces the file's entry and evicts others down to the limit. The new one stays whatever its size. */
    void store (const juce::File& file, const platform::FileStamp& stamp, std::shared_ptr<const DecodedAudio> audio);

private:
    struct Entry
    {
        platform::FileStamp stamp;
        std::shared_ptr<const DecodedAudio> audio;
        std::uint64_t bytes = 0;
        std::uint64_t lastUse = 0;
    };

    const std::uint64_t limitBytes;

    std::mutex lock;
    std::map<juce::String, Entry> entries;
    std::uint64_t totalBytes = 0;
    std::uint64_t useCounter = 0;
};
} // namespace qelo
