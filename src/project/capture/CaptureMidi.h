#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Playing the source of a capture: the hosted instrument or, with `hardware`, whatever is on the
    MIDI output. Channels are clamped to 1..16. Message thread only. */
namespace qelo
{
class Vst3AudioHost;

/** A message that finds the MIDI output closed is logged and lost. */
void sendCaptureMidi (Vst3AudioHost& host, const juce::MidiMessage& message, bool hardware);

void sendNoteOn (Vst3AudioHost& host, int midiChannel, int note, int velocity, bool hardware);
void sendNoteOff (Vst3AudioHost& host, int midiChannel, int note, bool hardware);

/** Releases the channel's notes and cuts their tails. */
void sendAllNotesOff (Vst3AudioHost& host, int midiChannel, bool hardware);
} // namespace qelo
