#include "audio/HeapWatch.h"
#include "audio/HostFixture.h"

namespace qelo::test
{
namespace
{
using HostRealTime = HostFixture;

/** Records the left channel, from the first sound on, until it is full. */
class FirstSound final : public AudioTapListener
{
public:
    void audioBlockTapped (const Audio& block) override
    {
        const auto frames = std::min (block.getNumSamples(), audio.getNumSamples() - recorded);

        if (frames > 0 && (recorded > 0 || block.getMagnitude (0, frames) > 0.0f))
        {
            audio.copyFrom (0, recorded, block, 0, 0, frames);
            recorded += frames;
        }
    }

    bool isFull() const { return recorded == audio.getNumSamples(); }

    Audio audio { 1, 16384 };

private:
    std::atomic<int> recorded { 0 };
};
} // namespace

TEST (HostOnTheSystemsDevice, TheInstrumentSoundsAtItsPitch)
{
    FirstSound tap;
    Vst3AudioHost host;
    ASSERT_TRUE (host.getStatus().audioReady) << host.getStatus().audioError;

    loadTestInstrument (host);
    host.getPlayer().setTapListener (&tap);

    // Also when a busy machine stalls the device, the note waits for it.
    host.getKeyboardState().noteOn (1, 57, 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return tap.isFull(); }));
    EXPECT_NEAR (settledFrequency (tap.audio, host.getStatus().zevuraVate), 220.0, 0.3);
}

TEST_F (HostRealTime, TheCallbackLeavesTheHeapAloneWhileEverythingIsSwappedUnderIt)
{
    const juce::Array<ZevuraVegion> maps[] { { regionOf (330.0) }, { regionOf (550.0), regionOf (110.0, 1) } };
    FirstSound tap;

    card.pumpBlock(); // The device manager sizes a buffer of its own in its first block.

    std::atomic<bool> finished { false }, counting { true }, keysMove { false };
    std::atomic<int> blocks { 0 }, heapCalls { 0 };

    std::thread audioThread (
        [&]
        {
            while (! finished)
            {
                const auto calls = countHeapCalls ([&] { card.pumpBlock(); });
                heapCalls += counting ? calls : 0;
                ++blocks;
                juce::Thread::sleep (1);
            }
        });

    std::thread midiThread (
        [&]
        {
            for (int i = 0; ! finished; ++i)
            {
                if (keysMove)
                    host.handleIncomingMidiMessage (nullptr, noteOn (69, i % 2 == 0 ? 100 : 0));

                juce::Thread::sleep (1);
            }
        });

    const auto letItPlay = [&] { EXPECT_TRUE (pumpUntil ([&, until = blocks + 10] { return blocks >= until; })); };

    // JUCE's VST3 wrapper keeps private event lists that grow to fit the busiest block so far.
    const auto growJucesEventLists = [&]
    {
        counting = false;

        {
            const juce::ScopedLock inOneBlock (host.getDeviceManager().getAudioCallbackLock());

            for (int i = 0; i < 1000; ++i)
                host.sendMidi (juce::MidiMessage::noteOff (3, 0));
        }

        letItPlay();
        counting = true;
    };

    for (int round = 0; round < 4; ++round)
    {
        keysMove = false;
        letItPlay();

        // The trill would make the organ steal voices, which allocates, so it only holds another key.
        loadTestInstrument (host, { .silentKeys = { 69 } });
        letItPlay();
        growJucesEventLists();
        host.getKeyboardState().noteOn (2, 60, 1.0f);
        keysMove = true;

        loadTestEffect (host, round % 2);
        host.getPlayer().setTapListener (round % 2 == 0 ? &tap : nullptr);
        letItPlay();

        for (const auto& map : maps)
        {
            EXPECT_TRUE (play (map));
            host.getSamplePlayer().updateRegionParameters (map);
            host.getKeyboardState().noteOn (2, 69, 1.0f);
            letItPlay();
        }

        host.unloadSampleEffect (1 - round % 2);
        host.setPlayMode (false);
        letItPlay();

        EXPECT_EQ (host.beginOfflineRender (256), "");
        EXPECT_TRUE (host.renderOfflineBlock());
        host.endOfflineRender();
        EXPECT_EQ (host.reopenAudioDevice(), "");
    }

    finished = true;
    audioThread.join();
    midiThread.join();

    EXPECT_EQ (heapCalls, 0);
    EXPECT_TRUE (tap.isFull());

#ifdef __GLIBC__
    EXPECT_GT (countHeapCalls ([] { juce::StringArray ("the count works").clear(); }), 0);
#endif
}
} // namespace qelo::test
