/*
 * Checks a velocity proposal against takes recorded under a second seed, and moves recorded
 * regions to the velocity bands of a proposal. The check groups both sets of takes by note and
 * velocity, reduces each group to a mean fingerprint and its scatter, and accepts a transition
 * only where the character changes by more than that scatter under both seeds. Applying is a
 * separate step that reads the proposal's applicability flags, not the verdict. Both stop at the
 * first problem and return false with a sentence that says why.
 */
#include "analysis/VelocityProposal.h"

#include "analysis/VelocityProbes.h"

namespace qelo
{
namespace
{
// Lowest tolerance for fingerprint distances. Without it, takes that repeat almost exactly would
// bring the tolerance close to zero, and the slightest difference would count as a change.
constexpr double seedNoiseFloor = 0.035;
constexpr size_t seedStrikes = 8;

bool isValidSeedTake (const TakeFeatures& take)
{
    // Spectra and envelope must not be negative, but waveform samples may be, hence the flag.
    const auto allFinite = [] (const auto& values, bool nonNegative) {
        return std::ranges::all_of (values,
                                    [&] (double x) { return std::isfinite (x) && (! nonNegative || x >= 0.0); });
    };

    double spectrumEnergy = 0.0;

    for (const auto value : take.spectrum)
        spectrumEnergy += value * value;

    // The JUCE range check admits note 0. The level limits are exclusive, so a take at exactly 0
    // dB or -120 dB is rejected, and so is one whose spectrum is all zeros.
    return juce::isPositiveAndNotGreaterThan (take.midiNote, 127) && take.velocity >= 1 && take.velocity <= 127
           && take.repetition >= 1 && std::isfinite (take.levelDb) && take.levelDb > -120.0 && take.levelDb < 0.0
           && std::isfinite (take.attackRatio) && take.attackRatio >= 0.0 && std::isfinite (take.centroidHz)
           && allFinite (take.spectrum, true) && spectrumEnergy != 0.0 && allFinite (take.onsetSpectrum, true)
           && allFinite (take.envelope, true) && allFinite (take.waveform, false);
}

juce::String positionText (const ProbePosition& position)
{
    return "MIDI " + juce::String (position.first) + " / velocity " + juce::String (position.second);
}

// Replaces the whole verdict, so lines already written for transitions that passed do not survive
// a later failure.
bool fail (juce::String& verdict, const juce::String& sentence)
{
    verdict = sentence;
    return false;
}

/** The distinct recorded (low, high) pairs of each root, ascending. */
std::map<int, juce::Array<VelocityBand>> recordedLayersByRoot (const juce::Array<ZevuraVegion>& regions)
{
    // The set merges regions that share a layer: four on 1..63 and four on 64..127 give two
    // layers. The third band value stays 0, since matching uses only low and high.
    std::map<int, std::set<std::pair<int, int>>> pairs;

    for (const auto& region : regions)
        pairs[region.rootKey].insert ({ region.velocityLow, region.velocityHigh });

    std::map<int, juce::Array<VelocityBand>> layers;

    for (const auto& [root, rootPairs] : pairs)
        for (const auto& [low, high] : rootPairs)
            layers[root].add ({ low, high, 0 });

    return layers;
}

// Expects ascending order. Gaps are allowed but shared velocities are not: 1..63 and 64..127 pass,
// 1..64 and 64..127 fail. An empty list passes, so the caller has to check the size itself.
bool layersAreDistinct (const juce::Array<VelocityBand>& layers)
{
    int previousHigh = 0;

    for (const auto& band : layers)
    {
        if (band.low < 1 || band.low > band.high || band.high > 127 || band.low <= previousHigh)
            return false;

        previousHigh = band.high;
    }

    return true;
}
} // namespace

// Works on a copy. The flag makes `applyVelocityProposal` go root by root through `noteLayers`,
// even when the plan is applicable, so roots without an entry there keep their mapping.
VelocityProposal markOptionalRootsUnverified (const VelocityProposal& proposal)
{
    auto marked = proposal;
    marked.optionalRootsUnverified = true;
    marked.report << "Optional keyboard checks were inconclusive. Primary-note evidence retained; other roots remain "
                     "unverified.\n";
    return marked;
}

// Averages the takes from `first` up to but not including `end`; the range must not be empty,
// because the first take is read and the sums are divided by the count. Note, velocity and
// repetition come from that first take. Level, centroid and waveform stay zero and `valid` stays
// false, so the result must not be read as a real take.
TakeFeatures meanOfTakeRange (const std::vector<TakeFeatures>& takes, size_t first, size_t end)
{
    auto mean = takes[first];
    mean.fingerprintSet.clear();
    mean.levelDb = mean.attackRatio = mean.centroidHz = 0.0;
    mean.spectrum = mean.onsetSpectrum = {};
    mean.waveform = {};
    mean.envelope = {};
    mean.valid = false;

    const auto count = (double) (end - first);

    for (auto i = first; i < end; ++i)
    {
        // Each member goes into the mean's set without a set of its own, which keeps the nesting
        // one level deep.
        auto member = takes[i];
        member.fingerprintSet.clear();
        mean.attackRatio += member.attackRatio / count;

        for (size_t b = 0; b < mean.spectrum.size(); ++b)
        {
            mean.spectrum[b] += member.spectrum[b] / count;
            mean.onsetSpectrum[b] += member.onsetSpectrum[b] / count;
        }

        for (size_t s = 0; s < mean.envelope.size(); ++s)
            mean.envelope[s] += member.envelope[s] / count;

        mean.fingerprintSet.push_back (std::move (member));
    }

    return mean;
}

bool collectPositionTakes (const std::set<ProbePosition>& positions, const std::vector<TakeFeatures>& takes,
                           std::map<ProbePosition, std::vector<TakeFeatures>>& byPosition)
{
    for (const auto& take : takes)
    {
        // Checked before the position filter, so one bad take rejects the whole set even at a
        // position that is not needed. A needed position without takes simply gets no entry here.
        if (! isValidSeedTake (take))
            return false;

        if (const ProbePosition position { take.midiNote, take.velocity }; positions.contains (position))
            byPosition[position].push_back (take);
    }

    return true;
}

bool summarizePositionTakes (const std::vector<TakeFeatures>& takes, SeedPositionSide& side)
{
    if (takes.size() < seedStrikes)
        return false;

    auto sorted = takes;
    // The blocks compared below are the earlier and the later strikes, so the order of repetition
    // matters. It also puts duplicate indices side by side, where the next loop refuses them: one
    // recording counted twice would make the source look more repeatable than it is.
    std::ranges::stable_sort (sorted, {}, &TakeFeatures::repetition);

    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].repetition == sorted[i - 1].repetition)
            return false;

    const auto n = sorted.size();
    side.mean = meanOfTakeRange (sorted, 0, n);

    std::vector<double> nearest;

    // Takes the distance to the closest other take, not to the mean. A source that alternates
    // between four sounds still gets a small spread from eight strikes if each sound came up
    // twice, as every take then has a close partner.
    for (size_t i = 0; i < n; ++i)
    {
        auto smallest = std::numeric_limits<double>::max();

        for (size_t j = 0; j < n; ++j)
            if (j != i)
                smallest = std::min (smallest, takeDistance (sorted[i], sorted[j]));

        nearest.push_back (smallest);
    }

    std::ranges::sort (nearest);
    // Roughly the upper quartile, rounded down to an index: with eight takes 0.75 * 7 = 5.25 picks
    // index 5, the sixth smallest, so the two largest distances do not set the spread.
    side.spread = nearest[(size_t) (0.75 * (double) (n - 1))];
    // With eight takes this compares strikes 1 to 4 with 5 to 8; an odd count puts the extra take
    // in the second block.
    side.blockDistance = fingerprintDistance (meanOfTakeRange (sorted, 0, n / 2), meanOfTakeRange (sorted, n / 2, n));
    return std::isfinite (side.spread) && std::isfinite (side.blockDistance);
}

