#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** Small SoundFonts made here of synthesized tones, each holding one way in which instruments stack zones on a
    key, which players sound together, or state levels, which players read differently. Any thread. */
namespace qelo::check
{
struct OwnFont
{
    juce::String name; ///< Also the stem of its file.
    std::string bytes;
    std::vector<int> keys; ///< To play.
};

/** A click over three toms (a kit), a pad of two samples, one sample with a slow and a fast attack, a linked
    stereo pair whose halves' sample headers tune them apart, and zones stated 0, 1, 2 and 3 dB down: one sample
    on four keys, a stereo pair, and a kit. */
std::vector<OwnFont> ownFonts();

/** One looped sine on every key, centred, at no attenuation: what sets the level at which PLAY MODE is compared
    with fluidsynth. */
std::string plainFont();
} // namespace qelo::check
