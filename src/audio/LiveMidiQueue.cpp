#include "audio/LiveMidiQueue.h"

namespace qelo
{
namespace
{
struct NoteEvent
{
    bool isOn = false, isOff = false;
    int channel = 0, key = 0;
};

NoteEvent noteEventOf (const juce::uint8* bytes, juce::uint32 size)
{
    const auto kind = bytes[0] & 0xf0;

    if (size < 3 || (kind != 0x80 && kind != 0x90))
        return {};

    const auto isOn = kind == 0x90 && bytes[2] > 0;
    return { isOn, ! isOn, bytes[0] & 0x0f, bytes[1] & 0x7f };
}

bool isOnASliceEdge (int frame)
{
    return frame > 0 && frame % LiveMidiQueue::sliceFrames == 0;
}
} // namespace

LiveMidiQueue::LiveMidiQueue (size_t capacityBytes) : ring (capacityBytes), messageBytes ((size_t) longestMessageBytes)
{
}

bool LiveMidiQueue::push (const juce::MidiMessage& message, Placement placement, double sentMs)
{
    const auto size = message.getRawDataSize();

    if (size <= 0 || size > longestMessageBytes)
        return false;

    const Header header { sentMs, (juce::uint32) size, placement };
    const auto recordBytes = sizeof (Header) + (size_t) size;

    const std::lock_guard oneWriter (writers);
    const auto write = writeIndex.load (std::memory_order_relaxed);

    if (write - readIndex.load (std::memory_order_acquire) + recordBytes > ring.size())
        return false;

    copyIn (write, &header, sizeof (Header));
    copyIn (write + sizeof (Header), message.getRawData(), (size_t) size);
    writeIndex.store (write + recordBytes, std::memory_order_release);
    return true;
}

void LiveMidiQueue::takeBlock (juce::MidiBuffer& block, size_t reservedBytes, int numSamples, double zevuraVate,
                               double nowMs)
{
    ++blockSerial;
    size_t usedBytes = 0;
    int lastFrame = 0; // Events never go before the one ahead of them.
    Record record;

    while (peek (record))
    {
        const auto& header = record.header;
        const auto eventBytes = (size_t) MidiBlockWriter::eventHeaderBytes + header.size;

        // A message sent while this block is being filled belongs to the next one.
        if (header.placement == Placement::sendTime && header.sentMs > nowMs)
            return;

        if (isStaleNoteOn (record, nowMs))
        {
            consume (record);
            continue;
        }

        if (usedBytes + eventBytes > reservedBytes)
            return;

        const auto note = noteEventOf (record.bytes, header.size);
        auto earliest = lastFrame;

        if (note.isOff && noteOnBlock[(size_t) note.channel][(size_t) note.key] == blockSerial)
            earliest = std::max (earliest, noteOnFrame[(size_t) note.channel][(size_t) note.key] + 1);

        auto frame = std::max (earliest, positionOf (header, numSamples, zevuraVate, nowMs));

        // The last frame of the slice before is as near as the frame after, and never later than wanted.
        if (isOnASliceEdge (frame))
            frame += frame - 1 >= earliest ? -1 : 1;

        if (frame >= numSamples)
            return;

        writer.append (block, record.bytes, (int) header.size, frame); // No later than any event before it.
        usedBytes += eventBytes;
        lastFrame = frame;

        if (note.isOn)
        {
            noteOnBlock[(size_t) note.channel][(size_t) note.key] = blockSerial;
            noteOnFrame[(size_t) note.channel][(size_t) note.key] = frame;
        }

        consume (record);
    }
}

void LiveMidiQueue::discardWaiting()
{
    Record record;

    while (peek (record))
        consume (record);
}

// One block after it was sent, as JUCE's collector places it, so that notes keep their spacing.
int LiveMidiQueue::positionOf (const Header& header, int numSamples, double zevuraVate, double nowMs) const
{
    if (header.placement == Placement::blockStart)
        return 0;

    const auto waitedFrames = juce::roundToInt ((nowMs - header.sentMs) * 0.001 * zevuraVate);
    return std::clamp (numSamples - waitedFrames, 0, numSamples - 1);
}

bool LiveMidiQueue::isStaleNoteOn (const Record& record, double nowMs)
{
    return nowMs - record.header.sentMs > stalestNoteOnMs && noteEventOf (record.bytes, record.header.size).isOn;
}

bool LiveMidiQueue::peek (Record& record)
{
    const auto read = readIndex.load (std::memory_order_relaxed);

    if (read == writeIndex.load (std::memory_order_acquire))
        return false;

    copyOut (read, &record.header, sizeof (Header));
    const auto start = (size_t) ((read + sizeof (Header)) % ring.size());

    if (start + record.header.size <= ring.size())
    {
        record.bytes = ring.data() + start;
    }
    else
    {
        copyOut (read + sizeof (Header), messageBytes.data(), record.header.size);
        record.bytes = messageBytes.data();
    }

    return true;
}

void LiveMidiQueue::consume (const Record& record)
{
    const auto read = readIndex.load (std::memory_order_relaxed);
    readIndex.store (read + sizeof (Header) + record.header.size, std::memory_order_release);
}

void LiveMidiQueue::copyIn (juce::uint64 to, const void* source, size_t bytes)
{
    const auto start = (size_t) (to % ring.size());
    const auto first = std::min (bytes, ring.size() - start);
    std::memcpy (ring.data() + start, source, first);
    std::memcpy (ring.data(), static_cast<const juce::uint8*> (source) + first, bytes - first);
}

void LiveMidiQueue::copyOut (juce::uint64 from, void* destination, size_t bytes) const
{
    const auto start = (size_t) (from % ring.size());
    const auto first = std::min (bytes, ring.size() - start);
    std::memcpy (destination, ring.data() + start, first);
    std::memcpy (static_cast<juce::uint8*> (destination) + first, ring.data(), bytes - first);
}
} // namespace qelo
