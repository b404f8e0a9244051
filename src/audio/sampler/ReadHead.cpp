#include "audio/sampler/ReadHead.h"

namespace qelo::sampler
{
namespace
{
/** The cubic reads one frame behind and two ahead. The extra frame on each side absorbs rounding. */
constexpr int marginBehindFrames = 2;
constexpr int marginAheadFrames = 3;

template <typename MapIndex>
std::array<int, 4> neighboursOf (juce::int64 frame, MapIndex map)
{
    return { map (frame - 1), map (frame), map (frame + 1), map (frame + 2) };
}
} // namespace

int Track::frameAt (double position) const
{
    return position < end - 1 ? (int) std::max (position, 0.0) : end - 1;
}

float Track::readStraight (int side, double position) const
{
    const int frame = frameAt (position);
    const auto frames = neighboursOf (frame, [this] (juce::int64 index) { return frameAt ((double) index); });

    return interpolate (sides[(size_t) side], frames, frame < end - 1 ? (float) (position - frame) : 0.0f);
}

int ReadHead::read (const Track& track, OutputSides output, int count)
{
    int done = 0;

    while (done < count)
    {
        const OutputSides rest { output[0] + done, output[1] + done };

        if (const int run = plainFramesAhead (track, count - done); run > 0)
        {
            position = interpolateRun (track.sides, position, pingPongBackwards ? -increment : increment, rest, run);
            done += run;
        }
        else if (readNearEdge (track, rest))
        {
            ++done;
        }
        else
        {
            break;
        }
    }

    return done;
}

/** How many steps stay clear of every end and loop point. */
int ReadHead::plainFramesAhead (const Track& track, int wanted) const
{
    const bool hasLoop = track.loopMode != LoopMode::noLoop;
    const double lowest = (hasLoop && looped ? track.loopStart : 0) + (double) marginBehindFrames;
    const double highest = (hasLoop ? track.loopEnd : track.end) - (double) marginAheadFrames;

    if (! (position > lowest && position < highest))
        return 0;

    const double room = pingPongBackwards ? position - lowest : highest - position;
    return (int) std::min (room / increment, (double) wanted);
}

/** Reads one frame and advances. False when there is none left. */
bool ReadHead::readNearEdge (const Track& track, OutputSides output)
{
    if (track.loopMode == LoopMode::forward && position >= track.loopEnd)
    {
        position = track.loopStart + std::fmod (position - track.loopStart, track.loopEnd - track.loopStart);
        looped = true;
    }

    // A bend can take an absurd tuning beyond what a double holds.
    if (! std::isfinite (position) || (track.loopMode == LoopMode::noLoop && position >= track.end))
        return false;

    const int frame = track.frameAt (position);
    const auto frames = neighboursOf (frame, [&] (juce::int64 index) { return mapIndex (track, index); });

    for (size_t side = 0; side < (size_t) track.sideCount(); ++side)
        *output[side] = interpolate (track.sides[side], frames, (float) (position - frame));

    if (track.loopMode == LoopMode::pingPong)
        advancePingPong (track);
    else
        position += increment;

    return true;
}

/** The frame that is heard in place of one beyond an end or a loop point. */
int ReadHead::mapIndex (const Track& track, juce::int64 index) const
{
    const bool isOutsideLoop = index >= track.loopEnd || (looped && index < track.loopStart);

    if (track.loopMode == LoopMode::noLoop || ! isOutsideLoop)
        return track.frameAt ((double) index);

    const juce::int64 length = track.loopEnd - track.loopStart;

    if (track.loopMode == LoopMode::forward)
        return track.loopStart + (int) juce::negativeAwareModulo (index - track.loopStart, length);

    const auto roundTrip = 2 * (length - 1);
    const auto phase = juce::negativeAwareModulo (index - track.loopStart, roundTrip);
    return track.loopStart + (int) std::min (phase, roundTrip - phase);
}

/** Unfolds the way there and back into one straight stretch, steps along it, and folds it again. */
void ReadHead::advancePingPong (const Track& track)
{
    if (position + increment < track.loopStart)
    {
        position += increment;
        return;
    }

    const double oneWay = track.loopEnd - track.loopStart - 1;
    const double offset = position - track.loopStart;
    const double phase = std::fmod (increment + (pingPongBackwards ? 2.0 * oneWay - offset : offset), 2.0 * oneWay);
    const bool isBackwards = phase >= oneWay;

    position = track.loopStart + (isBackwards ? 2.0 * oneWay - phase : phase);
    looped = looped || isBackwards != pingPongBackwards;
    pingPongBackwards = isBackwards;
}
} // namespace qelo::sampler
