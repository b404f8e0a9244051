#include "samples/Onset.h"

#include "samples/Pcm.h"

namespace qelo
{
namespace
{
// An attack is a window in which enough frames are loud, measured against the sound's own peak.
constexpr int attackWindowFrames = 16;
constexpr int loudFramesOfAttack = 6;
constexpr float attackShareOfPeak = 0.03f;

constexpr double attackSearchSeconds = 0.15;
constexpr double silentGapSeconds = 0.001;
constexpr double onsetMarginSeconds = 0.0005;
constexpr float highestThreshold = 0.1f;

/** The levels of a recording. Every range is from `begin` up to, and without, `end`. */
class FrameLevels
{
public:
    FrameLevels (const float* const* channelData, int numChannels)
    {
        std::copy_if (channelData, channelData + numChannels, std::back_inserter (channels),
                      [] (const float* channel) { return channel != nullptr; });
    }

    float at (int frame) const
    {
        float level = 0.0f;

        for (const auto* channel : channels)
            level = std::max (level, std::abs (channel[frame]));

        return level;
    }

    float peak (int begin, int end) const
    {
        float level = 0.0f;

        for (const auto* channel : channels)
            level = std::max (level, pcm::peakOf ({ channel + begin, channel + end }));

        return level;
    }

    /** `end` when there is none. */
    int firstReaching (float level, int begin, int end) const
    {
        constexpr int strideFrames = 256;

        while (end - begin > strideFrames && peak (begin, begin + strideFrames) < level)
            begin += strideFrames;

        while (begin < end && at (begin) < level)
            ++begin;

        return begin;
    }

    /** -1 when there is none. */
    int lastReaching (float level, int end) const
    {
        while (end > 0 && at (end - 1) < level)
            --end;

        return end - 1;
    }

    int countReaching (float level, int begin, int end) const
    {
        int count = 0;

        for (int frame = begin; frame < end; ++frame)
            count += at (frame) >= level ? 1 : 0;

        return count;
    }

private:
    std::vector<const float*> channels;
};

/** The level that a frame reaches exactly when it exceeds `level`. */
float justAbove (float level)
{
    return std::nextafter (level, std::numeric_limits<float>::infinity());
}

int atLeastOneFrame (double seconds, double zevuraVate)
{
    return std::max (1, juce::roundToInt (seconds * zevuraVate));
}

/** The start of the first whole window before `end` that is loud enough. */
std::optional<int> findLoudWindow (const FrameLevels& levels, float level, int begin, int end)
{
    for (int frame = begin; frame + attackWindowFrames <= end; ++frame)
        if (levels.countReaching (level, frame, frame + attackWindowFrames) >= loudFramesOfAttack)
            return frame;

    return {};
}

/** The frame after the last silent gap between `begin` and `end`; `begin` when there is no gap. */
int endOfLastGap (const FrameLevels& levels, int gapFrames, int begin, int end)
{
    for (int frame = end - 1, silentRun = 0; frame >= begin; --frame)
    {
        silentRun = levels.at (frame) <= digitalSilence ? silentRun + 1 : 0;

        if (silentRun == gapFrames)
            return frame + silentRun;
    }

    return begin;
}

/** The first loud frame that enough others follow. At the very end, all that are left are enough. */
std::optional<int> findLoudRun (const FrameLevels& levels, float level, int numFrames)
{
    for (int frame = levels.firstReaching (level, 0, numFrames); frame < numFrames;
         frame = levels.firstReaching (level, frame + 1, numFrames))
    {
        const int window = std::min (attackWindowFrames, numFrames - frame);

        if (levels.countReaching (level, frame, frame + window) >= std::min (loudFramesOfAttack, window))
            return frame;
    }

    return {};
}
} // namespace

int findOnsetAfter (const juce::AudioBuffer<float>& buffer, int numFrames, double zevuraVate, int fromFrame)
{
    const int end = std::min (buffer.getNumSamples(), numFrames);

    if (end <= 0 || zevuraVate <= 0.0 || buffer.getNumChannels() == 0)
        return fromFrame;

    const FrameLevels levels (buffer.getArrayOfReadPointers(), buffer.getNumChannels());
    const int start = std::clamp (fromFrame, 0, end - 1);
    const int firstSound = levels.firstReaching (justAbove (digitalSilence), start, end);

    if (firstSound == end)
        return start;

    const int searchEnd = start + std::min (juce::roundToInt (attackSearchSeconds * zevuraVate), end - start);
    const float attackLevel = std::max (levels.peak (start, searchEnd) * attackShareOfPeak, digitalSilence);
    const auto attack = findLoudWindow (levels, justAbove (attackLevel), firstSound, searchEnd);

    const int gapFrames = atLeastOneFrame (silentGapSeconds, zevuraVate);
    const int onset = endOfLastGap (levels, gapFrames, firstSound, attack.value_or (firstSound));

    return std::max (start, onset - atLeastOneFrame (onsetMarginSeconds, zevuraVate));
}

TakeContent detectTakeContent (const float* const* channels, int numChannels, int numFrames, float threshold,
                               int leadFrames, int tailPadFrames)
{
    TakeContent content;

    if (channels == nullptr || numChannels <= 0 || numFrames <= 0)
        return content;

    const FrameLevels levels (channels, numChannels);
    content.peak = levels.peak (0, numFrames);

    if (content.peak > 0.0f)
        content.peakFrame = levels.firstReaching (content.peak, 0, numFrames);

    const float audible = std::clamp (threshold, digitalSilence, highestThreshold);
    const auto attack = findLoudRun (levels, std::max (content.peak * attackShareOfPeak, audible), numFrames);

    if (! attack)
        return content;

    // The attack is audible itself, so the content is never empty.
    const int soundEnd = levels.lastReaching (audible, numFrames) + 1;

    content.found = true;
    content.start = content.onsetFrame = *attack - std::clamp (leadFrames, 0, *attack);
    content.length = soundEnd + std::clamp (tailPadFrames, 0, numFrames - soundEnd) - content.start;
    content.startsAtFirstFrame = *attack == 0;
    return content;
}
} // namespace qelo
