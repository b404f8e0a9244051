#include "samples/normalize/Normalize.h"
#include "support/FailingDisk.h"
#include "support/Signals.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo
{
namespace
{
using namespace SampleProcessor;
using testing::ElementsAre;

struct Normalize : testing::Test
{
    void add (const test::Audio& audio, int velocityLow = 1, const test::WavEncoding& encoding = {})
    {
        const auto file =
            test::writeTestWav (scratch / ("source" + juce::String (regions.size()) + ".wav"), audio, encoding);
        regions.add ({ .wav = file, .velocityLow = velocityLow });
        excluded.push_back (false);
    }

    static test::Audio tone (double peak) { return test::sine ({ .frequency = 1000.0, .amplitude = peak }); }

    NormalizeAnalysis analyse() { return analyseForNormalize (regions, nullptr, {}); }

    NormalizeResult render (const NormalizeSettings& settings, const NormalizeAnalysis& analysis,
                            const ProgressFunction& progress = {})
    {
        return renderNormalized (regions, analysis, excluded, settings, scratch.root(), &cancel, progress);
    }

    bool leftNoCache() const { return test::listFiles (scratch / "WaveLab").empty(); }

    test::ScratchFolder scratch;
    juce::Array<ZevuraVegion> regions;
    std::vector<bool> excluded;
    std::atomic<bool> cancel { false };
};
} // namespace

TEST_F (Normalize, SoxConfirmsThePeaksOfEveryMode)
{
    add (tone (0.1), 1, { .bitsPerSample = 16 });
    add (tone (0.2), 1);
    add (tone (0.8), 64, { .bitsPerSample = 32, .isFloat = true });
    const auto source = test::readBytes (regions[0].wav);

    const std::pair<NormalizeMode, std::array<double, 3>> sharesOfTarget[] = {
        { NormalizeMode::keepDynamics, { 0.125, 0.25, 1.0 } },
        { NormalizeMode::eachVelocityLayer, { 0.5, 1.0, 1.0 } },
        { NormalizeMode::eachSample, { 1.0, 1.0, 1.0 } }
    };

    for (const auto& [mode, shares] : sharesOfTarget)
    {
        for (const auto targetDb : { -6.0, 0.0 })
        {
            const auto result = render ({ .targetPeakDb = targetDb, .mode = mode }, analyse());
            ASSERT_TRUE (result.ok) << result.message;

            for (int i = 0; i < 3; ++i)
            {
                const auto expected = shares[(size_t) i] * juce::Decibels::decibelsToGain (targetDb);
                EXPECT_NEAR (test::peakOf (test::soxAudio (result.regions[i].wav)), expected, 2.0e-4);
                EXPECT_NEAR (result.regions[i].measuredPeak, expected, 2.0e-4);
                EXPECT_EQ (result.regions[i].originalWav, regions[i].wav);
            }
        }
    }

    EXPECT_TRUE (test::readBytes (regions[0].wav) == source);
}

TEST_F (Normalize, LeavesExcludedAndSilentRegionsAloneAndReportsEach)
{
    for (const auto peak : { 0.5, 0.9, 0.0, 0.25 })
        add (tone (peak));

    excluded[1] = true;
    regions[1].wav.deleteFile();

    std::string stages;
    const auto result = render ({}, analyse(),
                                [&] (const juce::String& stage, int done, int)
                                { stages += stage.toStdString()[0] + std::to_string (done); });

    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (stages, "P1P2P3P4V1V2V3V4");
    EXPECT_THAT (test::listFiles (juce::File (result.cacheFolder)), ElementsAre ("0.wav", "3.wav"));
    EXPECT_TRUE (result.regions[1] == regions[1] && result.regions[2] == regions[2]);
}

TEST_F (Normalize, RefusesAPlanThatCannotWork)
{
    add (tone (0.0));
    EXPECT_EQ (render ({}, analyse()).message, "No non-silent samples to normalize");

    add (tone (0.25));

    for (const auto target : { 1.0, -121.0, (double) NAN })
        EXPECT_EQ (render ({ .targetPeakDb = target }, analyse()).message, "Invalid normalization plan");

    EXPECT_EQ (render ({ .maxGainDb = 9.0 }, analyse()).message,
               "Required gain exceeds Maximum Allowed Gain; review Advanced settings");

    regions[1].wav.deleteFile();
    EXPECT_EQ (render ({}, analyse()).message, "Invalid sample must be excluded: Cannot decode WAV");
    EXPECT_TRUE (leftNoCache());
}

TEST_F (Normalize, ACancelAFullDiskOrAChangedSourceLeavesNoFolder)
{
    add (tone (0.5));
    add (tone (0.25));
    const auto analysis = analyse();

    for (const auto* stopAt : { "Processing", "Validation" })
    {
        const auto result = render (
            {}, analysis, [&] (const juce::String& stage, int done, int) { cancel = stage == stopAt && done == 2; });
        EXPECT_TRUE (! result.ok && result.cancelled && leftNoCache());
        EXPECT_EQ (result.message, "Cancelled; original project preserved");
        cancel = false;
    }

    {
        const test::FullDisk full (1000);
        EXPECT_EQ (render ({}, analysis).message, "WAV write failed");
    }

    // The same peak and RMS: only the comparison of the samples can tell.
    const auto invertSource = [&] (const juce::String& stage, int done, int)
    {
        if (stage == "Processing" && done == 2)
            test::writeTestWav (regions[1].wav, tone (-0.25));
    };

    EXPECT_EQ (render ({}, analysis, invertSource).message, "PCM gain validation failed");
    EXPECT_EQ (render ({}, analysis).message, "Source changed since analysis");
    EXPECT_TRUE (leftNoCache());
}

TEST_F (Normalize, OnlyLouderOrPeakierFilesAmongFiveOrMoreAreOutliers)
{
    const auto outliers = [&]
    {
        std::string flags;

        for (const auto& file : analyse().files)
            flags += file.outlier ? '!' : '.';

        return flags;
    };

    for (const auto level : { 0.5f, 0.5f, 0.5f, 0.9f })
        add (test::constant (1, 100, level));

    EXPECT_EQ (outliers(), "....");

    add (test::constant (1, 100, 0.25f));
    add (test::monoOf ({ 0.5f, 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ (outliers(), "...!.!");
    EXPECT_NEAR (analyse().medianPeakDb, -6.02, 0.01);
}

TEST_F (Normalize, AFileIsAnOutlierOnlyByALevelThatCanBeHeard)
{
    struct Case
    {
        std::vector<float> othersPeaks;
        double excessDb; ///< Of the fifth file over the first of the others.
        bool outlier;
    };

    // Where the others are alike, their spread is next to nothing and the score alone flags any excess.
    const Case cases[] {
        { { 0.5f, 0.5f, 0.5f, 0.5f }, 0.08, false },       { { 0.5f, 0.5f, 0.5f, 0.5f }, 0.9, false },
        { { 0.5f, 0.5f, 0.5f, 0.5f }, 1.2, true },         { { 0.5f, 0.5005f, 0.501f, 0.5015f }, 0.5, false },
        { { 0.5f, 0.5005f, 0.501f, 0.5015f }, 1.5, true },
    };

    for (const auto& c : cases)
    {
        regions.clear();
        excluded.clear();

        for (const auto peak : c.othersPeaks)
            add (test::constant (1, 100, peak));

        add (test::constant (1, 100, c.othersPeaks[0] * (float) std::pow (10.0, c.excessDb / 20.0)));
        const auto files = analyse().files;
        ASSERT_EQ (files.size(), 5u);
        EXPECT_EQ (files[4].outlier, c.outlier) << c.excessDb << " dB over " << c.othersPeaks[1];
        EXPECT_FALSE (files[0].outlier || files[1].outlier || files[2].outlier || files[3].outlier);
    }
}
} // namespace qelo
