#include "audio/Vst3AudioHost.h"

namespace qelo
{
namespace
{
constexpr int sustainPedal = 64;
constexpr int allSoundOff = 120;
constexpr int allNotesOff = 123;

/** The pedal comes first, since it would hold the notes. */
constexpr std::array silencingControllers { sustainPedal, allNotesOff, allSoundOff };

int validChannel (int channel)
{
    return std::clamp (channel, 1, 16);
}

int dataByte (int value)
{
    return std::clamp (value, 0, 127);
}

juce::uint8 velocityByte (float velocity)
{
    return (juce::uint8) dataByte (juce::roundToInt (std::clamp (velocity, 0.0f, 1.0f) * 127.0f));
}
} // namespace

void Vst3AudioHost::sendMidi (const juce::MidiMessage& message)
{
    routeMidi (message, LiveMidiQueue::Placement::blockStart);
}

void Vst3AudioHost::playMidi (const juce::MidiMessage& message)
{
    routeMidi (message, LiveMidiQueue::Placement::sendTime);
}

// An instrument that maps no controllers ignores all notes off and all sound off, and one that lost a
// note-off keeps that note; so the controllers come after a note-off for every key struck since. A key is
// marked and queued in one step, so a silencing on another thread finds it either queued before its
// note-off, or marked for the next silencing.
void Vst3AudioHost::routeMidi (const juce::MidiMessage& message, LiveMidiQueue::Placement placement)
{
    if (! MidiBlockWriter::canCarry (message))
    {
        juce::Logger::writeToLog ("[midi] A MIDI message of " + juce::String (message.getRawDataSize())
                                  + " bytes was refused: the instrument's blocks carry messages of up to "
                                  + juce::String (MidiBlockWriter::longestMessageBytes) + " bytes.");
        return;
    }

    int lost = 0;
    std::optional<juce::MidiMessage> lastLost;

    {
        const std::scoped_lock held (midiRouting);
        const auto deliver = [&] (const juce::MidiMessage& each)
        {
            if (! deliverMidi (each, placement))
            {
                ++lost;
                lastLost = each;
            }
        };

        if (message.isNoteOn())
            struckKeys.strike (message.getChannel(), message.getNoteNumber());
        else if (message.isAllNotesOff() || message.isAllSoundOff())
            struckKeys.release (message.getChannel(),
                                [&] (int channel, int key) { deliver (juce::MidiMessage::noteOff (channel, key)); });

        deliver (message);
    }

    if (lastLost.has_value())
        juce::Logger::writeToLog ("[midi] The instrument's MIDI queue is full; "
                                  + (lost == 1 ? juce::String ("a message was lost: ")
                                               : juce::String (lost) + " messages were lost, the last: ")
                                  + lastLost->getDescription());
}

// Under midiRouting, so that a render cannot begin between the choice of road and the queueing.
bool Vst3AudioHost::deliverMidi (const juce::MidiMessage& message, LiveMidiQueue::Placement placement)
{
    midiLog.logMidi (message, false);
    return offline.isActive() ? offline.queueMidi (message) : player.queueMidi (message, placement);
}

void Vst3AudioHost::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (message.isNoteOnOrOff() || message.isAllNotesOff())
    {
        // Unlike processNextMidiEvent this takes the keyboard's lock, and the on-screen keys use it too.
        juce::MidiBuffer event (message.withTimeStamp (0.0));
        keyboardState.processNextMidiBuffer (event, 0, 1, false);
    }

    if (! message.isNoteOnOrOff())
        playMidi (message);

    if (message.isAllNotesOff())
    {
        lastNote = -1;
        lastVelocity = 0;
    }
}

void Vst3AudioHost::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    playMidi (juce::MidiMessage::noteOn (validChannel (channel), dataByte (note), velocityByte (velocity)));
    lastNote = dataByte (note);
    lastVelocity = std::max<int> (velocityByte (velocity), 1);
}

void Vst3AudioHost::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    playMidi (juce::MidiMessage::noteOff (validChannel (channel), dataByte (note), velocityByte (velocity)));

    if (note == lastNote)
    {
        lastNote = -1;
        lastVelocity = 0;
    }
}

void Vst3AudioHost::silenceChannel (int channel)
{
    for (const auto controller : silencingControllers)
        sendMidi (juce::MidiMessage::controllerEvent (channel, controller, 0));
}

//==============================================================================
bool Vst3AudioHost::setHardwareMidiOut (const juce::String& identifier)
{
    auto port = identifier.isEmpty() ? nullptr : midiOutputs->open (identifier);

    if (port == nullptr && identifier.isNotEmpty())
        return false;

    const juce::ScopedLock held (hardwareMidiOutLock);
    hardwareMidiOut = std::move (port);
    hardwareMidiOutIdentifier = identifier;
    return true;
}

bool Vst3AudioHost::hasHardwareMidiOut() const
{
    const juce::ScopedLock held (hardwareMidiOutLock);
    return hardwareMidiOut != nullptr;
}

bool Vst3AudioHost::isHardwareMidiOutPluggedIn() const
{
    const auto isOpenOne = [this] (const auto& output) { return output.identifier == hardwareMidiOutIdentifier; };
    return hasHardwareMidiOut() && std::ranges::any_of (getAvailableMidiOutputs(), isOpenOne);
}

bool Vst3AudioHost::sendToHardwareMidiOut (const juce::MidiMessage& message)
{
    const juce::ScopedLock held (hardwareMidiOutLock);

    if (hardwareMidiOut == nullptr)
        return false;

    hardwareMidiOut->sendNow (message);
    midiLog.logMidi (message, true);
    return true;
}

bool Vst3AudioHost::sendTestNote (int channel, int note, int velocity, int lengthMs)
{
    channel = validChannel (channel);
    note = dataByte (note);

    if (! sendToHardwareMidiOut (juce::MidiMessage::controllerEvent (channel, allNotesOff, 0)))
        return false;

    sendToHardwareMidiOut (juce::MidiMessage::noteOn (channel, note, (juce::uint8) dataByte (velocity)));

    const auto release = [this, channel, note] { sendToHardwareMidiOut (juce::MidiMessage::noteOff (channel, note)); };
    juce::Timer::callAfterDelay (lengthMs, aliveFlag.wrap (release));
    return true;
}

void Vst3AudioHost::panicHardwareMidiOut (int channel)
{
    channel = validChannel (channel);

    for (const auto controller : silencingControllers)
        sendToHardwareMidiOut (juce::MidiMessage::controllerEvent (channel, controller, 0));

    keyboardState.allNotesOff (0);
    silenceChannel (channel);
    juce::Logger::writeToLog ("[hardware] PANIC: all notes off on MIDI OUT channel " + juce::String (channel));
}
} // namespace qelo