bool verifyWithIndependentSeed (const std::vector<TakeFeatures>& primaryTakes,
                                const std::vector<TakeFeatures>& seedTakes, const VelocityProposal& proposal,
                                juce::String& verdict)
{
    verdict.clear();

    if (! proposal.valid || proposal.noteLayers.empty() || proposal.gradualChange || proposal.continuousOrMixture)
        return fail (verdict, "Independent verification requires a valid discrete-character proposal; unresolved "
                              "filtering/crossfade is not converted into hard layers.\n");

    // Every transition must be pinned to two adjacent velocities on a root in `noteLayers`. The
    // lookups further down depend on this, because only then does `independentSeedTakeList` name
    // both sides.
    for (const auto& transition : proposal.transitions)
        if (! juce::isPositiveAndNotGreaterThan (transition.note, 127) || transition.low < 1 || transition.high > 127
            || transition.high - transition.low != 1 || ! proposal.noteLayers.contains (transition.note))
            return fail (verdict,
                         "Independent verification cannot certify an unresolved or invalid velocity interval.\n");

    // Builds the list again from the proposal, so the positions checked are the ones the seed
    // phase is meant to strike. The proposal must be the same one that list was made from.
    const auto seedList = independentSeedTakeList (proposal);

    if (seedList.isEmpty())
        return fail (verdict, "No measured roots available for independent verification.\n");

    std::set<ProbePosition> positions;

    for (const auto& take : seedList)
        positions.insert ({ take.note, take.captureVelocity >= 1 ? std::min (take.captureVelocity, 127)
                                                                 : (take.velocityLow + take.velocityHigh) / 2 });

    std::map<ProbePosition, std::vector<TakeFeatures>> primaryByPosition, seedByPosition;

    if (! collectPositionTakes (positions, primaryTakes, primaryByPosition)
        || ! collectPositionTakes (positions, seedTakes, seedByPosition))
        return fail (verdict, "Independent verification rejected an invalid, silent or non-finite measurement. "
                              "Original mapping remains unchanged.\n");

    std::map<ProbePosition, SeedPosition> summaries;

    for (const auto& position : positions)
    {
        SeedPosition summary;

        // `operator[]` yields an empty list for a position without takes, and that fails the
        // minimum of eight like any other shortage.
        if (! summarizePositionTakes (primaryByPosition[position], summary.primary)
            || ! summarizePositionTakes (seedByPosition[position], summary.seed))
            return fail (verdict,
                         "Independent verification needs at least eight distinct valid takes for "
                             + positionText (position)
                             + " under each seed. Missing/repeated-index recordings are not padded or guessed.\n");

        summary.crossSeedDistance = fingerprintDistance (summary.primary.mean, summary.seed.mean);
        summary.withinSpread = std::max (summary.primary.spread, summary.seed.spread);
        // A spread of 0.02 gives a tolerance of 0.06; a spread of 0.005 would give 0.015 and is
        // raised to 0.035. If the two halves of either seed's strikes differ by more, the strikes
        // do not describe the position well enough to compare anything with it.
        const auto tolerance = std::max (3.0 * summary.withinSpread, seedNoiseFloor);

        if (summary.primary.blockDistance > tolerance || summary.seed.blockDistance > tolerance)
            return fail (verdict, "Independent verification remains inconclusive: repeated blocks at "
                                      + positionText (position)
                                      + " do not cover a reproducible character distribution.\n");

        summaries[position] = summary;
    }

    std::set<int> verifiedNotes;

    for (const auto& transition : proposal.transitions)
    {
        const auto& lower = summaries[{ transition.note, transition.low }];
        const auto& upper = summaries[{ transition.note, transition.high }];
        const auto primaryDistance = fingerprintDistance (lower.primary.mean, upper.primary.mean);
        const auto seedDistance = fingerprintDistance (lower.seed.mean, upper.seed.mean);
        // The distance between the seeds at one velocity counts as noise too, since a change of
        // seed alone can cause it. With spreads of 0.01 and a cross-seed distance of 0.03 the
        // noise is 0.09; distances of 0.12 and 0.08 across the transition then fail, because the
        // smaller one decides.
        const auto noise =
            3.0
            * std::max ({ lower.withinSpread, upper.withinSpread, lower.crossSeedDistance, upper.crossSeedDistance });

        if (std::max (noise, seedNoiseFloor) >= std::min (primaryDistance, seedDistance))
            return fail (verdict, "Velocity " + juce::String (transition.low) + " / " + juce::String (transition.high)
                                      + " on MIDI " + juce::String (transition.note)
                                      + " did not reproduce beyond within-strike/cross-seed variation. It may be "
                                        "alternation selection, not a velocity boundary. Apply disabled.\n");

        verifiedNotes.insert (transition.note);
        verdict << "Independent seed supports measured character transition MIDI " << transition.note << ": "
                << transition.low << " / " << transition.high << ".\n";
    }

    for (const auto& [note, bands] : proposal.noteLayers)
    {
        if (verifiedNotes.contains (note))
            continue;

        // These velocities must match the ones `independentSeedTakeList` uses for a root without a
        // transition; any other would look up an empty summary.
        for (const auto velocity : { 1, 64, 127 })
        {
            const auto& summary = summaries[{ note, velocity }];

            if (summary.crossSeedDistance > std::max (3.0 * summary.withinSpread, seedNoiseFloor))
                return fail (verdict, "Single-character estimate changed with the independent seed at "
                                          + positionText ({ note, velocity })
                                          + ". Additional source variation remains unresolved; Apply disabled.\n");
        }

        verdict << "Independent seed reproduced measured stability at MIDI " << note
                << " / velocities 1, 64 and 127; this is not proof of one internal source sample.\n";
    }

    verdict << "Natural take alternation count was not inferred. Untested velocity gaps and unmeasured roots remain "
               "unverified.\n";
    return true;
}

