#pragma once

#include <string>

/** Copies of a SoundFont that let fluidsynth play it as another player would. Any thread. */
namespace qelo::test
{
/** fluidsynth hears 0.4 of the initial attenuation that a zone states; other players may hear all of it. In the
    copy, every attenuation in the preset and instrument zones is stated 2.5 times over, so that fluidsynth plays
    it as those players play the original, up to the 57.6 dB that fluidsynth can hear. */
std::string withAttenuationAtFullValue (std::string font);
} // namespace qelo::test
