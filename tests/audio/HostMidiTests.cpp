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

/** The loudest sample that the player published. */
struct BlockPeaks final : AudioTapListener
{
    void audioBlockTapped (const Audio& block) override { peak = std::max (peak, peakOf (block)); }

    float peak = 0.0f;
};

/** What the player published, one block after another. */
struct BlockRecorder final : AudioTapListener
{
    void audioBlockTapped (const Audio& block) override
    {
        const auto start = heard.getNumSamples();
        heard.setSize (block.getNumChannels(), start + block.getNumSamples(), true);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            heard.copyFrom (channel, start, block, channel, 0, block.getNumSamples());
    }

    Audio heard;
};

struct HostMidi : HostFixture
{
    void arrive (const MidiMessage& message) { host.handleIncomingMidiMessage (nullptr, message); }
    auto lastKey() const { return std::pair (host.getLastNote(), host.getLastVelocity()); }

    /** What the instrument plays, live or in an offline render, over at least this long. */
    Audio hear (double seconds)
    {
        if (! rendering)
            return card.pump (seconds);

        BlockRecorder recorder;
        host.getPlayer().setTapListener (&recorder);

        for (int frames = 0; frames < seconds * 48000.0; frames += host.getOfflineBlockSize())
            host.renderOfflineBlock();

        host.getPlayer().setTapListener (nullptr);
        return recorder.heard;
    }

    bool rendering = false;
};

MidiMessage sysExOf (int totalBytes)
{
    const std::vector<juce::uint8> payload ((size_t) totalBytes - 2, 0x11);
    return MidiMessage::createSysExMessage (payload.data(), (int) payload.size());
}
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

    // All notes off also ends every key struck since, in case the instrument lost its note-off.
    EXPECT_THAT (takeMidiLog (host), ElementsAre ("IN 92 3c 64", "IN 92 40 40", "IN e2 00 40", "IN 82 3c 00",
                                                  "IN 82 40 00", "IN 82 3c 00", "IN 82 40 00", "IN b2 7b 00"));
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

/** A note-off sent while the device is away, and then another message: however long the device stays away,
    both reach the instrument when it is back. */
TEST_F (HostMidi, WhatWaitsForAStalledDeviceReachesTheInstrumentInOrder)
{
    loadTestInstrument (host);

    for (const auto stallMs : { 500, 1300, 2500 })
    {
        SCOPED_TRACE (stallMs);
        host.sendMidi (noteOn (69));
        ASSERT_GT (peakOf (card.pump (0.1)), 0.1f);

        host.sendMidi (juce::MidiMessage::noteOff (1, 69));
        juce::Thread::sleep (stallMs);
        host.sendMidi (noteOn (72));
        EXPECT_NEAR (settledFrequency (card.pump (0.5)), juce::MidiMessage::getMidiNoteInHertz (72), 0.5)
            << "the first note stopped and the second sounds";

        host.getKeyboardState().noteOn (1, 76, 1.0f);
        juce::Thread::sleep (stallMs);
        host.getKeyboardState().noteOff (1, 76, 0.0f);
        host.sendMidi (juce::MidiMessage::noteOff (1, 72));
        card.pump (0.5);
        EXPECT_EQ (peakOf (card.pump (0.1)), 0.0f);
    }
}

/** Keys played while the device was away for over a second do not sound when it returns, all at once; their
    note-offs and the pedal still reach the instrument. */
