#include "audio/Vst3Probe.h"
#include "project/CaptureSessionFixture.h"
#include "support/LogLines.h"
#include "support/TestPlugins.h"

namespace qelo::test
{
namespace
{
using testing::Contains;
using testing::ElementsAre;

TEST (TakeTap, RecordsWhileArmedAndNotesWhatItCouldNot)
{
    HostedStudio studio;
    TakeTap tap (studio.host);
    const auto recorded = [&] { return slice (tap.getBuffer(), 0, tap.getWritePosition()); };
    const auto sound = noise (2, 100);

    tap.arm (150);
    tap.audioBlockTapped (sound);
    EXPECT_FALSE (tap.getFaults().bufferOverflow);
    tap.audioBlockTapped (sound);
    tap.disarm();
    EXPECT_TRUE (tap.getFaults().bufferOverflow);
    EXPECT_EQ (largestDifference (slice (recorded(), 0, 100), sound), 0.0f);
    EXPECT_EQ (tap.getWritePosition(), 150);

    // Nothing of that take shows through a block that is only flagged as silent.
    Audio silence (2, 100);
    silence.clear();
    tap.arm (150);
    tap.audioBlockTapped (silence);
    tap.disarm();
    tap.audioBlockTapped (sound);
    EXPECT_EQ (largestDifference (recorded(), constant (2, 100, 0.0f)), 0.0f);
    EXPECT_EQ (tap.getTakePeak(), 0.0f);
    EXPECT_FALSE (tap.getFaults().bufferOverflow || tap.getFaults().blockLayoutChanged);

    tap.arm (500);
    tap.audioBlockTapped (noise (4, 100));
    EXPECT_FALSE (tap.getFaults().blockLayoutChanged);
    EXPECT_EQ (tap.getChannelsWritten(), 2);
    tap.audioBlockTapped (sound);
    EXPECT_TRUE (tap.getFaults().blockLayoutChanged);
}

TEST (TailWatcher, EndsATakeAfterSilenceOrAtItsLimitAndThenThePostRoll)
{
    struct Case
    {
        const char* name;
        CapturePlan plan;
        float takePeak;
        std::map<int, float> peakFromMs;
        int endMs;
    };

    // The default plan holds for 350 ms, adds 60 ms and stops at 12 s; its threshold is 0.0008.
    const Case cases[] = {
        { "silence", {}, 0.5f, { { 2000, 0.0f } }, 2410 },
        { "endless", {}, 0.5f, {}, 12060 },
        { "short lull", {}, 0.5f, { { 2000, 0.0f }, { 2300, 0.1f }, { 3000, 0.0f } }, 3410 },
        { "back in the post-roll", {}, 0.5f, { { 2000, 0.0f }, { 2380, 0.1f }, { 3000, 0.0f } }, 3410 },
        { "back too late", {}, 0.5f, { { 11620, 0.0f }, { 12010, 0.1f } }, 12030 },
        { "minimum", { .minRecordSeconds = 5.0 }, 0.5f, { { 2000, 0.0f } }, 5060 },
        { "60 dB under the peak", {}, 0.5f, { { 2000, 0.0006f }, { 3000, 0.0004f } }, 3410 },
        { "no higher than set", {}, 1.0f, { { 2000, 0.0009f }, { 3000, 0.0007f } }, 3410 },
        { "no lower than -110 dB", {}, 0.001f, { { 2000, 0.000003f } }, 2410 },
        { "hardware", { .hardwareCapture = true }, 0.01f, { { 2000, 0.0007f } }, 2410 },
        { "fixed", { .useSilenceDetection = false }, 0.5f, { { 1600, 0.0f } }, 1600 + 850 + 60 },
    };

    for (const auto& test : cases)
    {
        TailWatcher watcher;
        auto peak = test.takePeak;
        auto ms = 1600;

        for (; ms < 20'000; ++ms)
        {
            if (test.peakFromMs.contains (ms))
                peak = test.peakFromMs.at (ms);

            if (watcher.hasEnded (test.plan, ms / 1000.0, peak, test.takePeak))
                break;
        }

        EXPECT_NEAR (ms, test.endMs, 2) << test.name;
    }
}

//==============================================================================
struct PluginCapture : CaptureSession, testing::Test
{
    PluginCapture() { loadTestInstrument (host); }

    /** Acts once, from the listener, when this status is published. */
    bool startAndAt (const juce::String& status, std::function<void()> act)
    {
        return controller.start (shortPlan(), folder,
                                 [=, this, due = std::make_shared<bool> (true)] (const auto& snapshot)
                                 {
                                     snapshots.push_back (snapshot);

                                     if (snapshot.message == status && std::exchange (*due, false))
                                         act();
                                 });
    }
};

struct FamilyCapture : CaptureSession, testing::Test
{
};

struct CardCapture : CaptureSession, testing::Test
{
};

TEST_F (FamilyCapture, EachInstrumentOfABundleIsCapturedAsItself)
{
    const auto probe = probeVst3InWorker (familyPlugin(), loadProbeTimeoutMs, nullptr);
    ASSERT_EQ (probe.classes.size(), 4);

    for (const auto index : { 1, 2 })
    {
        std::optional<Vst3AudioHost::Status> loaded;
        host.loadVst3 (
            familyPlugin(), [&] (auto status) { loaded = status; }, classIdOf (probe.classes[index]));
        ASSERT_TRUE (pumpUntil ([&] { return loaded.has_value(); }));
        ASSERT_EQ (loaded->instrumentName, probe.classes[index].name);

        folder = scratch / juce::String (index);
        ASSERT_TRUE (start (shortPlan()));
        ASSERT_TRUE (waitForEnd());
        ASSERT_EQ (statuses(), "SSS") << message();

        const auto heard = readTestWav (controller.getRegions()[0].wav);
        EXPECT_NEAR (frequencyOf (heard.audio, heard.sampleRate), 261.63, 1.0);
    }
}

/** Live, on the sound card's time, a piano that drops note events on the edges of 16-frame slices and maps no
    controllers: every take is heard, kept, and ends as soon after its note-off as it does offline. A capture
    steps just after each block, so MIDI placed by when it was sent would fall on the next block's last frame:
    on a card of 497 frames, an edge. */
TEST_F (CardCapture, AnInstrumentDeafOnSliceEdgesGivesEveryTakeLive)
{
    auto& piano = loadInstrument (host, slicedPianoPlugin());
    auto plan = shortPlan();
    plan.fastRender = false;
    plan.maxRecordSeconds = 6.0;

    for (const auto blockFrames : { 512, 497 })
    {
        SCOPED_TRACE (blockFrames);
        card.blockSize = blockFrames;
        ASSERT_EQ (host.reopenAudioDevice(), "");
        ASSERT_TRUE (start (plan));
        runToEnd();
        ASSERT_EQ (statuses(), "SSS") << message();

        for (const auto& region : controller.getRegions())
        {
            SCOPED_TRACE (region.rootKey);
            EXPECT_GT (region.recordedNoteOffFrame, 0);
            EXPECT_LT (region.frameCount - region.recordedNoteOffFrame, 48000) << "the damper ended it within a second";
        }

        EXPECT_EQ (reportOf (piano).droppedOnEdges, 0);
    }
}

TEST_F (PluginCapture, RendersOfflineOnAudioTimeWithoutTheDevice)
{
    LogLines log;
    auto plan = oneTakePlan();
    plan.useSilenceDetection = false;
    plan.preRollSeconds = 0.0;
    plan.noteLengthSeconds = 1.0;

    ASSERT_TRUE (start (plan));
    EXPECT_EQ (message(), "Preparing MIDI trigger...");
    card.setPluggedIn (false);
    host.checkAudioOutput();
    ASSERT_TRUE (waitForEnd());

    // One block passes before the note-on; 1 s is 94 blocks, and 1.95 s are 183.
    ASSERT_EQ (statuses(), "S");
    const auto region = controller.getRegions()[0];
    EXPECT_EQ (region.captureTrimStart + region.recordedNoteOffFrame, (1 + 94) * 512);
    EXPECT_EQ (region.captureTrimStart + region.frameCount, (1 + 183) * 512);
    EXPECT_EQ (region.captureTrimStart, 512);

    const auto isSummary = [] (const auto& line) { return line.startsWith ("[offline] rendered 2.2 s of audio in "); };
    EXPECT_THAT (log.take(), Contains (testing::Truly (isSummary)));
    EXPECT_FALSE (host.renderOfflineBlock());
}

TEST_F (PluginCapture, RendersNothingWhilePausedAndThenRetakesTheNote)
{
    ASSERT_TRUE (startAndAt ("Capturing E3...", [&] { controller.pause(); }));
    ASSERT_TRUE (pumpUntil ([&] { return controller.isPaused(); }));

    TakeTap witness (host);
    witness.attach();
    pumpFor (50);
    EXPECT_EQ (witness.getBlockCount(), 0u);

    controller.takeTap();
    controller.resume();
    ASSERT_TRUE (waitForEnd());
    EXPECT_THAT (rootKeys(), ElementsAre (60, 64, 68));
}

TEST_F (PluginCapture, StopsWhenTheHostEndsTheRender)
{
    ASSERT_TRUE (startAndAt ("Capturing G#3...", [&] { host.endOfflineRender(); }));
    ASSERT_TRUE (waitForEnd());

    EXPECT_EQ (message(), "Capture stopped. Completed takes are preserved.");
    EXPECT_EQ (statuses(), "SSR");
    EXPECT_THAT (rootKeys(), ElementsAre (60, 64));
}

TEST_F (PluginCapture, NamesItsEffectsAndRefusesATakeThatTheyChangedOrMissed)
{
    loadTestEffect (host, 1);

    const auto disturb = [&] (const CaptureController::Snapshot& snapshot)
    {
        snapshots.push_back (snapshot);

        if (snapshot.message == "Capturing E3...")
            host.setSampleEffectBypassed (true, 1);
        else if (snapshot.message == "Capturing G#3...")
            ++host.getPlayer().fxSlots[1].skippedBlocks;
    };

    ASSERT_TRUE (controller.start (shortPlan(), folder, disturb));
    ASSERT_TRUE (waitForEnd());

    const juce::String retry = " Press RESUME to retry it.";
    EXPECT_EQ (statuses(), "SFF");
    EXPECT_THAT (
        messages(),
        testing::IsSupersetOf ({ "FX routing changed during capture; retry the take with a fixed FX chain." + retry,
                                 "FX processing skipped an audio block; the incomplete take was not saved." + retry }));

    ASSERT_TRUE (resumeRecovery());
    ASSERT_TRUE (waitForEnd());
    ASSERT_THAT (rootKeys(), ElementsAre (60, 64, 68));
    EXPECT_EQ (controller.getRegions()[0].appliedEffectName, "QELO Delay");
    EXPECT_EQ (controller.getRegions()[1].appliedEffectName, "");
}

TEST_F (PluginCapture, ResetsTheSeedBeforeEachNewStrikeAndAtItsInterval)
{
    auto plan = oneTakePlan();
    plan.analysisCapture = true;
    plan.zevuraVate = 44100;
    plan.seedResetNote = 23;
    plan.seedResetInterval = 2;
    plan.seedResetVelocity = 500;

    const auto take = [] (int note, int velocity, int repeat)
    { return CaptureTake { note, 1, 127, repeat, 8, velocity }; };
    ASSERT_TRUE (
        start (plan, { take (60, 50, 2), take (60, 50, 3), take (60, 50, 4), take (60, 70, 2), take (62, 70, 2) }));
    ASSERT_TRUE (waitForEnd());

    juce::StringArray notes;

    for (const auto& entry : host.getMidiLog())
        if (const juce::MidiMessage midi (entry.bytes.data(), entry.numBytes); midi.isNoteOn())
            notes.add (juce::String (midi.getNoteNumber()) + ":" + juce::String (midi.getVelocity()));

    EXPECT_EQ (notes.joinIntoString (" ").replace ("23:127", "reset"),
               "reset 60:50 reset 60:50 60:50 reset 60:70 reset 62:70");
    EXPECT_EQ (host.getStatus().zevuraVate, 48000.0) << "An analysis leaves the device's rate alone.";
}

TEST (LiveCapture, RecordsThePluginInRealTimeOnTheSystemsDevice)
{
    ScratchFolder scratch;
    Vst3AudioHost host;
    ASSERT_TRUE (host.getStatus().audioReady) << host.getStatus().audioError;
    loadTestInstrument (host);

    auto plan = CaptureSession::shortPlan();
    plan.lastMidiNote = 64;
    plan.noteLengthSeconds = 0.4;
    plan.fastRender = false;

    CaptureController controller (host);
    ASSERT_TRUE (controller.start (plan, scratch.root(), {}));
    EXPECT_FALSE (host.renderOfflineBlock());

    // A busy machine may drop audio, which rightly fails a take.
    ASSERT_TRUE (pumpUntil ([&] { return ! controller.isRunning() && ! controller.resumeRecovery ({}); }));
    ASSERT_EQ (controller.getRegions().size(), 2);

    for (const auto& region : controller.getRegions())
    {
        const auto wav = readTestWav (region.wav);
        EXPECT_NEAR (frequencyOf (wav.audio, wav.sampleRate), juce::MidiMessage::getMidiNoteInHertz (region.rootKey),
                     2.0);
        EXPECT_NEAR (peakOf (wav.audio), InstrumentSettings {}.peakAt (64), 0.01f);
    }
}
} // namespace
} // namespace qelo::test
