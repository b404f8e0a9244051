#include "audio/MidiBlockWriter.h"

#include <gmock/gmock.h>

namespace qelo
{
namespace
{
juce::MidiMessage sysExOf (int totalBytes)
{
    const std::vector<juce::uint8> payload ((size_t) totalBytes - 2, 0x11);
    return juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size());
}
} // namespace

/** Appending leaves a block just as JUCE's own placement does, up to the longest message a block can carry. */
TEST (MidiBlockWriter, AppendsWhatAddEventWouldAndNothingLongerThanABlockCarries)
{
    const std::pair<juce::MidiMessage, int> events[] {
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
        { juce::MidiMessage::controllerEvent (2, 64, 127), 0 },
        { juce::MidiMessage::midiClock(), 3 },
        { juce::MidiMessage::programChange (3, 5), 3 },
        { sysExOf (3000), 17 },
        { sysExOf (MidiBlockWriter::longestMessageBytes), 17 },
        { juce::MidiMessage::noteOff (1, 60), 511 },
    };

    juce::MidiBuffer appended, added;
    MidiBlockWriter writer;

    for (const auto& [message, frame] : events)
    {
        EXPECT_TRUE (writer.append (appended, message.getRawData(), message.getRawDataSize(), frame));
        added.addEvent (message, frame);
    }

    ASSERT_EQ (appended.data.size(), added.data.size());
    EXPECT_EQ (std::memcmp (appended.data.begin(), added.data.begin(), (size_t) added.data.size()), 0);
    EXPECT_EQ (appended.getNumEvents(), 7);
    EXPECT_EQ (appended.getLastEventTime(), 511);

    for (const auto size : { MidiBlockWriter::longestMessageBytes + 1, 65'535, 70'000 })
    {
        SCOPED_TRACE (size);
        const auto tooLong = sysExOf (size);
        EXPECT_FALSE (MidiBlockWriter::canCarry (tooLong));
        EXPECT_FALSE (writer.append (appended, tooLong.getRawData(), tooLong.getRawDataSize(), 511));
    }

    EXPECT_TRUE (MidiBlockWriter::canCarry (sysExOf (MidiBlockWriter::longestMessageBytes)));
    EXPECT_EQ (appended.data.size(), added.data.size());
}
} // namespace qelo
