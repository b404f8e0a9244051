#include "audio/HostFixture.h"

namespace qelo::test
{
namespace
{
struct HostOffline : HostFixture, AudioTapListener
{
    void audioBlockTapped (const Audio& block) override
    {
        const auto start = tapped.getNumSamples();
        tapped.setSize (block.getNumChannels(), start + block.getNumSamples(), true);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            tapped.copyFrom (channel, start, block, channel, 0, block.getNumSamples());
    }

    /** What the tap hears of that many blocks. */
    Audio render (int blocks)
    {
        tapped = {};
        host.getPlayer().setTapListener (this);

        for (int i = 0; i < blocks; ++i)
            EXPECT_TRUE (host.renderOfflineBlock());

        host.getPlayer().setTapListener (nullptr);
        return tapped;
    }

    Audio tapped;
};
} // namespace

TEST_F (HostOffline, RendersThroughTheEffectsToTheTapAndReturnsToLiveAudio)
{
    auto& organ = loadTestInstrument (host);
    loadTestEffect (host, 1, { .gain = 0.5f, .latencyFrames = 0 });
    ASSERT_EQ (host.switchProjectZevuraVate (44100.0), "");
    log.take();

    ASSERT_EQ (host.beginOfflineRender (300), "");
    EXPECT_TRUE (organ.isNonRealtime());
    EXPECT_EQ (peakOf (render (2)), 0.0f);

    host.sendMidi (noteOn (81));
    EXPECT_EQ (peakOf (card.pump (0.05)), 0.0f) << "the device is silent and takes no MIDI";

    const auto note = render (40);
    ASSERT_EQ (std::pair (note.getNumChannels(), note.getNumSamples()), std::pair (2, 12000));
    EXPECT_GT (peakOf (slice (note, 0, 4)), 0.0f) << "from the start of the block";
    EXPECT_NEAR (settledFrequency (note, 44100.0), 880.0, 0.5);
    EXPECT_NEAR (peakOf (note), 0.25, 0.005);

    host.sendMidi (noteOn (40));
    host.endOfflineRender();
    host.endOfflineRender();
    EXPECT_FALSE (host.renderOfflineBlock());
    EXPECT_FALSE (organ.isNonRealtime());
    EXPECT_THAT (log.take(), testing::ElementsAre ("[offline] fast render started: 44100 Hz, block 300",
                                                   "[offline] fast render finished, live audio restored."));

    const auto live = strike();
    EXPECT_NEAR (settledFrequency (live, 44100.0), 440.0, 0.3);
    EXPECT_NEAR (peakOf (live), 0.25, 0.005);
    EXPECT_EQ (host.getPlayer().fxSlots[1].skippedBlocks, 0u);

    ASSERT_EQ (host.beginOfflineRender (300), "");
    EXPECT_EQ (peakOf (render (4)), 0.0f) << "the note that the first render left unplayed";
}

/** What waits for a device that ran no block since it was sent is played by a render that begins meanwhile,
    from its first block, and before whatever is sent once the render has begun. */
TEST_F (HostOffline, WhatWaitsForTheDeviceIsPlayedFirstByARender)
{
    loadTestInstrument (host);
    host.sendMidi (noteOn (69));
    ASSERT_EQ (host.beginOfflineRender (256), "");

    const auto note = render (20);
    EXPECT_GT (peakOf (slice (note, 0, 4)), 0.0f) << "from the start of the first block";
    EXPECT_NEAR (settledFrequency (note), 440.0, 0.5);
    host.endOfflineRender();

    host.sendMidi (noteOn (69));
    ASSERT_EQ (host.beginOfflineRender (256), "");
    host.sendMidi (juce::MidiMessage::noteOff (1, 69));
    render (200);
    EXPECT_EQ (peakOf (render (10)), 0.0f) << "the note-off came after its note-on";
    host.endOfflineRender();
}

TEST_F (HostOffline, RefusesWhatItCannotRenderAndLimitsTheBlock)
{
    EXPECT_EQ (host.beginOfflineRender (256), "No VST3 instrument is loaded.");
    loadTestInstrument (host);

    for (const auto& [asked, given] : { std::pair (16, 32), std::pair (10000, 4096) })
    {
        EXPECT_EQ (host.beginOfflineRender (asked), "");
        EXPECT_EQ (host.beginOfflineRender (256), "");
        EXPECT_EQ (render (1).getNumSamples(), given);
        host.endOfflineRender();
    }

    ASSERT_TRUE (play ({ regionOf (330.0) }));
    host.getPlayer().hardwareInputMode = true;
    card.stall();
    host.checkAudioOutput();

    EXPECT_EQ (host.beginOfflineRender (256), "Play mode is active.");
    host.setPlayMode (false);
    EXPECT_EQ (host.beginOfflineRender (256), "Hardware capture cannot be rendered offline.");
    host.getPlayer().hardwareInputMode = false;
    EXPECT_EQ (host.beginOfflineRender (256), "The audio device is not ready.");
}

TEST_F (HostOffline, NeitherTheDeviceNorPlayModeDisturbsARender)
{
    loadTestInstrument (host);
    ASSERT_EQ (host.beginOfflineRender (480), "");
    host.sendMidi (noteOn (69));
    const auto undisturbed = render (20);
    host.endOfflineRender();

    ASSERT_EQ (host.beginOfflineRender (480), "");
    host.setPlayMode (false);
    host.setPlayMode (false);
    ASSERT_TRUE (play ({ regionOf (330.0) }));
    render (1);
    host.sendMidi (noteOn (69));
    render (10);

    ASSERT_EQ (host.switchProjectZevuraVate (96000.0), "");
    card.setPluggedIn (false);
    pumpFor (1);
    EXPECT_EQ (largestDifference (render (10), slice (undisturbed, 4800, 4800)), 0.0f);

    host.endOfflineRender();
    card.setPluggedIn (true);
    ASSERT_EQ (host.reopenAudioDevice(), "");
    EXPECT_NEAR (settledFrequency (strike(), 96000.0), 330.0, 0.3);
    host.setPlayMode (false);
    card.pumpBlock();
    EXPECT_NEAR (settledFrequency (strike(), 96000.0), 440.0, 0.3);
}

TEST_F (HostOffline, ANewEffectJoinsARenderAndANewInstrumentEndsIt)
{
    loadTestInstrument (host);
    ASSERT_EQ (host.beginOfflineRender (4096), "");

    EXPECT_EQ (loadTestEffect (host, 0, { .gain = 0.5f }).getBlockSize(), 4096);
    host.sendMidi (noteOn (69));
    EXPECT_NEAR (peakOf (render (2)), 0.25, 0.005);

    loadTestInstrument (host);
    EXPECT_FALSE (host.renderOfflineBlock());
    EXPECT_NEAR (settledFrequency (strike()), 440.0, 0.3);
}
} // namespace qelo::test