TEST_F (HostMidi, KeysPlayedWhileTheDeviceWasAwayForOverASecondDoNotSoundOnItsReturn)
{
    loadTestInstrument (host);
    card.pump (0.1);

    // Away: no block runs while the pedal goes down and a key is struck and released.
    arrive (MidiMessage::controllerEvent (1, 64, 127));
    host.getKeyboardState().noteOn (1, 72, 1.0f);
    host.getKeyboardState().noteOff (1, 72, 0.0f);
    juce::Thread::sleep (1100);

    EXPECT_EQ (peakOf (card.pump (1.0)), 0.0f) << "the key was let go";

    host.getKeyboardState().noteOn (1, 76, 1.0f);
    host.getKeyboardState().noteOff (1, 76, 0.0f);
    EXPECT_NEAR (settledFrequency (card.pump (0.3)), MidiMessage::getMidiNoteInHertz (76), 0.5);
    card.pump (1.0);
    EXPECT_GT (peakOf (card.pump (0.1)), 0.1f) << "the pedal, which came through, holds the new key";

    arrive (MidiMessage::controllerEvent (1, 64, 0));
    card.pump (1.0);
    EXPECT_EQ (peakOf (card.pump (0.1)), 0.0f);
}

/** A system-exclusive message from a MIDI input with a note behind it, live and offline: the longest that a
    block can carry reaches the instrument, a longer one is refused and logged, and the note sounds. */
