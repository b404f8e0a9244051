#include "model/CapturePlan.h"

#include "support/Test.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;
using Bands = juce::Array<VelocityBand>;

juce::String describe (const Bands& bands)
{
    juce::StringArray texts;

    for (const auto& band : bands)
        texts.add (juce::String::formatted ("%d-%d@%d", band.low, band.high, band.captureVelocity));

    return texts.joinIntoString (" ");
}

/** Each take as key:velocity#repetition. */
juce::String describe (const CapturePlan& plan)
{
    juce::StringArray texts;

    for (const auto& take : buildTakeList (plan))
        texts.add (juce::String::formatted ("%d:%d#%d", take.note, take.captureVelocity, take.repeatIndex));

    return texts.joinIntoString (" ");
}

std::vector<int> keysOf (CapturePlan plan)
{
    plan.velocityLayers = 1;
    std::vector<int> keys;

    for (const auto& take : buildTakeList (plan))
        keys.push_back (take.note);

    return keys;
}

TEST (VelocityBands, SplitEvenlyIntoOneToEightLayers)
{
    EXPECT_EQ (describe (makeEvenVelocityBands (-5)), "1-127@0");
    EXPECT_EQ (describe (makeEvenVelocityBands (3)), "1-42@0 43-84@0 85-127@0");
    EXPECT_EQ (describe (makeEvenVelocityBands (9)),
               "1-15@0 16-31@0 32-47@0 48-63@0 64-79@0 80-95@0 96-111@0 112-127@0");
}

TEST (VelocityBands, AreMadeContiguousOrFallBackToTheEvenSplit)
{
    const std::initializer_list<VelocityBand> custom { { 1, 80, 70 }, { 81, 115, 0 }, { 116, 127, 5 } };
    const auto sanitized = [] (std::initializer_list<VelocityBand> bands)
    { return describe (sanitizeVelocityBands (bands, 3)); };

    EXPECT_EQ (sanitized (custom), "1-80@70 81-115@0 116-127@5");
    EXPECT_EQ (sanitized ({ { 9, 50, -3 }, { 20, 10, 300 }, { 90, 100, 0 } }), "1-50@0 51-51@127 52-127@0");
    EXPECT_EQ (sanitized ({ { 1, 125, 0 }, { 1, 126, 0 }, { 1, 1, 0 } }), "1-125@0 126-126@0 127-127@0");

    EXPECT_EQ (sanitizeVelocityBands (custom, 4), makeEvenVelocityBands (4));
    EXPECT_EQ (sanitized ({ { 1, 40, 9 }, { 41, 127, 0 }, { 1, 127, 0 } }), "1-42@0 43-84@0 85-127@0");
    EXPECT_EQ (sanitized ({ { 1, 126, 9 }, { 1, 5, 0 }, { 1, 127, 0 } }), "1-42@0 43-84@0 85-127@0");
}

TEST (TakeList, OfTheDefaultPlanIsSeventeenKeysAtFourVelocities)
{
    const auto takes = buildTakeList ({});
    ASSERT_EQ (takes.size(), 68);

    const int lows[] = { 1, 32, 64, 96 }, highs[] = { 31, 63, 95, 127 }, velocities[] = { 16, 47, 79, 111 };

    for (int i = 0; i < takes.size(); ++i)
    {
        const int layer = i / 17;
        EXPECT_EQ (takes[i], (CaptureTake { 36 + 3 * (i % 17), lows[layer], highs[layer], 1, 1, velocities[layer] }));
    }
}

TEST (TakeList, TakesItsKeysFromTheListOrElseTheRange)
{
    EXPECT_THAT (keysOf ({ .firstMidiNote = 43, .lastMidiNote = 36 }), ElementsAre (36, 39, 42, 43));
    EXPECT_THAT (keysOf ({ .firstMidiNote = -9, .lastMidiNote = 2, .semitoneInterval = 0 }), ElementsAre (0, 1, 2));
    EXPECT_THAT (keysOf ({ .firstMidiNote = 110, .lastMidiNote = 500, .semitoneInterval = 99 }),
                 ElementsAre (110, 122, 127));
    EXPECT_THAT (keysOf ({ .keyList = { 60, 60, 127, 0, 200 } }), ElementsAre (0, 60, 127));
    EXPECT_THAT (keysOf ({ .firstMidiNote = 50, .lastMidiNote = 50, .keyList = { -1, 128 } }), ElementsAre (50));
}

TEST (TakeList, FollowsTheCaptureOrder)
{
    const juce::String byNote = "48:32#1 48:32#2 48:100#1 48:100#2 60:32#1 60:32#2 60:100#1 60:100#2";
    const juce::String soft = "48:32#1 48:32#2 60:32#1 60:32#2", loud = "48:100#1 48:100#2 60:100#1 60:100#2";

    const std::tuple<int, int, juce::String> cases[] = {
        { 0, 2, byNote }, { -1, 2, byNote }, { 1, 2, soft + " " + loud }, { 2, 1, soft }, { 2, -4, soft },
        { 2, 9, loud },   { 7, 2, loud },
    };

    for (const auto& [mode, selectedLayer, expected] : cases)
        EXPECT_EQ (
            describe (CapturePlan { .velocityLayers = 2,
                                    .velocityBands = { VelocityBand { 1, 63, 0 }, VelocityBand { 64, 127, 100 } },
                                    .velocityCaptureMode = mode,
                                    .selectedVelocityLayer = selectedLayer,
                                    .keyList = { 60, 48 },
                                    .roundRobinTakes = 2 }),
            expected)
            << "mode " << mode << ", layer " << selectedLayer;
}

TEST (TakeList, RepeatsForRoundRobinExceptInAnAnalysis)
{
    const std::tuple<int, int, bool, int> cases[] = {
        { 1, 4, false, 4 }, { 3, 2, false, 3 }, { 1, 4, true, 1 }, { 20, 1, true, 8 }, { 0, -1, false, 1 },
    };

    for (const auto& [perVelocity, roundRobin, isAnalysis, expected] : cases)
    {
        const auto takes = buildTakeList (
            { .takesPerVelocity = perVelocity, .analysisCapture = isAnalysis, .roundRobinTakes = roundRobin });

        EXPECT_EQ (takes.size(), 68 * expected);
        EXPECT_EQ (takes.getFirst().repeatCount, expected);
    }
}

TEST (CapturePlan, IsNotFiniteWhenAnyDurationOrThresholdIsNot)
{
    using P = CapturePlan;
    EXPECT_TRUE (P().isFinite());

    const auto isFiniteWith = [] (auto field, float value)
    {
        P plan;
        plan.*field = value;
        return plan.isFinite();
    };

    for (const auto field : { &P::noteLengthSeconds, &P::tailSeconds, &P::interTakeGapSeconds, &P::preRollSeconds,
                              &P::postRollSeconds, &P::silenceHoldSeconds, &P::minRecordSeconds, &P::maxRecordSeconds })
        EXPECT_FALSE (isFiniteWith (field, NAN));

    for (const auto field : { &P::silenceThreshold, &P::hardwareSignalThreshold })
        EXPECT_FALSE (isFiniteWith (field, INFINITY));
}
} // namespace
} // namespace qelo
