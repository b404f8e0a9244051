/*
 * Checks the planning side of a velocity measurement: the capture plan for the probes, the lists
 * of strikes for each phase, and the time check. The phases build on each other, from a first list
 * over a ladder of velocities, through topping up and refining open transitions, to strikes for an
 * independent seed. Later lists depend on what was already measured, so the tests turn a planned
 * list into measurements with measuredTakes() and feed it back. Most expectations are therefore
 * counts that follow from strikes wanted minus strikes present.
 */
#include "analysis/VelocityProbes.h"

#include <gmock/gmock.h>

namespace qelo
{
namespace
{
TakeFeatures measuredAt (int note, int velocity)
{
    TakeFeatures take;
    take.midiNote = note;
    take.velocity = velocity;
    return take;
}

std::vector<TakeFeatures> measuredTakes (const juce::Array<CaptureTake>& list)
{
    std::vector<TakeFeatures> takes;

    // Treats each planned take as struck once. Only note and velocity are filled in, which is what
    // the later lists need in order to count the strikes at a position.
    for (const auto& take : list)
        takes.push_back (measuredAt (take.note, take.captureVelocity));

    return takes;
}

std::vector<std::array<int, 3>> strikesOf (const juce::Array<CaptureTake>& list)
{
    std::vector<std::array<int, 3>> strikes;

    for (const auto& take : list)
    {
        // A probe take stands for its own velocity alone, so its range must not widen to the band
        // around it.
        EXPECT_EQ (take.velocityLow, take.captureVelocity);
        EXPECT_EQ (take.velocityHigh, take.captureVelocity);
        strikes.push_back ({ take.captureVelocity, take.repeatIndex, take.repeatCount });
    }

    return strikes;
}

TEST (VelocityProbes, ThePlanStrikesShortUntouchedTakesInEightLayersAndKeepsTheSource)
{
    CapturePlan given;
    given.hardwareCapture = true;
    given.midiChannel = 5;
    given.seedResetVelocity = 70;
    // Both are switched on here so that the checks below prove the probe plan turns them off.
    given.autoTrim = given.autoLoop = true;

    const auto plan = makeVelocityProbePlan (given);

    juce::StringArray bands;

    for (const auto& band : plan.velocityBands)
        bands.add (juce::String (band.low) + "-" + juce::String (band.high) + "@"
                   + juce::String (band.captureVelocity));

    // 127 velocities do not divide by eight, so the first band has 15 and the other seven have 16.
    // The struck velocities rise in steps of 17 from 8 to 127 and are not the middles of their
    // bands.
    EXPECT_EQ (bands.joinIntoString (" "),
               "1-15@8 16-31@25 32-47@42 48-63@59 64-79@76 80-95@93 96-111@110 112-127@127");
    EXPECT_EQ (plan.velocityLayers, 8);
    EXPECT_TRUE (plan.analysisCapture);
    EXPECT_FALSE (plan.autoTrim || plan.autoLoop || plan.useSilenceDetection);
    EXPECT_EQ (plan.takesPerVelocity, 2);
    EXPECT_EQ (plan.seedResetNote, -1);
    EXPECT_EQ (plan.instrumentName, "VelocityProbe");
    EXPECT_TRUE (plan.hardwareCapture);
    EXPECT_EQ (plan.midiChannel, 5);
    EXPECT_EQ (plan.seedResetVelocity, 70);
    EXPECT_EQ (plan.noteLengthSeconds, 0.5);
}

TEST (VelocityProbes, TheFirstListsStrikeTheMiddleNoteUpTheLadder)
{
    // The middle is rounded down, so 0 and 1 give 0, and a range of one note gives that note.
    for (const auto& [first, last, middle] : { std::array { 36, 84, 60 }, { 0, 1, 0 }, { 127, 127, 127 } })
    {
        const CapturePlan plan { .firstMidiNote = first, .lastMidiNote = last };
        EXPECT_EQ (middleNoteOf (plan), middle);

        for (const auto& take : deepProbeTakeList (plan))
            EXPECT_EQ (take.note, middle);
    }

    const CapturePlan plan;
    const auto check = repeatCheckTakeList (plan);
    // Eight of the nine velocities get two strikes and 64 gets four: 8 * 2 + 4 = 20.
    ASSERT_EQ (check.size(), 20);
    EXPECT_THAT (strikesOf (check),
                 testing::IsSupersetOf ({ std::array { 1, 1, 2 }, { 1, 2, 2 }, { 64, 4, 4 }, { 127, 2, 2 } }));

    const auto deep = deepProbeTakeList (plan);
    // Nine velocities with eight strikes each. Index 8 is therefore the first strike of the second
    // velocity.
    ASSERT_EQ (deep.size(), 72);
    EXPECT_EQ (strikesOf (deep)[8], (std::array { 16, 1, 8 })) << "All strikes of one velocity come first.";
}

TEST (VelocityProbes, TheTopUpBringsEveryPositionToTheFullMethod)
{
    EXPECT_TRUE (fullScanTakeList ({}, 4).isEmpty());

    const auto measured = measuredTakes (repeatCheckTakeList (CapturePlan {}));
    const auto toFour = fullScanTakeList (measured, 4);
    // Velocity 64 already has its four strikes. The other eight positions have two and lack two: 8
    // * 2 = 16, numbered on from repetition 3.
    EXPECT_EQ (toFour.size(), 16);

    for (const auto& take : toFour)
    {
        EXPECT_NE (take.captureVelocity, 64);
        EXPECT_GE (take.repeatIndex, 3);
        EXPECT_EQ (take.repeatCount, 4);
    }

    // Eight positions lack six strikes and 64 lacks four: 8 * 6 + 4 = 52.
    EXPECT_EQ (fullScanTakeList (measured, 8).size(), 52);
}

TEST (VelocityProbes, RefinementStrikesBetweenUnpinnedTransitionsAndNeverMoreThanSixteenTimes)
{
    std::vector<TakeFeatures> measured;

    // 52 is the middle of the open gap 40 to 64 used below. With 14 strikes there, two are left
    // before the limit of sixteen, while 90 has reached it.
    for (int i = 0; i < 14; ++i)
        measured.push_back (measuredAt (60, 52));

    for (int i = 0; i < 16; ++i)
        measured.push_back (measuredAt (60, 90));

    VelocityProposal pinned;
    // 63 and 64 are neighbours, so there is no velocity left to try between them.
    pinned.transitions = { { 60, 63, 64 } };
    EXPECT_TRUE (refinementTakeList (pinned, {}, 0, false, 0).isEmpty());

    VelocityProposal open;
    open.transitions = { { 60, 40, 64 } };
    EXPECT_THAT (strikesOf (refinementTakeList (open, measured, 0, false, 0)),
                 testing::ElementsAre (std::array { 52, 15, 16 }, std::array { 52, 16, 16 }));

    VelocityProposal fresh;
    fresh.transitions = { { 60, 96, 112 } };
    fresh.alternationGroups = { { .note = 60, .velocity = 90, .unrepeatable = true } };
    // The transition asks for its untried middle, 104. The unrepeatable group at 90 would ask for
    // more strikes too, but adds none. A third argument of 0 halves the strikes to four, and a
    // last argument of 2 cuts them to two.
    EXPECT_EQ (refinementTakeList (fresh, measured, 1, false, 0).size(), 8) << "DEEP: 8 for a new pair; 90 is full.";
    EXPECT_EQ (refinementTakeList (fresh, measured, 0, false, 0).size(), 4);
    EXPECT_EQ (refinementTakeList (fresh, measured, 0, false, 2).size(), 2);

    const auto firstDeep = refinementTakeList ({}, measuredTakes (repeatCheckTakeList (CapturePlan {})), 1, true, 0);
    EXPECT_EQ (firstDeep.size(), 8 * 8) << "The middle of each of the eight gaps of the ladder.";
    // The middle of 1 and 16 is 8.5, rounded down to 8.
    EXPECT_EQ (firstDeep.getFirst().captureVelocity, 8);
}

TEST (VelocityProbes, TheIndependentSeedStrikesBothSidesOfPinnedTransitions)
{
    EXPECT_TRUE (independentSeedTakeList ({}).isEmpty());

    VelocityProposal proposal;
    proposal.noteLayers[60] = makeEvenVelocityBands (2);
    proposal.transitions = { { 60, 95, 96 } };
    const auto pinned = independentSeedTakeList (proposal);
    // Eight strikes at 95 followed by eight at 96, so index 8 opens the upper side and index 15 is
    // its last repetition.
    ASSERT_EQ (pinned.size(), 16);
    EXPECT_EQ (pinned[0].captureVelocity, 95);
    EXPECT_EQ (pinned[8].captureVelocity, 96);
    EXPECT_EQ (pinned[15].repeatIndex, 8);

    proposal.transitions = { { 60, 80, 96 } };
    EXPECT_TRUE (independentSeedTakeList (proposal).isEmpty()) << "An open gap keeps the fallback away.";

    proposal.transitions.clear();
    // Without transitions there are no sides to strike, and the fallback asks for 24 takes
    // instead.
    EXPECT_EQ (independentSeedTakeList (proposal).size(), 24);
}

TEST (VelocityProbes, ThePassMustFitTheBudgetWithItsMargin)
{
    EXPECT_FALSE (fitsTimeBudget (0, 1000.0));
    // For one take the limit is 8.75 and must be exceeded, not just met.
    EXPECT_FALSE (fitsTimeBudget (1, 8.75));
    EXPECT_TRUE (fitsTimeBudget (1, 8.76));
    // Infinity would pass a plain "greater than" comparison, so it needs a refusal of its own.
    EXPECT_FALSE (fitsTimeBudget (1, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE (fitsTimeBudget (1, std::numeric_limits<double>::quiet_NaN()));
}
} // namespace
} // namespace qelo
