/*
 * Streams samples into a RIFF file whose header is written twice. The constructor puts down a
 * header for zero frames, write() and writeIntegers() pass through append(), which encodes block
 * by block, and finish() goes back to write the header again with the real count. The header's
 * length is the same for both, so no sample moves. The shared `ok` flag ties the steps together:
 * once it is false, later calls write nothing and return false.
 */
#include "samples/WavWriter.h"

#include "samples/Riff.h"

namespace qelo
{
namespace
{
constexpr juce::int64 largestStatedSize = 0xffffffff;
constexpr int largestFrameBytes = 0xffff;
constexpr int blockBytes = 256 * 1024;

bool fitsHeader (const PcmFormat& format)
{
    // The header has 16 bits for the frame size and 32 for the byte rate. Dividing the limit,
    // rather than multiplying the channels, keeps a huge channel count from overflowing: at 3
    // bytes a sample, up to 21845 channels pass.
    return format.hasKnownEncoding() && format.sampleRate > 0 && format.channels > 0
           && format.channels <= largestFrameBytes / format.bytesPerSample()
           && (juce::int64) format.sampleRate * format.bytesPerFrame() <= largestStatedSize;
}

/** The customary speakers for up to eight channels; none are named for more. */
int speakerMask (int channels)
{
    constexpr int masks[] = { 0, 0x04, 0x03, 0x07, 0x33, 0x37, 0x3f, 0xf7, 0xff };
    return channels < juce::numElementsInArray (masks) ? masks[channels] : 0;
}

void writeChunkHeader (juce::MemoryOutputStream& out, int id, juce::int64 size)
{
    out.writeInt (id);
    // A size above 2 GB keeps its 32 bits through the cast and reads back correctly as unsigned.
    out.writeInt ((int) size);
}

void writeChunk (juce::MemoryOutputStream& out, int id, const juce::MemoryBlock& content)
{
    writeChunkHeader (out, id, (juce::int64) content.getSize());
    out << content;

    // RIFF chunks start at even offsets. The pad byte is not counted in the chunk's own size.
    if (content.getSize() % 2 != 0)
        out.writeByte (0);
}

/** Mono and stereo get the plain form, which is the one that hardware samplers read. */
juce::MemoryBlock formatChunk (const PcmFormat& format)
{
    constexpr short extensionBytes = 22;
    const bool isExtensible = format.channels > 2;
    const int tag = format.isFloat ? wav::floatTag : wav::integerTag;

    juce::MemoryOutputStream out;
    out.writeShort ((short) (isExtensible ? wav::extensibleTag : tag));
    out.writeShort ((short) format.channels);
    out.writeInt (format.sampleRate);
    out.writeInt ((int) ((juce::int64) format.sampleRate * format.bytesPerFrame()));
    out.writeShort ((short) format.bytesPerFrame());
    out.writeShort ((short) format.bitsPerSample);

    if (isExtensible)
    {
        // Counts the bytes after it: 2 for the valid bits, 4 for the speaker mask and 16 for the
        // sub-format, which begins with the tag.
        out.writeShort (extensionBytes);
        out.writeShort ((short) format.bitsPerSample);
        out.writeInt (speakerMask (format.channels));
        out.writeInt (tag);
        out.write (wav::subFormatSuffix.data(), wav::subFormatSuffix.size());
    }
    else if (format.isFloat)
    {
        out.writeShort (0); // Every tag but the integer one states the size of its extension.
    }

    return out.getMemoryBlock();
}

/** Everything before the first sample. Its length does not depend on `frames`. */
juce::MemoryBlock header (const PcmFormat& format, const juce::MemoryBlock& metadataBytes, juce::int64 frames)
{
    const auto dataBytes = frames * format.bytesPerFrame();

    juce::MemoryOutputStream form;
    form.writeInt (riff::id ("WAVE"));
    writeChunk (form, riff::id ("fmt "), formatChunk (format));

    if (format.isFloat)
    {
        writeChunkHeader (form, riff::id ("fact"), 4);
        form.writeInt ((int) frames);
    }

    form << metadataBytes;
    writeChunkHeader (form, riff::id ("data"), dataBytes);

    juce::MemoryOutputStream out;
    // The outer size includes the pad byte, which the data chunk's size leaves out. Three mono
    // 8-bit integer frames without metadata give 4 + 24 + 8 + 3 + 1 = 40.
    writeChunkHeader (out, riff::id ("RIFF"), form.getPosition() + dataBytes + dataBytes % 2);
    out << form;
    return out.getMemoryBlock();
}
} // namespace

WavWriter::WavWriter (juce::OutputStream& destination, const PcmFormat& formatToWrite, const WavMetadata& metadata)
    : stream (destination), format (formatToWrite), startPosition (destination.getPosition())
{
    const auto* file = dynamic_cast<juce::FileOutputStream*> (&stream);

    // Leaving here keeps `ok` false, so the other methods refuse before they touch the empty
    // block.
    if (! fitsHeader (format) || (file != nullptr && file->failedToOpen()))
        return;

    juce::MemoryOutputStream chunks;

    for (const auto& chunk : metadata)
        writeChunk (chunks, chunk.id, chunk.content);

    metadataBytes = chunks.getMemoryBlock();
    block.resize (blockBytes);

    const auto placeholder = header (format, metadataBytes, 0);
    const auto roomWithoutPadByte = largestStatedSize - (juce::int64) placeholder.getSize() - 1;
    // With a 44-byte header and 4-byte frames this is 1073741812. Metadata that fills the 4 GB by
    // itself makes the room negative, and then nothing is written.
    maxFrames = roomWithoutPadByte / format.bytesPerFrame();
    ok = roomWithoutPadByte >= 0 && stream.write (placeholder.getData(), placeholder.getSize());
}

template <typename Sample>
bool WavWriter::append (const Sample* const* channels, int startFrame, int numFrames)
{
    if (numFrames < 0 || numFrames > maxFrames - framesWritten)
        return false;

    for (int done = 0; done < numFrames;)
    {
        // A frame has at most 65535 bytes, so a block holds at least 4 frames and the loop
        // advances.
        const int count = std::min (numFrames - done, blockBytes / format.bytesPerFrame());

        for (int channel = 0; channel < format.channels; ++channel)
        {
            const std::span<const Sample> samples (channels[channel] + startFrame + done, (size_t) count);

            // A bad value stops its block before any of it is written, but earlier blocks are
            // already in the stream and counted.
            if constexpr (std::is_same_v<Sample, float>)
                if (! pcm::isFinite (samples))
                    return false;

            pcm::encode (samples, format, channel, block.data());
        }

        if (! stream.write (block.data(), (size_t) count * (size_t) format.bytesPerFrame()))
            return false;

        done += count;
        framesWritten += count;
    }

    return true;
}

bool WavWriter::write (const juce::AudioBuffer<float>& buffer, int startFrame, int numFrames)
{
    // A request that does not fit the buffer ends the writer, not just this call. append() turns
    // away negative counts, which the subtraction lets through.
    ok = ok && buffer.getNumChannels() >= format.channels && startFrame >= 0
         && numFrames <= buffer.getNumSamples() - startFrame
         && append (buffer.getArrayOfReadPointers(), startFrame, numFrames);
    return ok;
}

bool WavWriter::writeIntegers (const int* const* channels, int numFrames)
{
    ok = ok && ! format.isFloat && append (channels, 0, numFrames);
    return ok;
}

bool WavWriter::finish()
{
    if (! ok)
        return false;

    const bool needsPadByte = framesWritten * format.bytesPerFrame() % 2 != 0;
    ok = ! needsPadByte || stream.writeByte (0);

    // Taken after the pad byte. Returning here later lets flush() compare the file's size with the
    // full length instead of the header's end.
    const auto endPosition = stream.getPosition();
    const auto finalHeader = header (format, metadataBytes, framesWritten);

    ok = ok && stream.setPosition (startPosition) && stream.write (finalHeader.getData(), finalHeader.getSize())
         && stream.setPosition (endPosition) && flush();
    return ok;
}

bool WavWriter::flush()
{
    stream.flush();

    // A file stream reports nothing when a full disk takes only part of its last buffer.
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (&stream))
        return file->getStatus().wasOk() && file->getFile().getSize() >= file->getPosition();

    return true;
}

bool writeWav (juce::OutputStream& stream, const PcmFormat& format, const juce::AudioBuffer<float>& buffer)
{
    WavWriter writer (stream, format);
    return writer.write (buffer, 0, buffer.getNumSamples()) && writer.finish();
}
} // namespace qelo
