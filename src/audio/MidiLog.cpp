#include "audio/MidiLog.h"

namespace qelo
{
void MidiLog::logMidi (const juce::MidiMessage& message, bool toHardwareOut)
{
    if (message.getRawDataSize() <= 0 || message.isMidiClock() || message.isActiveSense())
        return;

    Entry entry;
    entry.timeMs = juce::Time::getMillisecondCounterHiRes();
    entry.numBytes = std::min (message.getRawDataSize(), (int) entry.bytes.size());
    entry.toHardwareOut = toHardwareOut;
    std::copy_n (message.getRawData(), entry.numBytes, entry.bytes.begin());

    {
        const juce::SpinLock::ScopedLockType held (midiLogLock);
        ring[(size_t) midiLogWriteIndex] = entry;
        midiLogWriteIndex = (midiLogWriteIndex + 1) % capacity;
        midiLogCount = std::min (midiLogCount + 1, capacity);
    }

    ++midiLogChangeCount;
}

void MidiLog::clear()
{
    {
        const juce::SpinLock::ScopedLockType held (midiLogLock);
        midiLogWriteIndex = midiLogCount = 0;
    }

    ++midiLogChangeCount;
}

juce::Array<MidiLog::Entry> MidiLog::getEntries() const
{
    juce::Array<Entry> entries;
    entries.ensureStorageAllocated (capacity);

    const juce::SpinLock::ScopedLockType held (midiLogLock);

    for (int age = midiLogCount; age > 0; --age)
        entries.add (ring[(size_t) ((midiLogWriteIndex - age + capacity) % capacity)]);

    return entries;
}
} // namespace qelo
