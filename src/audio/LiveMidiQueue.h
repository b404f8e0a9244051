#pragma once

#include "audio/MidiBlockWriter.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace qelo
{
/** Where live MIDI waits for the device's next block. The message thread and the MIDI input thread write,
    the audio thread reads; the reader never waits and never allocates. Messages leave in the order they
    came, each once, however long the device keeps them waiting.

    A block's events are placed where every instrument plays them. Some instruments cut a block into slices
    of 16 frames and drop a note event that lies on the edge between two slices, so no event goes on a
    non-zero multiple of 16. A note-off never shares the frame of its note-on in the same block: it moves to
    a later frame, or to the next block.

    A note-on that has waited longer than `stalestNoteOnMs` is let go when its block comes, so that the notes
    played while the device was away do not all sound at once on its return; their note-offs, pedals and
    controllers still go, in order. What has waited is judged by when it arrived here against the block's
    time: only a device that ran no block for that long keeps a message waiting so long.

    `push` is for any thread but the audio thread. `takeBlock`, `discardWaiting` and `drain` are for the one
    reader: the audio thread, or another thread while no device block can run.
*/
class LiveMidiQueue
{
public:
    enum class Placement : juce::uint8
    {
        blockStart, ///< A step of the program's own: at the first frame of the next block.
        sendTime    ///< Played by hand: one block after it was sent, as far as the slices allow.
    };

    static constexpr int sliceFrames = 16;
    static constexpr size_t defaultCapacityBytes = 1 << 20;
    static constexpr int longestMessageBytes = MidiBlockWriter::longestMessageBytes;
    static constexpr double stalestNoteOnMs = 1000.0;

    explicit LiveMidiQueue (size_t capacityBytes = defaultCapacityBytes);

    /** False, with nothing queued, when no block can carry the message or the queue is full. */
    bool push (const juce::MidiMessage& message, Placement placement, double sentMs);

    /** Moves the messages that are due into `block`, which must be empty and hold `reservedBytes` without
        growing; what does not fit waits for the next block. `nowMs` is the time of this block. The time it
        takes grows with the number of messages, not with its square. */
    void takeBlock (juce::MidiBuffer& block, size_t reservedBytes, int numSamples, double zevuraVate, double nowMs);

    /** For a block that nothing hears: what waits is let go. */
    void discardWaiting();

    /** Calls `use` with each waiting message, in order, and empties the queue. Note-ons that have waited too
        long by `nowMs` are let go, as a block would. */
    template <typename Use>
    void drain (double nowMs, Use&& use)
    {
        Record record;

        while (peek (record))
        {
            if (! isStaleNoteOn (record, nowMs))
                use (juce::MidiMessage (record.bytes, (int) record.header.size));

            consume (record);
        }
    }

    bool isEmpty() const { return writeIndex.load() == readIndex.load(); }

private:
    struct Header
    {
        double sentMs;
        juce::uint32 size;
        Placement placement;
    };

    struct Record
    {
        Header header;
        const juce::uint8* bytes;
    };

    static bool isStaleNoteOn (const Record& record, double nowMs);
    bool peek (Record& record);
    void consume (const Record& record);
    int positionOf (const Header& header, int numSamples, double zevuraVate, double nowMs) const;
    void copyOut (juce::uint64 from, void* destination, size_t bytes) const;
    void copyIn (juce::uint64 to, const void* source, size_t bytes);

    std::vector<juce::uint8> ring;
    std::vector<juce::uint8> messageBytes; ///< The reader's copy of a message that wraps around the ring.
    MidiBlockWriter writer;                ///< The reader's.
    std::atomic<juce::uint64> writeIndex { 0 }, readIndex { 0 };
    std::mutex writers;

    // The reader's own: where this block's note-ons went.
    juce::uint32 blockSerial = 0;
    std::array<std::array<juce::uint32, 128>, 16> noteOnBlock {};
    std::array<std::array<int, 128>, 16> noteOnFrame {};
};
} // namespace qelo
