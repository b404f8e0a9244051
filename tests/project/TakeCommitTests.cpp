#include "project/capture/TakeCommit.h"

#include "project/capture/CaptureWav.h"
#include "samples/Onset.h"
#include "samples/WavLevels.h"
#include "support/FailingDisk.h"
#include "support/LogLines.h"
#include "support/Signals.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo
{
namespace
{
using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int rate = 48000;
constexpr int onsetMargin = 24;
constexpr float stepOf24Bits = 0x1p-23f;

/** Frames from `begin` up to `end` at one level, with alternating signs. */
struct Burst
{
    int begin, end;
    float level;
};

/** Stereo silence with bursts on the right channel only, which a scan of the first channel would miss. */
Audio burstsIn (int frames, const std::vector<Burst>& bursts)
{
    auto audio = constant (2, frames, 0.0f);

    for (const auto& burst : bursts)
        for (int frame = burst.begin; frame < burst.end; ++frame)
            audio.setSample (1, frame, frame % 2 == 0 ? -burst.level : burst.level);

    return audio;
}

TEST (Onset, IsHalfAMillisecondBeforeTheSoundThatBelongsToTheAttack)
{
    const struct
    {
        const char* name;
        std::vector<Burst> bursts;
        int from, expected;
    } cases[] = {
        { "a plain attack", { { 1000, 9000, 0.5f } }, 100, 1000 - onsetMargin },
        { "never before the note-on", { { 0, 9000, 0.5f } }, 990, 990 },
        { "a soft lead-in stays", { { 700, 1000, 1e-5f }, { 1000, 9000, 0.5f } }, 0, 700 - onsetMargin },
        { "-120 dB is silence", { { 700, 1000, 1e-6f }, { 1000, 9000, 0.5f } }, 0, 1000 - onsetMargin },
        { "leftovers go", { { 0, 752, 1e-4f }, { 800, 1000, 1e-5f }, { 1000, 9000, 0.5f } }, 0, 800 - onsetMargin },
        { "a shorter gap does not part", { { 100, 753, 1e-4f }, { 800, 1000, 1e-5f }, { 1000, 9000, 0.5f } }, 0, 76 },
        { "five loud frames are a click", { { 100, 105, 0.5f }, { 800, 1000, 1e-5f }, { 1000, 9000, 0.5f } }, 0, 776 },
        { "six are an attack", { { 100, 106, 0.5f }, { 1000, 9000, 0.5f } }, 0, 100 - onsetMargin },
        { "a sound after the search window", { { 8000, 9000, 0.5f } }, 0, 8000 - onsetMargin },
        { "a later swell does not hide a soft attack", { { 100, 200, 1e-3f }, { 7300, 9000, 1.0f } }, 0, 76 },
        { "silence", {}, 300, 300 },
        { "from before the start", {}, -5, 0 },
        { "from beyond the end", { { 0, 10000, 0.5f } }, 20000, 9999 },
    };

    for (const auto& each : cases)
        EXPECT_EQ (findOnsetAfter (burstsIn (10000, each.bursts), 20000, rate, each.from), each.expected) << each.name;

    EXPECT_EQ (findOnsetAfter (burstsIn (100, { { 50, 100, 0.5f } }), 100, 0.0, 7), 7);
    EXPECT_EQ (findOnsetAfter (Audio(), 100, rate, 7), 7);
}

TEST (Onset, ContentRunsFromTheAttackToTheLastAudibleFrame)
{
    const struct
    {
        const char* name;
        std::vector<Burst> bursts;
        float threshold;
        int start, end; // Equal when nothing is found.
    } cases[] = {
        { "lead and pad", { { 500, 900, 0.5f }, { 900, 1200, 0.001f }, { 1200, 1500, 0.0009f } }, 0.001f, 490, 1220 },
        { "under 3 % of the peak", { { 100, 500, 0.014f }, { 500, 900, 0.5f } }, 0.001f, 490, 920 },
        { "a click before the note", { { 100, 105, 0.5f }, { 500, 900, 0.5f } }, 0.001f, 490, 920 },
        { "the ends hold lead and pad", { { 3, 1995, 0.5f } }, 0.001f, 0, 2000 },
        { "a sound that the end cuts off", { { 1998, 2000, 0.5f } }, 0.001f, 1988, 2000 },
        { "a threshold above 0.1", { { 500, 900, 0.1f } }, 0.9f, 490, 920 },
        { "a threshold under -120 dB", { { 500, 900, 9e-7f } }, 0.0f, 0, 0 },
        { "only a click", { { 100, 105, 0.5f } }, 0.001f, 0, 0 },
    };

    for (const auto& each : cases)
    {
        const auto audio = burstsIn (2000, each.bursts);
        const auto content = detectTakeContent (audio.getArrayOfReadPointers(), 2, 2000, each.threshold, 10, 20);

        EXPECT_EQ (std::tuple (content.found, content.start, content.start + content.length),
                   std::tuple (each.end > each.start, each.start, each.end))
            << each.name;
        EXPECT_FALSE (content.startsAtFirstFrame) << each.name;
    }

    const auto audio = burstsIn (2000, { { 0, 2000, 0.25f }, { 1234, 1240, 0.5f } });
    const float* const channels[] = { nullptr, audio.getReadPointer (1) };
    const auto content = detectTakeContent (channels, 2, 2000, 0.001f, 0, 0);

    EXPECT_EQ (std::tuple (content.peak, content.peakFrame, content.startsAtFirstFrame), std::tuple (0.5f, 1234, true));
    EXPECT_FALSE (detectTakeContent (nullptr, 2, 2000, 0.001f, 0, 0).found);
}

//==============================================================================
struct CaptureWav : testing::Test
{
    /** The error text; empty after a success. */
    juce::String write (const juce::File& file, const Audio& audio, int bits, int start = 0)
    {
        juce::String error;
        const auto ok =
            writeVerifiedCaptureWav (file, audio, start, audio.getNumSamples() - start, 2, rate, error, bits);
        return ok == error.isEmpty() ? error : "The result and the error disagree.";
    }

    ScratchFolder folder;
    const juce::File target = folder / "take.wav";
};

TEST_F (CaptureWav, SixteenBitsGetTheFixedDitherAndSilenceStaysSilent)
{
    auto audio = noise (3, 4000, 0.001f);
    audio.clear (1000, 500);
    audio.setSample (0, 2000, 1.0f);
    audio.setSample (1, 2000, -1.0f);
    ASSERT_EQ (write (target, audio, 16, 100), "");

    // JUCE's generator is the same recurrence.
    juce::Random random (juce::ByteOrder::bigEndianInt ("QELO"));
    Audio expected (2, 3900);

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int frame = 0; frame < 3900; ++frame)
        {
            auto steps = audio.getSample (channel, 100 + frame) * 32768.0f;

            if (steps != 0.0f)
            {
                const auto first = random.nextFloat();
                steps += first - random.nextFloat();
            }

            expected.setSample (channel, frame, std::clamp (std::rint (steps), -32768.0f, 32767.0f) / 32768.0f);
        }
    }

    EXPECT_EQ (largestDifference (readTestWav (target).audio, expected), 0.0f);
    EXPECT_EQ (soxInfo (target, "-b"), "16");

    ASSERT_EQ (write (folder / "again.wav", audio, 16, 100), "");
    EXPECT_EQ (readBytes (folder / "again.wav"), readBytes (target));
}

