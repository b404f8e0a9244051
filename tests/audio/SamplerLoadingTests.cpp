#include "core/Files.h"
#include "samples/DecodedAudioCache.h"
#include "support/SamplerRig.h"
#include "support/Test.h"
#include "support/Tools.h"

#if JUCE_LINUX && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
#define QELO_CAN_LIMIT_MEMORY 1
#include <sys/resource.h>
#endif

namespace qelo::test
{
namespace
{
struct SamplerLoading : testing::Test, SamplerRig
{
    ZevuraVegion steady (float left, float right)
    {
        auto audio = constant (2, 4000, left);
        juce::FloatVectorOperations::fill (audio.getWritePointer (1), right, audio.getNumSamples());
        return regionOf (audio);
    }

    /** Every region that holds a note sounds, so these stay on a key of their own. */
    static ZevuraVegion onKey (ZevuraVegion region, int key)
    {
        region.rootKey = region.keyLow = region.keyHigh = key;
        return region;
    }

    std::pair<float, float> heardOn (int note)
    {
        const auto audio = play (note, 127, 10);
        return { audio.getSample (0, 9), audio.getSample (1, 9) };
    }
};

TEST_F (SamplerLoading, LeavesOutWhatCannotBePlayedAndKeepsTheRest)
{
    const auto good = steady (0.5f, 0.5f);
    const auto goodBut = [&] (auto ZevuraVegion::*field, auto value)
    {
        auto region = good;
        region.*field = value;
        return region;
    };

    const auto junk = folder / "junk.wav", cut = folder / "cut.wav", withNan = folder / "nan.wav";
    auto bytes = readBytes (good.wav);
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE (junk.replaceWithText ("no audio") && cut.replaceWithData (bytes.getData(), bytes.getSize() / 2));
    bytes.copyFrom (&nan, (int) (bytes.getSize() - sizeof nan), sizeof nan);
    ASSERT_TRUE (withNan.replaceWithData (bytes.getData(), bytes.getSize()));

    juce::Array<ZevuraVegion> bad {
        regionOf (constant (3, 100, 0.1f)),         regionOf (constant (2, 100, 0.1f), 768001),
        goodBut (&ZevuraVegion::gainDb, -INFINITY), goodBut (&ZevuraVegion::gainDb, 1000.0f),
        goodBut (&ZevuraVegion::pan, nan),          goodBut (&ZevuraVegion::tuneCents, 2.0e6f)
    };

    for (const auto& file : { juce::File(), folder / "missing.wav", folder.root(), junk, cut, withNan })
        bad.add (goodBut (&ZevuraVegion::wav, file));

    const auto flac = folder / "good.flac";
    toolOutput ("sox", { good.wav.getFullPathName(), "-b", "24", flac.getFullPathName() });

    auto mixed = bad;
    mixed.addArray ({ onKey (goodBut (&ZevuraVegion::wav, flac), 60), onKey (good, 61),
                      onKey (regionOf (constant (1, 1, 0.1f), 768000), 62) });
    EXPECT_EQ (load (mixed), 3);
    EXPECT_EQ (heardOn (60), std::pair (0.5f, 0.5f));

    EXPECT_EQ (load (bad), 0);
    EXPECT_EQ (heardOn (60), std::pair (0.0f, 0.0f));
}

#ifdef QELO_CAN_LIMIT_MEMORY
TEST_F (SamplerLoading, AFileThatDoesNotFitIntoMemoryIsLeftOut)
{
    // Two thousand million 8-bit frames take no room on disk as a sparse file, and 8 GB decoded.
    constexpr int frames = 2'000'000'000;
    auto huge = steady (0.5f, 0.5f);
    const auto dataStart = writeTestWav (huge.wav, constant (1, 2, 0.0f), { rate, 8 }).getSize() - 2;

    {
        juce::FileOutputStream stream (huge.wav);
        ASSERT_TRUE (stream.setPosition (4) && stream.writeInt ((int) dataStart + frames - 8));
        ASSERT_TRUE (stream.setPosition (dataStart - 4) && stream.writeInt (frames));
        ASSERT_TRUE (stream.setPosition (dataStart + frames - 1) && stream.writeByte (0));
    }

    ASSERT_EQ (soxInfo (huge.wav, "-s"), juce::String (frames));

    rlimit before {};
    getrlimit (RLIMIT_AS, &before);
    const rlimit limited { std::min (before.rlim_cur, rlim_t { 4 } << 30), before.rlim_max };
    ASSERT_EQ (setrlimit (RLIMIT_AS, &limited), 0);

    EXPECT_EQ (load ({ huge, steady (0.25f, 0.25f) }), 1);
    setrlimit (RLIMIT_AS, &before);
}
#endif

TEST_F (SamplerLoading, RepairsOneSidedImportsButNotCaptureTakes)
{
    const auto leftOnly = steady (0.8f, 0.00005f);
    auto takeOfSameFile = leftOnly;
    takeOfSameFile.recordedMidiVelocity = 127;

    juce::Array<ZevuraVegion> regions { leftOnly,
                                        takeOfSameFile,
                                        steady (0.0f, -0.5f),
                                        steady (0.8f, 0.0001f),
                                        steady (0.000005f, 0.0f),
                                        regionOf (constant (1, 4000, 0.5f)) };

    for (int i = 0; i < regions.size(); ++i)
        regions.getReference (i) = onKey (regions[i], i);

    load (regions);
    EXPECT_EQ (heardOn (0), std::pair (0.8f, 0.8f));
    EXPECT_EQ (heardOn (1), std::pair (0.8f, 0.00005f));
    EXPECT_EQ (heardOn (2), std::pair (-0.5f, -0.5f));
    EXPECT_EQ (player.repairedStereoZoneCount, 2);
    EXPECT_EQ (player.trueStereoZoneCount, 3);
    EXPECT_EQ (player.monoZoneCount, 1);
}

TEST_F (SamplerLoading, OnlyANewerLoadCancellingOrDestructionDropsALoad)
{
    const auto region = steady (0.5f, 0.5f);
    const auto never = [] { ADD_FAILURE() << "A dropped load reported back."; };

    std::make_unique<SamplePlaybackProcessor>()->loadRegionsAsync ({ region }, never);

    bool isLoaded = false;
    player.loadRegionsAsync ({ region }, never);
    player.loadRegionsAsync ({ region, region }, [&] { isLoaded = true; });
    player.releaseResources(); // A device restart.
    player.prepareToPlay (rate, 64);
    ASSERT_TRUE (pumpUntil ([&] { return isLoaded; }));
    EXPECT_EQ (player.zoneCount, 2);

    player.loadRegionsAsync ({ region }, never);
    player.cancelLoad();
    pumpFor (100);
    EXPECT_EQ (player.zoneCount, 2);

    noteOn (60);
    render (10);
    player.loadRegionsAsync ({ region }, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return player.zoneCount == 1; }));
    EXPECT_FALSE (player.anyVoiceActive);
    EXPECT_EQ (player.lastPlayedZone, -1);
    EXPECT_EQ (peakOf (render (10)), 0.0f);
}