// `message` is written only on refusal. `remapped` may by then hold some regions already changed,
// so use it only after true.
bool applyVelocityProposal (const juce::Array<ZevuraVegion>& regions, const juce::Array<VelocityBand>& recordedBands,
                            const VelocityProposal& proposal, juce::Array<ZevuraVegion>& remapped,
                            juce::String& message)
{
    const auto refuse = [&message] (const juce::String& reason)
    {
        message = reason;
        return false;
    };

    if (! proposal.planApplicable && ! proposal.mappingApplicable)
        return refuse ("Proposal is not applicable.");

    remapped = regions;
    const bool globalMode = proposal.planApplicable && ! proposal.optionalRootsUnverified;
    // Taken from the untouched input, so bands changed earlier in the loop cannot disturb the
    // matching of later regions.
    const auto recordedByRoot = recordedLayersByRoot (regions);
    bool matched = false;

    for (auto& region : remapped)
    {
        if (region.imported)
            return refuse ("Imported metadata mapping is preserved; audio estimates cannot overwrite it.");

        const juce::Array<VelocityBand>* proposed = &proposal.layers;
        const juce::Array<VelocityBand>* recorded = &recordedBands;

        if (! globalMode)
        {
            // A root that was not measured keeps its velocities. `recordedByRoot` has an entry for
            // every region's root, so the `at` below cannot throw.
            const auto entry = proposal.noteLayers.find (region.rootKey);

            if (entry == proposal.noteLayers.end())
                continue;

            proposed = &entry->second;
            recorded = &recordedByRoot.at (region.rootKey);
        }

        matched = true;

        if (! layersAreDistinct (*recorded))
            return refuse ("Overlapping or invalid original layer identities require manual review.");

        if (proposed->size() < 1 || proposed->size() > maxVelocityLayers || proposed->size() != recorded->size())
            return refuse (
                "Existing recordings have a different layer count. Re-record the proposed plan; samples will "
                "not be duplicated or reassigned by guessing.");

        int layer = -1;

        for (int i = 0; i < recorded->size(); ++i)
            if ((*recorded)[i].low == region.velocityLow && (*recorded)[i].high == region.velocityHigh)
                layer = i;

        if (layer < 0)
            return refuse ("A recorded zone does not match the original capture plan.");

        // Layers are paired by index. With 1..63 and 64..127 recorded and 1..48 and 49..127
        // proposed, a first-layer sample struck at 32 moves to 1..48, while one struck at 56 is
        // refused, as it would lie outside its new band. A recorded velocity below 1 skips this
        // check.
        const auto& target = (*proposed)[layer];

        if (region.recordedMidiVelocity >= 1
            && (region.recordedMidiVelocity < target.low || region.recordedMidiVelocity > target.high))
            return refuse ("A sample was captured outside its proposed source layer. Re-record that layer instead of "
                           "assigning the wrong sound.");

        region.velocityLow = target.low;
        region.velocityHigh = target.high;
    }

    // Without this, a proposal whose roots match no region would report success with nothing
    // changed.
    if (! globalMode && ! matched)
        return refuse ("No existing sample root matches the measured notes. Original mapping preserved.");

    return true;
}
} // namespace qelo
