#include "analysis/StrikeRunner.h"

#include "analysis/AnalysisCommon.h"
#include "support/Signals.h"
#include "support/Studio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qelo
{
namespace
{
/** A source that sounds at `level` while a key is held and is silent otherwise; offline it renders
    blocks of 480 frames (10 ms at 48 kHz) into the runner. It writes down what it is sent. One that
    `ringsOn` keeps sounding after the note-off, until it is silenced or, if it `ignoresSilence`, cleared. */
struct ToySource final : StrikeSource
{
    void noteOn (int note, int velocity) override
    {
        events.push_back ("on " + std::to_string (note) + " " + std::to_string (velocity) + " @" + at());
        held = true;
    }

    void noteOff (int note) override
    {
        events.push_back ("off " + std::to_string (note) + " @" + at());
        held = held && ringsOn;
    }

    void silence() override
    {
        events.push_back ("silence");
        held = held && ignoresSilence;
    }

    bool clearVoices() override
    {
        events.push_back ("clear @" + at());
        held = false;
        return true;
    }

    bool renderBlock() override
    {
        ++blocksRendered;

        if (failAfterBlocks >= 0 && blocksRendered > failAfterBlocks)
            return false;

        runner->hear (block());
        return true;
    }

    juce::AudioBuffer<float> block() const
    {
        juce::AudioBuffer<float> audio (2, 480);
        audio.clear();

        if (held || noise > 0.0f)
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::fill (audio.getWritePointer (channel), held ? level : noise, 480);

        return audio;
    }

    std::string at() const { return std::to_string ((int) std::lround (runner->nowMs())); }

    StrikeRunner* runner = nullptr;
    std::vector<std::string> events;
    bool held = false, ringsOn = false, ignoresSilence = false;
    float level = 0.5f, noise = 0.0f;
    int blocksRendered = 0, failAfterBlocks = -1;
};

struct ToyOwner final : StrikeRunner::Owner
{
    Strike nextStrike() override { return strikes.at (readings.size()); }

    void strikeFinished (StrikeReading reading) override
    {
        readings.push_back (std::move (reading));

        if (readings.size() == strikes.size())
            runner->stop();
    }

    void renderFailed() override { ++failures; }

    StrikeRunner* runner = nullptr;
    std::vector<Strike> strikes;
    std::vector<StrikeReading> readings;
    int failures = 0;
};

struct StrikeRunnerTest : testing::Test
{
    StrikeRunnerTest()
    {
        source.runner = &runner;
        owner.runner = &runner;
    }

    /** A live run on a clock that moves 10 ms per tick, with the tap hearing one block per tick. */
    void runLive (const StrikeTiming& timing, int maxTicks = 1000)
    {
        runner.startLive (timing, 48000.0);

        for (int i = 0; i < maxTicks && runner.isRunning(); ++i)
        {
            clockMs += 10.0;
            runner.hear (source.block());
            runner.tick();
        }
    }

    double clockMs = 1000.0;
    ToySource source;
    ToyOwner owner;
    StrikeRunner runner { source, owner, [this] { return clockMs; }, [this] { return wallMs += 1.0; } };
    double wallMs = 0.0;
};
} // namespace

TEST_F (StrikeRunnerTest, LiveStrikesFollowTheTimingAndMeasureLevelAndNoise)
{
    source.noise = 0.001f; // -60 dB: never quiet enough for -70, so each strike waits the whole timeout
    owner.strikes = { { .note = 21, .velocity = 100 },
                      { .note = 108, .velocity = 300, .holdMs = 100.0, .tailMs = 50.0 } };

    runLive (strikeTimings::rangeDetection);

    // Timeout 2500 and noise 60 before each note: 1000 + 2560, then after the tail 3960 + 2560.
    EXPECT_THAT (source.events, testing::ElementsAre ("silence", "on 21 100 @3560", "off 21 @3810", "silence",
                                                      "on 108 127 @6520", "off 108 @6620", "silence", "silence"));
    ASSERT_EQ (owner.readings.size(), 2u);
    EXPECT_NEAR (owner.readings[0].levelDb, -6.02, 0.01);
    EXPECT_NEAR (owner.readings[0].noiseDb, -60.0, 0.01);
    EXPECT_EQ (owner.readings[0].take.getNumSamples(), 0) << "nothing recorded unless asked";
    EXPECT_FALSE (runner.isRunning());
    EXPECT_EQ (runner.getPhase(), StrikeRunner::Phase::idle);
}

TEST_F (StrikeRunnerTest, ASilentSourceIsStruckOnceTheQuietHasLasted)
{
    owner.strikes = { { .note = 60 } };
    runLive (strikeTimings::analysisLive);

    // The first quiet tick starts the 50 ms of quiet, then 40 ms of noise: 1010 + 50 + 40.
    EXPECT_THAT (source.events, testing::Contains ("on 60 100 @1100"));
    EXPECT_EQ (owner.readings.at (0).noiseDb, -200.0);
}

/** A source that still rings when its strike has been measured is cleared only if all sound off has not
    silenced it three blocks on, and then plays on for the pre-roll before its next note. Nothing follows
    the last strike, so whatever may still ring then is cleared at once. */
TEST_F (StrikeRunnerTest, ARingingSourceIsClearedOnlyWhenSilenceFailsAndThenGivenTimeToGetReady)
{
    owner.strikes = { { .note = 60, .clearLingeringSound = true }, { .note = 62, .clearLingeringSound = true } };
    source.ringsOn = true;
    runLive (strikeTimings::rangeDetection);

    // The first tail ends at 1530 with all sound off, and 60 ms of quiet and 60 of noise follow.
    EXPECT_THAT (source.events,
                 testing::ElementsAre ("silence", "on 60 100 @1130", "off 60 @1380", "silence", "on 62 100 @1660",
                                       "off 62 @1910", "silence", "silence", "clear @2060"));

    source.events.clear();
    owner.readings.clear();
    source.ignoresSilence = true;
    runLive (strikeTimings::rangeDetection);

    // The tail ends at 2660; three blocks later the source still rings, and is cleared.
    EXPECT_THAT (source.events,
                 testing::ElementsAre ("silence", "on 60 100 @2260", "off 60 @2510", "silence", "clear @2690",
                                       "on 62 100 @2890", "off 62 @3140", "silence", "silence", "clear @3290"));
    EXPECT_FALSE (source.held);
}

TEST_F (StrikeRunnerTest, OfflineRunsOnTheAudioClockAndRecordsTheStrike)
{
    owner.strikes = {
        { .note = 64, .velocity = 80, .holdMs = 100.0, .tailMs = 50.0, .noteOnDelayMs = 20.0, .record = true }
    };
    runner.startOffline (strikeTimings::analysisOffline, 48000.0, 480);

    for (int i = 0; i < 100 && runner.isRunning(); ++i)
        runner.tick();

    // A second of quiet from the first block (10 ms), 40 ms of noise and the 20 ms delay.
    EXPECT_THAT (source.events,
                 testing::ElementsAre ("silence", "on 64 80 @1070", "off 64 @1170", "silence", "silence"));
    ASSERT_EQ (owner.readings.size(), 1u);

    const auto& take = owner.readings[0].take;
    ASSERT_EQ (take.getNumChannels(), 2);
    EXPECT_EQ (take.getNumSamples(), 480 * 17) << "from the end of the noise window to the end of the tail";
    EXPECT_EQ (owner.readings[0].noteOffFrame, 480 * 12);
    EXPECT_EQ (take.getSample (1, 480 * 2 - 1), 0.0f) << "the delay before the note";
    EXPECT_EQ (take.getSample (1, 480 * 2), 0.5f);
    EXPECT_EQ (take.getSample (0, 480 * 12), 0.0f);
    EXPECT_NEAR (owner.readings[0].levelDb, -6.02, 0.01);

    const auto rendered = source.blocksRendered;
    runner.stop();
    EXPECT_EQ (source.blocksRendered, rendered) << "the run's own stop already flushed the note-off";
}

TEST_F (StrikeRunnerTest, AStopMidStrikeSilencesOnceAndAFailedBlockEndsTheRun)
{
    owner.strikes = { { .note = 60 }, { .note = 61 } };
    runner.startOffline (strikeTimings::analysisOffline, 48000.0, 480);

    while (runner.getPhase() != StrikeRunner::Phase::hold)
        runner.tick();

    runner.stop();
    runner.stop();
    EXPECT_EQ (std::count (source.events.begin(), source.events.end(), "silence"), 2);
    EXPECT_FALSE (source.held);
    EXPECT_FALSE (runner.isRunning());

    source.failAfterBlocks = source.blocksRendered + 3;
    runner.startOffline (strikeTimings::analysisOffline, 48000.0, 480);
    runner.tick();
    EXPECT_FALSE (runner.isRunning());
    EXPECT_EQ (owner.failures, 1);
    EXPECT_EQ (source.events.back(), "silence");
}
} // namespace qelo

