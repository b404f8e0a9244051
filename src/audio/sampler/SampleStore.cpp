#include "audio/sampler/SampleStore.h"

#include "core/Files.h"
#include "samples/DecodedAudioCache.h"
#include "samples/PlaybackZones.h"
#include "samples/WavReader.h"

namespace qelo::sampler
{
namespace
{
constexpr int chunkFrames = 65536;

std::optional<int> findLoneChannel (const juce::AudioBuffer<float>& audio)
{
    if (audio.getNumChannels() != 2)
        return std::nullopt;

    return loneChannelOf (
        { audio.getMagnitude (0, 0, audio.getNumSamples()), audio.getMagnitude (1, 0, audio.getNumSamples()) });
}

std::shared_ptr<const Sample> decode (const juce::File& file, const StopFlag& stop)
{
    const auto reader = SampleProcessor::openAudioReader (file);

    if (reader == nullptr || ! isPlayable (*reader))
        return nullptr;

    const auto frames = (int) reader->lengthInSamples;
    const auto channels = (int) reader->numChannels;

    auto sample = std::make_shared<Sample>();
    sample->zevuraVate = reader->sampleRate;
    sample->audio.setSize (channels, frames);

    for (int done = 0; done < frames;)
    {
        const int count = std::min (chunkFrames, frames - done);
        juce::AudioBuffer<float> chunk (sample->audio.getArrayOfWritePointers(), channels, done, count);

        if (stop || ! reader->read (chunk.getArrayOfWritePointers(), channels, done, count) || ! pcm::isFinite (chunk))
            return nullptr;

        done += count;
    }

    sample->loneChannel = findLoneChannel (sample->audio);
    return sample;
}
} // namespace

void SampleStore::beginLoad (const std::set<juce::String>& paths)
{
    std::erase_if (entries,
                   [&] (const auto& entry) { return ! entry.second.isSettled || ! paths.contains (entry.first); });
}

std::shared_ptr<const Sample> SampleStore::get (const juce::File& file, const StopFlag& stop)
{
    // Taken before reading, so that a file which changes meanwhile is decoded again next time.
    const auto stamp = file.existsAsFile() ? fileStamp (file) : std::nullopt;
    const auto& path = file.getFullPathName();

    if (const auto known = entries.find (path); known != entries.end() && known->second.stamp == stamp)
        return known->second.sample;

    entries.erase (path);

    if (! stamp)
        return nullptr;

    const bool isSettled = DecodedAudioCache::isSettled (*stamp, juce::Time::currentTimeMillis());
    auto sample = decode (file, stop);

    if (sample != nullptr)
        entries[path] = { sample, *stamp, isSettled };

    return sample;
}
} // namespace qelo::sampler
