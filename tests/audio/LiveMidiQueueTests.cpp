#include "audio/LiveMidiQueue.h"

#include <gmock/gmock.h>

namespace qelo
{
namespace
{
using Placement = LiveMidiQueue::Placement;
using testing::ElementsAre;

constexpr int blockFrames = 512;
constexpr double rate = 48000.0;
constexpr double nowMs = 10'000.0;
constexpr size_t roomyBlock = 1 << 16;

/** Milliseconds before now that put a message sent by hand on `frame` of the next block. */
double sentFor (int frame)
{
    return nowMs - (blockFrames - frame) * 1000.0 / rate;
}

struct Queue : testing::Test
{
    /** Each event of the next block as "frame:status:key". */
    std::vector<std::string> take (size_t room = roomyBlock, double blockMs = nowMs)
    {
        return takeFrom (queue, room, blockMs);
    }

    static std::vector<std::string> takeFrom (LiveMidiQueue& from, size_t room = roomyBlock, double blockMs = nowMs)
    {
        juce::MidiBuffer block;
        block.ensureSize (room);
        from.takeBlock (block, room, blockFrames, rate, blockMs);
        std::vector<std::string> events;

        for (const auto event : block)
            events.push_back (std::to_string (event.samplePosition) + ":"
                              + juce::String::toHexString (event.data[0]).toStdString() + ":"
                              + std::to_string (event.numBytes > 1 ? event.data[1] : 0));

        return events;
    }

    void push (const juce::MidiMessage& message, Placement placement, double sentMs = nowMs)
    {
        ASSERT_TRUE (queue.push (message, placement, sentMs));
    }

    LiveMidiQueue queue;
};
} // namespace

TEST_F (Queue, PlacesTheProgramsStepsAtTheStartAndPlayedNotesByTheirTimeOffTheSliceEdges)
{
    push (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), Placement::blockStart);
    push (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), Placement::sendTime, sentFor (100));
    push (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), Placement::sendTime, sentFor (128));
    push (juce::MidiMessage::noteOn (1, 63, (juce::uint8) 100), Placement::sendTime, sentFor (496));
    push (juce::MidiMessage::noteOff (1, 64), Placement::sendTime, nowMs);
    push (juce::MidiMessage::noteOff (1, 65), Placement::sendTime, nowMs + 1.0);

    EXPECT_THAT (take(), ElementsAre ("0:90:60", "100:90:61", "127:90:62", "495:90:63", "511:80:64"));
    EXPECT_THAT (take (roomyBlock, nowMs + 10.0), ElementsAre ("79:80:65"))
        << "sent after the block began, it waits for the next";
    EXPECT_TRUE (queue.isEmpty());
}

TEST_F (Queue, AfterAStallEverythingComesInOrderAndNoNoteEndsOnTheFrameItBegan)
{
    // Sent one after another while the device was away: a strike of 60, a reset note of 23 whose note-off
    // follows at once, and controllers.
    for (const auto& message :
         { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), juce::MidiMessage::noteOff (1, 60),
           juce::MidiMessage::noteOn (1, 23, (juce::uint8) 127), juce::MidiMessage::noteOff (1, 23),
           juce::MidiMessage::allSoundOff (1) })
        push (message, Placement::blockStart, nowMs - 900.0);

    for (int i = 0; i < 15; ++i)
        push (juce::MidiMessage::noteOn (2, i, (juce::uint8) 1), Placement::sendTime, nowMs - 600.0);

    push (juce::MidiMessage::noteOff (2, 14), Placement::sendTime, nowMs - 600.0);
    push (juce::MidiMessage::noteOn (2, 14, (juce::uint8) 1), Placement::sendTime, nowMs - 600.0);
    push (juce::MidiMessage::noteOff (2, 14), Placement::sendTime, nowMs - 600.0);

    const auto block = take();
    ASSERT_EQ (block.size(), 23u);
    EXPECT_THAT (std::vector (block.begin(), block.begin() + 5),
                 ElementsAre ("0:90:60", "1:80:60", "1:90:23", "2:80:23", "2:b0:120"));
    EXPECT_EQ (block[19], "2:91:14");
    EXPECT_THAT (std::vector (block.end() - 3, block.end()), ElementsAre ("3:81:14", "3:91:14", "4:81:14"));
}

