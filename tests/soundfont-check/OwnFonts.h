#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** Small SoundFonts made here of synthesized tones, each holding one way in which instruments stack zones on a
    key, which players sound together. Any thread. */
namespace qelo::check
{
struct OwnFont
{
    juce::String name; ///< Also the stem of its file.
    std::string bytes;
    std::vector<int> keys; ///< To play.
};

/** A click over three toms (a kit), a pad of two samples, one sample with a slow and a fast attack, and a linked
    stereo pair whose halves' sample headers tune them apart. */
std::vector<OwnFont> ownFonts();

/** One looped sine on every key, centred, at no attenuation: what sets the level at which PLAY MODE is compared
    with fluidsynth. */
std::string plainFont();
} // namespace qelo::check
