/*
 * Turns a logged MIDI entry into display text. midiMessageOf rebuilds a juce::MidiMessage from the
 * entry's bytes, and the two describe functions sort such a message by kind, at length for the
 * window and briefly for the panel. Time and channel are read from the entry itself. No function
 * keeps state, so one clock reading can serve a whole table of entries.
 */
#include "tools/MidiTexts.h"

#include "model/NoteNames.h"

namespace qelo
{
namespace
{
constexpr int pitchBendCentre = 8192;
constexpr int allNotesOffController = 123;
constexpr int allSoundOffController = 120;
constexpr int modulationController = 1;
constexpr int sustainController = 64;
constexpr std::uint8_t firstSystemStatus = 0xf0;

int pitchBendOf (const juce::MidiMessage& message)
{
    // The wheel value runs from 0 to 16383, so the result runs from -8192 to 8191, with 0 for a
    // wheel at rest.
    return message.getPitchWheelValue() - pitchBendCentre;
}
} // namespace

MidiClockReading MidiClockReading::now()
{
    return { juce::Time::currentTimeMillis(), juce::Time::getMillisecondCounterHiRes() };
}

juce::String midiLogTimeText (const MidiLog::Entry& entry, MidiClockReading now)
{
    // The counter value carries no date, so the entry's age is taken off the wall clock: logged at
    // 48500 and read at 50000 gives 1500 ms, and the time shown is 1.5 s before now.wallMs.
    const auto age = static_cast<juce::int64> (now.counterMs - entry.timeMs);
    const juce::Time logged (now.wallMs - age);
    return logged.formatted ("%H:%M:%S") + "." + juce::String (logged.getMilliseconds()).paddedLeft ('0', 3);
}

juce::MidiMessage midiMessageOf (const MidiLog::Entry& entry)
{
    if (entry.numBytes <= 0)
        return {};

    // A channel message always takes its full length, so a short entry cannot read past its bytes.
    const auto status = entry.bytes[0];
    // Status 0x90 gives 3 bytes and 0xc0 gives 2, whatever numBytes says; system messages, whose
    // length varies, go by numBytes.
    const auto size =
        status >= firstSystemStatus ? entry.numBytes : juce::MidiMessage::getMessageLengthFromFirstByte (status);
    return { entry.bytes.data(), size };
}

juce::String midiNoteLabel (int note)
{
    return noteName (note) + " (" + juce::String (note) + ")";
}

void describeMidiMessage (const juce::MidiMessage& message, juce::String& text, juce::String& data)
{
    // In MIDI a Note On with velocity 0 means Note Off. isNoteOn() refuses it by default and
    // isNoteOff (true) accepts it, so it lands in the second branch.
    if (message.isNoteOn())
    {
        text = "Note On";
        data = midiNoteLabel (message.getNoteNumber()) + "  vel " + juce::String (message.getVelocity());
    }
    else if (message.isNoteOff (true))
    {
        text = "Note Off";
        data = midiNoteLabel (message.getNoteNumber());
    }
    else if (message.isController())
    {
        const auto controller = message.getControllerNumber();

        // These two are channel mode messages rather than controls with a value, so they leave
        // before the general CC text below.
        if (controller == allNotesOffController || controller == allSoundOffController)
        {
            text = controller == allNotesOffController ? "All Notes Off" : "All Sound Off";
            data = "CC " + juce::String (controller);
            return;
        }

        text = "CC " + juce::String (controller);
        data = juce::String (message.getControllerValue());

        if (const auto* name = juce::MidiMessage::getControllerName (controller); name != nullptr && *name != 0)
            data << "  " << name;
    }
    else if (message.isPitchWheel())
    {
        text = "Pitch Bend";
        data = juce::String (pitchBendOf (message));
    }
    else if (message.isProgramChange())
    {
        text = "Program";
        // Programs are sent as 0 to 127 and shown as 1 to 128.
        data = juce::String (message.getProgramChangeNumber() + 1);
    }
    else if (message.isAftertouch())
    {
        text = "Poly AT";
        data = midiNoteLabel (message.getNoteNumber()) + "  " + juce::String (message.getAfterTouchValue());
    }
    else if (message.isChannelPressure())
    {
        text = "Ch Pressure";
        data = juce::String (message.getChannelPressureValue());
    }
    else
    {
        text = "System";
        data = message.getDescription();
    }
}

juce::String midiChannelText (const MidiLog::Entry& entry)
{
    if (entry.numBytes <= 0 || entry.bytes[0] >= firstSystemStatus)
        return "-";

    // The low four bits hold the channel counted from 0: 0x93 gives 3, shown as 4.
    return juce::String ((entry.bytes[0] & 0x0f) + 1);
}

MidiPanelTexts describeMidiMessageForPanel (const juce::MidiMessage& message)
{
    if (message.isNoteOn())
        return { "Note On", noteName (message.getNoteNumber()), "vel " + juce::String (message.getVelocity()) };

    if (message.isNoteOff (true))
        return { "Note Off", noteName (message.getNoteNumber()), {} };

    if (message.isController())
    {
        const auto controller = message.getControllerNumber();
        const juce::String note = controller == sustainController      ? "Sustain"
                                  : controller == modulationController ? "Mod"
                                                                       : "";
        return { "CC " + juce::String (controller), note, juce::String (message.getControllerValue()) };
    }

    if (message.isPitchWheel())
        return { "Pitch", {}, juce::String (pitchBendOf (message)) };

    if (message.isProgramChange())
        return { "Program", {}, juce::String (message.getProgramChangeNumber() + 1) };

    // Poly and channel pressure share one label here, and neither note nor value is shown.
    if (message.isAftertouch() || message.isChannelPressure())
        return { "Pressure", {}, {} };

    return { message.getDescription(), {}, {} };
}
} // namespace qelo
