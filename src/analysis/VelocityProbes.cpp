/*
 * Works out which strikes to record next for a velocity analysis. The first scan strikes a fixed
 * velocity ladder on the middle note; later lists come from the measurements and the proposal
 * passed in, counted per note and velocity. Positions struck again under the same seed get strike
 * numbers that carry on from those they have, while the list for an independent seed starts at 1
 * again. Nothing is kept between calls, and an empty list means that there is nothing to strike.
 */
#include "analysis/VelocityProbes.h"

namespace qelo
{
namespace
{
constexpr int probeLayers = 8;
constexpr double secondsPerProbeTake = 0.75;
constexpr double budgetMarginSeconds = 8.0;

CaptureTake strike (int note, int velocity, int repeatIndex, int repeatCount)
{
    return { note, velocity, velocity, repeatIndex, repeatCount, velocity };
}

// Both ends are included, and `last` is also the repeat count that each take carries: first 5 and
// last 8 add strikes 5, 6, 7 and 8 of 8. A first above last adds nothing.
void addStrikes (juce::Array<CaptureTake>& list, int note, int velocity, int first, int last)
{
    for (int repeat = first; repeat <= last; ++repeat)
        list.add (strike (note, velocity, repeat, last));
}

// The map sorts by note, then velocity. `refinementTakeList` relies on that order to find
// neighbouring velocities of a note.
std::map<ProbePosition, int> countByPosition (const std::vector<TakeFeatures>& measured)
{
    std::map<ProbePosition, int> counts;

    for (const auto& take : measured)
        ++counts[{ take.midiNote, take.velocity }];

    return counts;
}
} // namespace

int middleNoteOf (const CapturePlan& plan)
{
    return std::clamp ((plan.firstMidiNote + plan.lastMidiNote) / 2, 0, 127);
}

CapturePlan makeVelocityProbePlan (CapturePlan plan)
{
    plan.velocityLayers = probeLayers;
    plan.velocityBands.clearQuick();

    for (int i = 0; i < probeLayers; ++i)
    {
        // Each band starts just above the one before, which leaves no gap or overlap. With
        // `highestVelocity` at 127 the highs are 15, 31, 47 and so on, and the third values 8, 25,
        // 42 fall inside their bands.
        const int low = i == 0 ? 1 : plan.velocityBands.getLast().high + 1;
        const int high = i == probeLayers - 1 ? highestVelocity : (i + 1) * highestVelocity / probeLayers;
        plan.velocityBands.add ({ low, high, 17 * i + 8 });
    }

    plan.velocityCaptureMode = CaptureOrder::allNotesPerLayer;
    plan.selectedVelocityLayer = 1;
    plan.semitoneInterval = 1;
    plan.noteLengthSeconds = 0.5;
    plan.tailSeconds = 0.08;
    plan.interTakeGapSeconds = 0.03;
    plan.preRollSeconds = 0.02;
    plan.postRollSeconds = 0.02;
    plan.maxRecordSeconds = 0.7;
    plan.useSilenceDetection = plan.autoTrim = plan.autoNormalize = plan.autoLoop = false;
    plan.takesPerVelocity = 2;
    plan.analysisCapture = true;
    plan.roundRobinTakes = 1;
    plan.seedResetNote = -1;
    plan.instrumentName = "VelocityProbe";
    return plan;
}

juce::Array<CaptureTake> repeatCheckTakeList (const CapturePlan& plan)
{
    juce::Array<CaptureTake> list;
    const auto note = middleNoteOf (plan);

    for (const auto velocity : probeVelocityLadder)
        addStrikes (list, note, velocity, 1, velocity == 64 ? 4 : 2);

    return list;
}

juce::Array<CaptureTake> deepProbeTakeList (const CapturePlan& plan)
{
    juce::Array<CaptureTake> list;
    const auto note = middleNoteOf (plan);

    for (const auto velocity : probeVelocityLadder)
        addStrikes (list, note, velocity, 1, deepStrikes);

    return list;
}

juce::Array<CaptureTake> fullScanTakeList (const std::vector<TakeFeatures>& measured, int strikes)
{
    juce::Array<CaptureTake> list;

    // A position struck twice, with `strikes` at 4, gets strikes 3 and 4. This expects the
    // measured ones to be numbered 1 to count.
    for (const auto& [position, count] : countByPosition (measured))
        if (count < strikes)
            addStrikes (list, position.first, position.second, count + 1, strikes);

    return list;
}

juce::Array<CaptureTake> refinementTakeList (const VelocityProposal& result, const std::vector<TakeFeatures>& measured,
                                             int deepMode, bool firstRefinement, int strikesForNewPairs)
{
    const auto counts = countByPosition (measured);
    std::set<ProbePosition> candidates;

    // Halves an interval that is still open: 32 / 48 is struck at 40, while 48 / 49 has no
    // velocity in between.
    for (const auto& transition : result.transitions)
        if (transition.high - transition.low > 1)
            candidates.insert ({ transition.note, (transition.low + transition.high) / 2 });

    for (const auto& group : result.alternationGroups)
        if (group.unrepeatable)
            candidates.insert ({ group.note, group.velocity });

    // The first refinement in deep mode 1 also halves the gaps between measured neighbours on the
    // same note, whether or not a transition was found there: 1 and 16 add 8.
    if (firstRefinement && deepMode == 1)
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (const auto next = std::next (it); next != counts.end() && next->first.first == it->first.first
                                                  && next->first.second - it->first.second > 1)
                candidates.insert ({ it->first.first, (it->first.second + next->first.second) / 2 });

    juce::Array<CaptureTake> list;

    for (const auto& position : candidates)
    {
        const auto found = counts.find (position);
        const int measuredStrikes = found == counts.end() ? 0 : found->second;

        if (measuredStrikes >= maxStrikesPerPosition)
            continue;

        // A known position gets up to four more strikes, so 14 become 16, not 18. For a new one a
        // positive `strikesForNewPairs` overrides the mode's own count.
        const int last = measuredStrikes > 0      ? std::min (measuredStrikes + 4, maxStrikesPerPosition)
                         : strikesForNewPairs > 0 ? strikesForNewPairs
                         : deepMode == 1          ? deepStrikes
                                                  : fastStrikes;
        addStrikes (list, position.first, position.second, measuredStrikes + 1, last);
    }

    return list;
}

juce::Array<CaptureTake> independentSeedTakeList (const VelocityProposal& result)
{
    std::set<ProbePosition> positions;

    for (const auto& [root, bands] : result.noteLayers)
    {
        bool hasTransition = false;

        for (const auto& transition : result.transitions)
        {
            if (transition.note != root)
                continue;

            // Set for an open interval too, so that its root is not struck at 1, 64 and 127 as if
            // it had a single character.
            hasTransition = true;

            if (transition.low >= 1 && transition.high <= 127 && transition.high - transition.low == 1)
            {
                positions.insert ({ root, transition.low });
                positions.insert ({ root, transition.high });
            }
        }

        if (! hasTransition)
            for (const auto velocity : { 1, 64, 127 })
                positions.insert ({ root, velocity });
    }

    juce::Array<CaptureTake> list;

    for (const auto& [note, velocity] : positions)
        addStrikes (list, note, velocity, 1, deepStrikes);

    return list;
}

bool fitsTimeBudget (int takes, double remainingSeconds)
{
    // Sixteen takes need 12 s plus the margin, so exactly 20 s left is refused. Infinite or NaN
    // time does not fit either.
    return takes > 0 && std::isfinite (remainingSeconds)
           && remainingSeconds > takes * secondsPerProbeTake + budgetMarginSeconds;
}
} // namespace qelo
