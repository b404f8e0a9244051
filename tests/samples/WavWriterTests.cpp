#include "samples/WavWriter.h"

#include "samples/Riff.h"
#include "samples/WavLevels.h"
#include "samples/WavReader.h"
#include "support/Signals.h"
#include "support/Test.h"
#include "support/Tools.h"

#if JUCE_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace qelo
{
namespace
{
using namespace test;
using testing::ElementsAre;

/** Interleaved, as 32-bit integers. */
std::vector<int> decodeWithSox (const juce::File& file)
{
    const auto raw = toolOutput ("sox", { "-D", file.getFullPathName(), "-t", "s32", "-L", "-" });
    std::vector<int> words (raw.size() / sizeof (int));
    std::memcpy (words.data(), raw.data(), words.size() * sizeof (int));
    return words;
}

/** Keeps nothing, and fails one of its calls. */
struct FailingStream final : juce::OutputStream
{
    explicit FailingStream (int failingCall) : callsLeft (failingCall) {}

    bool write (const void*, size_t) override { return callsLeft-- != 0; }
    bool setPosition (juce::int64) override { return callsLeft-- != 0; }
    juce::int64 getPosition() override { return 0; }
    void flush() override {}

    int callsLeft;
};

TEST (WavWriter, SoxReadsEveryFormatSampleForSample)
{
    const ScratchFolder folder;
    const auto file = folder / "out.wav";
    constexpr int frames = 30001; // Odd, and more than one of the writer's blocks for the wide formats.

    const std::tuple<int, bool, const char*> encodings[] = {
        { 8, false, "Unsigned Integer PCM" }, { 16, false, "Signed Integer PCM" }, { 24, false, "Signed Integer PCM" },
        { 32, false, "Signed Integer PCM" },  { 32, true, "Floating Point PCM" },
    };

    for (const auto& [bits, isFloat, soxEncoding] : encodings)
    {
        for (const int channels : { 1, 2, 6, 11 })
        {
            SCOPED_TRACE (testing::Message() << bits << " bits, " << soxEncoding << ", " << channels << " channels");
            const auto audio = noise (channels, frames, 0.99f);
            writeTestWav (file, audio, { 96000, bits, isFloat });

            EXPECT_EQ (soxInfo (file, "-r").getIntValue(), 96000);
            EXPECT_EQ (soxInfo (file, "-c").getIntValue(), channels);
            EXPECT_EQ (soxInfo (file, "-b").getIntValue(), bits);
            EXPECT_EQ (soxInfo (file, "-e"), soxEncoding);
            EXPECT_EQ (file.getSize(),
                       (juce::int64) juce::ByteOrder::littleEndianInt (readBytes (file).begin() + 4) + 8);
            EXPECT_EQ (file.getSize() % 2, 0);

            const auto words = decodeWithSox (file);
            ASSERT_EQ (std::ssize (words), frames * channels);
            double worstError = 0.0;

            for (int i = 0; i < frames * channels; ++i)
                worstError = std::max (worstError, std::abs (std::ldexp (words[(size_t) i], -31)
                                                             - audio.getSample (i % channels, i / channels)));

            // Half a step; a whole one for floats, which sox cuts to its integers.
            EXPECT_LE (worstError, std::ldexp (isFloat ? 2.0 : 1.0, -bits));
        }
    }
}

TEST (WavWriter, RoundsHalvesToEvenAndClampsIntegersButNotFloats)
{
    const ScratchFolder folder;
    const auto file = folder / "out.wav";

    for (const int bits : { 8, 16, 24, 32 })
    {
        const float step = std::ldexp (1.0f, 1 - bits);
        const int one = 1 << (32 - bits), lowest = std::numeric_limits<int>::min(), highest = -(lowest + one);

        writeTestWav (file, monoOf ({ 0.5f * step, 0.6f * step, 1.5f * step, -0.6f * step, 1, 3e38f, -1, -3e38f }),
                      { .bitsPerSample = bits });

        EXPECT_THAT (decodeWithSox (file), ElementsAre (0, one, 2 * one, -one, highest, highest, lowest, lowest));
    }

    writeTestWav (file, monoOf ({ 2.5f, -1e-40f }), { .bitsPerSample = 32, .isFloat = true });
    EXPECT_THAT (samplesOf (readTestWav (file).audio), ElementsAre (2.5f, -1e-40f));
}

TEST (WavWriter, WritesPiecesOfTheFirstChannelsAsOneFile)
{
    const auto audio = noise (3, 1000);
    juce::MemoryOutputStream inPieces, atOnce;

    WavWriter writer (inPieces, { 48000, 1, 24 });
    EXPECT_TRUE (writer.write (audio, 100, 33) && writer.write (audio, 133, 0) && writer.write (audio, 133, 867));
    EXPECT_TRUE (writer.finish());
    EXPECT_EQ (writer.getFramesWritten(), 900);

    EXPECT_TRUE (writeWav (atOnce, { 48000, 1, 24 }, monoOf (samplesOf (slice (audio, 100, 900)))));
    EXPECT_TRUE (inPieces.getMemoryBlock() == atOnce.getMemoryBlock());
    EXPECT_EQ (atOnce.getDataSize(), 44u + 900 * 3);
}

TEST (WavWriter, CarriesMetadataFromFileToFile)
{
    const ScratchFolder folder;
    const auto file = folder / "out.wav";

    juce::MemoryBlock sampler (36, true);
    sampler[12] = 57; // The root note.
    const WavMetadata metadata { { riff::id ("inst"), juce::MemoryBlock ("\x39\0\0\1\2\3\4", 7) },
                                 { riff::id ("smpl"), sampler } };
    {
        juce::FileOutputStream stream (file);
        WavWriter writer (stream, { 48000, 2, 16 }, metadata);
        ASSERT_TRUE (writer.write (noise (2, 100), 0, 100) && writer.finish());
    }

    EXPECT_TRUE (SampleProcessor::readWavMetadata (file) == metadata);
    EXPECT_TRUE (SampleProcessor::analyseWavLevels (file, nullptr).valid);
    EXPECT_EQ (soxInfo (file, "-s"), "100");

    const std::unique_ptr<juce::AudioFormatReader> witness (
        juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    EXPECT_EQ (witness->metadataValues["MidiUnityNote"], "57");
}

TEST (WavWriter, RefusesFormatsThatAHeaderCannotState)
{
    const PcmFormat formats[] = { { 0, 2, 16 },           { 48000, 0, 16 },    { 48000, 2, 12 },        { 48000, 2, 0 },
                                  { 48000, 2, 24, true }, { 8000, 16384, 32 }, { 2'000'000'000, 2, 16 } };

    for (const auto& format : formats)
    {
        juce::MemoryOutputStream stream;
        WavWriter writer (stream, format);

        EXPECT_FALSE (writer.isOk() || writer.write (noise (2, 8), 0, 8) || writer.finish());
        EXPECT_EQ (stream.getDataSize(), 0u);
    }
}

TEST (WavWriter, NeverFinishesAfterARefusedBlock)
{
    const int word = 0;
    const int* const words[] = { &word, &word };

    const std::function<bool (WavWriter&)> badWrites[] = {
        [] (auto& writer) { return writer.write (constant (2, 8, NAN), 0, 8); },
        [] (auto& writer) { return writer.write (constant (2, 8, INFINITY), 0, 8); },
        [] (auto& writer) { return writer.write (noise (1, 8), 0, 8); },
        [] (auto& writer) { return writer.write (noise (2, 8), 1, 8); },
        [] (auto& writer) { return writer.write (noise (2, 8), -1, 4); },
        [] (auto& writer) { return writer.write (noise (2, 8), 4, -1); },
        // Passes 4 GB only with the frames before it, and is refused before a sample is looked at.
        [&] (auto& writer) { return writer.writeIntegers (words, (1 << 30) - 100); },
    };

    for (const auto& badWrite : badWrites)
    {
        juce::MemoryOutputStream stream;
        WavWriter writer (stream, { 48000, 2, 16 });

        EXPECT_TRUE (writer.write (noise (2, 100), 0, 100));
        EXPECT_FALSE (badWrite (writer));
        EXPECT_FALSE (writer.write (noise (2, 8), 0, 8) || writer.finish());
    }
}

TEST (WavWriter, ReportsAFailureOfAnyCallToTheStream)
{
    const auto audio = noise (1, 100'001);

    for (int failingCall = 0;; ++failingCall)
    {
        FailingStream stream (failingCall);
        const bool succeeded = writeWav (stream, { 48000, 1, 24 }, audio);
        const bool hasFailedACall = stream.callsLeft < 0;
        ASSERT_NE (succeeded, hasFailedACall) << "call " << failingCall;

        if (succeeded)
            break;
    }
}

#if JUCE_LINUX
TEST (WavWriter, NoticesADiskThatTakesOnlyPartOfTheLastBuffer)
{
    const ScratchFolder folder;
    juce::FileOutputStream stream (folder / "out.wav");

    rlimit usual {};
    getrlimit (RLIMIT_FSIZE, &usual);
    const rlimit nearlyFull { 1000, usual.rlim_max };
    std::signal (SIGXFSZ, SIG_IGN);

    setrlimit (RLIMIT_FSIZE, &nearlyFull);
    const bool succeeded = writeWav (stream, { 48000, 2, 16 }, noise (2, 1000));
    setrlimit (RLIMIT_FSIZE, &usual);

    EXPECT_FALSE (succeeded);
}
#endif
} // namespace
} // namespace qelo
