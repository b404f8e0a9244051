#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qelo
{
/** Sets an effect to stereo in and stereo out, with every other bus off. When it will not have that,
    says why in `error` and returns false. Message thread only, and not while the effect is prepared. */
bool checkStereoEffectLayout (juce::AudioProcessor& processor, juce::String& error);
} // namespace qelo
