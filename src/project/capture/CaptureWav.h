#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qelo
{
/** Saves frames of the source's first channels as an integer WAV: dithered to 16 bits when `bits` is 16,
    and at 24 bits otherwise.

    The file gets its name only after it has been read back and is on the disk, and never replaces
    another. A failure leaves no file and gives its reason in `error`. Any thread but the audio thread.
*/
[[nodiscard]] bool writeVerifiedCaptureWav (const juce::File& target, const juce::AudioBuffer<float>& source,
                                            int startFrame, int numFrames, int numChannels, int zevuraVate,
                                            juce::String& error, int bits);
} // namespace qelo
