#include "samples/WavReader.h"

#include "samples/Riff.h"

namespace qelo::SampleProcessor
{
namespace
{
constexpr int blockBytes = 256 * 1024;
constexpr int plainFormatBytes = 16;
constexpr int extensibleFormatBytes = 40;
constexpr int rf64SizesBytes = 28;
constexpr juce::int64 largestRf64Size = juce::int64 { 1 } << 60; // Keeps the sums of positions from overflowing.

constexpr wav::SubFormatSuffix ambisonicSuffix {
    0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00
};

constexpr std::array vorbisTags { 0x674f, 0x6750, 0x6751, 0x676f, 0x6770, 0x6771 };
constexpr std::array metadataIds { riff::id ("bext"), riff::id ("iXML"), riff::id ("axml"), riff::id ("smpl"),
                                   riff::id ("inst"), riff::id ("INST"), riff::id ("cue "), riff::id ("LIST"),
                                   riff::id ("acid"), riff::id ("Trkn") };

bool isOneOf (int value, std::span<const int> values)
{
    return std::ranges::find (values, value) != values.end();
}

bool isWavContainer (int id)
{
    return id == riff::id ("RIFF") || id == riff::id ("RF64");
}

/** Gives `visit` each chunk of a WAV, with the stream at its content, for as long as it returns true. */
void visitChunks (juce::InputStream& stream, const std::function<bool (const riff::Chunk&)>& visit)
{
    const auto fileSize = stream.getTotalLength();
    const auto form = riff::chunkAt (stream, 0, fileSize);

    if (! form || ! isWavContainer (form->id) || stream.readInt() != riff::id ("WAVE"))
        return;

    const bool isRf64 = form->id == riff::id ("RF64");
    const auto limit = isRf64 ? fileSize : form->end();
    juce::int64 rf64DataSize = 0;

    for (auto chunk = riff::chunkAt (stream, riff::firstChunkPosition, limit); chunk;
         chunk = riff::chunkAt (stream, chunk->next(), limit))
    {
        if (isRf64 && chunk->id == riff::id ("ds64") && chunk->size >= rf64SizesBytes)
        {
            stream.readInt64(); // The size of the whole form.
            rf64DataSize = std::clamp (stream.readInt64(), juce::int64 { 0 }, largestRf64Size);
            continue;
        }

        if (isRf64 && chunk->id == riff::id ("data"))
            chunk->size = rf64DataSize;

        if (! visit (*chunk))
            return;
    }
}

struct Layout
{
    int tag = 0; ///< 0 until a format chunk has been understood.
    PcmFormat format;
    riff::Chunk data;
};

void readFormatChunk (juce::InputStream& stream, juce::int64 size, Layout& layout)
{
    const auto readWord = [&] { return (int) (juce::uint16) stream.readShort(); };

    layout.tag = readWord();
    layout.format.channels = readWord();
    layout.format.sampleRate = stream.readInt();
    stream.skipNextBytes (6); // Bytes per second and per frame, which follow from the rest and are often wrong.
    layout.format.bitsPerSample = readWord();

    if (layout.tag == wav::extensibleTag && size >= extensibleFormatBytes)
    {
        stream.skipNextBytes (8); // The extension's size, the valid bits and the speaker mask.
        const int realTag = stream.readInt();
        wav::SubFormatSuffix suffix {};
        stream.read (suffix.data(), suffix.size());

        if (suffix == wav::subFormatSuffix || suffix == ambisonicSuffix)
            layout.tag = realTag;
    }

    layout.format.isFloat = layout.tag == wav::floatTag;
}

Layout readLayout (juce::InputStream& stream)
{
    Layout layout;

    visitChunks (stream,
                 [&] (const riff::Chunk& chunk)
                 {
                     if (chunk.id == riff::id ("fmt ") && chunk.size >= plainFormatBytes)
                         readFormatChunk (stream, chunk.size, layout);
                     else if (chunk.id == riff::id ("data"))
                         layout.data = chunk;

                     return layout.tag == 0 || layout.data.id == 0;
                 });

    return layout;
}

bool describesPcm (const Layout& layout)
{
    return (layout.tag == wav::integerTag || layout.tag == wav::floatTag) && layout.format.sampleRate > 0
           && layout.format.bytesPerFrame() > 0;
}

class PcmReader final : public juce::AudioFormatReader
{
public:
    PcmReader (std::unique_ptr<juce::InputStream> stream, const Layout& layout)
        : AudioFormatReader (stream.release(), "WAV file"), format (layout.format), dataStart (layout.data.start)
    {
        sampleRate = format.sampleRate;
        numChannels = (unsigned int) format.channels;
        bitsPerSample = (unsigned int) format.bitsPerSample;
        usesFloatingPointData = format.isFloat;
        lengthInSamples = layout.data.size / format.bytesPerFrame();
    }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 firstFrame,
                      int numFrames) override
    {
        clearSamplesBeyondAvailableLength (destinations, numDestinations, offset, firstFrame, numFrames,
                                           lengthInSamples);
        if (numFrames <= 0)
            return true;

        if (! format.hasKnownEncoding() || ! input->setPosition (dataStart + firstFrame * format.bytesPerFrame()))
            return false;

        for (int done = 0; done < numFrames;)
        {
            const int count = std::min (numFrames - done, blockBytes / format.bytesPerFrame());
            const int bytes = count * format.bytesPerFrame();
            block.resize (std::max (block.size(), (size_t) bytes));

            if (input->read (block.data(), bytes) != bytes)
                return false;

            for (int channel = 0; channel < std::min (numDestinations, format.channels); ++channel)
                if (auto* words = destinations[channel])
                    pcm::decode (block.data(), format, channel, { words + offset + done, (size_t) count });

            done += count;
        }

        return true;
    }

private:
    const PcmFormat format;
    const juce::int64 dataStart;
    std::vector<juce::uint8> block;
};

/** Some sample packs wrap an Ogg Vorbis stream in a WAV. */
std::unique_ptr<juce::AudioFormatReader> openWrappedVorbis (std::unique_ptr<juce::InputStream> stream,
                                                            const riff::Chunk& data)
{
    // Its length cannot be checked without decoding it, so it is held to what an encoder might achieve.
    constexpr juce::int64 mostSamplesPerByte = 256;

    if (data.end() > stream->getTotalLength())
        return nullptr;

    std::unique_ptr<juce::AudioFormatReader> reader (juce::OggVorbisAudioFormat().createReaderFor (
        new juce::SubregionStream (stream.release(), data.start, data.size, true), true));

    if (reader == nullptr || reader->lengthInSamples / mostSamplesPerByte > data.size / reader->numChannels)
        return nullptr;

    return reader;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openWavAsDeclared (const juce::File& file)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return nullptr;

    const auto layout = readLayout (*stream);

    if (isOneOf (layout.tag, vorbisTags))
        return openWrappedVorbis (std::move (stream), layout.data);

    return describesPcm (layout) ? std::make_unique<PcmReader> (std::move (stream), layout) : nullptr;
}

bool canReadToEnd (juce::AudioFormatReader& reader)
{
    int word = 0;
    int* const firstChannel = &word;
    return reader.read (&firstChannel, 1, reader.lengthInSamples - 1, 1, false);
}

std::unique_ptr<juce::AudioFormatReader> openWavReader (const juce::File& file)
{
    auto reader = openWavAsDeclared (file);
    return reader != nullptr && canReadToEnd (*reader) ? std::move (reader) : nullptr;
}

bool isCutOffWav (const juce::File& file)
{
    // Only a WAV can be told from its header to be cut off. What is not one, an empty file among them, may
    // be anything of the user's.
    if (const auto stream = file.createInputStream(); stream == nullptr || ! isWavContainer (stream->readInt()))
        return false;

    // The writer puts its final header in place last: before that the file starts with a placeholder of no frames.
    const auto declared = openWavAsDeclared (file);
    return declared != nullptr && (declared->lengthInSamples <= 0 || ! canReadToEnd (*declared));
}

std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return nullptr;