TEST_F (CaptureWav, AFailureLeavesNothingAndReplacesNothing)
{
    constexpr auto unfinished = "Could not finish the capture WAV. Check disk space and permissions.";
    const auto audio = noise (2, 1000);

    EXPECT_EQ (write (folder / "absent/take.wav", audio, 24), "Could not create the temporary capture WAV.");
    EXPECT_EQ (write (target, constant (2, 100, NAN), 16), unfinished);
    EXPECT_EQ (write (target, noise (1, 100), 16), unfinished);
    EXPECT_EQ (write (target, audio, 16, -1), unfinished);
    EXPECT_THAT (listFiles (folder.root()), IsEmpty());

    ASSERT_TRUE (target.replaceWithText ("mine"));
    EXPECT_EQ (write (target, audio, 24), "Could not commit the completed capture WAV; existing files were preserved.");
    EXPECT_EQ (target.loadFileAsString(), "mine");

    std::optional<FullDisk> lastByteDoesNotFit (std::in_place, 44 + 1000 * 6 - 1);

    if (! lastByteDoesNotFit->isActive())
        GTEST_SKIP();

    const auto error = write (folder / "full.wav", audio, 24);
    lastByteDoesNotFit.reset();

    EXPECT_EQ (error, unfinished);
    EXPECT_THAT (listFiles (folder.root()), ElementsAre ("take.wav"));
}

