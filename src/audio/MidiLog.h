#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qelo
{
/** The most recent MIDI messages that the program sent, for the MIDI monitor. Any thread but the audio thread. */
class MidiLog
{
public:
    struct Entry
    {
        double timeMs = 0.0;                  ///< Of the high-resolution millisecond counter.
        std::array<std::uint8_t, 3> bytes {}; ///< The start of the message; the rest are 0.
        int numBytes = 0;
        bool toHardwareOut = false; ///< Otherwise it went to the instrument.
    };

    static constexpr int capacity = 256;

    /** Ignores MIDI clock and active sensing, which would push everything else out. */
    void logMidi (const juce::MidiMessage& message, bool toHardwareOut);
    void clear();

    /** Oldest first. */
    juce::Array<Entry> getEntries() const;

    /** Moves whenever the entries do. */
    int getChangeCount() const { return midiLogChangeCount; }

private:
    juce::SpinLock midiLogLock; ///< Guards the three members below.
    std::array<Entry, capacity> ring {};
    int midiLogWriteIndex = 0;
    int midiLogCount = 0;

    std::atomic<int> midiLogChangeCount { 0 };
};
} // namespace qelo
