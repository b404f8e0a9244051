#include "samples/SampleHealth.h"
#include "samples/WaveformPeaks.h"
#include "support/Signals.h"
#include "support/Test.h"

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
    ZevuraVegion regionOf (const test::Audio& audio, int rootKey = -1)
    {
        const auto file = scratch / (juce::String (++files) + ".wav");
        return { .wav = test::writeTestWav (file, audio, { .bitsPerSample = 32, .isFloat = true }),
                 .rootKey = rootKey };
    }

    test::ScratchFolder scratch;
    int files = 0;
    std::vector<float> minL { 9.0f }, maxL { 9.0f }, minR { 9.0f }, maxR { 9.0f };
};
} // namespace

TEST_F (Inspection, TheStatusNamesTheWorstFinding)
{
    auto quietWithAClick = test::sine ({ .amplitude = 0.003, .seconds = 4.0 });
    quietWithAClick.setSample (1, 100, -0.9995f);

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
        EXPECT_EQ (health.pitchMidi < 0.0f, health.silent) << status;
    }
}

TEST_F (Inspection, AMissingOrBrokenFileGivesAReasonAndNoPeaks)
{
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
    auto audio = test::sine ({ .frequency = 440.0 * std::exp2 (-20.0 / 1200.0), .seconds = 0.5 });
    audio.applyGain (1, 0, audio.getNumSamples(), -1.0f);

    const auto health = checkHealth (regionOf (audio));
    EXPECT_EQ (health.noteName, "A3");
    EXPECT_NEAR (health.pitchCents, -20.0f, 0.5f);
    EXPECT_NEAR (health.pitchHz, 434.95f, 0.1f);
    EXPECT_GT (health.pitchConfidence, 0.99f);

    EXPECT_EQ (checkHealth (regionOf (test::slice (audio, 0, 4096))).noteName, "A3");
    EXPECT_EQ (checkHealth (regionOf (test::slice (audio, 0, 4095))).pitchMidi, -1.0f);
    EXPECT_EQ (checkHealth (regionOf (test::noise (1, 40000))).pitchMidi, -1.0f);
}

TEST_F (Inspection, TheWindowsThatAgreeOutvoteALouderOne)
{
    auto audio = test::sine ({ .frequency = 220.0, .amplitude = 0.3, .seconds = 5.0, .channels = 1 });
    audio.copyFrom (0, 0, test::sine ({ .frequency = 1000.0, .amplitude = 0.6, .seconds = 0.5 }), 0, 0, 24000);

    EXPECT_EQ (checkHealth (regionOf (audio)).noteName, "A2");
}

TEST_F (Inspection, AKnownRootCorrectsAnOctaveErrorInALongFile)
{
    auto audio = test::sine ({ .frequency = 440.0, .seconds = 1.0, .channels = 1 });
    audio.addFrom (0, 0, test::sine ({ .frequency = 220.0, .amplitude = 0.05, .seconds = 1.0 }), 0, 0, 48000);

    EXPECT_EQ (checkHealth (regionOf (audio)).noteName, "A3");
    EXPECT_EQ (checkHealth (regionOf (test::slice (audio, 0, 32768), 57)).noteName, "A2");
    EXPECT_EQ (checkHealth (regionOf (test::slice (audio, 0, 32767), 57)).noteName, "A3");
    EXPECT_EQ (checkHealth (regionOf (audio, 81)).noteName, "A3") << "nothing repeats near that root";
}

TEST_F (Inspection, OverviewsKeepEveryExtremeInItsPlace)
{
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

    const auto mono = test::noise (1, 500);
    ASSERT_TRUE (stereoOverviewPeaks (regionOf (mono), minL, maxL, minR, maxR));
    EXPECT_EQ (minL, test::samplesOf (mono));
    EXPECT_EQ (maxR, test::samplesOf (mono));
}

TEST_F (Inspection, ZoomedPointsShareAFrameAndStayInsideTheFile)
{
    std::vector<float> ramp (128);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i / 128.0f;

    const auto region = regionOf (test::monoOf (ramp));
    using Limits = std::numeric_limits<juce::int64>;

    ASSERT_TRUE (rangePeaks (region, 10, 20, 3, minL, maxL, minR, maxR));
    EXPECT_THAT (minL, ElementsAre (ramp[10], ramp[13], ramp[16]));
    EXPECT_THAT (maxR, ElementsAre (ramp[14], ramp[17], ramp[20]));

    ASSERT_TRUE (rangePeaks (region, Limits::min(), Limits::max(), 1, minL, maxL, minR, maxR));
    EXPECT_THAT ((std::array { minL[0], maxL[0] }), ElementsAre (ramp[0], ramp[127]));

    ASSERT_TRUE (rangePeaks (region, 50, 5, 20000, minL, maxL, minR, maxR));
    EXPECT_THAT (minL, testing::AllOf (SizeIs (8192), Each (ramp[50])));
    EXPECT_THAT (maxL, Each (ramp[51]));

    EXPECT_FALSE (rangePeaks (region, 0, 100, 0, minL, maxL, minR, maxR));
    EXPECT_THAT (minL, IsEmpty());
}
} // namespace qelo
