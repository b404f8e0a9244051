#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace qelo
{
/** A chunk that describes a WAV's audio (loops, markers, tags), kept as the file had it. */
struct WavMetadataChunk
{
    int id = 0; ///< See riff::id().
    juce::MemoryBlock content;

    bool operator== (const WavMetadataChunk&) const = default;
};

using WavMetadata = std::vector<WavMetadataChunk>;

/** What the reader and the writer both know of the "fmt " chunk. */
namespace wav
{
inline constexpr int integerTag = 1;
inline constexpr int floatTag = 3;

/** The real tag then opens a 16-byte identifier at the chunk's end, and `subFormatSuffix` completes it. */
inline constexpr int extensibleTag = 0xfffe;

using SubFormatSuffix = std::array<juce::uint8, 12>;
inline constexpr SubFormatSuffix subFormatSuffix { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                   0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
} // namespace wav
} // namespace qelo
