#include "project/CaptureController.h"
#include "support/Studio.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo
{
namespace
{
using namespace test;

constexpr int rate = 48000;

/** Everything from loading the plug-in on, in a studio of its own. */
void captureDefaultPlan (const juce::File& folder)
{
    HostedStudio studio;
    loadTestInstrument (studio.host);
    CaptureController controller (studio.host);

    ASSERT_TRUE (controller.start ({}, folder, {})) << controller.getSnapshot().message;
    ASSERT_TRUE (pumpUntil ([&] { return ! controller.isRunning(); }, 120'000));
    ASSERT_EQ (controller.getSnapshot().message, "Capture plan complete - 68 WAV takes saved.");
}

Audio leftChannelBySox (const juce::File& file)
{
    const auto bytes = toolOutput ("sox", { file.getFullPathName(), "-t", "f32", "-", "remix", "1" });
    std::vector<float> samples (bytes.size() / sizeof (float));
    std::memcpy (samples.data(), bytes.data(), samples.size() * sizeof (float));
    return monoOf (samples);
}

void expectTake (const juce::File& folder, const juce::String& name, int key, float peak)
{
    SCOPED_TRACE (name);
    const auto saved = folder.getChildFile ("samples/" + name);
    const auto facts = toolOutput ("sox", { "--info", saved.getFullPathName() });

    for (const auto* fact : { "Channels       : 2", "Sample Rate    : 48000", "24-bit Signed Integer PCM" })
        EXPECT_THAT (facts, testing::HasSubstr (fact));

    const auto audio = leftChannelBySox (saved);
    const auto frames = audio.getNumSamples();
    ASSERT_GT (frames, rate * 2);

    const auto hertz = frequencyOf (slice (audio, rate / 10, rate / 2), rate);
    EXPECT_NEAR (69.0 + 12.0 * std::log2 (hertz / 440.0), key, 0.02);
    EXPECT_NEAR (peakOf (audio), peak, peak * 0.03f);

    // The attack is whole and at the very start, and the release has died away.
    EXPECT_LT (peakOf (slice (audio, 0, 1)), 1e-4f);
    EXPECT_GT (peakOf (slice (audio, 0, rate / 200)), peak / 10.0f);
    EXPECT_EQ (peakOf (slice (audio, frames - 100, 100)), 0.0f);

    // The raw take is the same audio behind its pre-roll.
    const auto raw = leftChannelBySox (folder.getChildFile ("Originals/" + name));
    const auto preRoll = raw.getNumSamples() - frames;
    ASSERT_GE (preRoll, rate * 3 / 100);
    EXPECT_EQ (largestDifference (slice (raw, preRoll, frames), audio), 0.0f);
}

TEST (DefaultPlan, GivesTheSame68TakesEveryTimeAndSoxAgreesWithTheirNames)
{
    const ScratchFolder first, second;
    ASSERT_NO_FATAL_FAILURE (captureDefaultPlan (first.root()));

    const auto notes =
        juce::StringArray::fromTokens ("C1 D#1 F#1 A1 C2 D#2 F#2 A2 C3 D#3 F#3 A3 C4 D#4 F#4 A4 C5", false);

    // The layers lie 6 dB apart, so their peaks also hold them in their order.
    for (int index = 0; index < notes.size(); ++index)
        for (const juce::String velocity : { "016", "047", "079", "111" })
            expectTake (first.root(), "QeloInstrument_" + notes[index] + "_v" + velocity + ".wav", 36 + 3 * index,
                        InstrumentSettings().peakAt (velocity.getIntValue()));

    const auto files = first.root().findChildFiles (juce::File::findFiles, true);
    EXPECT_EQ (files.size(), 2 * 68);

    ASSERT_NO_FATAL_FAILURE (captureDefaultPlan (second.root()));
    ASSERT_EQ (listFiles (second.root()), listFiles (first.root()));

    for (const auto& file : files)
        EXPECT_TRUE (readBytes (file) == readBytes (second / file.getRelativePathFrom (first.root())))
            << file.getFullPathName();
}
} // namespace
} // namespace qelo