namespace qelo::test
{
namespace
{
/** The runner against the test organ, rendered offline through the host as the instrument analysis does. */
struct OfflineOrganStrike : testing::Test, HostedStudio, AudioTapListener, StrikeRunner::Owner
{
    void audioBlockTapped (const juce::AudioBuffer<float>& block) override { runner.hear (block); }

    Strike nextStrike() override
    {
        return { .note = 69, .velocity = 127, .holdMs = 200.0, .tailMs = 300.0, .noteOnDelayMs = 20.0, .record = true };
    }

    void strikeFinished (StrikeReading finished) override
    {
        reading = std::move (finished);
        runner.stop();
    }

    HostStrikeSource source { host, CapturePlan {} };
    StrikeRunner runner { source, *this, hiResMillis, hiResMillis };
    StrikeReading reading;
};
} // namespace

TEST_F (OfflineOrganStrike, RecordsTheStrikeFromTheRenderedBlocks)
{
    loadTestInstrument (host);
    ASSERT_EQ (host.beginOfflineRender (256), "");
    host.getPlayer().setTapListener (this);
    runner.startOffline (strikeTimings::analysisOffline, host.getOfflineZevuraVate(), host.getOfflineBlockSize());

    for (int tick = 0; tick < 10'000 && runner.isRunning(); ++tick)
        runner.tick();

    host.getPlayer().setTapListener (nullptr);
    host.endOfflineRender();

    ASSERT_FALSE (runner.isRunning());
    EXPECT_NEAR (reading.levelDb, -6.02, 0.1);
    EXPECT_EQ (reading.noiseDb, -200.0);

    // 20 ms before the note, 200 ms held and 300 ms of tail, at 48 kHz; each phase ends on the block
    // that reaches its time.
    const auto& take = reading.take;
    EXPECT_GE (take.getNumSamples(), 24'960);
    EXPECT_LE (take.getNumSamples(), 24'960 + 3 * 256);
    EXPECT_GE (reading.noteOffFrame, 10'560);
    EXPECT_LE (reading.noteOffFrame, 10'560 + 2 * 256);
    EXPECT_EQ (peakOf (slice (take, 0, 700)), 0.0f);
    EXPECT_NEAR (frequencyOf (slice (take, 2'000, 4'800), 48'000.0), 440.0, 2.0);
    EXPECT_EQ (peakOf (slice (take, take.getNumSamples() - 2'000, 2'000)), 0.0f) << "the release has ended";
}
} // namespace qelo::test
