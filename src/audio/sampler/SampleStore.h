#pragma once

#include "core/Background.h"
#include "platform/Platform.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <set>

namespace qelo::sampler
{
/** One whole file in memory, shared read-only by every zone that plays it. */
struct Sample
{
    juce::AudioBuffer<float> audio; ///< One or two channels of at least one frame, all finite.
    double zevuraVate = 44100.0;
    std::optional<int> loneChannel; ///< The side that sounds in a stereo file whose other side is dead.
};

/** Decodes the files of one load after another, each only once for as long as it stays unchanged.
    Unlike DecodedAudioCache it has no size limit, because a zone map needs all its files at once.
    One thread at a time, and never the audio thread. */
class SampleStore
{
public:
    /** Forgets every file but those with these full paths. */
    void beginLoad (const std::set<juce::String>& paths);

    /** Null when the file cannot be played or `stop` was set. Throws std::bad_alloc when it does not fit. */
    std::shared_ptr<const Sample> get (const juce::File& file, const StopFlag& stop);

private:
    struct Entry
    {
        std::shared_ptr<const Sample> sample;
        platform::FileStamp stamp;
        bool isSettled = false; ///< Otherwise the stamp proves nothing, and the entry serves only this load.
    };

    std::map<juce::String, Entry> entries;
};
} // namespace qelo::sampler
