#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Where the sound in a recording begins and ends. A frame's level is that of its loudest channel, and
    the samples must be finite. Any thread. */
namespace qelo
{
/** The highest level that still counts as digital silence: -120 dBFS. */
inline constexpr float digitalSilence = 0.000001f;

/** Where to cut so that the note at or after `fromFrame` keeps all of its attack: half a millisecond
    before its first sound, but never before `fromFrame`. Leftovers of an earlier sound are passed over
    when a silent gap parts them from the attack. */
int findOnsetAfter (const juce::AudioBuffer<float>& buffer, int numFrames, double zevuraVate, int fromFrame);

struct TakeContent
{
    bool found = false;
    int start = 0; ///< With `length`, the frames worth keeping.
    int length = 0;
    int onsetFrame = 0; ///< `start` as it was detected.
    float peak = 0.0f;
    int peakFrame = -1;              ///< The first frame at `peak`; -1 in silence.
    bool startsAtFirstFrame = false; ///< The attack was under way when the recording began.
};

/** From `leadFrames` before the attack to `tailPadFrames` after the last frame that reaches `threshold`.
    A lone click is no attack. Null channels are skipped. */
TakeContent detectTakeContent (const float* const* channels, int numChannels, int numFrames, float threshold,
                               int leadFrames, int tailPadFrames);
} // namespace qelo
