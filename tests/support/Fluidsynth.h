#pragma once

#include "support/Signals.h"

/** fluidsynth as a source of real instrument notes, and as an independent player of any SoundFont. */
namespace qelo::test
{
/** The General MIDI bank that scripts/setup installs. */
juce::File generalMidiSoundFont();

/** Programs of that bank. */
namespace GeneralMidi
{
inline constexpr int piano = 0;
inline constexpr int organ = 16;
inline constexpr int violin = 40;
inline constexpr int strings = 48;
inline constexpr int trumpet = 56;
inline constexpr int flute = 73;
} // namespace GeneralMidi

/** Writes events whose time stamps are in seconds. Returns the file. */
juce::File writeMidiFile (const juce::File& file, const juce::MidiMessageSequence& events);

/** What makes fluidsynth render `midi` into a 24-bit stereo WAV, without reverb or chorus.
    Further options go in front. */
juce::StringArray fluidsynthArguments (const juce::File& soundFont, const juce::File& midi, const juce::File& wav,
                                       int sampleRate);

struct PlayedNote
{
    int program = 0;
    int key = 60;
    int velocity = 100;
    double heldSeconds = 1.0;
    double seconds = 1.5; ///< With the release.
    int sampleRate = 48000;
};

/** Exactly `note.seconds` of stereo audio: `fluidsynthNote ({ .program = GeneralMidi::flute, .key = 72 })`. */
Audio fluidsynthNote (const PlayedNote& note, const juce::File& soundFont = generalMidiSoundFont());

/** The same for notes of one sample rate, played one after another. Starting fluidsynth is what takes time. */
std::vector<Audio> fluidsynthNotes (const std::vector<PlayedNote>& notes, const juce::File& soundFont);
} // namespace qelo::test
