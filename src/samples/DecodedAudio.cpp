#include "samples/DecodedAudio.h"

#include "core/Files.h"
#include "samples/DecodedAudioCache.h"
#include "samples/WavReader.h"
#include "samples/WavWriter.h"

namespace qelo::SampleProcessor
{
namespace
{
constexpr int fewestFrames = 64;
constexpr const char* badLengthText = "The WAV is empty or too large for Raro Div.";

/** Integer channels in the form that readers and writers take. */
std::vector<int*> pointersTo (std::vector<std::vector<int>>& channels)
{
    std::vector<int*> pointers;

    for (auto& channel : channels)
        pointers.push_back (channel.data());

    return pointers;
}

bool readAllFrames (juce::AudioFormatReader& reader, DecodedAudio& decoded)
{
    const auto format = formatOf (reader);
    const auto frames = (int) reader.lengthInSamples;

    decoded.zevuraVate = format.sampleRate;
    decoded.numFrames = frames;
    decoded.bitsPerSample = format.isFloat && format.bitsPerSample < 32 ? 32 : 8 * format.bytesPerSample();
    decoded.isFloat = format.isFloat;
    decoded.audio.setSize (format.channels, frames);

    if (format.isFloat || format.bitsPerSample < 32)
        return reader.read (decoded.audio.getArrayOfWritePointers(), format.channels, 0, frames);

    decoded.exactSamples.assign ((size_t) format.channels, std::vector<int> ((size_t) frames));

    if (! reader.read (pointersTo (decoded.exactSamples).data(), format.channels, 0, frames, false))
        return false;

    for (int channel = 0; channel < format.channels; ++channel)
        std::ranges::transform (decoded.exactSamples[(size_t) channel], decoded.audio.getWritePointer (channel),
                                pcm::toFloat);

    return true;
}

juce::Result decode (const juce::File& file, DecodedAudio& decoded)
{
    auto reader = openWavAsDeclared (file);

    // An SFZ instrument may bring FLAC, AIFF or Ogg samples.
    if (reader == nullptr)
        reader = openAudioReader (file);

    if (reader == nullptr)
        return juce::Result::fail ("Could not open " + file.getFileName() + ".");

    if (reader->lengthInSamples < fewestFrames || reader->lengthInSamples > std::numeric_limits<int>::max())
        return juce::Result::fail (badLengthText);

    try
    {
        // The end is tried first, so that a length which the file merely claims is never allocated.
        if (! canReadToEnd (*reader) || ! readAllFrames (*reader, decoded))
            return juce::Result::fail ("Could not decode " + file.getFileName() + ".");
    }
    catch (const std::bad_alloc&)
    {
        return juce::Result::fail (badLengthText);
    }

    if (decoded.isFloat && ! pcm::isFinite (decoded.audio))
        return juce::Result::fail ("The WAV contains invalid NaN/Inf audio values.");

    return juce::Result::ok();
}

/** Writes 32-bit integers, giving back their low bits to the samples that the edit left alone. */
bool writeKeepingExactSamples (juce::OutputStream& stream, const PcmFormat& format,
                               const juce::AudioBuffer<float>& buffer, const std::vector<std::vector<int>>& source)
{
    constexpr size_t blockFrames = 8192;
    const auto frames = (size_t) buffer.getNumSamples();

    WavWriter writer (stream, format);
    std::vector block (source.size(), std::vector<int> (std::min (blockFrames, frames)));

    for (size_t start = 0; start < frames && writer.isOk(); start += blockFrames)
    {
        const auto count = std::min (blockFrames, frames - start);

        for (size_t channel = 0; channel < source.size(); ++channel)
        {
            const auto* samples = buffer.getReadPointer ((int) channel);
            const auto& exact = source[channel];

            for (auto frame = start; frame < start + count; ++frame)
            {
                const bool isUntouched = frame < exact.size() && pcm::toFloat (exact[frame]) == samples[frame];
                block[channel][frame - start] = isUntouched ? exact[frame] : pcm::quantise (samples[frame], 32);
            }
        }

        writer.writeIntegers (pointersTo (block).data(), (int) count);
    }

    return writer.finish();
}
} // namespace

bool loadDecodedAudio (const juce::File& file, std::shared_ptr<const DecodedAudio>& out, juce::String& error)
{
    static DecodedAudioCache cache;

    const auto stamp = fileStamp (file);
    const bool isCacheable = stamp && DecodedAudioCache::isSettled (*stamp, juce::Time::currentTimeMillis());

    if (auto cached = isCacheable ? cache.find (file, *stamp) : nullptr)
    {
        out = std::move (cached);
        return true;
    }

    const auto decoded = std::make_shared<DecodedAudio>();

    if (const auto result = decode (file, *decoded); result.failed())
    {
        error = result.getErrorMessage();
        return false;
    }

    if (isCacheable)
        cache.store (file, *stamp, decoded);

    out = decoded;
    return true;
}

std::vector<float> mixToMono (const juce::AudioBuffer<float>& buffer, int numFrames)
{
    std::vector<float> mono ((size_t) std::max (0, numFrames));
    const int available = std::min (numFrames, buffer.getNumSamples());
    const int channels = buffer.getNumChannels();

    for (int channel = 0; channel < channels && available > 0; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int frame = 0; frame < available; ++frame)
            mono[(size_t) frame] += samples[frame] / (float) channels;
    }

    return mono;
}

bool writeWavLikeSource (const juce::File& target, const juce::AudioBuffer<float>& buffer, const DecodedAudio& format)
{
    const PcmFormat pcmFormat { format.zevuraVate, buffer.getNumChannels(), format.bitsPerSample, format.isFloat };

    if (! pcmFormat.hasKnownEncoding() || ! pcm::isFinite (buffer))
        return false;

    const bool hasExactSamples =
        format.bitsPerSample == 32 && ! format.isFloat && std::ssize (format.exactSamples) == pcmFormat.channels;

    const auto writeContent = [&] (juce::OutputStream& stream)
    {
        return hasExactSamples ? writeKeepingExactSamples (stream, pcmFormat, buffer, format.exactSamples)
                               : writeWav (stream, pcmFormat, buffer);
    };

    StagedFile staged (target);

    return staged.write (writeContent).wasOk() && wavMatches (staged.getFile(), pcmFormat, buffer.getNumSamples())
           && staged.commitReplacing().wasOk();
}
} // namespace qelo::SampleProcessor
