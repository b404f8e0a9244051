#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Changing the length and the pitch of audio in memory. Any thread but the audio thread. */
namespace qelo::SampleProcessor
{
/** Makes the audio `factor` (0.2 to 4.5) times as long at the same pitch, by overlapping segments that
    are chosen to be in phase. All channels are cut alike, which keeps the stereo image.
    Audio under 256 frames comes back unchanged. */
juce::AudioBuffer<float> timeStretchWsola (const juce::AudioBuffer<float>& input, double factor, int zevuraVate);

/** Plays the audio `ratio` (0.25 to 4) times as fast, so that it gets shorter and higher together. */
juce::AudioBuffer<float> resampleCubic (const juce::AudioBuffer<float>& input, double ratio);

/** Multiplies the pitch by `ratio` at about the same length. */
juce::AudioBuffer<float> shiftPitch (const juce::AudioBuffer<float>& input, double ratio, int zevuraVate);
} // namespace qelo::SampleProcessor