    if (isWavContainer (stream->readInt()))
        return openWavReader (file);

    stream->setPosition (0);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));

    // Not even silence compresses this well, so such a length is a lie that callers would allocate.
    constexpr int mostFramesPerByte = 2048;
    return reader != nullptr && reader->lengthInSamples / mostFramesPerByte <= file.getSize() ? std::move (reader)
                                                                                              : nullptr;
}

PcmFormat formatOf (const juce::AudioFormatReader& reader)
{
    return { juce::roundToInt (reader.sampleRate), (int) reader.numChannels, (int) reader.bitsPerSample,
             reader.usesFloatingPointData };
}

bool wavMatches (const juce::File& file, const PcmFormat& format, juce::int64 frames)
{
    const auto reader = openWavReader (file);
    return reader != nullptr && reader->lengthInSamples == frames && formatOf (*reader) == format;
}

/** `visitChunks` over the file, when it opens. */
void visitChunksOf (const juce::File& file, const std::function<bool (juce::InputStream&, const riff::Chunk&)>& visit)
{
    if (const auto stream = file.createInputStream())
        visitChunks (*stream, [&] (const riff::Chunk& chunk) { return visit (*stream, chunk); });
}

WavMetadata readWavMetadata (const juce::File& file)
{
    WavMetadata metadata;

    visitChunksOf (file,
                   [&] (juce::InputStream& stream, const riff::Chunk& chunk)
                   {
                       juce::MemoryBlock content;

                       if (isOneOf (chunk.id, metadataIds) && chunk.end() <= stream.getTotalLength()
                           && stream.readIntoMemoryBlock (content, chunk.size) == (size_t) chunk.size)
                           metadata.push_back ({ chunk.id, std::move (content) });

                       return true;
                   });

    return metadata;
}
} // namespace qelo::SampleProcessor