/** What was played more than a second before the block: its note-ons are let go, and what ends notes or
    shapes them still comes, in order, whether a block or a drain takes it. */
TEST_F (Queue, NoteOnsThatWaitedOverASecondAreLetGoAndEverythingElseComesInOrder)
{
    const auto pushAll = [] (LiveMidiQueue& into)
    {
        const std::pair<juce::MidiMessage, double> played[] {
            { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5000.0 },
            { juce::MidiMessage::controllerEvent (1, 64, 127), 5000.0 },
            { juce::MidiMessage::noteOff (1, 60), 5000.0 },
            { juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 1000.5 },
            { juce::MidiMessage::noteOn (1, 63, (juce::uint8) 0), 1000.5 }, // A note-off.
            { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 999.0 },
            { juce::MidiMessage::controllerEvent (1, 64, 0), 999.0 },
            { juce::MidiMessage::noteOn (1, 65, (juce::uint8) 100), 10.0 },
        };

        for (const auto& [message, agoMs] : played)
            EXPECT_TRUE (into.push (message, Placement::sendTime, nowMs - agoMs));
    };

    pushAll (queue);
    EXPECT_THAT (take(), ElementsAre ("0:b0:64", "0:80:60", "0:90:63", "0:90:64", "0:b0:64", "31:90:65"));

    LiveMidiQueue drained;
    pushAll (drained);
    std::vector<std::string> handed;
    drained.drain (nowMs, [&] (const juce::MidiMessage& message)
                   { handed.push_back (juce::String::toHexString (message.getRawData(), 2).toStdString()); });
    EXPECT_THAT (handed, ElementsAre ("b0 40", "80 3c", "90 3f", "90 40", "b0 40", "90 41"));
    EXPECT_TRUE (drained.isEmpty());
}

TEST_F (Queue, ANoteOffThatCannotFollowItsNoteOnInTheBlockWaitsForTheNext)
{
    push (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), Placement::sendTime, nowMs);
    push (juce::MidiMessage::noteOff (1, 60), Placement::blockStart);
    push (juce::MidiMessage::pitchWheel (1, 0), Placement::blockStart);

    EXPECT_THAT (take(), ElementsAre ("511:90:60"));
    EXPECT_THAT (take(), ElementsAre ("0:80:60", "0:e0:0"));
}

TEST_F (Queue, ASystemExclusiveAndAFullBlockWaitButAFullQueueRefuses)
{
    std::vector<juce::uint8> payload (3000, 0x11);
    push (juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size()), Placement::blockStart);
    push (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), Placement::blockStart);

    EXPECT_TRUE (take (1000).empty()) << "the block has no room for it";
    EXPECT_THAT (take (4000), ElementsAre ("0:f0:17", "0:90:60"));

    LiveMidiQueue small (40); // Two short messages.
    EXPECT_TRUE (small.push (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), Placement::blockStart, nowMs));
    EXPECT_TRUE (small.push (juce::MidiMessage::noteOff (1, 60), Placement::blockStart, nowMs));
    EXPECT_FALSE (small.push (juce::MidiMessage::noteOff (1, 61), Placement::blockStart, nowMs));
    // The longest that a block can carry, and one byte more.
    for (const auto& [size, fits] : { std::pair (65'529, true), std::pair (65'530, false), std::pair (70'000, false) })
    {
        const std::vector<juce::uint8> zeros ((size_t) size - 2);
        const auto message = juce::MidiMessage::createSysExMessage (zeros.data(), (int) zeros.size());
        EXPECT_EQ (queue.push (message, Placement::blockStart, nowMs), fits) << size;
    }

    EXPECT_THAT (take (1 << 17), ElementsAre ("0:f0:0"));

    EXPECT_EQ (takeFrom (small).size(), 2u);
    EXPECT_TRUE (small.push (juce::MidiMessage::noteOff (1, 61), Placement::blockStart, nowMs));
    EXPECT_THAT (takeFrom (small), ElementsAre ("0:80:61")) << "across the end of the ring";
}
} // namespace qelo
