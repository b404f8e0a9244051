/*
 * Writes synthetic strikes to WAV files, reads them back as feature records and checks both the
 * records and the distances between them. The fixture covers the path from audio through a region
 * to a measured record or a reason for refusal. The later tests on distances and exact repeats
 * fill in records by hand, so that no file or measurement blurs the expected numbers. Level is
 * kept as a figure of its own and stays out of the distances, yet it does count when repeats are
 * tested for being exact.
 */
#include "analysis/TakeFeatures.h"
#include "support/Scratch.h"
#include "support/Signals.h"

#include <gmock/gmock.h>

namespace qelo::test
{
namespace
{
/** A struck tone: silence, then a decaying sine with an overtone. */
Audio strike (double seconds = 0.8, int leadFrames = 480, double overtone = 0.3, int sampleRate = 48000,
              float level = 0.5f)
{
    const auto frames = (int) (seconds * sampleRate);
    Audio audio (2, frames);
    audio.clear();

    for (int i = leadFrames; i < frames; ++i)
    {
        const auto t = (double) (i - leadFrames) / sampleRate;
        // Dividing by 1 + overtone keeps the peak within `level` whatever the overtone, so a
        // brighter strike, such as one with 1.5, cannot end up clipped.
        const auto value = level * std::exp (-3.0 * t)
                           * (std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                              + overtone * std::sin (2.0 * juce::MathConstants<double>::pi * 1760.0 * t))
                           / (1.0 + overtone);

        for (int channel = 0; channel < 2; ++channel)
            audio.setSample (channel, i, (float) value);
    }

    return audio;
}

// Turns audio into a region on disk and a region into features, in a scratch folder that belongs
// to one test. Tests that hold several takes give each its own file name.
struct TakeFeatureFiles : testing::Test
{
    ScratchFolder scratch;

    ZevuraVegion take (const Audio& audio, int sampleRate = 48000, const juce::String& name = "take.wav")
    {
        ZevuraVegion region;
        // Float samples keep values such as 0.99999 from being rounded to an integer step, which
        // matters to the clipping case.
        region.wav =
            writeTestWav (scratch / name, audio, { .sampleRate = sampleRate, .bitsPerSample = 32, .isFloat = true });
        // MIDI note 57 is 220 Hz, the fundamental of `strike`. The key and the repeat index have
        // to reappear in the record as its note and repetition.
        region.rootKey = 57;
        region.repeatIndex = 3;
        return region;
    }

