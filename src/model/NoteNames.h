#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qelo
{
inline constexpr int highestMidiNote = 127;

/** A note as every text and file name spells it: with sharps, 60 being "C3". Empty outside 0..127. */
inline juce::String noteName (int midiNote)
{
    constexpr int octaveOfMiddleC = 3;
    return juce::MidiMessage::getMidiNoteName (midiNote, true, true, octaveOfMiddleC);
}

/** Whether a note of 0..127 falls on a black key of the keyboard. */
inline constexpr bool isBlackKey (int midiNote)
{
    switch (midiNote % 12)
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10: return true;
        default: return false;
    }
}
} // namespace qelo
