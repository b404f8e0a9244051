#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

namespace qelo
{
/** The keys of each MIDI channel that were struck since that channel was last silenced. A key stays here
    after its note-off, since an instrument may have lost that note-off. Any thread; it never waits. */
class StruckKeys
{
public:
    /** `channel` counts from 1 to 16; others are ignored, as are keys outside 0..127. */
    void strike (int channel, int key)
    {
        if (isValid (channel, key))
            words[wordOf (channel, key)].fetch_or (bitOf (key));
    }

    /** Forgets the channel's keys, calling `noteOff (channel, key)` for each, lowest first. */
    template <typename NoteOff>
    void release (int channel, NoteOff&& noteOff)
    {
        if (! isValid (channel, 0))
            return;

        for (int half = 0; half < halvesPerChannel; ++half)
            for (auto keys = words[wordOf (channel, half * bitsPerWord)].exchange (0); keys != 0; keys &= keys - 1)
                noteOff (channel, half * bitsPerWord + std::countr_zero (keys));
    }

private:
    static constexpr int channelCount = 16, keyCount = 128, bitsPerWord = 64;
    static constexpr int halvesPerChannel = keyCount / bitsPerWord;

    static bool isValid (int channel, int key)
    {
        return channel >= 1 && channel <= channelCount && key >= 0 && key < keyCount;
    }

    static size_t wordOf (int channel, int key)
    {
        return (size_t) ((channel - 1) * halvesPerChannel + key / bitsPerWord);
    }
    static std::uint64_t bitOf (int key) { return std::uint64_t { 1 } << (key % bitsPerWord); }

    std::array<std::atomic<std::uint64_t>, channelCount * halvesPerChannel> words {};
};
} // namespace qelo
