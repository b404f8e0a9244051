/*
 * Checks how measured take levels become playback gain. buildVelocityCurve turns takes of key,
 * velocity and dB into points that start at 0 dB, velocityCurveDb reads a level between or beyond
 * such points, and noteStartGain applies the curve to one take. startLevelDb is checked
 * separately, on generated audio.
 */
#include "samples/PlaybackLevels.h"
#include "support/Signals.h"
#include "support/Test.h"

namespace qelo::test
{
namespace
{
TEST (PlaybackLevels, TheCurveRisesByTheMeasuredStepsWithinTheirLimits)
{
    // Velocities are compared through the keys they share: in the second row only key 60 has both,
    // so -30 to -24 gives 6. With no shared key, each key is averaged first: -30 and -20 make -25,
    // and -18 lies 7 above.
    const struct
    {
        const char* what;
        std::vector<TakeLevel> takes;
        // A drop counts as 0 and a rise is capped, here at 63 dB over 90 velocities. Empty means
        // fewer than two usable velocities or hardly any rise.
        VelocityCurve expected;
    } cases[] {
        { "plain", { { 60, 120, -8 }, { 60, 40, -30 }, { 60, 80, -20 } }, { { 40, 0 }, { 80, 10 }, { 120, 22 } } },
        { "shared keys only, repeats averaged",
          { { 60, 40, -31 }, { 60, 40, -29 }, { 72, 40, -60 }, { 60, 80, -24 }, { 48, 80, -3 } },
          { { 40, 0 }, { 80, 6 } } },
        { "no shared key",
          { { 60, 40, -30 }, { 60, 40, -30 }, { 62, 40, -20 }, { 61, 80, -18 } },
          { { 40, 0 }, { 80, 7 } } },
        { "too steep", { { 60, 10, -80 }, { 60, 100, -1 } }, { { 10, 0 }, { 100, 63 } } },
        { "falling", { { 60, 40, -20 }, { 60, 80, -25 }, { 60, 120, -21 } }, { { 40, 0 }, { 80, 0 }, { 120, 4 } } },
        { "nearly flat", { { 60, 40, -20 }, { 60, 80, -19.1 } }, {} },
        { "one usable velocity", { { 60, 40, -90 }, { 60, 60, NAN }, { 60, 80, -20 }, { 60, 128, -3 } }, {} },
    };

    for (const auto& [what, takes, expected] : cases)
    {
        const auto curve = buildVelocityCurve (takes);
        ASSERT_EQ (curve.size(), expected.size()) << what;

        for (size_t i = 0; i < curve.size(); ++i)
        {
            EXPECT_EQ (curve[i].velocity, expected[i].velocity) << what;
            EXPECT_NEAR (curve[i].db, expected[i].db, 1e-9) << what;
        }
    }
}

TEST (PlaybackLevels, TheCurveIsLogarithmicBetweenItsPointsAndStraightBeyond)
{
    // Velocity 40 is the geometric middle of 20 and 80, hence 6 dB and not the linear 4. Outside
    // the points the end slope continues, with velocity clamped to 1..127: 500 gives 22 + 7 * 0.25
    // = 23.75.
    const VelocityCurve curve { { 20, 0.0 }, { 80, 12.0 }, { 120, 22.0 } };

    for (const auto& [velocity, db] : { std::pair (40, 6.0), { 80, 12.0 }, { 10, -2.0 }, { -5, -3.8 }, { 500, 23.75 } })
        EXPECT_NEAR (velocityCurveDb (curve, velocity), db, 1e-9) << velocity;

    EXPECT_NEAR (velocityCurveDb ({}, 1), -11.838, 0.001);
}

TEST (PlaybackLevels, ATakeIsNeitherBoostedNorCutWithoutLimit)
{
    // The 63 dB difference is held to +24 dB (15.8489) upwards and -60 dB (0.001) downwards.
    const VelocityCurve steep { { 10, 0.0 }, { 100, 63.0 } };
    ZevuraVegion take;

    take.recordedMidiVelocity = 10;
    EXPECT_NEAR (noteStartGain (take, steep, 100), 15.8489, 1e-4);

    take.recordedMidiVelocity = 100;
    EXPECT_NEAR (noteStartGain (take, steep, 10), 0.001, 1e-9);
}

TEST (PlaybackLevels, TheStartLevelIsOfHalfASecondFromTheOffset)
{
    // At 1000 Hz the window is samples 100 to 599, 0.1 in one channel and 0 in the other: -20 dB,
    // less 3 dB for averaging power over both.
    auto audio = constant (2, 1000, 1.0f);
    audio.applyGain (100, 500, 0.1f);
    audio.clear (1, 0, 1000);

    EXPECT_NEAR (startLevelDb (audio, 1000.0, 100), -23.0103, 1e-4);
    EXPECT_NEAR (startLevelDb (audio, 1000.0, 5000), -3.0103, 1e-4);
    EXPECT_EQ (startLevelDb (constant (1, 10, 0.0f), 1000.0, -1), -200.0);
}
} // namespace
} // namespace qelo::test
