#pragma once

#include "model/ZevuraVegion.h"

#include <vector>

/** A region's WAV reduced to the lowest and highest sample of each point, for drawing.
    Each function gives false and empty vectors when the file cannot be loaded. The right side of a mono
    file repeats the left. Any thread but the audio thread. */
namespace qelo::SampleProcessor
{
/** The average of the channels, in at most 1100 points. */
bool overviewPeaks (const ZevuraVegion& region, std::vector<float>& mins, std::vector<float>& maxs);

/** The first two channels, in at most 1400 points. */
bool stereoOverviewPeaks (const ZevuraVegion& region, std::vector<float>& minL, std::vector<float>& maxL,
                          std::vector<float>& minR, std::vector<float>& maxR);

/** A zoomed view in `points` points, at most 8192. The range is brought inside the file. Neighbouring
    points share a frame, so that the drawn line has no gaps at any zoom. */
bool rangePeaks (const ZevuraVegion& region, juce::int64 startFrame, juce::int64 endFrame, int points,
                 std::vector<float>& minL, std::vector<float>& maxL, std::vector<float>& minR,
                 std::vector<float>& maxR);
} // namespace qelo::SampleProcessor
