#include "samples/SamplerChunk.h"

#include "model/NoteNames.h"
#include "samples/Riff.h"
#include "samples/WavReader.h"

#include <map>

namespace qelo::SampleProcessor
{
namespace
{
using Bytes = std::string_view;

// The sampler chunk: nine words, then six words per loop.
constexpr size_t samplerHeaderBytes = 36;
constexpr size_t samplerLoopBytes = 24;
constexpr juce::uint32 forwardLoopType = 0;
constexpr juce::uint32 alternatingLoopType = 1;

// The instrument chunk: six bytes, a gain, then two loops of three words each.
constexpr size_t instrumentBytes = 20;
constexpr int forwardPlayMode = 1;
constexpr int alternatingPlayMode = 2;

constexpr size_t flacBlockHeaderBytes = 4;
constexpr int flacApplicationBlock = 2;
constexpr int flacInvalidBlock = 127;
constexpr size_t applicationIdBytes = 4;
constexpr size_t id3HeaderBytes = 10;
constexpr int id3FooterFlag = 0x10;

/** What one chunk or block may take: a FLAC block is never larger, and no instrument needs more markers. */
constexpr juce::int64 largestChunkBytes = 16 * 1024 * 1024;

juce::uint32 littleWord (Bytes bytes, size_t at)
{
    return at + 4 <= bytes.size() ? juce::ByteOrder::littleEndianInt (bytes.data() + at) : 0;
}

juce::uint32 bigWord (Bytes bytes, size_t at)
{
    return at + 4 <= bytes.size() ? juce::ByteOrder::bigEndianInt (bytes.data() + at) : 0;
}

int bigShort (Bytes bytes, size_t at)
{
    return at + 2 <= bytes.size() ? (juce::int16) juce::ByteOrder::bigEndianShort (bytes.data() + at) : 0;
}

/** Up to `size` bytes from `position`, as many as the stream holds. */
std::string readAt (juce::InputStream& stream, juce::int64 position, juce::int64 size)
{
    const auto available =
        std::clamp<juce::int64> (std::min (stream.getTotalLength() - position, size), 0, largestChunkBytes);
    std::string bytes ((size_t) available, '\0');

    if (available == 0 || ! stream.setPosition (position))
        return {};

    bytes.resize ((size_t) std::max (0, stream.read (bytes.data(), (int) available)));
    return bytes;
}

SamplerChunk fromSamplerChunk (Bytes content)
{
    SamplerChunk sampler;

    if (content.size() < samplerHeaderBytes)
        return sampler;

    // Maker, product and sample period come first; the SMPTE time, which a sampler does not play by, follows.
    const auto unityNote = littleWord (content, 12);
    const auto pitchFraction = littleWord (content, 16);
    const auto loops = littleWord (content, 28);

    if (unityNote <= (juce::uint32) highestMidiNote)
    {
        sampler.rootKey = (int) unityNote;
        sampler.rootCents = 100.0 * pitchFraction / 4294967296.0;
    }

    if (loops == 0 || content.size() < samplerHeaderBytes + samplerLoopBytes)
        return sampler;

    // Each loop opens with its cue point.
    const auto type = littleWord (content, samplerHeaderBytes + 4);
    const auto start = (juce::int64) littleWord (content, samplerHeaderBytes + 8);
    const auto last = (juce::int64) littleWord (content, samplerHeaderBytes + 12);

    if ((type == forwardLoopType || type == alternatingLoopType) && start <= last)
        sampler.loop = SamplerChunk::Loop { start, last + 1, type == alternatingLoopType };

    return sampler;
}

/** The positions of an AIFF's markers by their numbers. A position lies between frames, so a loop from one
    marker to another ends before the frame at the second. */
std::map<int, juce::int64> markersOf (Bytes content)
{
    std::map<int, juce::int64> markers;
    const auto count = bigShort (content, 0) & 0xffff;

    for (size_t at = 2, marker = 0; marker < (size_t) count && at + 7 <= content.size(); ++marker)
    {
        markers[bigShort (content, at)] = bigWord (content, at + 2);
        const auto nameBytes = 1 + (size_t) (juce::uint8) content[at + 6];
        at += 6 + nameBytes + (nameBytes & 1); // The name is padded to an even length.
    }

    return markers;
}

SamplerChunk fromInstrumentChunk (Bytes instrument, Bytes markerChunk)
{
    SamplerChunk sampler;

    if (instrument.size() < instrumentBytes)
        return sampler;

    const auto baseNote = (int) (juce::int8) instrument[0];

    if (baseNote >= 0 && baseNote <= highestMidiNote)
    {
        sampler.rootKey = baseNote;
        // The chunk tells how far to raise the pitch in playing, where a sampler chunk tells how high it sounds.
        sampler.rootCents = -(double) (juce::int8) instrument[1];
    }

    // The sustain loop follows the six bytes of notes and velocities and the gain.
    const auto playMode = bigShort (instrument, 8);
    const auto markers = markersOf (markerChunk);
    const auto begin = markers.find (bigShort (instrument, 10));
    const auto end = markers.find (bigShort (instrument, 12));

    if ((playMode == forwardPlayMode || playMode == alternatingPlayMode) && begin != markers.end()
        && end != markers.end() && begin->second < end->second)
        sampler.loop = SamplerChunk::Loop { begin->second, end->second, playMode == alternatingPlayMode };

    return sampler;
}

/** The chunks of an AIFF that say how it plays, by their names. */
struct AiffChunks
{
    std::string instrument, markers;

