#include "audio/HostFixture.h"

namespace qelo::test
{
namespace
{
using juce::MidiMessage;
using testing::ElementsAre;

/** The log as "IN 90 45 7f" or "OUT ...", which is then cleared. */
std::vector<juce::String> takeMidiLog (Vst3AudioHost& host)
{
    std::vector<juce::String> lines;

    for (const auto& entry : host.getMidiLog())
        lines.push_back ((entry.toHardwareOut ? "OUT " : "IN ")
                         + juce::String::toHexString (entry.bytes.data(), entry.numBytes));

    host.clearMidiLog();
    return lines;
}

struct HostMidi : HostFixture
{
    void arrive (const MidiMessage& message) { host.handleIncomingMidiMessage (nullptr, message); }
    auto lastKey() const { return std::pair (host.getLastNote(), host.getLastVelocity()); }
};
} // namespace

TEST_F (HostMidi, InputReachesTheInstrumentOnceAndShowsOnTheKeyboard)
{
    arrive (noteOn (60, 100, 3));
    host.getKeyboardState().noteOn (3, 64, 0.5f);
    arrive (MidiMessage::pitchWheel (3, 8192));
    EXPECT_TRUE (host.getKeyboardState().isNoteOn (3, 60));

    arrive (noteOn (60, 0, 3));
    EXPECT_EQ (lastKey(), std::pair (64, 64)) << "another key was released";

    arrive (MidiMessage::allNotesOff (3));
    EXPECT_EQ (lastKey(), std::pair (-1, 0));
    EXPECT_FALSE (host.getKeyboardState().isNoteOn (3, 64));

    EXPECT_THAT (takeMidiLog (host), ElementsAre ("IN 92 3c 64", "IN 92 40 40", "IN e2 00 40", "IN 82 3c 00",
                                                  "IN 82 40 00", "IN b2 7b 00"));
}

TEST_F (HostMidi, TheLogKeepsTheNewestMessagesThatMatter)
{
    for (int i = 0; i < 300; ++i)
    {
        host.sendMidi (MidiMessage::pitchWheel (1, i));
        host.sendMidi (MidiMessage::midiClock());
        host.sendMidi (MidiMessage (0xfe));
    }

    const std::uint8_t payload[] { 1, 2, 3, 4 };
    host.sendMidi (MidiMessage::createSysExMessage (payload, 4));
    EXPECT_EQ (host.getMidiLogChangeCount(), 301);

    const auto lines = takeMidiLog (host);
    ASSERT_EQ (lines.size(), 256u);
    EXPECT_EQ (lines.front(), "IN e0 2d 00");
    EXPECT_EQ (lines.back(), "IN f0 01 02");
    EXPECT_TRUE (host.getMidiLog().isEmpty());
    EXPECT_EQ (host.getMidiLogChangeCount(), 302);
}

TEST_F (HostMidi, WhatWaitsForAStalledDeviceStillReachesTheInstrument)
{
    loadTestInstrument (host);

    for (const auto& ending : { juce::MidiMessage::noteOff (1, 69), juce::MidiMessage::allSoundOff (1) })
    {
        host.sendMidi (noteOn (69));
        ASSERT_GT (peakOf (card.pump (0.1)), 0.1f);

        // Longer than the 32 blocks of 512 frames at 48 kHz that JUCE's collector keeps.
        host.sendMidi (ending);
        juce::Thread::sleep (500);
        card.pump (0.3);
        EXPECT_EQ (peakOf (card.pump (0.1)), 0.0f) << ending.getDescription();
    }
}

TEST_F (HostMidi, AHardwareInstrumentIsPlayedAndHeardThroughTheChosenInputs)
{
    EXPECT_FALSE (host.sendToHardwareMidiOut (noteOn (60)));
    EXPECT_FALSE (host.sendTestNote (1, 60, 96, 1));
    EXPECT_TRUE (host.getMidiLog().isEmpty());
    EXPECT_EQ (host.getAvailableMidiOutputs()[0].name, TestSynth::name);

    connectTestSynth (host);
    host.getPlayer().hardwareInputMode = true;
    EXPECT_FALSE (host.setHardwareMidiOut ("another"));
    ASSERT_TRUE (host.sendToHardwareMidiOut (noteOn (57, 64))) << "the first output stays open";

    const auto heard = card.pump (0.25);
    EXPECT_NEAR (settledFrequency (heard), 220.0, 0.15);
    EXPECT_NEAR (peakOf (heard), 0.5 * 64 / 127, 0.001);

    card.stall();
    EXPECT_THAT (host.getPlayer().getOutputMeter().peak, ElementsAre (0.0f, 0.0f));

    EXPECT_TRUE (host.setHardwareMidiOut ({}));
    EXPECT_FALSE (host.hasHardwareMidiOut());
}

TEST_F (HostMidi, APanicSilencesTheHardwareAndTheInstrument)
{
    host.getKeyboardState().noteOn (5, 60, 1.0f);
    host.clearMidiLog();
    host.panicHardwareMidiOut (0);
    EXPECT_THAT (takeMidiLog (host), ElementsAre ("IN 84 3c 00", "IN b0 40 00", "IN b0 7b 00", "IN b0 78 00"));

    connectTestSynth (host);
    host.sendToHardwareMidiOut (noteOn (60, 127, 16));
    host.panicHardwareMidiOut (17);
    EXPECT_EQ (synth.getSoundingNoteCount(), 0);
    EXPECT_THAT (takeMidiLog (host), ElementsAre ("OUT 9f 3c 7f", "OUT bf 40 00", "OUT bf 7b 00", "OUT bf 78 00",
                                                  "IN bf 40 00", "IN bf 7b 00", "IN bf 78 00"));
    EXPECT_EQ (log.take().back(), "[hardware] PANIC: all notes off on MIDI OUT channel 16");
}

TEST_F (HostMidi, ATestNoteEndsByItselfUnlessTheHostIsGone)
{
    Studio other;

    {
        Vst3AudioHost shortLived (other.seams());
        connectTestSynth (shortLived);
        ASSERT_TRUE (shortLived.sendTestNote (1, 60, 96, 1));
    }

    connectTestSynth (host);
    ASSERT_TRUE (host.sendTestNote (99, 200, 200, 30));
    EXPECT_THAT (takeMidiLog (host), ElementsAre ("OUT bf 7b 00", "OUT 9f 7f 7f"));

    ASSERT_TRUE (pumpUntil ([&] { return synth.received.size() == 3; }));
    EXPECT_THAT (takeMidiLog (host), ElementsAre ("OUT 8f 7f 00"));
    EXPECT_EQ (other.synth.received.size(), 2u);
}
} // namespace qelo::test
