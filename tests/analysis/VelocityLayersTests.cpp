/*
 * Feeds synthetic strikes to the layer analysis and checks the layers, transitions, alternation
 * groups, status and report that come back. No audio is involved: strike() builds the features of
 * one take, measure() repeats them over a list of velocities, and a function from velocity to
 * sound decides where the character changes. The expected ranges therefore follow from that
 * function and from the gaps between the velocities struck. The last test covers the quantile
 * helper on its own.
 */
#include "analysis/VelocityLayers.h"

#include <gmock/gmock.h>

namespace qelo
{
namespace
{
using testing::HasSubstr;
using testing::Not;

/** A strike of one of a dozen well-separated sounds. */
TakeFeatures strike (int note, int velocity, int sound, int repetition = 1, double levelDb = -12.0)
{
    TakeFeatures take;
    take.midiNote = note;
    take.velocity = velocity;
    take.levelDb = levelDb;
    take.attackRatio = 1.5;
    // Each sound has one spectrum bin to itself: sound 0 uses bin 4, sound 1 bin 6, sound 2 bin 8.
    // Two strikes are thus either spectrally identical or share nothing, and no expectation hangs
    // on a borderline similarity.
    take.spectrum[(size_t) (4 + 2 * sound)] = 1.0;
    take.repetition = repetition;
    return take;
}

/** `strikes` identical strikes at each velocity, whose sound is `soundAt (velocity)`. */
std::vector<TakeFeatures> measure (const std::vector<int>& velocities, const std::function<int (int)>& soundAt,
                                   int strikes = 2, int note = 60)
{
    std::vector<TakeFeatures> takes;

    for (const auto velocity : velocities)
        for (int repetition = 1; repetition <= strikes; ++repetition)
            takes.push_back (strike (note, velocity, soundAt (velocity), repetition));

    return takes;
}

// Nine ascending velocities, at most 16 apart. The expected counts and boundaries below depend on
// this exact list, for example the 118 untested positions and the gap from 64 to 80.
const std::vector<int> ladder { 1, 16, 32, 48, 64, 80, 96, 112, 127 };

juce::String rangesOf (const juce::Array<VelocityBand>& layers)
{
    juce::StringArray ranges;

    // One string carries the number, the order and the limits of the layers, so a single
    // comparison checks all three.
    for (const auto& layer : layers)
        ranges.add (juce::String (layer.low) + "-" + juce::String (layer.high));

    return ranges.joinIntoString (" ");
}

TEST (VelocityLayers, OneSoundEverywhereIsOneLayerWithTheUntestedGapsCounted)
{
    // The strikes are the same as in the second call of this test. Only the last argument differs,
    // and with two strikes per velocity it alone decides whether the plan is applicable.
    const auto result = analyseVelocityLayers (measure (ladder, [] (int) { return 0; }), nullptr, true);

    ASSERT_TRUE (result.valid);
    EXPECT_EQ (rangesOf (result.layers), "1-127");
    EXPECT_EQ (result.layers[0].playedVelocity(), 64);
    EXPECT_EQ (result.status, "MEDIUM CONFIDENCE");
    EXPECT_TRUE (result.planApplicable && result.mappingApplicable);
    EXPECT_THAT (result.report.toStdString(), HasSubstr ("No stable discrete transition found"));
    // One note has 127 possible velocities and the ladder strikes 9 of them: 127 - 9 = 118.
    EXPECT_THAT (result.report.toStdString(), HasSubstr ("118 untested note/velocity positions"));
    EXPECT_THAT (result.report.toStdString(), HasSubstr ("MIDI 60 ranges: 1-127 \n"));

    const auto louder = analyseVelocityLayers (measure (
                                                   ladder, [] (int) { return 0; }, 2, 60),
                                               nullptr, false);
    EXPECT_FALSE (louder.planApplicable) << "Two strikes are not enough evidence unless they repeat exactly.";
}

TEST (VelocityLayers, LoudnessAloneMakesNoLayer)
{
    auto takes = measure (ladder, [] (int) { return 0; });

    // A jump of 10 dB above velocity 64 with an unchanged spectrum. It must not be taken for a
    // switch of sound.
    for (auto& take : takes)
        take.levelDb = take.velocity > 64 ? -6.0 : -16.0;

    EXPECT_EQ (rangesOf (analyseVelocityLayers (takes, nullptr, true).layers), "1-127");
}

TEST (VelocityLayers, AChangeOfSoundIsALayerBoundaryApplicableOnlyWhenPinned)
{
    const auto open = analyseVelocityLayers (measure (ladder, [] (int v) { return v >= 80 ? 1 : 0; }), nullptr, true);
    // The old sound is last heard at 64 and the new one first at 80. The boundary goes to the
    // middle, (64 + 80) / 2 = 72, so the upper layer starts at 73.
    EXPECT_EQ (rangesOf (open.layers), "1-72 73-127");
    ASSERT_EQ (open.transitions.size(), 1u);
    EXPECT_EQ (open.transitions[0], (VelocityTransition { 60, 64, 80 }));
    EXPECT_FALSE (open.planApplicable || open.mappingApplicable) << "The switch lies somewhere in 65..80.";
    EXPECT_EQ (open.status, "MEDIUM CONFIDENCE");

    auto refined = ladder;
    // Position 5 lies before the 80, so the list stays ascending: 64, 71, 72, 80. With strikes at
    // both 71 and 72 the change falls between neighbours and nothing is left to estimate.
    refined.insert (refined.begin() + 5, { 71, 72 });
    const auto pinned =
        analyseVelocityLayers (measure (refined, [] (int v) { return v >= 72 ? 1 : 0; }), nullptr, true);
    EXPECT_EQ (rangesOf (pinned.layers), "1-71 72-127");
    EXPECT_TRUE (pinned.planApplicable && pinned.mappingApplicable);
    // The played velocity is the middle of the layer, rounded down: (72 + 127) / 2 = 99.
    EXPECT_THAT (pinned.report.toStdString(), HasSubstr ("V2: 72-127 / MIDI 99\n"));
}

TEST (VelocityLayers, TooFewVelocitiesOrTooManyChangesAreReported)
{
    const std::vector<int> seven { 1, 16, 32, 48, 64, 80, 96 };
    const auto excluded = buildVelocityProposal (measure (seven, [] (int) { return 0; }));
    EXPECT_FALSE (excluded.valid);
    EXPECT_EQ (excluded.report, "Measurements are incomplete or repeated strikes vary too much. Repeat analysis or use "
                                "manual layers.");

    // Notes 60 and 48 get the full ladder and note 72 only the seven velocities refused above,
    // which makes exactly one excluded note.
    auto threeNotes = measure (ladder, [] (int) { return 0; });

    for (const auto& other : { measure (
                                   ladder, [] (int) { return 0; }, 2, 48),
                               measure (
                                   seven, [] (int) { return 0; }, 2, 72) })
        threeNotes.insert (threeNotes.end(), other.begin(), other.end());

    EXPECT_THAT (buildVelocityProposal (threeNotes).report.toStdString(),
                 HasSubstr ("CAUTION: 1 unstable/incomplete notes excluded."));

    std::vector<int> twenty;

    for (int v = 5; v <= 100; v += 5)
        twenty.push_back (v);

    // The sound changes at every second velocity: 5 and 10 give sound 0, 15 and 20 sound 1, up to
    // 95 and 100 with sound 9. Ten sounds have to be cut down to eight layers.
    const auto many = buildVelocityProposal (measure (twenty, [] (int v) { return (v / 5 - 1) / 2; }));
    EXPECT_EQ (many.layers.size(), 8);
    EXPECT_THAT (many.report.toStdString(), HasSubstr ("more changes detected than the 8-layer limit"));
}

TEST (VelocityLayers, AlternatingSoundsAreGroupedAndTheirCycleFound)
{
    // Plays the same order of sounds at each velocity of the ladder, so any grouping found belongs
    // to the repetition and not to the velocity.
    const auto alternating = [] (std::vector<int> order)
    {
        std::vector<TakeFeatures> takes;

        for (const auto velocity : ladder)
            for (size_t i = 0; i < order.size(); ++i)
                takes.push_back (strike (60, velocity, order[i], (int) i + 1));

        return takes;
    };

    const auto cycle = analyseVelocityLayers (alternating ({ 0, 1, 0, 1, 0, 1, 0, 1 }), nullptr, false);
    // One group for each of the nine ladder velocities.
    ASSERT_EQ (cycle.alternationGroups.size(), 9u);
    EXPECT_EQ (cycle.alternationGroups[0].groupCount, 2);
    EXPECT_EQ (cycle.alternationGroups[0].cycleLength, 2);
    EXPECT_EQ (cycle.alternationCycle, 2);
    EXPECT_THAT (cycle.report.toStdString(),
                 HasSubstr ("MIDI 60 / velocity 1: 2 observed fingerprint groups; repeating cycle 2\n"));
    EXPECT_THAT (cycle.report.toStdString(), Not (HasSubstr ("alternation groups are reported separately")));
    EXPECT_EQ (rangesOf (cycle.layers), "1-127") << "Round robin is not a velocity layer.";

    // Again two sounds, but in runs of two rather than strictly in turn. The groups are still
    // found, while the cycle length stays 0 and the report calls it not established.
    const auto pairs = analyseVelocityLayers (alternating ({ 0, 0, 1, 1, 0, 0, 1, 1 }), nullptr, false);
    EXPECT_EQ (pairs.alternationGroups[0].cycleLength, 0);
    EXPECT_THAT (pairs.report.toStdString(),
                 HasSubstr ("cycle not established (random/modulated/insufficient evidence)"));
    EXPECT_THAT (pairs.report.toStdString(), HasSubstr ("alternation groups are reported separately"));

    // Identical strikes to the first case except for the seeded flag, which by itself keeps a
    // cycle from being announced.
    auto seeded = alternating ({ 0, 1, 0, 1, 0, 1, 0, 1 });

    for (auto& take : seeded)
        take.seeded = true;

    EXPECT_EQ (analyseVelocityLayers (seeded, nullptr, false).alternationCycle, 0);
}

TEST (VelocityLayers, AnInvalidTakeOrAnAbortGivesTheDefaultProposal)
{
    auto takes = measure (ladder, [] (int) { return 0; });
    // The flag is already set when the analysis starts, so even good takes give an empty report.
    std::atomic<bool> abort { true };
    EXPECT_EQ (analyseVelocityLayers (takes, &abort, true).report, "");

    // One bad bin in one take is enough to reject the whole set.
    takes[3].spectrum[7] = std::numeric_limits<double>::quiet_NaN();
    const auto nan = analyseVelocityLayers (takes, nullptr, true);
    EXPECT_FALSE (nan.valid);
    EXPECT_EQ (nan.status, "INCONCLUSIVE");
    EXPECT_EQ (nan.report, "");

    // Bin 7 goes back to the 0.0 it had, leaving velocity 0 as the only fault in the set.
    takes[3].spectrum[7] = 0.0;
    takes[0].velocity = 0;
    EXPECT_EQ (analyseVelocityLayers (takes, nullptr, true).report, "");
}

TEST (VelocityLayers, QuantileRoundsTheIndexHalfToEven)
{
    // The index is the fraction times (count - 1), taken in sorted order: 0.75 * 4 = 3 picks 4.0
    // in the last case. An empty list has no index and gives 0.
    EXPECT_EQ (quantile ({}, 0.5), 0.0);
    EXPECT_EQ (quantile ({ 4.0, 1.0, 3.0, 2.0 }, 0.5), 3.0) << "Index 1.5 rounds to 2.";
    EXPECT_EQ (quantile ({ 5.0, 1.0, 3.0, 2.0, 4.0, 6.0 }, 0.5), 3.0) << "Index 2.5 rounds to 2.";
    EXPECT_EQ (quantile ({ 1.0, 2.0, 3.0, 4.0, 5.0 }, 0.75), 4.0);
}
} // namespace
} // namespace qelo
