#pragma once

#include "analysis/VelocityProposal.h"
#include "model/CapturePlan.h"

namespace qelo
{
/** The probe plans and take lists of the velocity analysis: what each of its phases asks the capture
    engine to strike. Pure functions for any thread. */

inline constexpr std::array<int, 9> probeVelocityLadder { 1, 16, 32, 48, 64, 80, 96, 112, 127 };
inline constexpr int seedResetKey = 23; ///< B-1, the seeded library's reset key.
inline constexpr int primarySeedVelocity = 64;
inline constexpr int independentSeedVelocity = 97;
inline constexpr int fastStrikes = 4;
inline constexpr int deepStrikes = 8;
inline constexpr int maxStrikesPerPosition = 16;

/** (first + last) / 2, in 0..127. */
int middleNoteOf (const CapturePlan& plan);

/** Short untouched takes in eight even layers, two strikes each, keeping the source, range and channel. */
CapturePlan makeVelocityProbePlan (CapturePlan plan);

/** Two strikes of each ladder velocity on the middle note, four at 64. */
juce::Array<CaptureTake> repeatCheckTakeList (const CapturePlan& plan);

/** Eight strikes of each ladder velocity on the middle note. */
juce::Array<CaptureTake> deepProbeTakeList (const CapturePlan& plan);

/** The strikes that bring every measured position up to `strikes`. */
juce::Array<CaptureTake> fullScanTakeList (const std::vector<TakeFeatures>& measured, int strikes);

/** Strikes between transitions that are not pinned yet, and more of the positions that did not repeat. */
juce::Array<CaptureTake> refinementTakeList (const VelocityProposal& result, const std::vector<TakeFeatures>& measured,
                                             int deepMode, bool firstRefinement, int strikesForNewPairs);

/** Eight strikes of both sides of every pinned transition of each root, or of 1, 64 and 127 on a root without one. */
juce::Array<CaptureTake> independentSeedTakeList (const VelocityProposal& result);

/** Whether that many takes still fit, at 0.75 s each and 8 s to spare. */
bool fitsTimeBudget (int takes, double remainingSeconds);
} // namespace qelo