TEST_F (SamplerLoading, AFileIsDecodedOnceWhileItIsUnchangedAndInUse)
{
    const auto kept = steady (0.5f, 0.5f), rewritten = steady (0.5f, 0.5f), dropped = steady (0.5f, 0.5f);
    ASSERT_TRUE (pumpUntil (
        [&] { return DecodedAudioCache::isSettled (*fileStamp (dropped.wav), juce::Time::currentTimeMillis()); }));

    sampler::SampleStore store;
    const StopFlag go { false }, stopped { true };

    auto first = loadZoneMap ({ kept, rewritten, dropped, kept }, store, go);
    EXPECT_EQ (first.zones.at (0).sample, first.zones.at (3).sample);

    writeTestWav (rewritten.wav, constant (2, 4000, 0.25f), { rate, 32, true });
    EXPECT_TRUE (loadZoneMap ({ kept, rewritten }, store, stopped).zones.empty());

    const auto second = loadZoneMap ({ kept, rewritten }, store, go);
    EXPECT_EQ (second.zones.at (0).sample, first.zones[0].sample);
    EXPECT_EQ (second.zones.at (1).sample->audio.getSample (0, 0), 0.25f);
    EXPECT_EQ (first.zones[2].sample.use_count(), 1);

    ASSERT_TRUE (kept.wav.deleteFile());
    EXPECT_TRUE (loadZoneMap ({ kept }, store, go).zones.empty());
}

