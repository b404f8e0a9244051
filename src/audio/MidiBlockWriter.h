#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

namespace qelo
{
/** Adds events to the end of a block's event list in a time proportional to their size. JUCE's own
    `addEvent` first walks the list from its start to find the place, so a block that takes thousands of
    waiting events costs the square of their number.

    The list keeps each event behind a header of its frame (32 bits) and its size (16 bits), and works out
    where the next event starts from the event's whole size, header included, in 16 bits. An event of more
    than 65,529 bytes wraps that sum: the list then walks on the spot for ever, or reads the bytes that
    follow as events. No such message may enter a block.

    One writer serves one thread at a time; it allocates nothing while the block has room. */
class MidiBlockWriter
{
public:
    static constexpr int eventHeaderBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
    static constexpr int longestMessageBytes = std::numeric_limits<juce::uint16>::max() - eventHeaderBytes;

    /** Whether a block can carry the message. */
    static bool canCarry (const juce::MidiMessage& message)
    {
        return message.getRawDataSize() > 0 && message.getRawDataSize() <= longestMessageBytes;
    }

    MidiBlockWriter();

    /** Adds the message after every event of `block`, none of which may lie after `frame`; the block is then
        just as `addEvent` would have left it. False, with nothing added, for a message no block can carry. */
    bool append (juce::MidiBuffer& block, const juce::uint8* bytes, int size, int frame);

private:
    juce::MidiBuffer single; ///< The one event, encoded by the list itself.
};
} // namespace qelo