TEST_F (HostMidi, ASystemExclusiveLongerThanABlockCarriesIsRefusedAndTheNoteBehindItSounds)
{
    loadTestInstrument (host);

    for (const auto offline : { false, true })
    {
        rendering = offline;
        ASSERT_EQ (offline ? host.beginOfflineRender (256) : juce::String(), "");

        for (const auto size : { 65'529, 65'530, 65'535 })
        {
            SCOPED_TRACE (juce::String (offline ? "offline, " : "live, ") + juce::String (size));
            log.take();
            arrive (sysExOf (size));
            arrive (noteOn (69));
            EXPECT_NEAR (settledFrequency (hear (0.25)), 440.0, 0.5);
            arrive (noteOn (69, 0));
            hear (1.0);
            EXPECT_EQ (peakOf (hear (0.1)), 0.0f);

            const std::vector<juce::String> refused { "[midi] A MIDI message of " + juce::String (size)
                                                      + " bytes was refused: the instrument's blocks carry "
                                                        "messages of up to 65529 bytes." };
            EXPECT_EQ (log.take(), size > 65'529 ? refused : std::vector<juce::String>());
        }
    }

    host.endOfflineRender();
}

/** An instrument that maps no controllers, and loses a note-off: the next silencing ends that note, live or
    offline, through a note-off of its own. */
TEST_F (HostMidi, SilencingEndsANoteWhoseNoteOffWasLostAndControllersNeverReachAnInstrumentThatMapsNone)
{
    auto& piano = loadInstrument (host, slicedPianoPlugin());
    makeStickyKey (piano, 60);

    for (const auto offline : { false, true })
    {
        SCOPED_TRACE (offline ? "offline" : "live");
        ASSERT_EQ (offline ? host.beginOfflineRender (256) : juce::String(), "");

        const auto peakOver = [&] (double seconds)
        {
            if (! offline)
                return peakOf (card.pump (seconds));

            BlockPeaks peaks;
            host.getPlayer().setTapListener (&peaks);

            for (int frames = 0; frames < seconds * 48000.0; frames += host.getOfflineBlockSize())
                host.renderOfflineBlock();

            host.getPlayer().setTapListener (nullptr);
            return peaks.peak;
        };

        host.sendMidi (noteOn (60, 100));
        peakOver (0.3);
        host.sendMidi (juce::MidiMessage::noteOff (1, 60));
        peakOver (0.6);
        EXPECT_GT (peakOver (0.1), 0.01f) << "the piano lost the note-off";

        // As a capture ends its take.
        host.sendMidi (juce::MidiMessage::allNotesOff (1));
        host.sendMidi (juce::MidiMessage::allSoundOff (1));
        peakOver (0.6);
        EXPECT_LT (peakOver (0.1), 0.001f);

        host.endOfflineRender();
    }

    EXPECT_EQ (reportOf (piano).controllersHeard, 0);
}

/** A key struck while another thread silences its channel, twenty thousand times: whichever of the two comes
    first, the key is never left sounding after the next silencing on an instrument that maps no controllers. */
TEST_F (HostMidi, AKeyStruckWhileAnotherThreadSilencesItsChannelIsEndedByTheNextSilencing)
{
    constexpr int trials = 20'000;

    // Both threads go at once: they spin, since a thread that sleeps wakes far later than the other.
    std::atomic<int> arrivals { 0 };
    const auto meet = [&] (int rendezvous)
    {
        arrivals.fetch_add (1);

        for (int spins = 0; arrivals.load() < 2 * (rendezvous + 1); ++spins)
            if (spins > 10'000)
                std::this_thread::yield();
    };

    std::thread silencer (
        [&]
        {
            for (int trial = 0; trial < trials; ++trial)
            {
                meet (2 * trial);
                host.sendMidi (MidiMessage::allNotesOff (1));
                meet (2 * trial + 1);
            }
        });

    // A reader of the log, as the MIDI monitor is, holds up a sender between marking a key and queueing it;
    // this one reads all the while.
    std::atomic<bool> racing { true };
    std::thread monitor (
        [&]
        {
            while (racing)
                host.getMidiLog();
        });

    int leftSounding = 0;

    for (int trial = 0; trial < trials; ++trial)
    {
        meet (2 * trial);
        host.sendMidi (noteOn (60));
        meet (2 * trial + 1);
        host.sendMidi (MidiMessage::allNotesOff (1));

        // As the instrument would hear what waits, in order.
        bool sounding = false;
        const juce::ScopedLock noBlock (host.getDeviceManager().getAudioCallbackLock());
        host.getPlayer().drainQueuedMidi (
            [&] (const MidiMessage& message)
            {
                if (message.isNoteOnOrOff() && message.getNoteNumber() == 60)
                    sounding = message.isNoteOn();
            });

        leftSounding += sounding ? 1 : 0;
    }

    silencer.join();
    racing = false;
    monitor.join();
    EXPECT_EQ (leftSounding, 0) << "of " << trials;
}

/** Keys played by hand are placed by when they were pressed, one block later, as a player expects; but
    never where an instrument that cuts its block into 16-frame slices would drop them. */
TEST_F (HostMidi, PlayedKeysKeepTheirTimingOffTheEdgesOfSixteenFrameSlices)
{
    auto& piano = loadInstrument (host, slicedPianoPlugin());
    card.pump (0.1);
    juce::Random random (3);
    const auto waitUpToABlock = [&]
    { std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (10'000))); };

    for (int press = 0; press < 32; ++press)
    {
        SCOPED_TRACE (press);
        const auto key = 48 + press % 24;
        host.getKeyboardState().noteOn (1, key, 0.8f);
        const auto sentMs = juce::Time::getMillisecondCounterHiRes();
        waitUpToABlock();

        // The piano starts on its note-on's frame from a phase of 0, so its first sound is a frame later.
        const auto waitedFrames = (juce::Time::getMillisecondCounterHiRes() - sentMs) * 48.0;
        const auto block = card.pump (0.001);
        int onset = 0;

        while (onset < block.getNumSamples() && block.getSample (0, onset) == 0.0f)
            ++onset;

        ASSERT_LT (onset, block.getNumSamples()) << "the key sounds in the block after it was pressed";
        const auto frame = onset - 1;
        EXPECT_TRUE (frame == 0 || frame % 16 != 0) << frame;
        // A busy machine may have slept past the whole block, and then the key is due at its first frame.
        EXPECT_LE (frame, std::max (block.getNumSamples() - waitedFrames + 2.0, 0.0))
            << "it waited no longer than one block";

        host.getKeyboardState().noteOff (1, key, 0.0f);
        waitUpToABlock();
        card.pump (1.2);
        EXPECT_EQ (peakOf (card.pump (0.01)), 0.0f) << "the key was released";
    }

    EXPECT_EQ (reportOf (piano).droppedOnEdges, 0);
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
