#pragma once

#include "audio/MidiLog.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** What the MIDI monitor writes for a logged message, in its window and in its dock panel. Plain
    functions; any thread. */
namespace qelo
{
/** The two clocks read at one moment: a logged message carries the high-resolution counter, and is
    shown at the wall-clock time that counter stood for. */
struct MidiClockReading
{
    juce::int64 wallMs = 0; ///< Milliseconds since 1970.
    double counterMs = 0.0; ///< juce::Time::getMillisecondCounterHiRes.

    static MidiClockReading now();
};

/** When the entry was logged, in local time, as "14:05:09.042". */
juce::String midiLogTimeText (const MidiLog::Entry& entry, MidiClockReading now);

/** The logged bytes as a message. An entry without bytes reads as an empty system message. */
juce::MidiMessage midiMessageOf (const MidiLog::Entry& entry);

/** "C3 (60)". */
juce::String midiNoteLabel (int note);

/** The window's Message and Data columns. */
void describeMidiMessage (const juce::MidiMessage& message, juce::String& text, juce::String& data);

/** The window's Ch column: 1..16, or "-" for a system message. */
juce::String midiChannelText (const MidiLog::Entry& entry);

/** One row of the dock panel, which is narrower than the window and spells a message more briefly. */
struct MidiPanelTexts
{
    juce::String message, note, data; ///< `note` and `data` may be empty.
};

MidiPanelTexts describeMidiMessageForPanel (const juce::MidiMessage& message);
} // namespace qelo
