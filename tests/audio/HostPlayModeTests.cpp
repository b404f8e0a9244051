#include "audio/HostFixture.h"

namespace qelo::test
{
namespace
{
const auto never = [] (bool) { ADD_FAILURE() << "a decode that was dropped has reported"; };

struct HostPlayMode : HostFixture
{
    double heardFrequency()
    {
        card.pumpBlock(); // A switch ends with "all sound off", which may share a block with the next note.
        return settledFrequency (strike(), host.getStatus().zevuraVate);
    }

    ZevuraVegion renderedRegion()
    {
        auto region = regionOf (330.0);
        region.appliedEffectName = "QELO Delay";
        return region;
    }

    auto bypasses() const { return std::pair (host.isSampleEffectBypassed (0), host.isSampleEffectBypassed (1)); }
};
} // namespace

TEST_F (HostPlayMode, PlaysTheNewestRegionsInPlaceOfTheInstrument)
{
    loadTestInstrument (host);

    auto lowMono = regionOf (100.0, 1);
    lowMono.rootKey = lowMono.keyLow = lowMono.keyHigh = 30;

    ASSERT_TRUE (host.enterPlayMode ({ regionOf (550.0) }, never));
    EXPECT_TRUE (host.isPlayModeActive());
    EXPECT_EQ (host.getStatus().message, "PLAY MODE: decoding samples...");

    ASSERT_TRUE (play ({ regionOf (330.0), lowMono }));
    EXPECT_EQ (host.getStatus().message,
               "PLAY MODE: DIRECT STEREO L/R | 2 zones | true stereo 1 | repaired one-sided 0 | mono 1");
    EXPECT_NEAR (heardFrequency(), 330.0, 0.3);

    ASSERT_TRUE (host.enterPlayMode ({ regionOf (550.0) }, never));
    EXPECT_TRUE (host.setPlayMode (false, {}, never));
    pumpFor (50);
    EXPECT_FALSE (host.isPlayModeActive());
    EXPECT_EQ (host.getStatus().message, "VST3 armed: QELO Glass Organ");
    EXPECT_NEAR (heardFrequency(), 440.0, 0.3);
}

TEST_F (HostPlayMode, ADeviceRestartWhileDecodingLosesNothing)
{
    std::optional<bool> verdict;
    ASSERT_TRUE (host.enterPlayMode ({ regionOf (330.0) }, [&] (bool ok) { verdict = ok; }));
    ASSERT_EQ (host.switchProjectZevuraVate (44100.0), "");

    ASSERT_TRUE (pumpUntil ([&] { return verdict.has_value(); }));
    EXPECT_TRUE (*verdict);
    EXPECT_NEAR (heardFrequency(), 330.0, 0.3);
}

TEST_F (HostPlayMode, AFailureGivesTheInstrumentAndTheEffectsBack)
{
    loadTestInstrument (host);
    loadTestEffect (host, 0);

    EXPECT_FALSE (play ({}));
    EXPECT_FALSE (play ({ renderedRegion(), ZevuraVegion() }));
    EXPECT_EQ (host.getStatus().message, "PLAY MODE failed: 1 of 2 zones readable. Original VST/FX restored; "
                                         "use valid mono/stereo WAVs and finite gain/tuning.");
    EXPECT_FALSE (host.isPlayModeActive());
    EXPECT_FALSE (host.isSampleEffectBypassed (0));
    EXPECT_NEAR (heardFrequency(), 440.0, 0.3);

    card.outputCount = 1;
    host.reopenAudioDevice();
    EXPECT_FALSE (host.enterPlayMode ({ renderedRegion() }, never));
    EXPECT_EQ (host.getStatus().message,
               "PLAY MODE needs a real stereo output pair (L + R). Open AUDIO/MIDI and enable two output channels.");
    EXPECT_FALSE (host.isSampleEffectBypassed (0));
}

TEST_F (HostPlayMode, EffectsAreBypassedOnlyWhileRenderedRegionsPlay)
{
    loadTestEffect (host, 0);
    loadTestEffect (host, 1);
    host.setSampleEffectBypassed (true, 1);

    ASSERT_TRUE (play ({ regionOf (550.0), renderedRegion() }));
    ASSERT_TRUE (play ({ renderedRegion() }));
    EXPECT_EQ (bypasses(), std::pair (true, true));

    ASSERT_TRUE (play ({ regionOf (550.0) }));
    EXPECT_EQ (bypasses(), std::pair (false, true));

    // Slot 0 keeps its effect through a failed load; slot 1 gets a new one that was asked for beforehand.
    auto answers = 0;
    host.loadSampleEffect (
        effectPlugin(), [&] (auto) { ++answers; }, 1);
    ASSERT_TRUE (play ({ renderedRegion() }));
    host.loadSampleEffect (
        crasherPlugin(), [&] (auto) { ++answers; }, 0);
    ASSERT_TRUE (pumpUntil ([&] { return answers == 2; }));

    host.setPlayMode (false);
    EXPECT_EQ (bypasses(), std::pair (false, false));
    EXPECT_EQ (host.getStatus().message, "Audio + MIDI ready");
}

TEST_F (HostPlayMode, ThePreviousSourceGetsItsNoteOffsBeforeItIsTakenAway)
{
    struct MidiCounter final : juce::AudioProcessorGraph
    {
        using AudioProcessorGraph::processBlock;
        void processBlock (Audio&, juce::MidiBuffer& midi) override { count += midi.getNumEvents(); }

        int count = 0;
    } source;

    const auto region = regionOf (330.0);
    host.getPlayer().setProcessor (&source);
    host.getKeyboardState().noteOn (1, 60, 1.0f);
    card.pumpBlock();

    EXPECT_TRUE (play ({ region }));
    EXPECT_EQ (source.count, 2 + 16 * 3 + 1) << "the key, three controllers for each channel, and the key again";
}

TEST_F (HostPlayMode, ANewInstrumentEndsIt)
{
    ASSERT_TRUE (play ({ regionOf (330.0) }));

    loadTestInstrument (host);
    EXPECT_FALSE (host.isPlayModeActive());
    EXPECT_NEAR (heardFrequency(), 440.0, 0.3);
}
} // namespace qelo::test
