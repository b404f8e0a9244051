/*
 * Drives the player, its input meter and its effect slots by hand, with constant signals whose
 * results can be worked out exactly. The fixture stands in for the audio device and is also the
 * tap listener. Its render() sends one block through the player and returns what the outputs got,
 * while audioBlockTapped() keeps what the listener got, so a test can compare the two. The
 * processors only multiply and add, so a value shows which of them ran and in what order. The last
 * two tests call updateLevelMeters() and an InsertFxSlot directly, without a player.
 */
#include "audio/TappedAudioProcessorPlayer.h"
#include "support/Signals.h"
#include "support/Test.h"

#include <span>

namespace qelo
{
namespace
{
constexpr int blockFrames = 480;

/** Multiplies, then adds, so that the order of two of them shows. With no input it is a source. */
class Arithmetic final : public juce::AudioPluginInstance
{
public:
    Arithmetic (float multiplier, float addend, int inputs = 2, int outputs = 2) : factor (multiplier), offset (addend)
    {
        // The rate and block size stay zero until a host prepares the plug-in. The channel counts
        // are free, so that a test can also build a plug-in that a slot will not run.
        setPlayConfigDetails (inputs, outputs, 0.0, 0);
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (auto& sample : std::span (buffer.getWritePointer (channel), (size_t) buffer.getNumSamples()))
                sample = sample * factor + offset;
    }

    using AudioPluginInstance::processBlock;

    void fillInPluginDescription (juce::PluginDescription&) const override {}
    const juce::String getName() const override { return "Arithmetic"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    float factor, offset;
};

struct TappedPlayer : testing::Test, AudioTapListener
{
    TappedPlayer()
    {
        // The player is started before any test renders or sets a plug-in, as a device would start
        // it.
        player.audioDeviceAboutToStart (nullptr);
        player.setTapListener (this);

        // Channel n holds 0.125 * n, so the four inputs are 0, 0.125, 0.25 and 0.375, and a result
        // tells which channel it came from.
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (input.getWritePointer (channel), 0.125f * (float) channel, blockFrames);
    }

    void audioBlockTapped (const juce::AudioBuffer<float>& block) override
    {
        tapped.clear();

        // Inputs and factors are constant over the block, so its last sample stands for the
        // channel and also shows that the block was processed to its end.
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            tapped.push_back (block.getSample (channel, block.getNumSamples() - 1));
    }

    /** The last sample of each output, after a block that began as garbage. */
    std::vector<float> render (int outputs)
    {
        // An output that the player leaves untouched would still read 9, so a zero proves that it
        // was cleared.
        auto output = test::constant (outputs, blockFrames, 9.0f);
        // Emptied first, so that an empty list afterwards means that this block was not published.
        tapped.clear();
        player.audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), input.getNumChannels(),
                                                 output.getArrayOfWritePointers(), outputs, blockFrames, {});
        std::vector<float> heard;

        for (int channel = 0; channel < outputs; ++channel)
            heard.push_back (output.getSample (channel, blockFrames - 1));

        return heard;
    }

    // The factor 0 drops whatever is in the buffer, so this source gives 0.5 even where the block
    // held garbage. It is declared before the player, which is given its address, and so outlives
    // it.
    Arithmetic sampler { 0.0f, 0.5f, 0 };
    TappedAudioProcessorPlayer player;
    juce::AudioBuffer<float> input { 4, blockFrames };
    std::vector<float> tapped;
};
} // namespace

TEST_F (TappedPlayer, HardwareInputComesBeforePlayModeAndBothPassTheEffectsInOrder)
{
    // The order shows in the result: 0.5 from the sampler becomes (0.5 + 0.25) * 0.5 = 0.375,
    // while the slots the other way round would give 0.5 * 0.5 + 0.25 = 0.5.
    player.fxSlots[0].setPlugin (std::make_unique<Arithmetic> (1.0f, 0.25f));
    player.fxSlots[1].setPlugin (std::make_unique<Arithmetic> (0.5f, 0.0f));
    player.playModeProcessor = &sampler;
    // The index is that of the pair's first channel, so 2 means the inputs 2 and 3, which hold
    // 0.25 and 0.375.
    player.inputPairIndex = 2;

    // The path is stereo, so a third output is silent, and the tapped block has that silent
    // channel too.
    EXPECT_THAT (render (3), testing::ElementsAre (0.375f, 0.375f, 0.0f));
    EXPECT_THAT (tapped, testing::ElementsAre (0.375f, 0.375f, 0.0f));

    // The sampler is still set, so this also shows which source wins. Input 2 gives (0.25 + 0.25)
    // * 0.5 = 0.25 and input 3 gives (0.375 + 0.25) * 0.5 = 0.3125.
    player.hardwareInputMode = true;
    EXPECT_THAT (render (2), testing::ElementsAre (0.25f, 0.3125f));
    EXPECT_THAT (tapped, testing::ElementsAre (0.25f, 0.3125f));
    // The meter shows the input as it came in, before the effects changed it.
    EXPECT_THAT (player.getInputMeter().peak, testing::ElementsAre (0.25f, 0.375f));
}

TEST_F (TappedPlayer, APathThatCannotRunIsSilentAndPublishesNothing)
{
    struct Case
    {
        bool hardware;
        int inputPair, outputs;
    };

    player.playModeProcessor = &sampler;

    // In turn: no input pair, a pair that would need channel 4 when the last one is 3, and a
    // single output for each of the two sources, which need two.
    for (const auto& [hardware, inputPair, outputs] :
         { Case { true, -1, 2 }, { true, 3, 2 }, { true, 0, 1 }, { false, 0, 1 } })
    {
        player.hardwareInputMode = hardware;
        player.inputPairIndex = inputPair;

        EXPECT_THAT (render (outputs), testing::Each (0.0f));
        EXPECT_TRUE (tapped.empty());
    }
}

