/*
 * Checks that WAV files survive decoding and writing bit for bit, that a refused write leaves the
 * disk alone, and that decoded audio is shared between loads without going stale. The loader tests
 * build their files in a ScratchFolder, often byte by byte, so that results can be compared
 * exactly. The cache tests drive DecodedAudioCache directly, to look at settling, eviction and
 * threading apart from the loader.
 */
#include "samples/DecodedAudio.h"

#include "samples/DecodedAudioCache.h"
#include "samples/WavBytes.h"
#include "support/Signals.h"
#include "support/Test.h"

#include <fstream>
#include <thread>

namespace qelo::SampleProcessor
{
namespace
{
using namespace test;
using testing::ElementsAre;

// Throws the loader's message on failure, so that no test goes on with a null pointer.
std::shared_ptr<const DecodedAudio> load (const juce::File& file)
{
    std::shared_ptr<const DecodedAudio> decoded;
    juce::String error;

    if (! loadDecodedAudio (file, decoded, error))
        throw std::runtime_error (error.toStdString());

    return decoded;
}

std::shared_ptr<const DecodedAudio> loadOnceCached (const juce::File& file)
{
    // A file just written may not be cached yet, and then each load decodes it anew. Two loads
    // giving the same pointer show that the cache has taken it.
    EXPECT_TRUE (pumpUntil ([&] { return load (file) == load (file); }));
    return load (file);
}

// A file shorter than `count` comes back whole, so the comparison fails instead of reading before
// its start.
std::string lastBytes (const juce::File& file, size_t count)
{
    const auto content = readBytes (file);
    return { content.end() - std::min (count, content.getSize()), content.end() };
}

/** Stereo samples of random bits, after both extremes (for floats, -0 and the smallest there is). */
std::string randomSamples (int bits, bool isFloat, int frames)
{
    const auto signBit = juce::uint64 { 1 } << (bits - 1);
    // At 16 bits these are 0x8000 and 0x7fff, or -32768 and 32767.
    auto samples = bytes::number (signBit, bits / 8) + bytes::number (isFloat ? 1 : signBit - 1, bits / 8);
    // The seed is the bit depth, so every run tests the same samples.
    juce::Random random (bits);

    // For floats the mask clears the top exponent bit, which keeps magnitudes below 2 and rules
    // out infinities and NaNs. The count starts at 2 because two samples are there already.
    for (int i = 2; i < 2 * frames; ++i)
        samples += bytes::number ((juce::uint32) random.nextInt() & (isFloat ? 0xbfffffff : 0xffffffff), bits / 8);

    return samples;
}

juce::File saveStereo (const juce::File& file, int bits, bool isFloat, const std::string& samples)
{
    // Format tag 3 is IEEE float, 1 is integer PCM.
    return bytes::save (file,
                        bytes::wave (bytes::format (isFloat ? 3 : 1, 2, 22050, bits) + bytes::chunk ("data", samples)));
}

TEST (DecodedAudio, EveryFormatRoundTripsBitForBit)
{
    const ScratchFolder folder;
    const std::pair<int, bool> encodings[] = {
        { 8, false }, { 16, false }, { 24, false }, { 32, false }, { 32, true }
    };

    for (const auto& [bits, isFloat] : encodings)
    {
        SCOPED_TRACE (testing::Message() << bits << " bits, float " << isFloat);
        const auto samples = randomSamples (bits, isFloat, 70'000);
        const auto decoded = load (saveStereo (folder / "in.wav", bits, isFloat, samples));
        EXPECT_EQ (decoded->numFrames, 70'000);

        ASSERT_TRUE (writeWavLikeSource (folder / "out.wav", decoded->audio, *decoded));
        // Relies on the samples being the last thing in the file. Comparing inside EXPECT_TRUE
        // keeps a failure from printing up to 560,000 bytes.
        EXPECT_TRUE (lastBytes (folder / "out.wav", samples.size()) == samples);

        const auto copy = readTestWav (folder / "out.wav");
        EXPECT_EQ (std::tuple (copy.sampleRate, copy.bitsPerSample, copy.isFloat), std::tuple (22050, bits, isFloat));
        EXPECT_EQ (largestDifference (copy.audio, decoded->audio), 0.0f);
        // Also shows that writing leaves no temporary file behind.
        EXPECT_THAT (listFiles (folder.root()), ElementsAre ("in.wav", "out.wav"));
    }
}

TEST (DecodedAudio, AnEditOfThirtyTwoBitIntegersChangesOnlyWhatItTouched)
{
    const ScratchFolder folder;
    auto samples = randomSamples (32, false, 100);
    // A float has 24 significant bits, so untouched 32-bit samples can only come back exact if the
    // writer has more to go by than the float audio.
    auto edited = *load (saveStereo (folder / "in.wav", 32, false, samples));

    edited.audio.setSample (1, 10, 0.0f);
    // Samples are interleaved: channel 1 of frame 10 is sample 10 * 2 + 1 = 21, at byte 84.
    samples.replace (21 * 4, 4, bytes::number (0, 4));
    edited.audio.setSize (2, 101, true, true);
    edited.audio.setSample (0, 100, 0.5f);
    // 0.5 * 2^31 is 0x40000000. Written as eight little-endian bytes, it is the new left sample
    // followed by a right sample of 0, which setSize cleared.
    samples += bytes::number (0x40000000, 8);

    ASSERT_TRUE (writeWavLikeSource (folder / "out.wav", edited.audio, edited));
    EXPECT_EQ (lastBytes (folder / "out.wav", samples.size()), samples);

    // Here the audio has neither the channels nor the length of its source; 0.25 * 2^31 is
    // 0x20000000.
    ASSERT_TRUE (writeWavLikeSource (folder / "mono.wav", monoOf ({ 0.25f }), edited));
    EXPECT_EQ (lastBytes (folder / "mono.wav", 4), bytes::number (0x20000000, 4));
}

TEST (DecodedAudio, ARefusedWriteLeavesEverythingAsItWas)
{
    const ScratchFolder folder;
    const auto target = bytes::save (folder / "a.wav", "precious");
    (folder / "folder.wav/inside").create();

    EXPECT_FALSE (writeWavLikeSource (target, constant (2, 100, NAN), {}));
    EXPECT_FALSE (writeWavLikeSource (target, Audio(), {}));
    EXPECT_FALSE (writeWavLikeSource (target, sine(), { .zevuraVate = 0 }));
    EXPECT_FALSE (writeWavLikeSource (target, sine(), { .bitsPerSample = 20 }));
    EXPECT_FALSE (writeWavLikeSource (target, sine(), { .bitsPerSample = 24, .isFloat = true }));
    // The parent of this path is a file, so nothing can be created there.
    EXPECT_FALSE (writeWavLikeSource (target.getChildFile ("below.wav"), sine(), {}));
    EXPECT_FALSE (writeWavLikeSource (folder / "folder.wav", sine(), {}));

    EXPECT_EQ (target.loadFileAsString(), "precious");
    EXPECT_THAT (listFiles (folder.root()), ElementsAre ("a.wav", "folder.wav", "folder.wav/inside"));
}

TEST (DecodedAudio, MixesToTheAverageOfTheChannels)
{
    auto audio = constant (4, 3, 0.5f);
    audio.setSample (3, 1, -0.5f);

    // The second argument is the length of the result. Frame 1 gives (3 * 0.5 - 0.5) / 4 = 0.25,
    // and frames past the end of the audio are 0.
    EXPECT_THAT (mixToMono (audio, 2), ElementsAre (0.5f, 0.25f));
    EXPECT_THAT (mixToMono (audio, 4), ElementsAre (0.5f, 0.25f, 0.5f, 0.0f));
    EXPECT_THAT (mixToMono (Audio(), 1), ElementsAre (0.0f));
}

TEST (DecodedAudio, IsSharedUntilTheFileChangesEvenIfItsTimeIsSetBack)
{
    const ScratchFolder folder;
    const juce::Time time (1'600'000'000'000);
    const auto file = writeTestWav (folder / "a.wav", constant (1, 100, 0.25f));
    file.setLastModificationTime (time);

    const auto first = loadOnceCached (file);
    EXPECT_EQ (load (file), first);

    // Same length, same modification time: neither can reveal that the content is new.
    writeTestWav (file, constant (1, 100, 0.5f)).setLastModificationTime (time);
    EXPECT_EQ (peakOf (loadOnceCached (file)->audio), 0.5f);

    auto held = first;
    juce::String error;
    file.deleteFile();
    // A failed load must leave the caller's pointer alone, and audio already handed out outlives
    // its file.
    EXPECT_FALSE (loadDecodedAudio (file, held, error));
    EXPECT_EQ (held, first);
    EXPECT_EQ (peakOf (first->audio), 0.25f);
}

TEST (DecodedAudio, IsNeverStaleHoweverQuicklyAFileIsRewritten)
{
    const ScratchFolder folder;
    const auto file = writeTestWav (folder / "a.wav", constant (1, 64, 0.0f), { .bitsPerSample = 16 });

    // Starts at 1 because the file holds 0, so each rewrite changes the sample. Byte 44 is where
    // the samples start after a plain WAV header.
    for (int value = 1; value < 500; ++value)
    {
        // In place and unsynchronised, so that many rewrites fall into one tick of the file clock.
        std::fstream (file.getFullPathName().toStdString(), std::ios::in | std::ios::out | std::ios::binary).seekp (44)
            << bytes::number ((juce::uint64) value, 2);

        // The temporary stream has closed by now, so its bytes are in the file. A 16-bit sample
        // decodes to value / 32768, which a float holds exactly.
        ASSERT_EQ (load (file)->audio.getSample (0, 0) * 32768.0f, (float) value);
    }
}

TEST (DecodedAudioCache, WaitsLongerForFileTimesInWholeSeconds)
{
    constexpr std::int64_t ms = 1'000'000;
    const platform::FileStamp fine { .modifiedNs = 1 * ms, .changedNs = 50'001 * ms };
    const platform::FileStamp coarse { .modifiedNs = 50'000 * ms, .changedNs = 1 * ms };

    // The stamp's later time counts: 9 ms after it is too soon, 99 ms is enough. With a time in
    // whole seconds, 1.9 s is too soon and 2.1 s is enough.
    EXPECT_FALSE (DecodedAudioCache::isSettled (fine, 50'010));
    EXPECT_TRUE (DecodedAudioCache::isSettled (fine, 50'100));
    EXPECT_FALSE (DecodedAudioCache::isSettled (coarse, 51'900));
    EXPECT_TRUE (DecodedAudioCache::isSettled (coarse, 52'100));
    EXPECT_TRUE (DecodedAudioCache::isSettled (coarse, 10'000)) << "A file dated in the future is cached too";
}

TEST (DecodedAudioCache, EvictsTheLeastRecentlyUsedButNeverTheNewest)
{
    const ScratchFolder folder;
    // Room for three stereo entries of 100 frames, 2400 bytes in all.
    DecodedAudioCache cache (3 * 100 * 2 * sizeof (float));

    const auto store = [&] (const char* name, int frames)
    {
        const DecodedAudio decoded { .audio = constant (2, frames, 0.0f), .numFrames = frames };
        cache.store (folder / name, {}, std::make_shared<DecodedAudio> (decoded));
    };

    const auto kept = [&]
    {
        std::string names;

        // Looking an entry up also marks it as used, so each call leaves the survivors ranked in
        // this order, "a" the oldest.
        for (const auto* name : { "a", "b", "c", "d", "e" })
            if (cache.find (folder / name, {}) != nullptr)
                names += name;

        return names;
    };

    // Storing "b" again must replace it; counted three times, it would push "a" out.
    for (const auto* name : { "a", "b", "b", "b", "c" })
        store (name, 100);

    EXPECT_EQ (kept(), "abc");

    // Makes "b" the least recently used, so "d" evicts it.
    cache.find (folder / "a", {});
    store ("d", 100);
    EXPECT_EQ (kept(), "acd");

    // At 8000 bytes this exceeds the limit by itself, yet the newest entry stays until the next
    // store.
    store ("e", 1000);
    EXPECT_EQ (kept(), "e");

    store ("a", 100);
    EXPECT_EQ (kept(), "a");
}

TEST (DecodedAudioCache, ServesManyThreadsWhileEvicting)
{
    const ScratchFolder folder;
    // The nine entries take 4 to 36 bytes, 180 together, so they never all fit and eviction goes
    // on throughout.
    DecodedAudioCache cache (100);
    // Declared after the cache and the folder, so it is destroyed first: each jthread joins before
    // what it uses goes away.
    std::vector<std::jthread> threads;

    const auto work = [&]
    {
        for (int i = 0; i < 2000; ++i)
        {
            const int frames = 1 + i % 9;
            const auto file = folder / juce::String (frames);

            if (const auto found = cache.find (file, {}))
                EXPECT_EQ (found->numFrames, frames);
            else
                cache.store (file, {},
                             std::make_shared<DecodedAudio> (DecodedAudio { Audio (1, frames), 8000, frames }));
        }
    };

    for (int i = 0; i < 4; ++i)
        threads.emplace_back (work);
}
} // namespace
} // namespace qelo::SampleProcessor