TEST_F (CaptureWav, ThePeakOfAFileIsThatOfItsFirstEightChannels)
{
    auto audio = constant (9, 20000, 0.125f);
    audio.setSample (7, 19999, -0.5f);
    audio.setSample (8, 10, 0.75f);
    EXPECT_EQ (measureWavPeak (writeTestWav (target, audio)), 0.5f);

    toolOutput ("sox", { writeTestWav (target, constant (1, 100, 0.25f)).getFullPathName(),
                         (folder / "take.aiff").getFullPathName() });
    EXPECT_EQ (measureWavPeak (folder / "take.aiff"), 0.25f);

    EXPECT_EQ (measureWavPeak (writeTestWav (target, Audio (2, 0))), 0.0f);
    EXPECT_EQ (measureWavPeak (folder / "absent.wav"), 0.0f);
}

//==============================================================================
/** One second that holds a note from frame 1500 to 30000, in a buffer that is longer and wider and full of
    what an earlier take left there. */
struct TakeCommit : testing::Test
{
    TakeCommit()
    {
        plan.instrumentName = u8"Žlutý Organ #2/..";
        plan.noteLengthSeconds = 0.4;
        plan.tailSeconds = 0.3;
        record ({ { 1500, 30000, 0.5f } });
    }

    void record (const std::vector<Burst>& bursts)
    {
        raw = burstsIn (rate, bursts);
        buffer = constant (3, 2 * rate, 2.0f);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, raw, channel, 0, rate);
    }

    void useHardware()
    {
        plan.hardwareCapture = true;
        recording.noteOnFrame = recording.noteOffFrame = -1;
    }

    TakeCommitResult commit() { return commitTake (recording, take, plan, folder.root()); }

    ZevuraVegion commitOrThrow()
    {
        const auto result = commit();
        EXPECT_EQ (result.error, "");
        return result.region.value();
    }

    /** Commits, and expects the file to hold these frames of the raw take, which is kept when it is longer. */
    void expectKept (int start, int end)
    {
        const auto region = commitOrThrow();

        EXPECT_EQ (std::pair (region.captureTrimStart, region.frameCount), std::pair (start, end - start));
        EXPECT_LE (largestDifference (readTestWav (region.wav).audio, slice (raw, start, end - start)), stepOf24Bits);
        EXPECT_LE (largestDifference (readTestWav (region.originalWav).audio, raw), stepOf24Bits);
        EXPECT_EQ (region.originalWav == region.wav, end - start == rate);
    }

    void expectRefusal (const juce::String& text, float overFullScaleDb = 0.0f)
    {
        const auto result = commit();

        EXPECT_FALSE (result.region) << text;
        EXPECT_EQ (result.error, text);
        EXPECT_NEAR (result.overFullScaleDb, overFullScaleDb, 0.01f) << text;
        EXPECT_EQ (folder.root().findChildFiles (juce::File::findFiles, true, "*.wav").size(), 0) << text;
    }

    ScratchFolder folder;
    LogLines log;
    Audio raw, buffer;
    CapturePlan plan;
    CaptureTake take { .note = 61, .velocityLow = 1, .velocityHigh = 40, .captureVelocity = 5 };
    RecordedTake recording {
        .audio = buffer, .frames = rate, .zevuraVate = rate, .noteOnFrame = 1440, .noteOffFrame = 20640
    };
};

TEST_F (TakeCommit, TheRegionDescribesItsFile)
{
    take.repeatIndex = take.repeatCount = 2;
    recording.effectChain = "Hall";
    const auto region = commitOrThrow();

    ZevuraVegion expected;
    expected.id = region.id;
    expected.sourceName = "lutOrgan2_C#3_v005_take2.wav";
    expected.wav = folder / ("samples/" + expected.sourceName);
    expected.originalWav = folder / ("Originals/" + expected.sourceName);
    expected.rootKey = expected.keyLow = expected.keyHigh = 61;
    expected.velocityHigh = 40;
    expected.recordedMidiVelocity = 5;
    expected.repeatIndex = 2;
    expected.zevuraVate = rate;
    expected.captureTrimStart = 1500 - onsetMargin;
    expected.frameCount = rate - expected.captureTrimStart;
    expected.recordedNoteOffFrame = 20640 - expected.captureTrimStart;
    expected.appliedEffectName = "Hall";
    expected.measuredPeak = 0.5f;

    EXPECT_TRUE (region == expected) << region.wav.getFullPathName();
    EXPECT_EQ (region.id.length(), 32);
}

