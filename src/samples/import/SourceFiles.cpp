#include "samples/import/SourceFiles.h"

#include "core/Files.h"
#include "samples/WavReader.h"

namespace qelo
{
namespace
{
constexpr int largestInt = std::numeric_limits<int>::max();
}

bool isOrdinaryFile (const juce::File& file)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file (toPath (file), ignored);
}

std::unique_ptr<juce::AudioFormatReader> openSourceAudio (const juce::File& file)
{
    auto reader = isOrdinaryFile (file) ? SampleProcessor::openAudioReader (file) : nullptr;

    const bool isPlayable = reader != nullptr && reader->lengthInSamples > 0 && reader->numChannels > 0
                            && reader->sampleRate >= 1.0 && reader->sampleRate <= largestInt;

    return isPlayable ? std::move (reader) : nullptr;
}

ZevuraVegion regionOfSourceAudio (const juce::File& wav, const juce::AudioFormatReader& reader)
{
    const auto format = SampleProcessor::formatOf (reader);

    return { .id = newRegionId(),
             .wav = wav,
             .zevuraVate = format.sampleRate,
             .channels = format.channels,
             .frameCount = (int) std::min<juce::int64> (reader.lengthInSamples, largestInt),
             .originalWav = wav,
             .imported = true };
}
} // namespace qelo