/** The instrument gets the device's channels as JUCE's player gives them: its inputs start as the device's,
    and an output that it lacks is silent. */
TEST_F (TappedPlayer, TheInstrumentPlaysIntoTheDevicesChannelsAndThenThroughTheEffects)
{
    struct Case
    {
        int inputs, outputs, deviceOutputs;
        std::vector<float> heard;
    };

    // With factor 1 and offset 0.5, the device's inputs 0 and 0.125 come out as 0.5 and 0.625. The
    // last case has more channels than the device has outputs, and the extra ones are not heard.
    for (const auto& [inputs, outputs, deviceOutputs, heard] :
         { Case { 2, 2, 3, { 0.5f, 0.625f, 0.0f } }, Case { 0, 1, 2, { 0.5f, 0.0f } },
           Case { 4, 4, 2, { 0.5f, 0.625f } } })
    {
        Arithmetic instrument (1.0f, 0.5f, inputs, outputs);
        player.setProcessor (&instrument);
        EXPECT_EQ (render (deviceOutputs), heard) << inputs << " in, " << outputs << " out";
        // The instrument dies at the end of each turn, so the player must let go of it first.
        player.setProcessor (nullptr);
    }

    player.fxSlots[0].setPlugin (std::make_unique<Arithmetic> (0.5f, 0.0f));
    player.fxSlots[0].prepare (48000.0, blockFrames);
    Arithmetic instrument (1.0f, 0.5f);
    player.setProcessor (&instrument);
    // The slot halves what the instrument made: 0.5 becomes 0.25 and 0.625 becomes 0.3125.
    EXPECT_THAT (render (2), testing::ElementsAre (0.25f, 0.3125f));
    EXPECT_THAT (tapped, testing::ElementsAre (0.25f, 0.3125f));
    player.setProcessor (nullptr);
}

TEST (LevelMeter, SettlesOnTheRmsHoldsAClipAndSurvivesBadSamples)
{
    LevelMeterState meter;
    const auto feed = [&] (float left, float right, int blocks)
    {
        const std::vector l (blockFrames, left), r (blockFrames, right);

        for (int i = 0; i < blocks; ++i)
            updateLevelMeters (meter, l.data(), r.data(), blockFrames, 48000.0);
    };

    // Sixteen blocks of 10 ms are 0.16 s, after which the mean square of a full-scale signal has
    // covered 1 - 1/e of its way to 1. A sample of -1 counts as a clip and 0.99 does not; the hold
    // starts at 1.5 s.
    feed (0.99f, -1.0f, 16);
    EXPECT_NEAR (meter.meanSquare[1], 1.0 - std::exp (-1.0), 1.0e-4);
    EXPECT_THAT (meter.clipHold, testing::ElementsAre (0.0f, 1.5f));

    // Samples that are not finite count neither as peaks nor as clips, so for these 0.5 s the
    // meter just falls: the peak from 1 to 1/e, the hold from 1.5 s to 1 s.
    feed (NAN, INFINITY, 50);
    EXPECT_NEAR (meter.peak[1], std::exp (-1.0), 1.0e-4);
    EXPECT_NEAR (meter.clipHold[1], 1.0, 1.0e-4);

    // The square of 1e30 is 1e60, far beyond the range of a float, and must not leave an infinity
    // that would never decay.
    feed (1.0e30f, 0.0f, 1);
    EXPECT_TRUE (std::isfinite (meter.meanSquare[0]));
}

TEST (InsertFxSlot, CountsEveryBlockThatItShouldHaveProcessedAndDidNot)
{
    InsertFxSlot slot;
    const auto process = [&] (int channels)
    {
        auto block = test::constant (channels, 16, 1.0f);
        const auto before = slot.skippedBlocks.load();
        slot.process (block);
        // The sample tells whether the plug-in ran, the counter whether the slot admits that it
        // did not. An empty or bypassed slot passes the block on without counting it.
        return std::pair (block.getSample (0, 0), slot.skippedBlocks > before);
    };

    const std::pair processed (0.5f, false), passed (1.0f, false), skipped (1.0f, true);

    EXPECT_EQ (process (2), passed) << "empty";
    slot.setPlugin (std::make_unique<Arithmetic> (0.5f, 0.0f));
    EXPECT_EQ (process (2), skipped) << "not prepared";
    slot.prepare (48000.0, 16);
    EXPECT_EQ (process (2), processed);
    EXPECT_EQ (process (1), skipped);

    {
        // JUCE's lock can be entered again by the thread that holds it, so the slot has to be
        // called from another thread to find the plug-in busy. The join keeps the lock held until
        // that call is over.
        const juce::ScopedLock busy (slot.getPlugin()->getCallbackLock());
        std::thread ([&] { EXPECT_EQ (process (2), skipped) << "busy"; }).join();
    }

    // The slot remembers its rate and block size and prepares a later plug-in itself. One with
    // three outputs is counted as skipped once, and after that the slot is bypassed.
    slot.setPlugin (std::make_unique<Arithmetic> (0.5f, 0.0f, 2, 3));
    EXPECT_EQ (slot.getPlugin()->getSampleRate(), 48000.0);
    EXPECT_EQ (process (2), skipped) << "not stereo";
    EXPECT_EQ (process (2), passed) << "bypassed by itself";

    // A new plug-in ends the bypass that the previous one caused.
    slot.setPlugin (std::make_unique<Arithmetic> (0.5f, 0.0f));
    EXPECT_EQ (process (2), processed);
}
} // namespace qelo
