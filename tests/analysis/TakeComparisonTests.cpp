/*
 * Builds synthetic takes with known delay, level, brightness and release, then checks what the
 * comparison code reports about them. Since one generator makes nearly all the takes, the expected
 * figures follow from its arguments: half the level has to show up as 6.02 dB, and a later start
 * has to vanish in the alignment. The cases move from nulling one take against another, through
 * onset, colour and decay, to grouping several takes by how well they null. Fallback results such
 * as -200.0 dB or -1.0 seconds are compared exactly, because callers can only recognise them by
 * value.
 */
#include "analysis/TakeComparison.h"

#include <gtest/gtest.h>

namespace qelo
{
namespace
{
constexpr double rate = 48000.0;

/** A tone of a few partials that starts `delay` frames in, at `level`, fading by `releaseSeconds` per
    60 dB from `releaseFrame` on. */
LayerTake tone (float level, int delay = 100, int frames = 30000, double brightness = 0.3, int releaseFrame = -1,
                double releaseSeconds = 0.5)
{
    LayerTake take;
    take.audio.setSize (2, frames);
    take.audio.clear();
    // The per-frame factor whose product over the release time is 0.001, or -60 dB. With 0.5 s at
    // 48 kHz that takes 24000 frames.
    const auto fall = std::pow (0.001, 1.0 / (releaseSeconds * rate));
    auto gain = 1.0;

    for (int frame = delay; frame < frames; ++frame)
    {
        // A negative release frame means no fade at all. The gain carries over from frame to
        // frame, so the fade starts from full level.
        if (releaseFrame >= 0 && frame >= releaseFrame)
            gain *= fall;

        const auto t = (frame - delay) / rate;
        // The 0.4 phase offset makes the very first sounding frame non-zero, where two plain sines
        // would both start at 0. The onset test relies on it to find exactly frame `delay`.
        const auto value = std::sin (2 * juce::MathConstants<double>::pi * 220.0 * t)
                           + brightness * std::sin (2 * juce::MathConstants<double>::pi * 1320.0 * t + 0.4);

        for (int channel = 0; channel < 2; ++channel)
            take.audio.setSample (channel, frame, (float) (level * gain * value * (channel == 0 ? 1.0 : 0.8)));
    }

    return take;
}
} // namespace

TEST (TakeComparison, IdenticalTakesNullToTheFloor)
{
    const auto a = tone (0.5f);
    const auto result = compareTakes (a, a);

    ASSERT_TRUE (result.ok);
    // A perfect null has no residual energy to take a logarithm of, so it is reported as this
    // fixed floor and can be matched exactly.
    EXPECT_EQ (result.residualDb, identicalResidualDb);
    EXPECT_NEAR (result.gainDb, 0.0, 1.0e-9);
}

TEST (TakeComparison, ADelayedTakeAtHalfLevelStillNulls)
{
    const auto result = compareTakes (tone (0.5f, 100), tone (0.25f, 117));

    ASSERT_TRUE (result.ok);
    EXPECT_LT (result.residualDb, -140.0);
    // The gain is positive when the first take is the louder one: 20 log10 (0.5 / 0.25) = 6.0206
    // dB.
    EXPECT_NEAR (result.gainDb, 6.0206, 0.001);
}

TEST (TakeComparison, AnotherSoundDoesNotNull)
{
    const auto result = compareTakes (tone (0.5f, 100, 30000, 0.3), tone (0.5f, 100, 30000, 1.2));

    ASSERT_TRUE (result.ok);
    EXPECT_GT (result.residualDb, -30.0);
}

TEST (TakeComparison, WhatCannotBeCompared)
{
    // One period of 220 Hz is about 218 frames, so the 24-frame shift search cannot reach the half
    // period that would undo the inversion. The result falls back to 0 dB for both figures while
    // `ok` stays true.
    auto inverted = tone (0.5f);
    inverted.audio.applyGain (-1.0f);
    const auto opposite = compareTakes (tone (0.5f), inverted);
    EXPECT_TRUE (opposite.ok) << "no shift correlates, which is still a comparison";
    EXPECT_EQ (opposite.residualDb, 0.0);
    EXPECT_EQ (opposite.gainDb, 0.0);

    LayerTake silent;
    silent.audio.setSize (2, 30000);
    silent.audio.clear();
    EXPECT_FALSE (compareTakes (tone (0.5f), silent).ok);
    EXPECT_EQ (rmsDbAfterOnset (silent), -200.0);
    EXPECT_TRUE (colourProfile (silent).empty());

    // The stretch needs 1024 frames past the onset less 32, and 24 more for the shift search.
    const auto shortest = 100 - 32 + 1024 + 24;
    // `shortest` is 1116: the stretch runs from frame 68 to 1092 and leaves exactly 24 frames. One
    // frame less in either role of the search leaves no room, as the next case shows for the first
    // take.
    EXPECT_TRUE (compareTakes (tone (0.5f, 100, shortest), tone (0.5f, 100, shortest)).ok);
    EXPECT_FALSE (compareTakes (tone (0.5f, 100, shortest - 1), tone (0.5f, 100, shortest)).ok);

    // The other take's aligned start (its onset less 32) needs 24 frames before it for the shift search.
    EXPECT_TRUE (compareTakes (tone (0.5f, 200), tone (0.5f, 32 + 24)).ok);
    // An onset at 55 puts the aligned start at 23, one frame short of the 24 needed; 56 above
    // gives exactly 24.
    EXPECT_FALSE (compareTakes (tone (0.5f, 200), tone (0.5f, 32 + 23)).ok);
}

TEST (TakeComparison, OnsetAndLevel)
{
    float peak = 0.0f;
    const auto take = tone (0.5f, 321);
    EXPECT_EQ (onsetIndex (take.audio, peak), 321);
    EXPECT_NEAR (peak, 0.5f * 1.26f, 0.02f);
    EXPECT_NEAR (rmsDbAfterOnset (take) - rmsDbAfterOnset (tone (0.25f, 321)), 6.0206, 0.01);
}

TEST (TakeComparison, ColourIgnoresLevelButNotSpectrum)
{
    const auto profile = colourProfile (tone (0.5f));
    ASSERT_EQ (profile.size(), 35u);

    EXPECT_LT (colourDistance (profile, colourProfile (tone (0.05f))), 0.01);
    EXPECT_GT (colourDistance (profile, colourProfile (tone (0.5f, 100, 30000, 1.5))), 3.0);
    // Profiles that are empty or differ in length yield 0.0, the same value as a perfect match, so
    // a caller has to check the sizes before reading 0.0 as alike.
    EXPECT_EQ (colourDistance (profile, {}), 0.0);
    EXPECT_EQ (colourDistance (profile, ColourProfile (34, 0.0)), 0.0);
    EXPECT_EQ (colourDistance (ColourProfile (35, -200.0), ColourProfile (35, -200.0)), 0.0)
        << "a flat profile has every band at its maximum, and no spread";

    // Empty profiles are left out of the divisor as well as the sum: (1 + 3) / 2 = 2 and (3 + 5) /
    // 2 = 4.
    const auto mean = meanColourProfile ({ {}, { 1.0, 3.0 }, { 3.0, 5.0 } });
    EXPECT_EQ (mean, (ColourProfile { 2.0, 4.0 }));
    EXPECT_TRUE (meanColourProfile ({ {}, {} }).empty());
}

TEST (TakeComparison, Decay)
{
    // 0.5 s to fall 60 dB after frame 9600: the last block above the floor is about 0.5 s later.
    const auto fading = tone (0.5f, 100, 48000, 0.3, 9600, 0.5);
    // The result counts from the frame passed in, not from the start of the take.
    EXPECT_NEAR (decaySeconds (fading, rate, 9600), 0.5, 0.02);
    EXPECT_EQ (decaySeconds (tone (0.5f), rate, 0), -1.0) << "still loud at the end";

    LayerTake silent;
    silent.audio.setSize (2, 4800);
    silent.audio.clear();
    EXPECT_EQ (decaySeconds (silent, rate, 0), 0.0);

    int block = 0;
    EXPECT_EQ (envelopeDb (fading, rate, block).size(), 100u);
    // The block length comes back through the reference: 480 frames is 10 ms at 48 kHz, so 48000
    // frames make 100 blocks.
    EXPECT_EQ (block, 480);
}

TEST (TakeComparison, TransformOfADelayedImpulseTurnsItsPhase)
{
    std::vector<std::complex<double>> data (8);
    // An impulse at index 1 rather than 0 exposes the sign and scale of the transform. Bin 2, for
    // example, must be -i, where an impulse at 0 would give 1 in every bin either way.
    data[1] = 1.0;
    fftInPlace (data);

    for (size_t k = 0; k < data.size(); ++k)
        EXPECT_NEAR (std::abs (data[k] - std::polar (1.0, -juce::MathConstants<double>::twoPi * (double) k / 8.0)), 0.0,
                     1.0e-12);
}

TEST (TakeComparison, ClusteringGroupsRepeatsOfOneRecording)
{
    std::vector<LayerTake> takes;

    for (const auto brightness : { 0.3, 1.2, 0.3, 1.2, 0.3 })
        takes.push_back (tone (0.5f, 100, 30000, brightness));

    TakeComparisons comparisons (takes);
    std::vector<int> groups;
    std::vector<double> within;
    EXPECT_EQ (comparisons.clusterTakes ({ 0, 1, 2, 3, 4 }, -40.0, groups, within), 2);
    EXPECT_EQ (groups, (std::vector<int> { 0, 1, 0, 1, 0 }));
    // Five takes in two groups leave three that joined an earlier one. A value for every pair
    // inside a group would make 3 + 1 = 4.
    EXPECT_EQ (within.size(), 3u);

    // Emptied so that the check below sees only what this call adds. At a threshold of -200 dB
    // even exact repeats stay apart, giving five groups of one.
    within.clear();
    EXPECT_EQ (comparisons.clusterTakes ({ 0, 1, 2, 3, 4 }, -200.0, groups, within), 5);
    EXPECT_TRUE (within.empty());
    EXPECT_EQ (comparisons.clusterTakes ({ 3 }, -40.0, groups, within), 1);
}
} // namespace qelo
