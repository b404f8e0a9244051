/*
 * Works out, from recordings of single strikes, where a key's sound switches with velocity,
 * whether its repeats alternate and how long it rings. It runs as a state machine: strikes wait in
 * a queue, addTake matches each incoming recording to the front request, and the take that empties
 * the queue triggers the evaluation of the current phase, which queues more strikes or moves on.
 * The usual path is repeat test, velocity sweep, bisection, an optional fine grid, confirmation on
 * other keys and tail measurement, though a source that changes on every strike goes straight to
 * the fine grid. Phases share the stored takes, addressed by index, and the growing analysis,
 * whose round-robin result and threshold must be set before later phases queue or compare
 * anything.
 */
#include "analysis/LayerAnalyzer.h"
#include "core/Utf8.h"

namespace qelo
{
namespace
{
constexpr int initialRepeats = 12;
constexpr int moreRepeatsOfChangingSource = 6;
constexpr int fewestRepeatsOfChangingSource = 18;
constexpr int mostRepeats = 24;
constexpr int mostRepeatsPerStrike = 12;
constexpr int repeatVelocity = 100;
constexpr int confirmKeyDistance = 5;
// Stands in for a comparison that could not be made. It lies above every threshold passed to
// beginSweep, so such a pair counts as different.
constexpr double differentResidualDb = 10.0;
// Divides "close" from "different" in bisectStep: a residual from the same-threshold up to this
// value suggests a mixture of two neighbouring sounds.
constexpr double closeResidualDb = -12.0;
constexpr float soundingPeak = 1.0e-4f;
constexpr int tailVelocity = 127;
constexpr double shortPressSeconds = 0.15;
constexpr double heldSeconds = 8.0;
constexpr double ringingTailSeconds = 8.0;
constexpr double longestTailSeconds = 12.0;
constexpr double shortestTailSeconds = 0.1;
constexpr int mostLayers = maxVelocityLayers;

// Doubles as the "nothing queued" answer, through its key of -1, and as the source of the note and
// tail lengths that queueStrikes gives each strike.
const LayerAnalyzer::StrikeRequest ordinaryStrike { -1, -1, 520, 80 };

// The highest velocity is appended separately, and the strict comparison keeps it from appearing
// twice. With first 1, step 8 gives 1, 9, ... 121, 127 (17 values) and step 4 gives 1, 5, ... 125,
// 127 (33 values).
std::vector<int> velocitiesFrom (int first, int step)
{
    std::vector<int> velocities;

    for (auto velocity = first; velocity < highestVelocity; velocity += step)
        velocities.push_back (velocity);

    velocities.push_back (highestVelocity);
    return velocities;
}

template <typename List>
void sortUnique (List& list)
{
    // std::unique drops only adjacent duplicates, so the sort has to come first.
    std::ranges::sort (list);
    list.erase (std::unique (list.begin(), list.end()), list.end());
}

bool contains (const std::vector<int>& list, int value)
{
    return std::ranges::find (list, value) != list.end();
}
} // namespace

// The check keys sit a sixth of the range in from either end, and one within 5 keys of the root is
// dropped as too near to tell anything new. Root 60 with range 36 to 96 gives step 10 and keys 46
// and 86. With both bounds negative the candidates equal the root, so no check keys remain.
LayerAnalyzer::LayerAnalyzer (int root, int lowKey, int highKey) : rootKey (juce::jlimit (0, 127, root))
{
    const auto low = lowKey < 0 ? rootKey : std::min (lowKey, 127);
    const auto high = highKey < 0 ? rootKey : std::min (highKey, 127);
    const auto step = (high - low) / 6;

    for (const auto candidate : { low + step, high - step })
        if (std::abs (candidate - rootKey) > confirmKeyDistance && ! contains (confirmKeys, candidate))
            confirmKeys.push_back (candidate);

    queueStrikes (rootKey, repeatVelocity, initialRepeats);
}

// Only peeks: the request stays at the front until addTake removes it, so repeated calls return
// the same strike.
LayerAnalyzer::StrikeRequest LayerAnalyzer::nextRequest() const
{
    return queue.empty() ? ordinaryStrike : queue.front();
}

// Takes must arrive in the order the requests were given, because a take is identified purely by
// the front of the queue; its own key and velocity are overwritten.
void LayerAnalyzer::addTake (Take take, const StopFlag* stop)
{
    if (phase == done || queue.empty())
        return;

    const auto request = queue.front();
    queue.pop_front();
    take.key = request.key;
    take.velocity = request.velocity;

    float peak = 0.0f;
    // Must run before the move below, which gives the audio away. silentTakes grows in step with
    // takes, so one index serves both.
    silentTakes.push_back (onsetIndex (take.audio, peak) < 0 || peak < soundingPeak);
    takes.push_back (std::move (take));
    const auto index = (int) takes.size() - 1;

    // Tail strikes are kept out of takesByStrike. They use the root key at velocity 127, which the
    // sweep also plays, and their different note lengths would otherwise mix into the comparisons
    // for that velocity.
    if (phase == tailMeasurement)
        tailTakes.push_back (index);
    else
        takesByStrike[{ request.key, request.velocity }].push_back (index);

    // Evaluation waits for the last queued strike. An evaluation may queue further strikes without
    // changing the phase, and then the same evaluation runs again with the larger set.
    if (! queue.empty())
        return;

    comparisonCache.setStopFlag (stop);

    switch (phase)
    {
        case repeatTest: evaluateRepeatTest(); break;
        case velocitySweep: evaluateSweep(); break;
        case bisection: bisectStep(); break;
        case fineGrid: evaluateFineGrid(); break;
        case confirmation: evaluateConfirmation(); break;
        case tailMeasurement: evaluateTail(); break;
        default: break;
    }

    // The flag belongs to the caller and is needed for this one evaluation, so no pointer to it is
    // kept past the call.
    comparisonCache.setStopFlag (nullptr);
}

// A forecast that shifts as results come in: strikes taken and queued, plus a guess for the phases
// ahead. The 26 exceeds the 9 of the next branch by the 17 sweep velocities, which by then are
// queued or taken. A fresh analysis with two check keys starts at 12 + 38 + 2 = 52.
int LayerAnalyzer::estimatedTotalStrikes() const
{
    const auto repeats = repeatsPerStrike();
    const auto keys = (int) confirmKeys.size();
    auto estimate = (int) takes.size() + (int) queue.size();

    if (phase == repeatTest)
        estimate += (6 * keys + 26) * repeats;
    else if (phase == velocitySweep)
        estimate += (6 * keys + 9) * repeats;
    else if (phase == bisection)
        estimate += 6 * keys * repeats;

    const auto fineGridAhead = analysis.sourceVaries || analysis.continuous || analysis.roundRobinMode == 3;

    if (phase != fineGrid && phase != done && ! fineGridDone && fineGridAhead)
        estimate += 33 * repeats;

    if (phase != tailMeasurement && phase != done)
        estimate += 2;

    return estimate;
}

//==============================================================================
int LayerAnalyzer::repeatsPerStrike() const
{
    // A cycle of n needs exactly n strikes per velocity to meet each variant once, wherever in the
    // cycle it starts. Random order gets twice the count, capped at 12, to make meeting a shared
    // variant likely: 4 variants give 8 strikes, 8 give 12.
    if (analysis.roundRobinMode == 1)
        return analysis.roundRobinCount;

    if (analysis.roundRobinMode == 2)
        return std::min (2 * analysis.roundRobinCount, mostRepeatsPerStrike);

    return analysis.sourceVaries ? 2 : 1;
}

void LayerAnalyzer::queueRepeats (int key, int velocity)
{
    queueStrikes (key, velocity, repeatsPerStrike());
}

// A zero or negative count queues nothing, which startFineGrid relies on for velocities that
// already have enough takes.
void LayerAnalyzer::queueStrikes (int key, int velocity, int count)
{
    for (int i = 0; i < count; ++i)
        queue.push_back ({ key, velocity, ordinaryStrike.noteMs, ordinaryStrike.tailMs });
}

// Looks up without inserting, so asking about an unplayed strike leaves the map unchanged and
// yields a shared empty list. The lists hold indices, which stay valid when the takes vector
// reallocates.
const std::vector<int>& LayerAnalyzer::takesOf (int key, int velocity) const
{
    static const std::vector<int> none;
    const auto found = takesByStrike.find ({ key, velocity });
    return found == takesByStrike.end() ? none : found->second;
}

// Compares every take of one velocity with every take of the other and reduces the results to one
// residual; lower means more alike.
double LayerAnalyzer::residualBetween (int key, int velocityA, int velocityB)
{
    // Silence cannot be nulled, but two silent strikes are alike: without this each silent velocity
    // would become a layer of its own.
    if (isSilentStrike (key, velocityA) && isSilentStrike (key, velocityB))
        return identicalResidualDb;

    std::vector<double> residuals;

    for (const auto a : takesOf (key, velocityA))
        for (const auto b : takesOf (key, velocityB))
            if (a != b)
                if (const auto& comparison = comparisonCache.between (a, b); comparison.ok)
                    residuals.push_back (comparison.residualDb);

    if (residuals.empty())
        return differentResidualDb;

    std::ranges::sort (residuals);
    // With alternating repeats most pairs join different variants, so the best pair decides: one
    // match is enough to show that both velocities share a recording. With a varying source a
    // single lucky pair proves little, so the lower median is used; four residuals give index 1.
    return analysis.sourceVaries ? residuals[(residuals.size() - 1) / 2] : residuals.front();
}

bool LayerAnalyzer::isSilentStrike (int key, int velocity) const
{
    const auto& indices = takesOf (key, velocity);
    // The emptiness test matters because all_of is true for an empty list, which would make an
    // unplayed velocity count as silent.
    return ! indices.empty() && std::ranges::all_of (indices, [this] (int index) { return isSilentTake (index); });
}

// One audible strike is enough to return false. A key without any ordinary strikes also counts as
// silent.
bool LayerAnalyzer::isSilentKey (int key) const
{
    for (const auto& [strike, indices] : takesByStrike)
        if (strike.first == key && ! isSilentStrike (key, strike.second))
            return false;

    return true;
}

//==============================================================================
void LayerAnalyzer::evaluateRepeatTest()
{
    // A silent root leaves nothing to compare. This path ends the analysis without finish(), so it
    // sets the phase, the strike count and both report texts itself.
    if (isSilentKey (rootKey))
    {
        phase = done;
        queue.clear();
        analysis.valid = false;
        analysis.strikes = (int) takes.size();
        const auto name = juce::MidiMessage::getMidiNoteName (rootKey, true, true, 3);
        analysis.reportCs = juce::String (u8"Na klávese ") + name
                            + juce::String (u8" nástroj nehraje. Zvolte klávesu uvnitř rozsahu nástroje.\n");
        analysis.reportEn = "The instrument does not play on key " + name + ". Choose a key inside its range.\n";
        return;
    }

    const auto& rootTakes = takesOf (rootKey, repeatVelocity);
    auto& residuals = analysis.repeatResiduals;
    residuals.clear();

    // Each unordered pair is compared once, so 12 takes give up to 66 residuals.
    for (size_t i = 0; i < rootTakes.size(); ++i)
        for (auto j = i + 1; j < rootTakes.size(); ++j)
            if (const auto& comparison = comparisonCache.between (rootTakes[i], rootTakes[j]); comparison.ok)
                residuals.push_back (comparison.residualDb);

    // Without one usable comparison there is no threshold to derive. The layers stay empty, so
    // finish() marks the analysis invalid even though the tail is still measured.
    if (residuals.empty())
        return startTailMeasurement();

    std::ranges::sort (residuals);
    const auto highest = residuals.back();
    const auto median = residuals[residuals.size() / 2];
    auto gap = 0.0, gapMiddle = 0.0;

    // Looks for two separate clusters: pairs that null and pairs that do not. One residual between
    // -30 and -20 is enough to leave the gap at zero, as no neighbours then straddle that zone.
    // Neighbours -58 and -5 give a gap of 53 with its middle at -31.5.
    for (size_t i = 1; i < residuals.size(); ++i)
    {
        const auto below = residuals[i - 1], above = residuals[i];

        if (below < -30.0 && above > -20.0 && above - below > gap)
        {
            gap = above - below;
            gapMiddle = (below + above) / 2.0;
        }
    }

    const auto count = (int) rootTakes.size();

    // Even the worst pair nulls, so all repeats play one recording. The threshold sits 15 dB above
    // that worst pair but not below -30: -42 gives -27, and -60 gives -30.
    if (highest < -40.0)
    {
        analysis.roundRobinMode = 0;
        analysis.roundRobinCount = 1;
        analysis.repeatResidualDb = median;
        return beginSweep (highest + 15.0 < -30.0 ? -30.0 : std::min (-15.0, highest + 15.0));
    }

    if (gap >= 15.0)
    {
        std::vector<double> withinGroup;
        const auto groups = comparisonCache.clusterTakes (rootTakes, gapMiddle, analysis.roundRobinGroups, withinGroup);
        // Two full rounds plus two takes are wanted before judging the order. Six groups ask for
        // 14, so after the first 12 takes two more are queued and the whole test repeats. The cap
        // of 24 guarantees that this ends.
        const auto wanted = std::min (2 * groups + 2, mostRepeats);

        if (count < wanted)
            return queueStrikes (rootKey, repeatVelocity, wanted - count);

        // A cycle repeats its group labels at a distance of `groups`: 0 1 2 0 1 2 passes, 0 1 2 1
        // 0 2 fails. Fewer than two full rounds cannot show a cycle, so they count as random.
        auto cycle = count >= 2 * groups;

        for (auto i = groups; cycle && i < count; ++i)
            cycle = analysis.roundRobinGroups[(size_t) i] == analysis.roundRobinGroups[(size_t) (i - groups)];

        analysis.roundRobinMode = groups == 1 ? 0 : (cycle ? 1 : 2);
        analysis.roundRobinCount = std::min (groups, maxTakeRepetitions);
        std::ranges::sort (withinGroup);
        // When every take forms its own group there are no pairs within a group, and the closest
        // pair overall stands in.
        analysis.repeatResidualDb = withinGroup.empty() ? residuals.front() : withinGroup[withinGroup.size() / 2];
        // The threshold must stay below the middle of the gap, or different variants would pass as
        // the same. A repeat residual of -38 with a gap middle of -22 gives -23.
        return beginSweep (std::max (-30.0, std::min ({ -15.0, analysis.repeatResidualDb + 15.0, gapMiddle })));
    }

    // Repeats do not null at all, so null tests cannot find layers and the sweep is skipped for
    // the colour comparison of the fine grid. The first 12 takes are topped up to 18 before this
    // is decided, which gives that comparison more repeats to measure variation from.
    if (median >= -18.0)
    {
        if (count < fewestRepeatsOfChangingSource)
            return queueStrikes (rootKey, repeatVelocity, moreRepeatsOfChangingSource);

        analysis.roundRobinMode = 3;
        analysis.roundRobinCount = 1;
        analysis.repeatResidualDb = median;
        return startFineGrid();
    }

    // Between the two extremes the repeats resemble each other without nulling. sourceVaries must
    // be set before beginSweep, because it raises the strikes per velocity to two. A median of -25
    // gives a threshold of -19.
    analysis.roundRobinMode = 0;
    analysis.roundRobinCount = 1;
    analysis.sourceVaries = true;
    analysis.repeatResidualDb = median;
    beginSweep (median + 6.0 < -30.0 ? -30.0 : std::min (-10.0, median + 6.0));
}

void LayerAnalyzer::beginSweep (double threshold)
{
    analysis.sameThresholdDb = threshold;
    phase = velocitySweep;
    sweepVelocities = velocitiesFrom (1, 8);

    for (const auto velocity : sweepVelocities)
        queueRepeats (rootKey, velocity);
}

void LayerAnalyzer::evaluateSweep()
{
    testedVelocities = sweepVelocities;

    // Only neighbours that differ open an interval for bisection; a matching pair is taken as one
    // sound and not searched further.
    for (size_t i = 1; i < sweepVelocities.size(); ++i)
        if (residualBetween (rootKey, sweepVelocities[i - 1], sweepVelocities[i]) >= analysis.sameThresholdDb)
            openIntervals.emplace_back (sweepVelocities[i - 1], sweepVelocities[i]);

    phase = bisection;
    // No bisection strike is pending yet, so this call just picks the first interval, or resolves
    // the layers at once when none is open.
    bisectStep();
}

// Each call first judges the middle strike requested by the previous call, then requests the next
// one. currentInterval and bisectionPending carry the search across the takes in between.
void LayerAnalyzer::bisectStep()
{
    if (bisectionPending)
    {
        const auto [low, high] = currentInterval;
        const auto middle = (low + high) / 2;
        testedVelocities.push_back (middle);

        // 0 means the same recording, 1 a near match and 2 a different sound.
        const auto classOf = [this] (int a, int b)
        {
            const auto residual = residualBetween (rootKey, a, b);
            return residual < analysis.sameThresholdDb ? 0 : (residual < closeResidualDb ? 1 : 2);
        };

        const auto lower = classOf (low, middle), upper = classOf (middle, high);

        // A half whose ends match is dropped. If the middle differs from both ends but is close to
        // one, the interval is recorded as a blend and not split further. If it is plainly
        // different from both, a third sound lies between and both halves are searched. If it
        // matches both ends, no boundary is recorded.
        if (lower != 0 && upper == 0)
            openIntervals.emplace_back (low, middle);
        else if (lower != 0 && upper != 0 && (lower == 1 || upper == 1))
            blendIntervals.emplace_back (low, high);
        else if (lower == 2 && upper == 2)
        {
            openIntervals.emplace_back (low, middle);
            openIntervals.emplace_back (middle, high);
        }
        else if (lower == 0 && upper != 0)
            openIntervals.emplace_back (middle, high);

        bisectionPending = false;
    }

    while (! openIntervals.empty())
    {
        const auto interval = openIntervals.back();
        openIntervals.pop_back();

        // Intervals halve until their ends are adjacent. From 41 to 49 the middles could be 45, 43
        // and 42, ending at the pair 42 and 43: one layer stops at 42 and the next starts at 43.
        if (interval.second - interval.first > 1)
        {
            currentInterval = interval;
            bisectionPending = true;
            return queueRepeats (rootKey, (interval.first + interval.second) / 2);
        }

        resolvedBoundaries.push_back (interval);
    }

    resolveLayers();
    startConfirmation();
}

/** True when every sounding tested velocity of low..high below the highest plays what the highest plays. */
bool LayerAnalyzer::isUniformLayer (int low, int high)
{
    std::vector<int> inside;

    for (const auto velocity : testedVelocities)
        if (velocity >= low && velocity <= high && ! isSilentStrike (rootKey, velocity))
            inside.push_back (velocity);

    // Fewer than two sounding velocities leave nothing to contradict, so an untested or silent
    // range counts as uniform.
    if (inside.size() <= 1)
        return true;

    for (size_t i = 0; i + 1 < inside.size(); ++i)
        if (residualBetween (rootKey, inside[i], inside.back()) >= analysis.sameThresholdDb)
            return false;

    return true;
}

// A range without a tested velocity is not called silent; at least one silent strike is required.
bool LayerAnalyzer::isSilentLayer (int low, int high) const
{
    auto any = false;

    for (const auto velocity : testedVelocities)
    {
        if (velocity < low || velocity > high || takesOf (rootKey, velocity).empty())
            continue;

        if (! isSilentStrike (rootKey, velocity))
            return false;

        any = true;
    }

    return any;
}

// Turns the bisection results into bands. A cut is the highest velocity of the band below it, so n
// cuts make n + 1 contiguous bands.
void LayerAnalyzer::resolveLayers()
{
    // The order matters beyond this method: isUniformLayer takes its last entry as the highest
    // velocity, and the levels are appended in this order.
    sortUnique (testedVelocities);

    std::vector<int> cuts;

    for (const auto& boundary : resolvedBoundaries)
        cuts.push_back (boundary.first);

    // Merging compares each interval only with the last merged one, so they must be sorted first.
    // Intervals that share an end also join: 33 to 41 and 41 to 49 become 33 to 49, cut at 41.
    std::ranges::sort (blendIntervals);
    std::vector<std::pair<int, int>> merged;

    for (const auto& interval : blendIntervals)
    {
        if (! merged.empty() && interval.first <= merged.back().second)
            merged.back().second = std::max (merged.back().second, interval.second);
        else
            merged.push_back (interval);
    }

    analysis.blendRanges = merged;

    for (const auto& [a, b] : merged)
        cuts.push_back ((a + b) / 2);

    sortUnique (cuts);

    // A silent stretch at the bottom is no layer of its own: it joins the sound above it.
    std::vector<int> removedCuts;

    for (size_t i = 0; i < cuts.size();)
    {
        const auto low = i == 0 ? 1 : cuts[i - 1] + 1;

        if (isSilentLayer (low, cuts[i]))
        {
            removedCuts.push_back (cuts[i]);
            // The index stays put after an erase, so the next cut is tested with the widened band
            // that now starts at the same low end.
            cuts.erase (cuts.begin() + (std::ptrdiff_t) i);
        }
        else
            ++i;
    }

    auto sameSteps = 0;

    for (size_t i = 1; i < sweepVelocities.size(); ++i)
        if (residualBetween (rootKey, sweepVelocities[i - 1], sweepVelocities[i]) < analysis.sameThresholdDb)
            ++sameSteps;

    const auto blends = (int) merged.size();
    auto& continuous = analysis.continuous;
    // One long crossfade merges into a single blend, so counting blends alone would miss it. Few
    // matching steps among the 16 of the sweep reveal it instead.
    continuous = blends >= 4 || (blends > 0 && sameSteps <= 3);

    if (! continuous)
    {
        auto nonUniformWidth = 0;

        for (size_t i = 0; i <= cuts.size(); ++i)
        {
            const auto low = i == 0 ? 1 : cuts[i - 1] + 1;
            const auto high = i == cuts.size() ? highestVelocity : cuts[i];

            if (! isUniformLayer (low, high))
                nonUniformWidth += high - low + 1;
        }

        // The bands together span 127 velocities; if more than 76 of those lie in bands that are
        // not one recording, fixed layers do not describe the key.
        continuous = nonUniformWidth > 76;
    }

    // The cuts fall at 25, 50, 76 and 101, giving five bands. They stay if the fine grid, which
    // follows for a continuous key, finds no usable profile.
    if (continuous)
    {
        cuts.clear();
        removedCuts.clear();

        for (int k = 1; k <= 4; ++k)
            cuts.push_back (highestVelocity * k / 5);

        analysis.blendRanges.clear();
    }

    // Each cut is ranked by the width of the band below it and the widest are kept. Dropped cuts
    // go to removedCuts so that the bands absorbing them are marked as merged.
    if ((int) cuts.size() > mostLayers - 1)
    {
        std::vector<std::pair<int, int>> widthAndCut;

        for (size_t i = 0; i < cuts.size(); ++i)
            widthAndCut.emplace_back (cuts[i] - (i == 0 ? 0 : cuts[i - 1]), cuts[i]);

        // Equal widths keep their order.
        std::ranges::stable_sort (widthAndCut, [] (const auto& a, const auto& b) { return a.first > b.first; });
        cuts.clear();

        for (size_t i = 0; i < widthAndCut.size(); ++i)
            (i < (size_t) mostLayers - 1 ? cuts : removedCuts).push_back (widthAndCut[i].second);

        std::ranges::sort (cuts);
        trimmedToEight = true;
    }

    analysis.layers.clear();
    mergedBands.clear();

    for (size_t i = 0; i <= cuts.size(); ++i)
    {
        VelocityBand band;
        band.low = i == 0 ? 1 : cuts[i - 1] + 1;
        band.high = i == cuts.size() ? highestVelocity : cuts[i];
        // A uniform band is captured at its top. A band whose sound changes inside is captured at
        // its middle, so 1 to 25 gives 13.
        band.captureVelocity =
            ! continuous && isUniformLayer (band.low, band.high) ? band.high : (band.low + band.high) / 2;
        analysis.layers.add (band);
        // A removed cut equal to band.high would not lie inside the band, hence the strict upper
        // comparison. mergedBands must keep one entry per layer, because evaluateConfirmation
        // indexes both alike.
        mergedBands.push_back (
            std::ranges::any_of (removedCuts, [&] (int cut) { return cut >= band.low && cut < band.high; }));
    }

    analysis.exactBoundaries = ! continuous && merged.empty() && ! trimmedToEight;

    for (const auto velocity : testedVelocities)
        if (const auto& indices = takesOf (rootKey, velocity); ! indices.empty())
            analysis.levels.push_back ({ velocity, rmsDbAfterOnset (takes[(size_t) indices.front()]) });
}

//==============================================================================
void LayerAnalyzer::startFineGrid()
{
    phase = fineGrid;
    analysis.fineGridUsed = true;
    fineGridVelocities = velocitiesFrom (1, 4);

    // Velocities already played in the sweep count towards the wanted repeats, so just the
    // shortfall is queued.
    for (const auto velocity : fineGridVelocities)
        queueStrikes (rootKey, velocity, repeatsPerStrike() - (int) takesOf (rootKey, velocity).size());

    // addTake evaluates only when a take empties the queue. With nothing to play, the evaluation
    // has to be called here or the analysis would stall.
    if (queue.empty())
        evaluateFineGrid();
}

const ColourProfile& LayerAnalyzer::profileOf (int index)
{
    const auto known = profileCache.find (index);

    if (known != profileCache.end())
        return known->second;

    // Stored takes are not altered after addTake, so a cached profile does not go stale, and map
    // references survive later insertions.
    return profileCache[index] = colourProfile (takes[(size_t) index]);
}

ColourProfile LayerAnalyzer::meanProfileOf (const std::vector<int>& indices)
{
    std::vector<ColourProfile> profiles;

    for (const auto index : indices)
        profiles.push_back (profileOf (index));

    return meanColourProfile (profiles);
}

void LayerAnalyzer::evaluateFineGrid()
{
    const auto repeats = repeatsPerStrike();
    const auto& rootTakes = takesOf (rootKey, repeatVelocity);
    std::vector<ColourProfile> blockMeans;

    // Splits the repeats at one velocity into blocks as large as the take set of a grid velocity,
    // so that both kinds of mean smooth equally. With one take per block 18 repeats give 12
    // blocks, the cap; an incomplete last block is left out.
    for (size_t first = 0; first + (size_t) repeats <= rootTakes.size() && blockMeans.size() < 12;
         first += (size_t) repeats)
        blockMeans.push_back (meanProfileOf ({ rootTakes.begin() + (std::ptrdiff_t) first,
                                               rootTakes.begin() + (std::ptrdiff_t) (first + (size_t) repeats) }));

    analysis.ownVariationDb = 0.0;

    for (size_t i = 0; i < blockMeans.size(); ++i)
        for (auto j = i + 1; j < blockMeans.size(); ++j)
            analysis.ownVariationDb = std::max (analysis.ownVariationDb, colourDistance (blockMeans[i], blockMeans[j]));

    // Differences no larger than the source shows at a constant velocity cannot justify another
    // layer. The floor of 1 dB keeps a very steady source from demanding needless layers.
    analysis.toleranceDb = std::max (analysis.ownVariationDb, 1.0);

    std::vector<int> measured;
    std::vector<ColourProfile> profiles;

    for (const auto velocity : fineGridVelocities)
    {
        const auto& indices = takesOf (rootKey, velocity);
        auto mean = meanProfileOf (indices);

        if (! mean.empty())
        {
            measured.push_back (velocity);
            profiles.push_back (std::move (mean));
        }

        const auto known =
            std::ranges::any_of (analysis.levels, [=] (const auto& level) { return level.velocity == velocity; });

        if (! known && ! indices.empty())
            analysis.levels.push_back ({ velocity, rmsDbAfterOnset (takes[(size_t) indices.front()]) });
    }

    std::ranges::stable_sort (analysis.levels, [] (const auto& a, const auto& b) { return a.velocity < b.velocity; });

    const auto n = (int) measured.size();

    // Without a usable profile, layers found earlier stay as they are; if the source changes on
    // every strike, finish() supplies even bands.
    if (n == 0)
        return startTailMeasurement();

    std::vector<std::vector<double>> distance ((size_t) n, std::vector<double> ((size_t) n, 0.0));

    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            distance[(size_t) i][(size_t) j] = distance[(size_t) j][(size_t) i] =
                colourDistance (profiles[(size_t) i], profiles[(size_t) j]);

    // The cost of one layer over measured velocities first..last: how far the farthest of them lies from
    // the one chosen to stand for it.
    const auto segment = [&] (int first, int last)
    {
        auto best = std::numeric_limits<double>::max();
        auto representative = first;

        for (auto candidate = first; candidate <= last; ++candidate)
        {
            auto farthest = 0.0;

            for (auto other = first; other <= last; ++other)
                farthest = std::max (farthest, distance[(size_t) other][(size_t) candidate]);

            // On a tie the later candidate wins, so the higher velocity represents the layer. Two
            // velocities alone always tie, which selects the upper one.
            if (farthest < best - 1.0e-9 || std::abs (farthest - best) <= 1.0e-9)
            {
                best = farthest;
                representative = candidate;
            }
        }

        return std::pair (best, representative);
    };

    // cost[k][i] is the smallest achievable worst difference when measured velocities 0..i form k
    // layers, and start[k][i] is where the last of those layers begins. Take three velocities with
    // distances 0.5 (0-1), 3 (1-2) and 3.2 (0-2): one layer costs 3, two layers cost 0.5 with the
    // second starting at index 2.
    constexpr double unreachable = 1.0e9;
    std::vector<std::vector<double>> cost (mostLayers + 1, std::vector<double> ((size_t) n, unreachable));
    std::vector<std::vector<int>> start (mostLayers + 1, std::vector<int> ((size_t) n, 0));

    for (int i = 0; i < n; ++i)
        cost[1][(size_t) i] = segment (0, i).first;

    for (int k = 2; k <= mostLayers; ++k)
    {
        for (auto i = k - 1; i < n; ++i)
        {
            // Starting at k - 1 leaves at least one velocity for each of the earlier layers.
            for (auto first = k - 1; first <= i; ++first)
            {
                // The worse of the two parts counts, not their sum, so the split limits the
                // largest error anywhere.
                const auto value = std::max (cost[(size_t) k - 1][(size_t) first - 1], segment (first, i).first);

                if (value < cost[(size_t) k][(size_t) i])
                {
                    cost[(size_t) k][(size_t) i] = value;
                    start[(size_t) k][(size_t) i] = first;
                }
            }
        }
    }

    analysis.layerCountProof.clear();

    for (int k = 1; k <= std::min (n, mostLayers); ++k)
        analysis.layerCountProof.push_back ({ k, cost[(size_t) k][(size_t) n - 1] });

    // The rows ascend by layer count, so the first one within tolerance is the fewest layers that
    // suffice. Costs of 3 and 0.5 with a tolerance of 1 give two layers. If no row fits, the
    // largest count tried is used.
    auto layerCount = 0;

    for (const auto& row : analysis.layerCountProof)
    {
        if (analysis.toleranceDb >= row.largestDifferenceDb)
        {
            layerCount = row.layerCount;
            break;
        }
    }

    analysis.toleranceReached = layerCount > 0;

    if (! analysis.toleranceReached)
        layerCount = std::min (n, mostLayers);

    if ((int) analysis.layerCountProof.size() > layerCount + 1)
        analysis.layerCountProof.resize ((size_t) layerCount + 1);

    std::vector<std::pair<int, int>> segments;

    // Walks back from the last velocity, since start only knows where the final layer of each
    // partial solution begins. In the three-velocity example it yields 2..2 first, then 0..1, so
    // each is inserted at the front.
    for (int k = layerCount, last = n - 1; k >= 1; --k)
    {
        const auto first = k == 1 ? 0 : start[(size_t) k][(size_t) last];
        segments.insert (segments.begin(), { first, last });
        last = first - 1;
    }

    juce::Array<VelocityBand> bands;

    for (size_t s = 0; s < segments.size(); ++s)
    {
        const auto [first, last] = segments[s];
        VelocityBand band;
        band.low = bands.isEmpty() ? 1 : bands.getLast().high + 1;
        // The switch is placed midway between the last velocity of this layer and the first of the
        // next: 45 and 49 give a top of 47, and the next band starts at 48.
        band.high = s + 1 == segments.size() ? highestVelocity
                                             : (measured[(size_t) segments[s + 1].first] + measured[(size_t) last]) / 2;
        band.captureVelocity = measured[(size_t) segment (first, last).second];
        bands.add (band);
    }

    // Layers found by null tests are kept unless the key has no fixed layers or the colour
    // comparison needs more of them.
    if (analysis.continuous || analysis.roundRobinMode == 3 || analysis.layers.isEmpty()
        || analysis.layers.size() < layerCount)
    {
        analysis.layers = bands;
        mergedBands.assign ((size_t) bands.size(), false);
        analysis.layersFromFineGrid = true;
        analysis.exactBoundaries = false;
        analysis.blendRanges.clear();
    }

    // Must be set before startConfirmation, which would otherwise start the fine grid again.
    fineGridDone = true;

    if (analysis.layersFromFineGrid || analysis.roundRobinMode == 3)
        startTailMeasurement();
    else
        startConfirmation();
}

//==============================================================================
void LayerAnalyzer::startConfirmation()
{
    const auto fineGridWanted = analysis.sourceVaries || analysis.continuous || analysis.roundRobinMode == 3;

    if (fineGridWanted && ! fineGridDone)
        return startFineGrid();

    phase = confirmation;

    if (! analysis.continuous)
    {
        for (const auto key : confirmKeys)
        {
            for (const auto& band : analysis.layers)
            {
                queueRepeats (key, band.low);

                // A band one velocity wide has a single end, so it is not queued twice.
                if (band.high != band.low)
                    queueRepeats (key, band.high);
            }
        }
    }

    if (queue.empty())
        startTailMeasurement();
}

bool LayerAnalyzer::touchesBlend (int low, int high) const
{
    // Both ranges include their ends, so sharing one velocity counts as touching.
    return std::ranges::any_of (analysis.blendRanges,
                                [=] (const auto& blend) { return blend.first <= high && blend.second >= low; });
}

void LayerAnalyzer::evaluateConfirmation()
{
    const auto& layers = analysis.layers;

    for (const auto key : confirmKeys)
    {
        // A key that does not sound, perhaps outside the instrument's range, is listed separately
        // and does not count as disagreeing.
        if (isSilentKey (key))
        {
            analysis.confirmKeysSilent.push_back (key);
            continue;
        }

        analysis.confirmKeysChecked.push_back (key);
        auto matches = true;

        // A band that holds a crossfade or several merged sounds is not one recording from end to end,
        // and a boundary inside a crossfade has no exact place: neither says that the keys differ.
        for (int i = 0; matches && i < layers.size(); ++i)
        {
            const auto& band = layers.getReference (i);
            const auto judged = ! mergedBands[(size_t) i] && ! touchesBlend (band.low, band.high);

            if (judged && band.high != band.low
                && residualBetween (key, band.low, band.high) >= analysis.sameThresholdDb)
                matches = false;
        }

        for (int i = 0; matches && i + 1 < layers.size(); ++i)
        {
            // The counterpart of the check above: the two velocities on either side of a boundary
            // must differ, or this key does not switch there.
            const auto below = layers.getReference (i).high, above = layers.getReference (i + 1).low;

            if (! touchesBlend (below, above) && residualBetween (key, below, above) < analysis.sameThresholdDb)
                matches = false;
        }

        if (! matches)
            analysis.confirmKeysDiffering.push_back (key);
    }

    // Also true when every check key was silent, as none of them then disagreed.
    analysis.boundariesConfirmed = analysis.confirmKeysDiffering.empty();
    startTailMeasurement();
}

//==============================================================================
void LayerAnalyzer::startTailMeasurement()
{
    if (tailDone)
        return finish();

    phase = tailMeasurement;
    queue.clear();
    // The order is fixed: evaluateTail reads the short press first and the long hold second. The
    // note lengths of 150 and 8000 ms correspond to shortPressSeconds and heldSeconds, so each
    // pair has to change together.
    queue.push_back ({ rootKey, tailVelocity, 150, 8000 });
    queue.push_back ({ rootKey, tailVelocity, 8000, 4000 });
}

void LayerAnalyzer::evaluateTail()
{
    tailDone = true;

    if (! tailTakes.empty())
    {
        const auto& take = takes[(size_t) tailTakes[0]];
        float peak = 0.0f;
        const auto onset = onsetIndex (take.audio, peak);
        // Without a recorded note-off, the release is assumed to start one press length after the
        // onset, or after the beginning if no onset was found.
        const auto start = take.noteOffFrame >= 0 ? take.noteOffFrame
                                                  : std::max (onset, 0) + (int) (shortPressSeconds * take.zevuraVate);
        analysis.tailMeasured = true;
        analysis.releaseSeconds = decaySeconds (take, take.zevuraVate, start);
        // A negative release means the sound never died away within the take, so a fixed tail is
        // used. Otherwise 15 percent and 0.1 s are added and the result is rounded up to a step of
        // 0.05 s: 1.3 s becomes 1.595 and then 1.6.
        analysis.tailSeconds = analysis.releaseSeconds < 0.0
                                   ? ringingTailSeconds
                                   : juce::jlimit (shortestTailSeconds, longestTailSeconds,
                                                   std::ceil ((analysis.releaseSeconds * 1.15 + 0.1) * 20.0) / 20.0);
    }

    if (tailTakes.size() > 1)
    {
        const auto& take = takes[(size_t) tailTakes[1]];
        float peak = 0.0f;
        const auto onset = onsetIndex (take.audio, peak);
        const auto end =
            take.noteOffFrame >= 0 ? take.noteOffFrame : std::max (onset, 0) + (int) (heldSeconds * take.zevuraVate);
        LayerTake held;
        held.zevuraVate = take.zevuraVate;
        // The copy ends at the note-off, so the release does not count as decay of the held note.
        // At least one sample is allocated even if the end falls at zero.
        held.audio.setSize (take.audio.getNumChannels(), std::max (1, std::min (end, take.audio.getNumSamples())));
        held.audio.clear();

        for (int channel = 0; channel < held.audio.getNumChannels() && ! take.audio.hasBeenCleared(); ++channel)
            held.audio.copyFrom (channel, 0, take.audio, channel, 0, std::min (end, take.audio.getNumSamples()));

        analysis.heldDecaySeconds = decaySeconds (held, take.zevuraVate, onset >= 1 ? onset : 0);
    }

    finish();
}

void LayerAnalyzer::finish()
{
    phase = done;
    queue.clear();
    analysis.strikes = (int) takes.size();

    // Reached when the fine grid produced no layers for a source that changes on every strike.
    // Even bands keep the analysis usable.
    if (analysis.roundRobinMode == 3 && ! analysis.layersFromFineGrid)
    {
        analysis.valid = true;
        analysis.continuous = true;
        analysis.layers = makeEvenVelocityBands (4);
    }
    else
        analysis.valid = ! analysis.layers.isEmpty();

    buildReport();
}

//==============================================================================
CapturePlan applyAnalysisToPlan (CapturePlan plan, const LayerAnalysis& analysis)
{
    if (! analysis.valid)
        return plan;

    plan.velocityLayers = analysis.layers.size();
    plan.velocityBands = analysis.layers;
    // Only a cycle or random alternation calls for several takes; a source that changes on every
    // strike has no fixed set to collect, so it gets one.
    plan.roundRobinTakes = analysis.roundRobinMode == 1 || analysis.roundRobinMode == 2 ? analysis.roundRobinCount : 1;

    // Without a measured tail, the plan keeps the tail it came with.
    if (analysis.tailMeasured && analysis.tailSeconds > 0.0)
        plan.tailSeconds = analysis.tailSeconds;

    return plan;
}
} // namespace qelo
