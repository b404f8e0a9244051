#include "samples/WavLevels.h"

#include "samples/Decibels.h"
#include "support/Signals.h"
#include "support/Test.h"

#include <thread>

namespace qelo::SampleProcessor
{
namespace
{
using namespace test;

TEST (Decibels, ConvertAndRefuseWhatHasNoAnswer)
{
    EXPECT_NEAR (toDecibels (0.5), -6.0206, 1e-4);
    EXPECT_NEAR (toDecibels (1e-7), -140.0, 1e-9);
    EXPECT_NEAR (gainForTargetDb (0.5, -20.0), 0.2, 1e-12);
    EXPECT_EQ (gainForTargetDb (0.25, 0.0), 4.0);

    for (const double level : { 0.0, -1.0, (double) NAN })
        EXPECT_EQ (toDecibels (level), -120.0);

    const std::pair<double, double> invalid[] = { { 0, -1 }, { -1, -1 }, { NAN, -1 }, { 1, 0.1 }, { 1, NAN } };

    for (const auto& [peak, targetDb] : invalid)
        EXPECT_EQ (gainForTargetDb (peak, targetDb), 0.0);
}

TEST (WavLevels, MeasuresOverAllChannelsAndBlocks)
{
    const ScratchFolder folder;
    auto audio = sine ({ .frequency = 1000.0, .amplitude = 0.5, .seconds = 0.5 });
    audio.clear (0, 0, audio.getNumSamples());

    const auto file = writeTestWav (folder / "a.wav", audio);
    file.setLastModificationTime (juce::Time (1'600'000'000'000));
    const auto levels = analyseWavLevels (file, nullptr);

    EXPECT_TRUE (levels.valid);
    EXPECT_FALSE (levels.silent || levels.clipped || levels.outlier || levels.isFloat);
    EXPECT_EQ (levels.peak, 0.5);
    EXPECT_NEAR (levels.rms, 0.25, 1e-7);
    EXPECT_NEAR (levels.crestDb, 6.0206, 1e-4);
    EXPECT_EQ (levels.zevuraVate, 48000.0);
    EXPECT_EQ (levels.channels, 2);
    EXPECT_EQ (levels.bitsPerSample, 24);
    EXPECT_EQ (levels.frames, 24000);
    EXPECT_EQ (levels.fileSize, file.getSize());
    EXPECT_EQ (levels.modifiedMs, 1'600'000'000'000);
}

TEST (WavLevels, SilenceAndClippingFollowTheFilesGrid)
{
    constexpr float step16 = 0x1p-15f, step24 = 0x1p-23f;

    const std::tuple<int, float, bool, bool> cases[] = {
        { 16, 1 - step16, false, true },  { 16, 1 - 2 * step16, false, false }, { 16, step16 - 1, false, true },
        { 16, -step16, true, false },     { 16, 2 * step16, false, false },     { 16, 0.0f, true, false },
        { 24, 1 - step24, false, true },  { 24, 1 - 2 * step24, false, false }, { 24, 8 * step24, true, false },
        { 24, 9 * step24, false, false }, { 32, 1 - step24, false, false },     { 32, -1.0f, false, true },
    };

    const ScratchFolder folder;

    for (const auto& [bits, loudest, silent, clipped] : cases)
    {
        SCOPED_TRACE (testing::Message() << bits << " bits, " << loudest);
        const auto file = writeTestWav (folder / "a.wav", monoOf ({ 0, 0, 0, loudest }), { 48000, bits, bits == 32 });
        const auto levels = analyseWavLevels (file, nullptr);

        EXPECT_EQ (levels.silent, silent);
        EXPECT_EQ (levels.clipped, clipped);
        EXPECT_NEAR (levels.crestDb, loudest == 0.0f ? 0.0 : 6.0206, 1e-4);
    }
}

TEST (WavLevels, CanBeCancelled)
{
    const ScratchFolder folder;
    const std::atomic<bool> cancel { true };
    const auto levels = analyseWavLevels (writeTestWav (folder / "a.wav", sine()), &cancel);

    EXPECT_FALSE (levels.valid);
    EXPECT_EQ (levels.error, "Cancelled");
}

TEST (WavLevels, NoticesAFileThatChangesMeanwhile)
{
    const ScratchFolder folder;
    const auto file = writeTestWav (folder / "a.wav", constant (2, 200'000, 0.5f));

    const std::jthread toucher (
        [&] (const std::stop_token& stop)
        {
            for (juce::int64 second = 1; ! stop.stop_requested(); ++second)
                file.setLastModificationTime (juce::Time (second * 1000));
        });

    WavLevelAnalysis levels;
    ASSERT_TRUE (pumpUntil ([&] { return ! (levels = analyseWavLevels (file, nullptr)).valid; }));
    EXPECT_EQ (levels.error, "Source changed during analysis");
    EXPECT_EQ (levels.peak, 0.5);
}
} // namespace
} // namespace qelo::SampleProcessor
