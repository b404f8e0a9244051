/*
 * Runs checkHealth, markQuietAmongNeighbours and the peak readers on takes whose level, pitch or
 * extremes are known beforehand. The Inspection fixture writes generated buffers to WAV files in a
 * scratch folder, so its checks include reading from disk, and it holds the peak vectors that
 * successive calls refill. The neighbour test needs no audio: it pairs regions with hand-made
 * health results, which the call then revises in place.
 */
#include "samples/SampleHealth.h"
#include "samples/WaveformPeaks.h"
#include "support/Fluidsynth.h"
#include "support/Signals.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo
{
namespace
{
using namespace SampleProcessor;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

struct Inspection : testing::Test
{
    // The counter gives each region its own file, since one test may use several. 32-bit float
    // keeps values such as 1e-6, far below a 16-bit step, and lets peaks be compared exactly with
    // the source samples.
    ZevuraVegion regionOf (const test::Audio& audio, int rootKey = -1)
    {
        const auto file = scratch / (juce::String (++files) + ".wav");
        return { .wav = test::writeTestWav (file, audio, { .bitsPerSample = 32, .isFloat = true }),
                 .rootKey = rootKey };
    }

    test::ScratchFolder scratch;
    int files = 0;
    // These start non-empty so that the IsEmpty checks prove a failing call clears its outputs
    // instead of leaving old points behind.
    std::vector<float> minL { 9.0f }, maxL { 9.0f }, minR { 9.0f }, maxR { 9.0f };
};
} // namespace

TEST_F (Inspection, TheStatusNamesTheWorstFinding)
{
    // A single sample at 0.9995 counts as clipping, while the 0.999 sine below does not. The click
    // lifts the average by only about 2 dB, so the take is low as well, and clipping wins the
    // status.
    auto quietWithAClick = test::sine ({ .amplitude = 0.003, .seconds = 4.0 });
    quietWithAClick.setSample (1, 100, -0.9995f);

    // A sine's RMS lies 3 dB under its peak: amplitude 0.007 is -43.1 dB, so -46.1 is expected.
    // Silent takes are not flagged low too.
    const std::tuple<test::Audio, const char*, float, bool> cases[] = {
        { test::constant (2, 5000, 0.0f), "Silent sample", -120.0f, false },
        { test::constant (2, 5000, 1e-6f), "Silent sample", -100.0f, false },
        { test::sine ({ .amplitude = 0.00015 }), "Silent sample", -79.5f, false },
        { test::sine ({ .amplitude = 0.007 }), "Low level", -46.1f, true },
        { test::sine ({ .amplitude = 0.999 }), "Sample OK", -3.0f, false },
        { quietWithAClick, "Clipping detected", -51.5f, true },
    };

    for (const auto& [audio, status, rmsDb, isLow] : cases)
    {
        const auto health = checkHealth (regionOf (audio));
        EXPECT_TRUE (health.analysed);
        EXPECT_EQ (health.status, status);
        EXPECT_NEAR (health.rmsDb, rmsDb, 0.1f);
        EXPECT_EQ (health.lowLevel, isLow) << status;
        // A negative pitchMidi means no pitch was found; low and clipped takes must still get one.
        EXPECT_EQ (health.pitchMidi < 0.0f, health.silent) << status;
    }
}

TEST_F (Inspection, ANoteThatDiesAwayIsJudgedByTheLevelItWasPlayedAt)
{
    // Soft notes of a plucked string and of a real piano: their long decay keeps the average of the whole
    // take far below the level they were played at.
    const auto softPiano = test::fluidsynthNote (
        { .program = test::GeneralMidi::piano, .key = 72, .velocity = 40, .heldSeconds = 2.0, .seconds = 6.0 });

    const std::tuple<ZevuraVegion, const char*, float> cases[] = {
        { { .wav = test::soxPluck (scratch / "soft.wav", 220.0, 8.0, -30.0) }, "Sample OK", -39.0f },
        { regionOf (softPiano), "Sample OK", -39.5f },
        { { .wav = test::soxPluck (scratch / "whisper.wav", 220.0, 8.0, -50.0) }, "Low level", -59.0f },
    };

    for (const auto& [region, status, soundingDb] : cases)
    {
        // All three averages are below -45 dB, yet two takes pass, so the verdict has to follow
        // soundingDb and not rmsDb.
        const auto health = checkHealth (region);
        EXPECT_EQ (health.status, status) << region.wav.getFileName();
        EXPECT_NEAR (health.soundingDb, soundingDb, 1.5f) << region.wav.getFileName();
        EXPECT_LT (health.rmsDb, -45.0f) << "the whole take's average is far lower";
    }
}

TEST (QuietNeighbours, ATakeFarBelowTheOthersOfItsLayerAroundItsKeyIsLow)
{
    // The velocity range marks the layer: takes starting at 1 and at 100 are never weighed against
    // each other, even on the same key.
    const auto take = [] (int key, int velocityLow, float soundingDb)
    {
        return std::pair (ZevuraVegion { .rootKey = key, .velocityLow = velocityLow, .velocityHigh = velocityLow + 9 },
                          SampleHealth { .analysed = true, .soundingDb = soundingDb, .status = "Sample OK" });
    };

    struct Case
    {
        const char* what;
        std::vector<std::pair<ZevuraVegion, SampleHealth>> takes;
        // In a drum kit only takes of the same key are compared, because neighbouring keys may
        // hold drums of quite different loudness.
        bool drumKit = false;
        std::vector<bool> low;
    };

    // Of the two failed takes side by side, key 63 at -40 dB has one neighbour at -41. Judged by
    // that one alone it would pass; the takes at -8 and -9 dB must decide. Key 73 is 13 keys from
    // 60, just out of reach.
    const Case cases[] = {
        { "a soft layer below a loud one",
          { take (60, 1, -38.0f), take (63, 1, -37.0f), take (60, 100, -8.0f), take (63, 100, -7.0f) },
          false,
          { false, false, false, false } },
        { "a failed take among its layer",
          { take (60, 100, -8.0f), take (63, 100, -33.0f), take (66, 100, -9.0f), take (69, 100, -10.0f) },
          false,
          { false, true, false, false } },
        { "a key more than an octave away",
          { take (60, 100, -8.0f), take (73, 100, -33.0f) },
          false,
          { false, false } },
        { "two failed takes side by side still fail against the rest",
          { take (60, 100, -8.0f), take (63, 100, -40.0f), take (66, 100, -41.0f), take (69, 100, -9.0f),
            take (72, 100, -8.0f) },
          false,
          { false, true, true, false, false } },
        { "a quiet drum beside a loud one", { take (42, 100, -30.0f), take (36, 100, -6.0f) }, true, { false, false } },
        { "a failed repetition of a drum",
          { take (42, 100, -30.0f), take (42, 100, -6.0f), take (42, 100, -7.0f) },
          true,
          { true, false, false } },
    };

    for (const auto& [what, takes, drumKit, low] : cases)
    {
        juce::Array<ZevuraVegion> regions;
        std::vector<SampleHealth> health;

        for (const auto& [region, measured] : takes)
        {
            regions.add (region);
            health.push_back (measured);
        }

        // Regions and health are parallel lists: entry i of one describes entry i of the other, so
        // both must be filled in the same order.
        markQuietAmongNeighbours (regions, health, drumKit);

        for (size_t i = 0; i < low.size(); ++i)
        {
            EXPECT_EQ (health[i].lowLevel, low[i]) << what << ", take " << i;
            EXPECT_EQ (health[i].status, low[i] ? "Low level" : "Sample OK") << what << ", take " << i;
        }
    }

    // What could not be measured or is silent is no neighbour, and keeps its own verdict.
    juce::Array<ZevuraVegion> regions { take (60, 100, 0).first, take (62, 100, 0).first, take (64, 100, 0).first };
    // All three share a layer and lie within an octave, so the last would have neighbours if the
    // first two counted. With none left to compare against, -40 dB stays OK.
    std::vector<SampleHealth> health { { .analysed = false, .status = "Sample file is missing." },
                                       { .analysed = true, .silent = true, .status = "Silent sample" },
                                       { .analysed = true, .soundingDb = -40.0f, .status = "Sample OK" } };
    markQuietAmongNeighbours (regions, health, false);
    EXPECT_EQ (health[0].status, "Sample file is missing.");
    EXPECT_EQ (health[1].status, "Silent sample");
    EXPECT_FALSE (health[1].lowLevel);
    EXPECT_EQ (health[2].status, "Sample OK");
}

TEST_F (Inspection, AMissingOrBrokenFileGivesAReasonAndNoPeaks)
{
    // This file exists but holds plain text, so it gets past the missing-file case and fails on
    // opening.
    ASSERT_TRUE ((scratch / "broken.wav").replaceWithText ("no audio"));

    for (const auto& [name, status] :
         { std::pair ("gone.wav", "Sample file is missing."), std::pair ("broken.wav", "Could not open broken.wav.") })
    {
        const ZevuraVegion region { .wav = scratch / name };
        EXPECT_FALSE (checkHealth (region).analysed);
        EXPECT_EQ (checkHealth (region).status, status);

        EXPECT_FALSE (overviewPeaks (region, minL, maxL));
        EXPECT_THAT (maxL, IsEmpty());
        EXPECT_FALSE (stereoOverviewPeaks (region, minL, maxL, minR, maxR));
        EXPECT_THAT (maxR, IsEmpty());
        EXPECT_FALSE (rangePeaks (region, 0, 10, 10, minL, maxL, minR, maxR));
    }
}

TEST_F (Inspection, ADetunedNoteIsMeasuredEvenWhenItsChannelsCancel)
{
    // 20 cents below 440 Hz is 434.95 Hz. The second channel is the first inverted, so a plain mix
    // of both would be silence and yield no pitch.
    auto audio = test::sine ({ .frequency = 440.0 * std::exp2 (-20.0 / 1200.0), .seconds = 0.5 });
    audio.applyGain (1, 0, audio.getNumSamples(), -1.0f);

    const auto health = checkHealth (regionOf (audio));
    EXPECT_EQ (health.noteName, "A3");
    EXPECT_NEAR (health.pitchCents, -20.0f, 0.5f);
    EXPECT_NEAR (health.pitchHz, 434.95f, 0.1f);
    EXPECT_GT (health.pitchConfidence, 0.99f);

    // 4096 samples are the least that give a pitch; one fewer gives -1, as does noise, instead of
    // a doubtful guess.
    EXPECT_EQ (checkHealth (regionOf (test::slice (audio, 0, 4096))).noteName, "A3");
    EXPECT_EQ (checkHealth (regionOf (test::slice (audio, 0, 4095))).pitchMidi, -1.0f);
    EXPECT_EQ (checkHealth (regionOf (test::noise (1, 40000))).pitchMidi, -1.0f);
}

TEST_F (Inspection, TheWindowsThatAgreeOutvoteALouderOne)
{
    // The first 24000 samples, half a second at 48 kHz, become a 1000 Hz tone twice as loud.
    // Picking the loudest stretch would report that tone instead of the 220 Hz filling the other
    // 4.5 seconds.
    auto audio = test::sine ({ .frequency = 220.0, .amplitude = 0.3, .seconds = 5.0, .channels = 1 });
    audio.copyFrom (0, 0, test::sine ({ .frequency = 1000.0, .amplitude = 0.6, .seconds = 0.5 }), 0, 0, 24000);

    EXPECT_EQ (checkHealth (regionOf (audio)).noteName, "A2");
}

TEST_F (Inspection, AKnownRootCorrectsAnOctaveErrorInALongFile)
{
    // The faint 220 Hz tone makes the sum repeat at 220 Hz although 440 Hz dominates, so without a
    // root the upper octave is reported.
    auto audio = test::sine ({ .frequency = 440.0, .seconds = 1.0, .channels = 1 });
    audio.addFrom (0, 0, test::sine ({ .frequency = 220.0, .amplitude = 0.05, .seconds = 1.0 }), 0, 0, 48000);

    EXPECT_EQ (checkHealth (regionOf (audio)).noteName, "A3");
    // Root 57 is 220 Hz and pulls the result down an octave, but only from 32768 samples on. A
    // root alone is not enough: 81 is 880 Hz, where this audio has no repetition, so the measured
    // note stands.
    EXPECT_EQ (checkHealth (regionOf (test::slice (audio, 0, 32768), 57)).noteName, "A2");
    EXPECT_EQ (checkHealth (regionOf (test::slice (audio, 0, 32767), 57)).noteName, "A3");
    EXPECT_EQ (checkHealth (regionOf (audio, 81)).noteName, "A3") << "nothing repeats near that root";
}

TEST_F (Inspection, OverviewsKeepEveryExtremeInItsPlace)
{
    // 15400 divides evenly both ways: 14 samples per point for 1100 points, 11 for 1400. Sample 13
    // therefore falls in point 0 of the first overview and point 1 of the stereo one. The first
    // averages the channels, which halves 0.5 to 0.25.
    auto audio = test::constant (2, 15400, 0.0f);
    audio.setSample (0, 13, 0.5f);
    audio.setSample (1, 15399, -1.0f);
    const auto region = regionOf (audio);

    ASSERT_TRUE (overviewPeaks (region, minL, maxL));
    ASSERT_THAT (minL, SizeIs (1100));
    EXPECT_THAT ((std::array { maxL[0], maxL[1], minL[1098], minL[1099] }), ElementsAre (0.25f, 0.0f, 0.0f, -0.5f));

    ASSERT_TRUE (stereoOverviewPeaks (region, minL, maxL, minR, maxR));
    ASSERT_THAT (minR, SizeIs (1400));
    EXPECT_THAT ((std::array { maxL[0], maxL[1], maxR[1], minL[1399], minR[1399] }),
                 ElementsAre (0.0f, 0.5f, 0.0f, 0.0f, -1.0f));

    // With fewer samples than points, each sample becomes its own point, and a mono file fills the
    // right side as well.
    const auto mono = test::noise (1, 500);
    ASSERT_TRUE (stereoOverviewPeaks (regionOf (mono), minL, maxL, minR, maxR));
    EXPECT_EQ (minL, test::samplesOf (mono));
    EXPECT_EQ (maxR, test::samplesOf (mono));
}

TEST_F (Inspection, ZoomedPointsShareAFrameAndStayInsideTheFile)
{
    // Every frame has its own value and the ramp only rises, so a point's minimum names its first
    // frame and its maximum its last.
    std::vector<float> ramp (128);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / 128.0f;

    const auto region = regionOf (test::monoOf (ramp));
    using Limits = std::numeric_limits<juce::int64>;

    // The points cover frames 10 to 14, 13 to 17 and 16 to 20: fractional edges widen outwards, so
    // neighbours overlap, and the end frame is included.
    ASSERT_TRUE (rangePeaks (region, 10, 20, 3, minL, maxL, minR, maxR));
    EXPECT_THAT (minL, ElementsAre (ramp[10], ramp[13], ramp[16]));
    EXPECT_THAT (maxR, ElementsAre (ramp[14], ramp[17], ramp[20]));

    // The distance between these limits does not fit in an int64, so they must be clamped to the
    // file before any subtraction.
    ASSERT_TRUE (rangePeaks (region, Limits::min(), Limits::max(), 1, minL, maxL, minR, maxR));
    EXPECT_THAT ((std::array { minL[0], maxL[0] }), ElementsAre (ramp[0], ramp[127]));

    // An end before the start still yields the frames 50 and 51, and the 20000 requested points
    // are cut to 8192.
    ASSERT_TRUE (rangePeaks (region, 50, 5, 20000, minL, maxL, minR, maxR));
    EXPECT_THAT (minL, testing::AllOf (SizeIs (8192), Each (ramp[50])));
    EXPECT_THAT (maxL, Each (ramp[51]));

    // Zero points is a failure that also empties the vectors filled by the call above.
    EXPECT_FALSE (rangePeaks (region, 0, 100, 0, minL, maxL, minR, maxR));
    EXPECT_THAT (minL, IsEmpty());
}
} // namespace qelo
