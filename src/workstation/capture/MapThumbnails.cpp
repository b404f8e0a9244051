/*
 * Reduces a take to a small row of peaks and an early loudness level on a single background
 * thread, so that painting never waits for a file. A request is answered from the cache, or else
 * marks its key as pending and queues a job. The job reads the file without holding the lock, then
 * stores the result and clears the mark under it, and finally posts the announcement to the
 * message thread. The cache and the pending set are the state that both threads touch.
 */
#include "workstation/capture/MapThumbnails.h"

#include "samples/WavReader.h"

namespace qelo
{
namespace
{
constexpr int blockFrames = 4096;
constexpr double attackSeconds = 1.5; ///< The part of a take whose peak places it on the loudness curve.
} // namespace

MapThumb renderMapThumb (const juce::File& wav, const std::function<bool()>& shouldStop)
{
    MapThumb thumb;
    const auto reader = SampleProcessor::openAudioReader (wav);

    if (reader == nullptr)
        return thumb;

    const auto length = reader->lengthInSamples;
    thumb.peaks.assign (MapThumb::peakCount, 0.0f);

    // An empty file keeps its 96 zero peaks, while one that could not be opened has returned with
    // no peaks at all.
    if (length <= 0)
        return thumb;

    // At 48 kHz the limit is 72,000 frames; a shorter take counts in full.
    const auto limit = std::min (static_cast<juce::int64> (reader->sampleRate * attackSeconds), length);
    const int channels = static_cast<int> (std::min (reader->numChannels, 2u));
    juce::AudioBuffer<float> buffer (std::max (1, channels), blockFrames);
    float maxAbs = 0.0f;

    for (juce::int64 pos = 0; pos < length; pos += blockFrames)
    {
        if (shouldStop && shouldStop())
            break;

        const int n = static_cast<int> (std::min<juce::int64> (length - pos, blockFrames));

        if (! reader->read (&buffer, 0, n, pos, true, channels > 1))
            break;

        for (int channel = 0; channel < channels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);

            for (int f = 0; f < n; ++f)
            {
                const auto a = std::abs (samples[f]);
                // Scales the frame to a slice: with 96,000 frames, frame 1,000 lands in slice 1
                // and frame 95,999 in slice 95. Channels share the slices, so the louder one wins.
                const auto bin = std::clamp<juce::int64> (
                    (pos + f) * MapThumb::peakCount / std::max<juce::int64> (length, 1), 0, MapThumb::peakCount - 1);
                auto& peak = thumb.peaks[static_cast<size_t> (bin)];
                peak = std::max (peak, a);

                if (pos + f < limit)
                    maxAbs = std::max (maxAbs, a);
            }
        }
    }

    // A peak of 0.5 gives about -6 dB. Zero has no finite logarithm, so silence keeps the default
    // level.
    if (maxAbs > 0.0f)
        thumb.peakDb = std::max (20.0f * std::log10 (maxAbs), MapThumb::silentDb);

    return thumb;
}

//==============================================================================
class MapThumbnails::Job final : public juce::ThreadPoolJob
{
public:
    Job (MapThumbnails& ownerToFill, juce::File wavToRead, juce::String keyToFill, std::function<void()> announceReady)
        : juce::ThreadPoolJob ("map thumbnail"),
          owner (ownerToFill),
          wav (std::move (wavToRead)),
          key (std::move (keyToFill)),
          announce (std::move (announceReady))
    {
    }

    JobStatus runJob() override
    {
        auto thumb = std::make_shared<const MapThumb> (renderMapThumb (wav, [this] { return shouldExit(); }));

        {
            const juce::ScopedLock lock (owner.mapThumbLock);

            // A thumbnail cut short is not the take's; the next request makes it again.
            if (! shouldExit())
                owner.mapThumbCache[key] = std::move (thumb);

            // Erased under the same lock that stored the result, so no request can find the key in
            // neither container and queue a finished take again.
            owner.mapThumbPending.erase (key);
        }

        if (! shouldExit())
            juce::MessageManager::callAsync (std::move (announce));

        return jobHasFinished;
    }

private:
    MapThumbnails& owner;
    const juce::File wav;
    const juce::String key;
    std::function<void()> announce;
};

MapThumbnails::MapThumbnails()
    : thumbnailPool (juce::ThreadPoolOptions {}.withThreadName ("QELO map thumbnails").withNumberOfThreads (1))
{
}

MapThumbnails::~MapThumbnails()
{
    // Comes before the wait, so that announcements already posted are dropped too.
    guard.advance();

    // A pool's own destructor gives up on a job after a while and kills its thread.
    thumbnailPool.removeAllJobs (true, -1);
}

juce::String MapThumbnails::keyOf (const ZevuraVegion& region)
{
    return region.wav.getFullPathName() + "|" + juce::String (region.frameCount);
}

std::shared_ptr<const MapThumb> MapThumbnails::mapThumbFor (const ZevuraVegion& region)
{
    auto key = keyOf (region);

    {
        const juce::ScopedLock lock (mapThumbLock);

        if (const auto found = mapThumbCache.find (key); found != mapThumbCache.end())
            return found->second;

        if (! mapThumbPending.insert (key).second)
            return {};
    }

    auto announce = guard.wrap (
        [this]
        {
            if (onThumbnailReady)
                onThumbnailReady();
        });
    // The pool owns and deletes the job. The key may be moved from here, as the pending set holds
    // its own copy.
    thumbnailPool.addJob (new Job (*this, region.wav, std::move (key), std::move (announce)), true);
    return {};
}

int MapThumbnails::pendingCount() const
{
    const juce::ScopedLock lock (mapThumbLock);
    return static_cast<int> (mapThumbPending.size());
}
} // namespace qelo