TEST_F (SamplerLoading, AParameterUpdateReachesNewNotesOfTheMatchingZones)
{
    auto byId = onKey (steady (0.5f, 0.5f), 60), byPath = onKey (steady (0.5f, 0.5f), 72);
    byPath.id = {};
    load ({ byId, byPath });
    noteOn (60);
    render (10);

    auto sameFileOtherId = byId, laterDuplicate = byId;
    sameFileOtherId.id = "other";
    byId.gainDb = -20.0f;
    byId.pan = 1.0f;
    byPath.wav = byPath.wav.getSiblingFile (byPath.wav.getFileName().toUpperCase());
    byPath.gainDb = 500.0f;
    player.updateRegionParameters ({ sameFileOtherId, byId, laterDuplicate, byPath });

    EXPECT_EQ (render (10).getSample (0, 9), 0.5f);
    EXPECT_NEAR (heardOn (60).first, 0.05f, 1e-6);
    EXPECT_NEAR (heardOn (72).first, 0.5f * 15.8489f, 1e-4);

    byId.gainDb = byId.ampAttackMs = NAN;
    byId.ampEnvelopeEnabled = true;
    player.updateRegionParameters ({ byId });
    EXPECT_NEAR (heardOn (60).first, 0.05f * 10 / 96, 1e-6); // The gain stays, and the attack is 2 ms.
}

TEST_F (SamplerLoading, ALoadDoesNotUndoTheUpdatesThatCameAfterItBegan)
{
    auto low = onKey (steady (0.5f, 0.5f), 60), high = onKey (steady (0.5f, 0.5f), 72);
    const juce::Array original { low, high };

    player.loadRegionsAsync (original, nullptr);
    low.gainDb = high.gainDb = -120.0f;
    player.updateRegionParameters ({ low, high });
    high.gainDb = -20.0f;
    player.updateRegionParameters ({ high });
    ASSERT_TRUE (pumpUntil ([&] { return player.zoneCount == 2; }));

    EXPECT_EQ (heardOn (60).first, 0.0f);
    EXPECT_NEAR (heardOn (72).first, 0.05f, 1e-6);

    player.loadRegionsAsync (original, nullptr);
    player.updateRegionParameters ({ low });
    load (original);
    EXPECT_EQ (heardOn (60).first, 0.5f);
}

TEST_F (SamplerLoading, MapsAndParametersCanChangeUnderARunningAudioThread)
{
    std::atomic<int> soundingBlocks { 0 };

    const std::jthread audioThread (
        [&] (const std::stop_token& stop)
        {
            for (int block = 0; ! stop.stop_requested(); ++block)
            {
                noteOn (40 + block % 40);
                const auto peak = peakOf (render (64));
                EXPECT_LE (peak, 24.0f);
                soundingBlocks += peak > 0.0f ? 1 : 0;
                std::this_thread::yield();
            }
        });

    for (int round = 0; round < 30; ++round)
    {
        juce::Array<ZevuraVegion> regions;

        for (int i = 0; i <= round % 4; ++i)
            regions.add (regionOf (noise (1 + i % 2, 500 + 100 * round)));

        for (int i = 0; i < regions.size(); ++i)
            regions.getReference (i).repeatIndex = i + 1;

        ASSERT_EQ (load (regions), regions.size());
        regions.getReference (0).ampEnvelopeEnabled = true;
        player.updateRegionParameters (regions);
        player.strictKeyRange = round % 2 == 0;
        ASSERT_TRUE (pumpUntil ([&, before = soundingBlocks.load()] { return soundingBlocks > before + 2; }));
        player.prepareToPlay (44100.0 + round, 64);
    }
}
} // namespace
} // namespace qelo::test
