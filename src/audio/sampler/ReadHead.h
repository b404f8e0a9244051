#pragma once

#include "audio/sampler/Interpolation.h"
#include "model/ZevuraVegion.h"

namespace qelo::sampler
{
/** The frames that a voice moves through for one stretch of output. */
struct Track
{
    SourceSides sides;
    int end = 0;                     ///< Exclusive, and above 1.
    int loopMode = LoopMode::noLoop; ///< A loop has at least two frames, all before `end`.
    int loopStart = 0;
    int loopEnd = 0; ///< Exclusive.

    int sideCount() const { return sides[0] == sides[1] ? 1 : 2; }

    /** The frame that holds a position, or the nearest one. */
    int frameAt (double position) const;

    /** One side at a position, as if there were no loop. */
    float readStraight (int side, double position) const;
};

/** Moves through a track and its loop at any speed, and resamples what it passes. Audio thread. */
struct ReadHead
{
    double position = 0.0;  ///< In frames of the file.
    double increment = 1.0; ///< Frames for each output sample.
    bool looped = false;    ///< It has wrapped or turned, so what precedes the loop start is the loop itself.
    bool pingPongBackwards = false;

    /** Writes `count` frames of each of the track's sides, or fewer when the track ends. Returns how many. */
    int read (const Track& track, OutputSides output, int count);

private:
    int plainFramesAhead (const Track& track, int wanted) const;
    bool readNearEdge (const Track& track, OutputSides output);
    int mapIndex (const Track& track, juce::int64 index) const;
    void advancePingPong (const Track& track);
};
} // namespace qelo::sampler
