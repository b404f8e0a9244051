#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace qelo
{
inline constexpr int highestMidiNote = 127;

/** A note as every text and file name spells it: with sharps, 60 being "C3". Empty outside 0..127. */
inline juce::String noteName (int midiNote)
{
    constexpr int octaveOfMiddleC = 3;
    return juce::MidiMessage::getMidiNoteName (midiNote, true, true, octaveOfMiddleC);
}

/** The note that a user typed: a MIDI number ("60"), or a letter, a sharp or a flat and an octave in the
    spelling of `noteName` ("C3" is 60, "F#4", "Bb2", "c-2", "D♯3", "E♭1"), in any case and around blanks.
    Nothing when the text names no note of 0..127. */
inline std::optional<int> noteFromText (const juce::String& typed)
{
    const auto text = typed.trim().removeCharacters (" ");

    if (text.isEmpty())
        return std::nullopt;

    if (text.containsOnly ("0123456789"))
    {
        const auto number = text.length() <= 3 ? text.getIntValue() : highestMidiNote + 1;
        return number <= highestMidiNote ? std::optional (number) : std::nullopt;
    }

    constexpr int semitonesOfLetters[] = { 9, 11, 0, 2, 4, 5, 7 }; // A to G
    const auto letter = juce::CharacterFunctions::toUpperCase (text[0]);

    if (letter < 'A' || letter > 'G')
        return std::nullopt;

    auto note = semitonesOfLetters[letter - 'A'];
    auto rest = text.substring (1);

    if (rest.startsWithChar ('#') || rest.startsWithChar (juce::juce_wchar (0x266f)))
        ++note;
    else if (rest.startsWithChar ('b') || rest.startsWithChar (juce::juce_wchar (0x266d)))
        --note;

    if (note != semitonesOfLetters[letter - 'A'])
        rest = rest.substring (1);

    const auto digits = rest.startsWithChar ('-') ? rest.substring (1) : rest;

    if (digits.isEmpty() || digits.length() > 2 || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    constexpr int octaveOfMiddleC = 3;
    const auto octave = rest.getIntValue();
    const auto midiNote = (octave + 5 - octaveOfMiddleC) * 12 + note;
    return midiNote >= 0 && midiNote <= highestMidiNote ? std::optional (midiNote) : std::nullopt;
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