TEST_F (TakeCommit, ASecondTakeGetsTheNextFreeNameInEachFolder)
{
    plan.instrumentName = " ?! ";
    const auto first = commitOrThrow();
    const auto firstBytes = readBytes (first.wav);
    ASSERT_TRUE (first.originalWav.deleteFile());

    record ({ { 1500, 30000, 0.25f } });
    const auto second = commitOrThrow();

    EXPECT_EQ (first.wav, folder / "samples/QeloInstrument_C#3_v005.wav");
    EXPECT_EQ (second.wav, folder / "samples/QeloInstrument_C#3_v005_2.wav");
    EXPECT_EQ (second.originalWav, folder / "Originals/QeloInstrument_C#3_v005.wav");
    EXPECT_EQ (readBytes (first.wav), firstBytes);
    EXPECT_NE (first.id, second.id);
}

TEST_F (TakeCommit, APluginTakeLosesItsPreRollAndWithAutoTrimItsSilentEnd)
{
    expectKept (1500 - onsetMargin, rate);

    plan.autoTrim = true;
    expectKept (1500 - onsetMargin, 30000);

    // The last note rings, louder than this one, into the pre-roll; this one dies before its note-off.
    record ({ { 0, 1000, 0.9f }, { 1500, 9000, 0.25f } });
    expectKept (1500 - onsetMargin, 9000);

    const auto region = commitOrThrow();
    EXPECT_EQ (region.measuredPeak, 0.25f);
    EXPECT_EQ (region.recordedNoteOffFrame, -1);
    EXPECT_TRUE (region.captureSoundAtStart);
}

TEST_F (TakeCommit, AHardwareTakeIsTrimmedOnlyWhenItStartsInTime)
{
    useHardware();
    const Burst hiss { 0, rate, 0.0005f };
    constexpr int lead = 240, pad = 4800, plannedEnd = 35040, latestStart = 13440;

    record ({ hiss, { 2000, 9000, 0.5f } });
    expectKept (0, rate);

    plan.autoTrim = true;
    log.take();
    expectKept (2000 - lead, plannedEnd);
    EXPECT_THAT (log.take(),
                 ElementsAre ("[hardware] Take 61 velocity 5: recorded=48000 onset=1760 saved=33280 rate=48000"));

    record ({ hiss, { latestStart + lead, 40000, 0.5f } });
    expectKept (latestStart, 40000 + pad);

    record ({ hiss, { latestStart + lead + 1, 40000, 0.5f } });
    expectKept (0, rate);

    plan.tailSeconds = 5.0;
    record ({ hiss, { 2000, 9000, 0.5f } });
    expectKept (2000 - lead, rate);
}

TEST_F (TakeCommit, AnAnalysisTakeIsSavedUntouched)
{
    plan.analysisCapture = plan.autoTrim = plan.autoNormalize = plan.hardwareCapture = true;
    plan.sampleBits = 16;
    record ({ { 1500, 30000, 0.00001f } });

    expectKept (0, rate);
    EXPECT_EQ (commitOrThrow().recordedNoteOffFrame, 20640);
    EXPECT_FALSE ((folder / "Originals").exists());
}

TEST_F (TakeCommit, NormalisingOrSixteenBitsKeepTheRawTake)
{
    useHardware(); // Its takes are not trimmed.
    plan.autoNormalize = true;
    const auto levelled = commitOrThrow();

    EXPECT_NEAR (peakOf (readTestWav (levelled.wav).audio), 0.891251f, 1e-6f);
    EXPECT_NEAR (levelled.measuredPeak, 0.891251f, 1e-6f);
    EXPECT_NEAR (levelled.gainDb, -5.0206f, 1e-4f);
    EXPECT_EQ (levelled.levelCompensationDb, levelled.gainDb);

    plan.autoNormalize = false;
    plan.sampleBits = 16;
    const auto reduced = commitOrThrow();

    EXPECT_EQ (readTestWav (reduced.wav).bitsPerSample, 16);
    EXPECT_EQ (reduced.measuredPeak, 0.5f);

    for (const auto& region : { levelled, reduced })
    {
        const auto original = readTestWav (region.originalWav);
        EXPECT_EQ (original.bitsPerSample, 24);
        EXPECT_LE (largestDifference (original.audio, raw), stepOf24Bits);
    }
}

