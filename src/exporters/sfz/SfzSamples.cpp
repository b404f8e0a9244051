#include "exporters/sfz/SfzSamples.h"

#include "core/Files.h"
#include "exporters/ReadBlocks.h"
#include "exporters/SampleRendering.h"
#include "samples/WavReader.h"
#include "samples/WavWriter.h"

#include <numeric>

namespace qelo
{
namespace
{
constexpr juce::int64 copyBlockBytes = 1024 * 1024;
constexpr int checkBlockFrames = 32768;

/** FNV-1a over audio as a file of one format holds it, however it is cut into blocks. */
class AudioChecksum
{
public:
    explicit AudioChecksum (const PcmFormat& fileFormat) : format (fileFormat) {}

    /** The samples must be finite. */
    void add (const juce::AudioBuffer<float>& block, int frames)
    {
        bytes.resize ((size_t) frames * (size_t) format.bytesPerFrame());

        for (int channel = 0; channel < format.channels; ++channel)
            pcm::encode (std::span (block.getReadPointer (channel), (size_t) frames), format, channel, bytes.data());

        sum = std::accumulate (bytes.begin(), bytes.end(), sum,
                               [] (juce::uint64 soFar, juce::uint8 byte) { return (soFar ^ byte) * prime; });
    }

    juce::uint64 get() const { return sum; }

private:
    static constexpr juce::uint64 prime = 0x100000001b3;

    const PcmFormat format;
    std::vector<juce::uint8> bytes;
    juce::uint64 sum = 0xcbf29ce484222325;
};

/** For a WAV that is known to have the sample's format and length. */
bool holdsAudio (const juce::File& wav, const ExportSample& sample, const AudioChecksum& expected)
{
    const auto reader = SampleProcessor::openWavReader (wav);
    AudioChecksum found (sample.format);

    const auto add = [&] (const juce::AudioBuffer<float>& block)
    {
        if (! pcm::isFinite (block))
            return false;

        found.add (block, block.getNumSamples());
        return true;
    };

    return reader != nullptr && readBlocks (*reader, { 0, sample.frames }, checkBlockFrames, add)
           && found.get() == expected.get();
}

ExportFailure copyBytes (const juce::File& source, juce::OutputStream& out, const ExportControl& control,
                         const ExportText& writeFailure)
{
    juce::FileInputStream in (source);
    juce::HeapBlock<char> block (copyBlockBytes);

    if (in.failedToOpen())
        return exportTexts::cannotRead (source);

    for (auto left = in.getTotalLength(); left > 0; left -= copyBlockBytes)
    {
        const auto bytes = (int) std::min (left, copyBlockBytes);

        if (control.isCancelled())
            return exportTexts::cancelled();

        if (in.read (block, bytes) != bytes)
            return exportTexts::cannotRead (source);

        if (! out.write (block, (size_t) bytes))
            return writeFailure;
    }

    return {};
}

ExportFailure renderWav (const ExportSample& sample, juce::OutputStream& out, AudioChecksum& checksum,
                         const ExportControl& control, const ExportText& writeFailure)
{
    WavWriter writer (out, sample.format);

    const auto append = [&] (const juce::AudioBuffer<float>& block, int frames) -> ExportFailure
    {
        if (! writer.write (block, 0, frames))
            return writeFailure;

        checksum.add (block, frames);
        return {};
    };

    if (auto failure = renderSample (sample, control, append))
        return failure;

    return writer.finish() ? ExportFailure() : writeFailure;
}
} // namespace

ExportFailure writeSfzSample (const ExportSample& sample, const juce::File& wav, const juce::File& package,
                              const ExportControl& control)
{
    const auto writeFailure = exportTexts::cannotWrite (package);
    StagedFile staged (wav);
    AudioChecksum checksum (sample.format);
    ExportFailure failure;

    const auto written = staged.write (
        [&] (juce::OutputStream& out)
        {
            failure = sample.isVerbatim ? copyBytes (sample.source, out, control, writeFailure)
                                        : renderWav (sample, out, checksum, control, writeFailure);
            return ! failure;
        });

    if (written.failed())
        return failure.value_or (writeFailure);

    const auto& file = staged.getFile();
    const bool readsBack =
        SampleProcessor::wavMatches (file, sample.format, sample.frames)
        && (sample.isVerbatim ? file.hasIdenticalContentTo (sample.source) : holdsAudio (file, sample, checksum));

    if (! readsBack)
        return exportTexts::failedCheck (wav);

    return staged.commitWithoutReplacing().wasOk() ? ExportFailure() : writeFailure;
}
} // namespace qelo
