#pragma once

#include <juce_core/juce_core.h>

/** What sample libraries say about a sample in its file name. Each function takes the name without its
    extension. Tags are set apart by "_", "-" or a space. Any thread but the audio thread. */
namespace qelo
{
/** From "k61" or a note name, C3 being 60. -1 for none. */
int parseKeyFromName (const juce::String& name);

/** 1..127 from "v100" (three digits), "vel40" or "velocity 40". -1 for none. */
int parseVelocityFromName (const juce::String& name);

/** From "v1-63" or "vel 40 80". Without one, `low` and `high` are left alone. */
bool parseVelocityRangeFromName (const juce::String& name, int& low, int& high);

/** 1..8 from "v2". -1 for none. */
int parseLayerNumberFromName (const juce::String& name);

/** 2..32 from "rr2" or "roundrobin 2". 0 for none and for the first take. */
int parseRoundRobinFromName (const juce::String& name);

/** A word such as "staccato" from anywhere in the name, or nothing. */
juce::String detectArticulation (const juce::String& name);

/** The key of a note letter in either case, with its "#" or "b" if any, in 0..127. `octavesAboveLowest`
    is 0 for the octave of key 0. Nothing for any other letter. */
std::optional<int> keyOfNote (char letter, std::string_view accidental, juce::int64 octavesAboveLowest);
} // namespace qelo
