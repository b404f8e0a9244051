#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Walking the chunks of a RIFF file. No size that a file states is trusted here. Any thread. */
namespace qelo::riff
{
inline constexpr int chunkHeaderBytes = 8;

/** Where the first chunk lies: after "RIFF", the size and the form type. */
inline constexpr int firstChunkPosition = 12;

/** Four characters as the little-endian word that a stream's readInt() gives for them. */
constexpr int id (const char (&name)[5])
{
    return name[0] | name[1] << 8 | name[2] << 16 | name[3] << 24;
}

struct Chunk
{
    int id = 0;
    juce::int64 start = 0; ///< Of the content.
    juce::int64 size = 0;  ///< As the file states it.

    juce::int64 end() const { return start + size; }

    /** Where the following chunk lies: an odd size is followed by a pad byte. */
    juce::int64 next() const { return end() + (size & 1); }
};

/** Reads the chunk header at `position` and leaves the stream at the chunk's content.
    Empty when no whole header can be read before `limit`. */
inline std::optional<Chunk> chunkAt (juce::InputStream& stream, juce::int64 position, juce::int64 limit)
{
    char header[chunkHeaderBytes];

    if (position > limit - chunkHeaderBytes || ! stream.setPosition (position)
        || stream.read (header, chunkHeaderBytes) != chunkHeaderBytes)
        return {};

    return Chunk { (int) juce::ByteOrder::littleEndianInt (header), position + chunkHeaderBytes,
                   juce::ByteOrder::littleEndianInt (header + 4) };
}
} // namespace qelo::riff
