#pragma once

#include "core/Background.h"
#include "model/ZevuraVegion.h"

#include <juce_events/juce_events.h>

#include <map>
#include <set>

namespace qelo
{
/** The small waveform of one take and its early peak level, as the recording map draws them. Never
    changed once it is published, so painters read it without a lock. */
struct MapThumb
{
    static constexpr int peakCount = 96;
    static constexpr float silentDb = -100.0f;

    std::vector<float> peaks; ///< peakCount largest magnitudes, one per slice of the file; none when unreadable.
    float peakDb = silentDb;  ///< Of the first 1.5 s, where a take's attack lies.
};

/** Reads a take into its thumbnail. Slow: for the thumbnail thread. Stops early, with what it has, once
    `shouldStop` says so. */
MapThumb renderMapThumb (const juce::File& wav, const std::function<bool()>& shouldStop = {});

/** The recording map's thumbnails: made one at a time on a thread of their own, in the order asked for,
    and kept for as long as the workstation lives, so that a take is read once and a paint never reads a
    file. Message thread only, except the thumbnail thread, which shares only the cache and the pending set
    under their lock. */
class MapThumbnails
{
public:
    MapThumbnails();

    /** Stops the thread and waits for it; a thumbnail that it finishes later is never announced. */
    ~MapThumbnails();

    /** The thumbnail of the region's take, or none until it is made. The first request for a take starts
        its job; later ones, while it runs, start nothing. */
    std::shared_ptr<const MapThumb> mapThumbFor (const ZevuraVegion& region);

    /** Called on the message thread after each new thumbnail, while this lives. */
    std::function<void()> onThumbnailReady;

    /** Jobs queued or running. */
    int pendingCount() const;

private:
    static juce::String keyOf (const ZevuraVegion& region);

    class Job;

    juce::CriticalSection mapThumbLock; ///< Guards the two containers below.
    std::map<juce::String, std::shared_ptr<const MapThumb>> mapThumbCache;
    std::set<juce::String> mapThumbPending;
    CallGuard guard;
    juce::ThreadPool thumbnailPool; // Last, so that its thread has stopped before anything it touches goes.

    JUCE_DECLARE_NON_COPYABLE (MapThumbnails)
};
} // namespace qelo
