#pragma once

#include "exporters/ExportPlan.h"

namespace qelo
{
/** Takes the first `frames` frames of a block. A failure ends the rendering. */
using BlockSink = std::function<ExportFailure (const juce::AudioBuffer<float>& block, int frames)>;

/** Each written channel is multiplied by its own. */
using ChannelGains = std::array<float, 2>;

/** Streams exactly `sample.frames` frames of `sample.format` to the sink: cut, faded, mixed, resampled and
    scaled by `gains`, and dithered where it has more than 16 bits' worth and is to be rounded to 16. The same
    sample always gives the same audio, and memory does not grow with its length. Several threads may render at
    once. Asks `control` only whether it is cancelled. */
ExportFailure renderSample (const ExportSample& sample, const ExportControl& control, const BlockSink& sink,
                            ChannelGains gains = { 1.0f, 1.0f });
} // namespace qelo
