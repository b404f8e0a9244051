#include "exporters/SampleRendering.h"
#include "support/Signals.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
struct Rendering : testing::Test
{
    /** All of a 48 kHz file, written as it is. */
    ExportSample sampleOf (const test::Audio& audio, int bits = 24)
    {
        const PcmFormat format { 48000, audio.getNumChannels(), bits };

        return { .source = test::writeTestWav (scratch / "a.wav", audio, { 48000, bits }),
                 .sourceFormat = format,
                 .span = { 0, audio.getNumSamples() },
                 .format = format,
                 .frames = audio.getNumSamples() };
    }

    static ExportSample atRatio (ExportSample sample, double ratio)
    {
        sample.ratio = ratio;
        sample.frames = (int) std::ceil (sample.span.getLength() * ratio);
        return sample;
    }

    test::Audio render (const ExportSample& sample)
    {
        test::Audio audio (sample.format.channels, sample.frames);
        int done = 0;

        const auto keep = [&] (const test::Audio& block, int frames)
        {
            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                audio.copyFrom (channel, done, block, channel, 0, frames);

            done += frames;
            return ExportFailure();
        };

        failure = renderSample (sample, {}, keep);
        EXPECT_TRUE (failure || done == sample.frames);
        return audio;
    }

    test::ScratchFolder scratch;
    ExportFailure failure;
};
} // namespace

TEST_F (Rendering, At32kHzTheTrebleLeavesNoAliasAndTheRestKeepsItsPlace)
{
    const auto treble = render (
        atRatio (sampleOf (test::sine ({ .frequency = 18000.0, .amplitude = 0.9, .seconds = 1.0 })), 32.0 / 48.0));
    EXPECT_LT (juce::Decibels::gainToDecibels (test::peakOf (test::slice (treble, 1000, 30000)) / 0.9f), -80.0f);

    const auto kept = render (atRatio (sampleOf (test::sine ({ .frequency = 9000.0, .seconds = 1.0 })), 32.0 / 48.0));
    const auto expected = test::sine ({ .frequency = 9000.0, .seconds = 1.0, .sampleRate = 32000 });
    EXPECT_LT (test::largestDifference (test::slice (kept, 1000, 30000), test::slice (expected, 1000, 30000)), 1.0e-3f);
}

TEST_F (Rendering, AResampledLoopIsPureWhateverLiesAroundIt)
{
    for (const auto& [loopStart, loopFrames] : { std::pair (30001, 20000), { 500, 100 } })
    {
        // Whole periods of 480 Hz between bursts of noise. The span begins at 500.
        auto audio = test::noise (1, 60000, 0.9f);
        const auto tone = test::sine ({ .frequency = 480.0, .seconds = 1.0, .channels = 1 });
        audio.copyFrom (0, loopStart, tone, 0, 0, loopFrames);

        auto sample = sampleOf (audio);
        sample.span = { 500, 60000 };
        sample.sourceLoop = { loopStart, loopStart + loopFrames };

        const auto period = juce::roundToInt (loopFrames * 44.1 / 48.0);
        const auto ratio = (double) period / loopFrames;
        const auto start = juce::roundToInt ((loopStart - 500) * ratio);
        const auto written = render (atRatio (sample, ratio));
        double error = 0.0;

        for (int frame = start; frame <= start + period; ++frame)
        {
            const auto phase = juce::MathConstants<double>::twoPi * (frame / ratio + 500 - loopStart) / 100.0;
            error = std::max (error, std::abs (written.getSample (0, frame) - 0.5 * std::sin (phase)));
        }

        EXPECT_LT (error, 2.0e-4) << loopFrames;
    }
}

TEST_F (Rendering, CutsMixesAndFades)
{
    auto audio = test::constant (2, 40000, 0.5f);
    audio.applyGain (1, 0, 40000, 0.5f);
    audio.clear (0, 100);

    auto sample = sampleOf (audio);
    sample.span = { 100, 20100 };
    sample.frames = 20000;
    sample.fadeOutFrames = 8000;
    sample.format.channels = 1;
    const auto written = render (sample);

    for (const auto& [frame, value] : { std::pair (0, 0.375), { 11999, 0.375 }, { 15999, 0.1875 }, { 19999, 0.0 } })
        EXPECT_NEAR (written.getSample (0, frame), value, 1.0e-6) << frame;
}

TEST_F (Rendering, DitherKeepsWhatIsUnderOneStepAndLeaves16BitAudioAlone)
{
    auto faint = sampleOf (test::constant (1, 48000, 0x1p-17f));
    faint.format.bitsPerSample = 16;
    double sum = 0.0;

    for (const auto value : test::samplesOf (render (faint)))
        sum += pcm::quantise (value, 16);

    EXPECT_NEAR (sum / 48000.0, 0.25, 0.01);

    const auto exact = sampleOf (test::noise (2, 20000), 16);
    EXPECT_EQ (test::largestDifference (render (exact), test::readTestWav (exact.source).audio), 0.0f);
}

TEST_F (Rendering, ASourceThatChangedSinceThePreparationIsAFailure)
{
    const auto sample = sampleOf (test::noise (2, 1000));

    for (const auto& other : { test::noise (2, 999), test::noise (1, 1000) })
    {
        sampleOf (other);
        render (sample);
        EXPECT_TRUE (failure == exportTexts::cannotRead (sample.source));
    }
}
} // namespace qelo