TEST_F (TakeCommit, AnIncompleteTakeIsRefusedForItsGravestFault)
{
    recording.frames = 19607; // One short of 95 % of the pre-roll and the note.
    expectRefusal ("Audio callbacks stopped before the planned note was recorded; retry the take.");
    EXPECT_THAT (log.take(), ElementsAre ("[hardware] Refused incomplete recording: 19607 frames at 48000 Hz."));

    recording.fxSkippedBlock = true;
    expectRefusal ("FX processing skipped an audio block; the incomplete take was not saved.");
    recording.fxConfigurationChanged = true;
    expectRefusal ("FX routing changed during capture; retry the take with a fixed FX chain.");
    recording.blockLayoutChanged = true;
    expectRefusal ("Audio channels changed during capture; the take was not saved.");
    recording.bufferOverflow = true;
    expectRefusal ("Capture exceeded its audio buffer; the truncated take was not saved.");
    recording.missedFrames = 512;
    expectRefusal ("Capture missed 512 audio frames; the take was not saved.");

    const std::tuple<int, int, int> layouts[] = {
        { 15, 2, rate }, { 2 * rate + 1, 2, rate }, { rate, 0, rate }, { rate, 4, rate }, { rate, 2, 0 }
    };

    for (const auto& layout : layouts)
    {
        std::tie (recording.frames, recording.channels, recording.zevuraVate) = layout;
        expectRefusal ("Capture contains too few frames or an invalid audio layout.");
    }
}

TEST_F (TakeCommit, BadAudioIsRefusedForItsFirstBadSample)
{
    // It names the take and how far it went over; what to do about it is for the capture to say.
    const auto overloaded = [] (const char* excess)
    { return juce::String ("Capture exceeds 0 dBFS by ") + excess + " dB (C#3 v5)."; };
    constexpr auto nonFinite = "Capture contains NaN/Inf audio; the take was not saved.";
    constexpr auto silent = "No usable non-silent signal was captured for this take.";

    recording.frames = rate - 1; // The scan must also see the frames after its last whole run.
    buffer.setSample (1, rate - 2, std::nextafter (-1.0f, -2.0f));
    expectRefusal (overloaded ("0.1"), 0.0f);
    buffer.setSample (1, 100, NAN);
    expectRefusal (nonFinite);
    buffer.setSample (0, 40000, 1.5f); // The NaN after it does not hide how loud it is.
    expectRefusal (overloaded ("3.5"), 3.52f);
    buffer.setSample (0, 39999, -INFINITY);
    expectRefusal (nonFinite);

    record ({});
    expectRefusal (silent);
    record ({ { 0, 1000, 0.5f } }); // Only the last note's tail.
    expectRefusal (silent);

    plan.autoTrim = true;
    expectRefusal ("");
    record ({ { 1440, 1455, 0.5f } });
    expectRefusal ("");

    record ({ { 1500, 30000, 1.0f } });
    EXPECT_TRUE (commit().region);
}

TEST_F (TakeCommit, ATakeThatCannotBeSavedLeavesNeitherFile)
{
    const std::pair<const char*, const char*> blockedFolders[] = {
        { "Originals", "Could not preserve the original capture WAV." },
        { "samples", "Could not create the capture sample folder. Check permissions and free disk space." }
    };

    for (const auto& [name, text] : blockedFolders)
    {
        const auto blocked = folder / name;
        ASSERT_TRUE (blocked.deleteFile() && blocked.create().wasOk());
        expectRefusal (text);
        ASSERT_TRUE (blocked.deleteFile());

        if (const ReadOnlyFolder locked (blocked); locked.isActive())
            expectRefusal ("Could not create the temporary capture WAV.");
    }
}
} // namespace
} // namespace qelo