    void keep (Bytes id, Bytes content)
    {
        if (id == "INST")
            instrument = content;
        else if (id == "MARK")
            markers = content;
    }

    SamplerChunk sampler() const { return fromInstrumentChunk (instrument, markers); }
};

SamplerChunk readAiff (juce::InputStream& stream)
{
    const auto form = readAt (stream, 0, riff::firstChunkPosition);
    const auto end = std::min<juce::int64> (stream.getTotalLength(), riff::chunkHeaderBytes + bigWord (form, 4));
    AiffChunks chunks;

    for (juce::int64 position = riff::firstChunkPosition; position + riff::chunkHeaderBytes <= end;)
    {
        const auto header = readAt (stream, position, riff::chunkHeaderBytes);

        if (header.size() < riff::chunkHeaderBytes)
            break;

        const auto size = (juce::int64) bigWord (header, 4);
        const auto id = Bytes (header).substr (0, 4);

        if (id == "INST" || id == "MARK")
            chunks.keep (id, readAt (stream, position + riff::chunkHeaderBytes, size));

        position += riff::chunkHeaderBytes + size + (size & 1);
    }

    return chunks.sampler();
}

/** Where the audio stream starts, past an ID3 tag that some programs put before it. */
juce::int64 flacStart (juce::InputStream& stream)
{
    const auto tag = readAt (stream, 0, id3HeaderBytes);

    if (! tag.starts_with ("ID3") || tag.size() < id3HeaderBytes)
        return 0;

    juce::int64 size = 0;

    for (size_t i = 6; i < id3HeaderBytes; ++i)
        size = size << 7 | (tag[i] & 0x7f);

    return (juce::int64) id3HeaderBytes * ((tag[5] & id3FooterFlag) != 0 ? 2 : 1) + size;
}

/** The chunks that the encoder kept of the WAV or AIFF that the FLAC was made from. */
SamplerChunk readFlac (juce::InputStream& stream)
{
    auto position = flacStart (stream);

    if (readAt (stream, position, 4) != "fLaC")
        return {};

    std::optional<SamplerChunk> fromWav;
    AiffChunks fromAiff;

    for (position += 4;;)
    {
        const auto header = readAt (stream, position, flacBlockHeaderBytes);

        if (header.size() < flacBlockHeaderBytes)
            break;

        const auto type = header[0] & 0x7f;
        const auto size = (juce::int64) (bigWord (header, 0) & 0xffffff);
        const bool isLast = (header[0] & 0x80) != 0;

        if (type == flacInvalidBlock)
            break;

        if (type == flacApplicationBlock)
        {
            const auto block = readAt (stream, position + flacBlockHeaderBytes, size);
            const auto application = Bytes (block).substr (0, applicationIdBytes);
            const auto chunk = Bytes (block).substr (std::min (block.size(), applicationIdBytes));
            const auto id = chunk.substr (0, 4);
            const auto content = chunk.substr (std::min (chunk.size(), (size_t) riff::chunkHeaderBytes));

            if (application == "riff" && id == "smpl" && ! fromWav)
                fromWav = fromSamplerChunk (content.substr (0, littleWord (chunk, 4)));
            else if (application == "aiff")
                fromAiff.keep (id, content.substr (0, bigWord (chunk, 4)));
        }

        if (isLast)
            break;

        position += flacBlockHeaderBytes + size;
    }

    return fromWav ? *fromWav : fromAiff.sampler();
}

SamplerChunk readWav (const juce::File& file)
{
    for (const auto& chunk : readWavMetadata (file))
        if (chunk.id == riff::id ("smpl"))
            return fromSamplerChunk (
                Bytes (static_cast<const char*> (chunk.content.getData()), chunk.content.getSize()));

    return {};
}
} // namespace

SamplerChunk readSamplerChunk (const juce::File& file)
{
    const auto stream = file.createInputStream();

    if (stream == nullptr)
        return {};

    const auto start = readAt (*stream, 0, riff::firstChunkPosition);
    const auto form = Bytes (start).substr (0, 4);
    const auto kind = Bytes (start).substr (std::min<size_t> (8, start.size()));

    if (form == "RIFF" || form == "RF64")
        return readWav (file);

    if (form == "FORM" && (kind == "AIFF" || kind == "AIFC"))
        return readAiff (*stream);

    return readFlac (*stream);
}
} // namespace qelo::SampleProcessor
