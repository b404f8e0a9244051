#include "support/MessageLoop.h"
#include "support/Scratch.h"
#include "support/Signals.h"
#include "support/Test.h"

#include "workstation/capture/MapThumbnails.h"

namespace qelo::test
{
namespace
{
ZevuraVegion regionOf (const juce::File& wav, int frameCount = 0)
{
    ZevuraVegion region;
    region.wav = wav;
    region.frameCount = frameCount;
    return region;
}

TEST (MapThumbnail, EachSliceHoldsTheLoudestOfTheFirstTwoChannels)
{
    const ScratchFolder scratch;

    // 9600 frames, so each slice is 100 frames. Channel 0 peaks in slice 10, channel 1 in slice 20,
    // and a third channel, louder than both, is never looked at.
    auto audio = constant (3, 9600, 0.01f);
    audio.setSample (0, 1005, 0.5f);
    audio.setSample (1, 2050, -0.75f);
    audio.setSample (2, 3000, 0.9f);
    const auto thumb = renderMapThumb (writeTestWav (scratch / "three.wav", audio, { 48000, 32, true }));

    ASSERT_EQ (thumb.peaks.size(), 96u);
    EXPECT_FLOAT_EQ (thumb.peaks[10], 0.5f);
    EXPECT_FLOAT_EQ (thumb.peaks[20], 0.75f);
    EXPECT_FLOAT_EQ (thumb.peaks[30], 0.01f);
    EXPECT_NEAR (thumb.peakDb, 20.0f * std::log10 (0.75f), 1e-4);

    // A file shorter than the slices leaves the slices that no frame falls in at 0.
    const auto tiny =
        renderMapThumb (writeTestWav (scratch / "tiny.wav", monoOf ({ 0.5f, -0.25f }), { 48000, 32, true }));
    ASSERT_EQ (tiny.peaks.size(), 96u);
    EXPECT_FLOAT_EQ (tiny.peaks[0], 0.5f);
    EXPECT_FLOAT_EQ (tiny.peaks[48], 0.25f);
    EXPECT_EQ (std::ranges::count (tiny.peaks, 0.0f), 94);
}

TEST (MapThumbnail, ItsLevelIsTheAttacksAndAnUnreadableTakeHasNone)
{
    const ScratchFolder scratch;

    // Quiet for two seconds, then loud: the waveform shows it, the level does not.
    auto late = constant (1, 3 * 48000, 0.1f);
    late.setSample (0, 2 * 48000, 1.0f);
    const auto thumb = renderMapThumb (writeTestWav (scratch / "late.wav", late, { 48000, 32, true }));
    EXPECT_FLOAT_EQ (thumb.peaks[64], 1.0f);
    EXPECT_NEAR (thumb.peakDb, -20.0f, 1e-3);

    EXPECT_EQ (renderMapThumb (writeTestWav (scratch / "silent.wav", constant (2, 4800, 0.0f))).peakDb, -100.0f);

    const auto damaged = scratch / "damaged.wav";
    damaged.replaceWithText ("RIFF but not a wave");

    for (const auto& file : { scratch / "missing.wav", damaged })
    {
        const auto none = renderMapThumb (file);
        EXPECT_TRUE (none.peaks.empty()) << file.getFileName();
        EXPECT_EQ (none.peakDb, -100.0f) << file.getFileName();
    }
}

TEST (MapThumbnails, ATakeIsReadOnceAndItsThumbnailStaysUnderItsKey)
{
    const ScratchFolder scratch;
    const auto wav = writeTestWav (scratch / "take.wav", sine());
    MapThumbnails thumbnails;
    int announced = 0;
    thumbnails.onThumbnailReady = [&] { ++announced; };

    // Nothing is there at the first paint; a busy machine may let the job end before the later ones.
    EXPECT_EQ (thumbnails.mapThumbFor (regionOf (wav, 12000)), nullptr);

    for (int paint = 1; paint < 20; ++paint)
        (void) thumbnails.mapThumbFor (regionOf (wav, 12000));

    ASSERT_TRUE (pumpUntil ([&] { return announced > 0; }));
    deliverMessages();
    EXPECT_EQ (announced, 1) << "one job for the many paints before it ended";

    const auto thumb = thumbnails.mapThumbFor (regionOf (wav, 12000));
    ASSERT_NE (thumb, nullptr);
    EXPECT_NEAR (thumb->peakDb, 20.0f * std::log10 (0.5f), 0.01f);

    // The file changing under the same key is not read again; a new frame count is a new key.
    writeTestWav (wav, constant (2, 100, 0.0f));
    EXPECT_EQ (thumbnails.mapThumbFor (regionOf (wav, 12000)), thumb);
    EXPECT_EQ (thumbnails.mapThumbFor (regionOf (wav, 100)), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return announced == 2; }));
    EXPECT_EQ (thumbnails.mapThumbFor (regionOf (wav, 100))->peakDb, -100.0f);
    EXPECT_EQ (thumbnails.mapThumbFor (regionOf (wav, 12000)), thumb) << "the old one stays";

    // An unreadable take is remembered as such.
    const auto missing = regionOf (scratch / "gone.wav", 5);
    thumbnails.mapThumbFor (missing);
    ASSERT_TRUE (pumpUntil ([&] { return announced == 3; }));
    EXPECT_TRUE (thumbnails.mapThumbFor (missing)->peaks.empty());
    EXPECT_EQ (thumbnails.pendingCount(), 0);
}

TEST (MapThumbnails, AThumbnailFinishedAfterTheMapHasGoneIsNeverAnnounced)
{
    const ScratchFolder scratch;
    juce::Array<ZevuraVegion> takes;

    for (int i = 0; i < 8; ++i)
        takes.add (regionOf (writeTestWav (scratch / (juce::String (i) + ".wav"), sine ({ .seconds = 2.0 })), i));

    auto announced = std::make_shared<int> (0);

    {
        MapThumbnails thumbnails;
        thumbnails.onThumbnailReady = [announced] { ++*announced; };

        for (const auto& take : takes)
            thumbnails.mapThumbFor (take);

        // Let the first finish and post its announcement, but do not deliver it.
        juce::Thread::sleep (50);
    }

    deliverMessages();
    pumpFor (50);
    EXPECT_EQ (*announced, 0);
}
} // namespace
} // namespace qelo::test
