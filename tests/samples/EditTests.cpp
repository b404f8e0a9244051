/*
 * Runs basic edits and the time stretcher on synthetic signals whose result can be worked out by
 * hand. The fixture writes a signal to a scratch WAV, passes it to applyBasicEdit and hands back
 * the new region. Tests then judge the audio, often read back through sox, or the region's
 * positions, paths and messages. The TimeStretch tests call timeStretchWsola on buffers directly
 * and touch no file.
 */
#include "samples/edit/BasicEdit.h"
#include "samples/edit/TimePitch.h"
#include "support/FailingDisk.h"
#include "support/Signals.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo
{
namespace
{
using namespace SampleProcessor;

struct Edit : testing::Test
{
    // The counter gives every source its own name, so a test can call this repeatedly without
    // overwriting an earlier take.
    ZevuraVegion source (const test::Audio& audio, const test::WavEncoding& encoding = {})
    {
        return { .wav = test::writeTestWav (scratch / ("C#3 " + juce::String (++count) + ".wav"), audio, encoding),
                 .frameCount = audio.getNumSamples() };
    }

    ZevuraVegion edited (const ZevuraVegion& region, const BasicEdit& edit)
    {
        // Read before the edit, so that the comparison below proves the edit wrote elsewhere and
        // left its source alone.
        const auto before = test::readBytes (region.wav);
        const auto result = applyBasicEdit (region, scratch.root(), edit);

        EXPECT_TRUE (result.ok) << result.message;
        EXPECT_TRUE (test::readBytes (region.wav) == before);
        return result.region;
    }

    /** As sox reads the result. */
    test::Audio heard (const test::Audio& audio, const BasicEdit& edit)
    {
        return test::soxAudio (edited (source (audio), edit).wav);
    }

    test::ScratchFolder scratch;
    int count = 0;
};

double largestStep (const test::Audio& audio)
{
    double step = 0.0;

    for (int i = 1; i < audio.getNumSamples(); ++i)
        step = std::max<double> (step, std::abs (audio.getSample (0, i) - audio.getSample (0, i - 1)));

    return step;
}
} // namespace

TEST_F (Edit, LevelsFadesAndDcRemovalGiveKnownSamples)
{
    const auto flat = test::constant (2, 4800, 0.25f);
    // The gain doubles 0.25 to 0.5. The 10 ms fade-in spans 480 frames, so frame 240 is halfway
    // up. The 1000 ms fade-out is longer than the sample and is cut to its second half, 2400
    // frames, which puts 0.25 near frame 3599.
    const auto faded = heard (flat, { .gainDb = 6.0206f, .fadeInMs = 10.0, .fadeOutMs = 1000.0 });

    for (const auto& [frame, value] :
         { std::pair (0, 0.0), { 240, 0.25 }, { 2000, 0.5 }, { 3599, 0.25 }, { 4799, 0.0 } })
        EXPECT_NEAR (faded.getSample (1, frame), value, 1.0e-5) << frame;

    // Exactly zero is expected, although -100 dB taken literally would leave 0.0000025.
    EXPECT_EQ (test::peakOf (heard (flat, { .gainDb = -100.0f })), 0.0f);
    EXPECT_EQ (test::peakOf (heard (flat, { .removeDc = true })), 0.0f);
    // Normalizing to -1 dB comes first and the gain is added on top: -6 dB, a peak of 0.5012. In
    // the other order normalization would undo the gain.
    EXPECT_NEAR (edited (source (flat), { .gainDb = -5.0f, .normalize = true }).measuredPeak, 0.5012, 1.0e-4);

    const auto normalized = edited (source (flat), { .normalize = true });
    EXPECT_TRUE (normalized.wav.getParentDirectory().getFileName().startsWith ("Normalize-"));
    EXPECT_NEAR (test::peakOf (test::soxAudio (normalized.wav)), 0.8913, 1.0e-4);
}

TEST_F (Edit, TheFilterIsThreeDecibelsDownAtItsCorners)
{
    for (const auto& [hertz, db] : { std::pair (25.0, -24.1), { 100.0, -3.01 }, { 1000.0, 0.0 }, { 8000.0, -3.01 } })
    {
        const auto tone = test::sine ({ .frequency = hertz, .seconds = 1.0 });
        // The first 19200 frames are skipped to keep the filter's start-up out of the level. At 25
        // Hz, two octaves below the corner, a second-order high-pass gives -10 log10 (1 + 4^4) =
        // -24.1 dB.
        const auto settled = test::slice (
            heard (tone, { .bandFilter = true, .highPassHz = 100.0f, .lowPassHz = 8000.0f }), 19200, 28800);

        EXPECT_NEAR (juce::Decibels::gainToDecibels (test::rmsOf (settled) / test::rmsOf (tone)), db, 0.1) << hertz;
    }
}

TEST_F (Edit, PitchAndTempoChangeApart)
{
    struct Case
    {
        double tempo, semitones, cents, hertz, seconds;
    };

    // Tempo alone changes the length and pitch alone the frequency. 24 semitones and 100 cents
    // make 25 semitones: 440 * 2^(25/12) = 1864.66 Hz.
    for (const auto& [tempo, semitones, cents, hertz, seconds] :
         { Case { 100, 12, 0, 880, 1 }, { 200, 0, 0, 440, 0.5 }, { 50, -12, 0, 220, 2 }, { 100, 24, 100, 1864.66, 1 } })
    {
        const auto audio = heard (test::sine ({ .seconds = 1.0 }),
                                  { .timePitch = true, .tempoPercent = tempo, .semitones = semitones, .cents = cents });

        EXPECT_NEAR (test::frequencyOf (audio, 48000.0), hertz, hertz * 0.002);
        EXPECT_NEAR (audio.getNumSamples(), seconds * 48000.0, 4.0);
    }
}

TEST (TimeStretch, NeitherSwellsNorClicksNorLeavesTheEndEmpty)
{
    for (const auto seconds : { 2.0, 0.03 })
    {
        for (const auto factor : { 0.5, 1.25, 4.5 })
        {
            SCOPED_TRACE (testing::Message() << seconds << " s by " << factor);
            const auto tone = test::sine ({ .amplitude = 0.891, .seconds = seconds });
            const auto stretched = timeStretchWsola (tone, factor, 48000);

            ASSERT_EQ (stretched.getNumSamples(), juce::roundToInt (tone.getNumSamples() * factor));
            EXPECT_LE (test::peakOf (stretched), 0.8911f);
            EXPECT_LE (largestStep (stretched), 1.15 * largestStep (tone));
            // A 440 Hz period is about 109 frames, so the last 60 cover more than half of one and
            // must hold a crest or trough unless the end is empty.
            EXPECT_GT (test::peakOf (test::slice (stretched, stretched.getNumSamples() - 60, 60)), 0.4f);
        }
    }
}

TEST (TimeStretch, KeepsEventsInTheirPlace)
{
    auto audio = test::sine ({ .seconds = 2.0 });
    // The level drops at frame 72000, which the factor moves to 90000. The windows below lie on
    // either side of that edge.
    audio.applyGain (72000, 24000, 0.1f);
    const auto stretched = timeStretchWsola (audio, 1.25, 48000);

    EXPECT_NEAR (test::peakOf (test::slice (stretched, 86000, 1000)), 0.5, 0.01);
    EXPECT_NEAR (test::peakOf (test::slice (stretched, 93000, 1000)), 0.05, 0.01);
}

TEST_F (Edit, ReversingTwiceIsBitIdenticalAndEveryEditGetsItsOwnFile)
{
    for (const auto& encoding : { test::WavEncoding { 44100, 16 }, { 48000, 24 }, { 96000, 32, true } })
    {
        const auto region = source (test::noise (2, 1000), encoding);
        const auto once = edited (region, { .reverse = true });
        const auto twice = edited (once, { .reverse = true });

        EXPECT_FALSE (test::readBytes (once.wav) == test::readBytes (region.wav));
        EXPECT_TRUE (test::readBytes (twice.wav) == test::readBytes (region.wav));
        // The second reversal still names the first source, not the file it was made from.
        EXPECT_EQ (twice.originalWav, region.wav);
        // Even an edit that changes nothing writes a file, and the number 2 shows that it did not
        // replace the earlier one.
        EXPECT_EQ (edited (region, {}).wav,
                   scratch / ("WaveLab/" + region.wav.getFileNameWithoutExtension() + "_edit2.wav"));
    }
}

TEST_F (Edit, FlacAiffAndOggSamplesBecomeWavs)
{
    const auto wav = source (test::sine()).wav;

    for (const auto* extension : { "flac", "aiff", "ogg" })
    {
        const auto other = wav.withFileExtension (extension);
        test::toolOutput ("sox", { wav.getFullPathName(), other.getFullPathName() });
        // The gain halves the amplitude from 0.5 to 0.25. The tolerance is wide because ogg is
        // lossy.
        const auto audio = test::readTestWav (edited ({ .wav = other }, { .gainDb = -6.0206f }).wav).audio;

        EXPECT_LT (test::largestDifference (audio, test::sine ({ .amplitude = 0.25 })), 0.05f) << extension;
    }
}

TEST_F (Edit, PositionsFollowTheAudio)
{
    // Sound from 1000 to 5000, with silence around it.
    auto audio = test::constant (1, 6000, 0.0f);
    audio.copyFrom (0, 1000, test::constant (1, 4000, 0.5f), 0, 0, 4000);

    auto region = source (audio);
    region.startOffset = 1200;
    region.endOffset = 5500;
    region.recordedNoteOffFrame = 3000;
    region.hasLoop = true;
    region.loopStart = 2000;
    region.loopEnd = 5000;

    // Length, start and end offset, note-off, loop start and end.
    const std::pair<BasicEdit, std::array<int, 6>> cases[] = {
        { {}, { 6000, 1200, 5500, 3000, 2000, 5000 } },
        { { .trimToOnset = true }, { 5024, 224, 4524, 2024, 1024, 4024 } },
        { { .trimSilence = true }, { 4072, 272, 4072, 2072, 1072, 4072 } },
        { { .trimToRange = true, .rangeStart = 3500, .rangeEnd = 9999 }, { 2500, 0, 2000, -1, 0, 0 } },
        { { .reverse = true }, { 6000, 0, 0, -1, 0, 0 } },
        { { .timePitch = true, .tempoPercent = 200.0 }, { 3000, 600, 0, 1500, 0, 0 } },
    };

    // Onset trimming keeps 24 frames ahead of the sound, so positions move by 976. Silence
    // trimming keeps 72, moves them by 928 and pulls the end offset back to the new length. The
    // range is cut to 3500..6000, which loses the note-off (-1) and the loop.
    for (const auto& [edit, expected] : cases)
    {
        const auto r = edited (region, edit);
        EXPECT_EQ (
            (std::array { r.frameCount, r.startOffset, r.endOffset, r.recordedNoteOffFrame, r.loopStart, r.loopEnd }),
            expected);
        EXPECT_EQ (r.hasLoop, r.loopEnd > 0);
    }

    EXPECT_EQ (edited (source (test::constant (1, 1000, 0.0f)), { .trimSilence = true }).frameCount, 32 + 72);
}

TEST_F (Edit, ARefusalSaysWhyAndLeavesNoFile)
{
    const auto region = source (test::constant (1, 1000, 0.01f));

    const std::pair<BasicEdit, const char*> cases[] = {
        { { .trimToRange = true, .rangeStart = 100, .rangeEnd = 50 },
          "The trimmed sample must contain at least 32 frames." },
        { { .normalize = true }, "Required gain exceeds Maximum Allowed Gain; review Advanced settings" },
        { { .normalizeTargetDb = 1.0f, .reverse = true, .normalize = true }, "Invalid normalization plan" },
        { { .gainDb = NAN }, "The edit settings contain a non-finite value." },
        { {}, "Could not write the processed WAV." },
    };

    for (const auto& [edit, message] : cases)
    {
        // Every case meets the full disk, so the first four messages also show that bad settings
        // are reported ahead of a failed write. Normalizing a flat 0.01, which is -40 dB, to -1 dB
        // would take 39 dB of gain.
        const test::FullDisk full (100);
        const auto result = applyBasicEdit (region, scratch.root(), edit);
        EXPECT_EQ (std::pair (result.ok, result.message), std::pair (false, juce::String (message)));
    }

    EXPECT_EQ (applyBasicEdit ({ .wav = scratch.root() }, scratch.root(), {}).message,
               "The source WAV no longer exists.");
    // The write that ran out of space must not leave a partial file either.
    EXPECT_TRUE (test::listFiles (scratch / "WaveLab").empty());
}
} // namespace qelo
