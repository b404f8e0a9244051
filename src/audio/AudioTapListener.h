#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qelo
{
/** Hears every block that the player publishes: on the audio thread when live, on the message thread
    while rendering offline. */
class AudioTapListener
{
public:
    virtual ~AudioTapListener() = default;

    /** The block is valid only during the call, and only its first two channels carry signal.
        Must not block, and must not call the player. */
    virtual void audioBlockTapped (const juce::AudioBuffer<float>& block) = 0;
};
} // namespace qelo