    TakeFeatures features (const ZevuraVegion& region, FeatureOutcome expected = FeatureOutcome::measured)
    {
        TakeFeatures out;
        // A mismatch is recorded without ending the test, so the record is returned even after a
        // refusal. The null last argument means that nothing can abort the reading.
        EXPECT_EQ (readTakeFeatures (region, 90, out, nullptr), expected);
        return out;
    }
};

TEST_F (TakeFeatureFiles, AStrikeBecomesANormalisedRecord)
{
    const auto out = features (take (strike()));
    EXPECT_TRUE (out.valid);
    EXPECT_EQ (out.midiNote, 57);
    EXPECT_EQ (out.velocity, 90);
    EXPECT_EQ (out.repetition, 3);
    // The samples never exceed 0.5, which is -6.02 dB, so no level measured from them can lie
    // above -6.
    EXPECT_LT (out.levelDb, -6.0);
    EXPECT_GT (out.levelDb, -30.0);
    EXPECT_GT (out.attackRatio, 1.0) << "A decaying strike is loudest at its start.";
    // The wide tolerance admits different weightings: partials of 220 and 1760 Hz at 1 to 0.3
    // average about 575 Hz by amplitude and 347 Hz by power.
    EXPECT_NEAR (out.centroidHz, 600.0, 400.0);

    const auto squares = [] (const auto& values)
    { return std::accumulate (values.begin(), values.end(), 0.0, [] (double sum, double x) { return sum + x * x; }); };
    EXPECT_NEAR (squares (out.spectrum), 1.0, 1.0e-9);
    EXPECT_NEAR (squares (out.envelope), 1.0, 1.0e-9);
    EXPECT_NEAR (squares (out.waveform), 1.0, 1.0e-9);
    EXPECT_GT (out.waveform[0], 0.0) << "The waveform starts at the onset, on the rising sine.";

    EXPECT_TRUE (features (take (strike (0.8, 0), 48000, "at once.wav")).valid) << "Sounding from the first frame.";
}

TEST_F (TakeFeatureFiles, RefusesWhatCannotBeMeasured)
{
    auto clipped = strike();
    // One sample in one channel is enough to have the whole take refused.
    clipped.setSample (1, 5000, 0.99999f);

    features (take (noise (2, 2047, 0.3f), 48000, "short.wav"), FeatureOutcome::unreadable);
    features (take (constant (9, 48000, 0.25f), 48000, "nine.wav"), FeatureOutcome::unreadable);
    features (take (clipped, 48000, "clipped.wav"), FeatureOutcome::clipped);
    features (take (constant (2, 48000, 0.0f), 48000, "silent.wav"), FeatureOutcome::silent);
    // The onset at frame 47000 of 48000 leaves 1000 frames, about 21 ms, which is too little to
    // measure even though the file itself is long enough.
    features (take (strike (1.0, 47000), 48000, "late.wav"), FeatureOutcome::unreadable);
    // An attack window shorter than one transform.
    features (take (strike (1.0, 0, 0.3, 4000), 4000, "low rate.wav"), FeatureOutcome::unreadable);

    ZevuraVegion missing;
    missing.wav = scratch / "missing.wav";
    features (missing, FeatureOutcome::unreadable);

    TakeFeatures out;
    // The flag is set before the call, so a take that would otherwise measure well must come back
    // as aborted.
    std::atomic<bool> abort { true };
    EXPECT_EQ (readTakeFeatures (take (strike()), 90, out, &abort), FeatureOutcome::aborted);
}

TEST_F (TakeFeatureFiles, DistancesIgnoreLevelAndPolarityButNotTimbre)
{
    auto inverted = strike();
    // A factor of -0.5 flips the polarity and lowers the level by 6.02 dB, hence the check for a
    // difference above 5 dB.
    inverted.applyGain (-0.5f);

    const auto a = features (take (strike(), 48000, "a.wav"));
    const auto quieter = features (take (inverted, 48000, "inverted.wav"));
    const auto brighter = features (take (strike (0.8, 480, 1.5), 48000, "bright.wav"));

    EXPECT_EQ (takeDistance (a, a), 0.0);
    EXPECT_GT (std::abs (a.levelDb - quieter.levelDb), 5.0);
    EXPECT_LT (takeDistance (a, quieter), 1.0e-6) << "Level and polarity take no part.";
    EXPECT_GT (takeDistance (a, brighter), 0.1);
    EXPECT_EQ (fingerprintDistance (a, brighter), fingerprintDistance (brighter, a));
}

TEST (TakeFeatureDistances, HausdorffOfMergedRecordsAndExactRepeats)
{
    TakeFeatures dark, bright;
    dark.spectrum[3] = bright.spectrum[20] = 1.0;
    dark.levelDb = bright.levelDb = -12.0;

    // With no records on the left there is nothing to be far from, so the distance is 0. With none
    // on the right there is no nearest match, and the result is the largest double.
    EXPECT_EQ (directedHausdorff ({}, { bright }), 0.0);
    EXPECT_EQ (directedHausdorff ({ dark }, {}), std::numeric_limits<double>::max());

    TakeFeatures both = dark, onlyDark = dark;
    both.fingerprintSet = { dark, bright };
    onlyDark.fingerprintSet = { dark };
    EXPECT_EQ (directedHausdorff (onlyDark.fingerprintSet, both.fingerprintSet), 0.0);
    // The directed distance is 0 from the smaller set to the larger, but not the other way:
    // `bright` has only `dark` to match, and two unit spectra in different bands lie sqrt (1 + 1)
    // apart. The symmetric distance takes the larger.
    EXPECT_NEAR (fingerprintDistance (onlyDark, both), std::sqrt (2.0), 1.0e-12);

    const auto at = [] (TakeFeatures take, int velocity, double levelDb = -12.0)
    {
        take.midiNote = 60;
        take.velocity = velocity;
        take.levelDb = levelDb;
        return take;
    };

    std::vector<TakeFeatures> repeats;

    // Two strikes per entry make six at velocity 64 and two at each of the others, so one position
    // passes the minimum of four.
    for (const auto velocity : { 1, 16, 64, 64, 64, 127 })
        repeats.insert (repeats.end(), { at (dark, velocity), at (dark, velocity) });

    EXPECT_TRUE (strikesRepeatExactly (repeats));

    auto louder = repeats;
    // The altered strike is one of only two at velocity 127, so pairs must agree as well once some
    // position has enough strikes.
    louder.back().levelDb += 0.3;
    EXPECT_FALSE (strikesRepeatExactly (louder));

    auto pairsOnly = std::vector (repeats.begin(), repeats.begin() + 4);
    EXPECT_FALSE (strikesRepeatExactly (pairsOnly)) << "No position was struck four times.";

    auto seeded = repeats;
    // A single seeded record rules out the whole set, though its features still match.
    seeded.front().seeded = true;
    EXPECT_FALSE (strikesRepeatExactly (seeded));
    EXPECT_FALSE (strikesRepeatExactly ({}));
}
} // namespace
} // namespace qelo::test
