#pragma once

#include "samples/DecodedAudio.h"
#include "samples/edit/BasicEdit.h"

/** What a trim keeps. Any thread. */
namespace qelo::SampleProcessor
{
inline constexpr int shortestEditFrames = 32;

/** The level of a frame's loudest channel. */
float framePeak (const juce::AudioBuffer<float>& buffer, int frame);

/** The frames that the edit keeps: all of them when it does not trim. */
juce::Range<int> keptRange (const DecodedAudio& source, const BasicEdit& edit);
} // namespace qelo::SampleProcessor
