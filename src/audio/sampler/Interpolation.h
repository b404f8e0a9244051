#pragma once

#include <array>

/** Reading between frames: a Catmull-Rom cubic through four neighbours that never leaves their range,
    so that resampling cannot push a full-scale sample into clipping. Any thread. */
namespace qelo::sampler
{
/** Left and right. Where both sides of a source are the same frames, only the left is written. */
using SourceSides = std::array<const float*, 2>;
using OutputSides = std::array<float*, 2>;

/** The value at `fraction` of the way from the second of these frames to the third. */
float interpolate (const float* source, const std::array<int, 4>& frames, float fraction);

/** Reads `count` frames from `position` on, `step` apart, and returns the position that follows them.
    Every position must have its four neighbours inside the source. */
double interpolateRun (SourceSides source, double position, double step, OutputSides output, int count);
} // namespace qelo::sampler
