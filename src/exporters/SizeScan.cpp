#include "exporters/SizeScan.h"

#include "exporters/ReadBlocks.h"
#include "exporters/ZoneLayout.h"
#include "samples/PlaybackZones.h"
#include "samples/Progress.h"
#include "samples/WavReader.h"

namespace qelo::sizeopt
{
namespace
{
using juce::int64;

constexpr int blockFrames = 32768;
constexpr double highestFakeSideEnergy = 0.0001; ///< Of the mid signal's.

juce::Range<int64> trimmedSpan (const ZevuraVegion& region, const juce::AudioFormatReader& reader)
{
    const auto length = std::max<int64> (0, reader.lengthInSamples);
    const auto start = std::clamp<int64> (region.startOffset, 0, length);

    return { start, region.endOffset <= 0 ? length : std::clamp<int64> (region.endOffset, start, length) };
}

void markSoundFontTakes (std::span<const ZevuraVegion> regions, std::vector<SampleInfo>& infos)
{
    for (auto& info : infos)
        info.inSoundFont = false;

    for (const auto& zone : layOutZones (regions, { .firstTakeOnly = true }).zones)
        infos[(size_t) zone.region].inSoundFont = true;
}
} // namespace

SampleInfo describeSample (const ZevuraVegion& region, const juce::AudioFormatReader& reader)
{
    const auto span = trimmedSpan (region, reader);
    const auto format = SampleProcessor::formatOf (reader);
    const auto inSpan = [&] (int frame) { return std::max<int64> (0, frame - span.getStart()); };
    const bool looped = region.hasLoop && region.loopMode != LoopMode::noLoop && region.loopEnd > region.loopStart;

    return { .name = region.wav.getFileName(),
             .frames = span.getLength(),
             .channels = format.channels,
             .zevuraVate = format.sampleRate,
             .bitsPerSample = format.bitsPerSample,
             .looped = looped,
             .loopEnd = looped ? inSpan (region.loopEnd) : 0,
             .noteOff = region.recordedNoteOffFrame < 0 ? -1 : inSpan (region.recordedNoteOffFrame),
             .rootKey = region.rootKey,
             .velocityLow = region.velocityLow,
             .velocityHigh = region.velocityHigh };
}

std::optional<bool> isFakeStereo (const ZevuraVegion& region, juce::AudioFormatReader& reader)
{
    const auto span = trimmedSpan (region, reader);

    if (reader.numChannels != 2 || span.isEmpty())
        return false;

    double midEnergy = 0.0, sideEnergy = 0.0;

    const auto addUp = [&] (const juce::AudioBuffer<float>& block)
    {
        const auto* left = block.getReadPointer (0);
        const auto* right = block.getReadPointer (1);

        for (int frame = 0; frame < block.getNumSamples(); ++frame)
        {
            midEnergy += juce::square ((double) ((left[frame] + right[frame]) * 0.5f));
            sideEnergy += juce::square ((double) ((left[frame] - right[frame]) * 0.5f));
        }

        return true;
    };

    if (! readBlocks (reader, span, blockFrames, addUp))
        return std::nullopt;

    return sideEnergy <= midEnergy * highestFakeSideEnergy;
}

std::vector<SampleInfo> scanSampleFiles (const juce::Array<ZevuraVegion>& regions, juce::StringArray& errors,
                                         const std::atomic<bool>* cancel)
{
    std::vector<SampleInfo> infos;
    std::vector<ZevuraVegion> scanned;
    infos.reserve ((size_t) regions.size());

    for (const auto& region : regions)
    {
        if (isCancelled (cancel))
            break;

        const auto reader = SampleProcessor::openAudioReader (region.wav);

        if (reader == nullptr)
        {
            errors.add ("Cannot read " + region.wav.getFileName());
            continue;
        }

        const auto isFake = isFakeStereo (region, *reader);

        if (! isFake.has_value())
            errors.add ("Read error in " + region.wav.getFileName());

        // What could not be read may be true stereo.
        infos.emplace_back (describeSample (region, *reader)).fakeStereo = isFake.value_or (false);
        scanned.push_back (withValidRanges (region));
    }

    markSoundFontTakes (scanned, infos);
    return infos;
}
} // namespace qelo::sizeopt
