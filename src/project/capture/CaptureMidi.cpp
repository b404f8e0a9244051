/*
 * Sends a capture's notes to the hosted instrument or to the MIDI output. The note and all-off
 * functions bring their numbers into MIDI's range and go through sendCaptureMidi, which picks the
 * target.
 */
#include "project/capture/CaptureMidi.h"

#include "audio/Vst3AudioHost.h"
#include "model/VelocityBands.h"

namespace qelo
{
namespace
{
// Keeps the low seven bits of a note number: 60 stays 60, but 128 wraps round to 0 instead of
// stopping at 127.
constexpr int dataBits = 0x7f;

int channelOf (int midiChannel)
{
    return juce::jlimit (1, 16, midiChannel);
}
} // namespace

void sendCaptureMidi (Vst3AudioHost& host, const juce::MidiMessage& message, bool hardware)
{
    if (! hardware)
        host.sendMidi (message);
    else if (! host.sendToHardwareMidiOut (message))
        juce::Logger::writeToLog ("[hardware] MIDI OUT became unavailable during capture.");
}

void sendNoteOn (Vst3AudioHost& host, int midiChannel, int note, int velocity, bool hardware)
{
    // At least 1, because MIDI reads a note-on of velocity 0 as a note-off.
    const auto strike = (juce::uint8) std::clamp (velocity, 1, highestVelocity);
    sendCaptureMidi (host, juce::MidiMessage::noteOn (channelOf (midiChannel), note & dataBits, strike), hardware);
}

void sendNoteOff (Vst3AudioHost& host, int midiChannel, int note, bool hardware)
{
    sendCaptureMidi (host, juce::MidiMessage::noteOff (channelOf (midiChannel), note & dataBits), hardware);
}

void sendAllNotesOff (Vst3AudioHost& host, int midiChannel, bool hardware)
{
    sendCaptureMidi (host, juce::MidiMessage::allNotesOff (channelOf (midiChannel)), hardware);
    sendCaptureMidi (host, juce::MidiMessage::allSoundOff (channelOf (midiChannel)), hardware);
}
} // namespace qelo
