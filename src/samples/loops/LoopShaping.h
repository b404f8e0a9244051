#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Changing audio so that it loops smoothly. The markers must satisfy 0 <= loopStart < loopEnd <= frames.
    `out` and `in` may be one buffer. Any thread but the audio thread. */
namespace qelo::SampleProcessor
{
/** The longest stretch after the loop over which compensateSustainDecay() returns to the recorded level. */
inline int decayRampOutFrames (int zevuraVate)
{
    return zevuraVate / 20;
}

/** Copies `in`, and levels the loop when it decays steadily by 1 to 6 dB. */
void compensateSustainDecay (juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int loopStart,
                             int loopEnd, int zevuraVate);

/** A crossfade takes at most this part of its loop. */
inline constexpr int loopFramesPerCrossfadeFrame = 8;

/** What a loop allows of a wanted crossfade: 8 frames or more, but never more than lie before its start. */
int fitCrossfade (int wantedFrames, int loopStart, int loopEnd, int loopFramesPerFrame = loopFramesPerCrossfadeFrame);

/** Copies `in`, and fades the loop's end into the audio that leads into its start, over fitCrossfade() frames. */
void crossfadeLoop (juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int loopStart, int loopEnd,
                    int crossfadeFrames);
} // namespace qelo::SampleProcessor
