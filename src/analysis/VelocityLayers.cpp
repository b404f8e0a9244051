/*
 * Finds where along the velocity range a source changes its sound, and proposes layers together
 * with a report and a confidence status. analyseVelocityLayers sorts the takes by note and
 * velocity, lets condensePosition reduce each position to points, and passes these to
 * buildVelocityProposal, first all together and then note by note. The condensing steps share one
 * Condensed record, whose flags later decide whether the proposal may be applied.
 * buildVelocityProposal looks for steps between neighbouring velocities of each note, gathers
 * matching steps of different notes into clusters and cuts the range there. Positions must all be
 * condensed before markPartlySharedSounds compares neighbours, and that must happen before the
 * flags are read.
 */
#include "analysis/VelocityLayers.h"

#include "model/VelocityBands.h"

namespace qelo
{
namespace
{
// Larger than the 0.02 that the waveform term of takeDistance can reach, so a differing waveform
// alone does not split two single strikes into separate groups.
constexpr double sameSoundDistance = 0.035;
constexpr int maxRepeatableGroups = 8;
constexpr int fewestStrikesToGroup = 4;
constexpr int fewestVelocitiesPerNote = 8;
constexpr double unstableLevelDb = 6.0;
constexpr double unstableRepeatVariation = 0.35;
constexpr double sameCharacterDistance = 0.02;

using Takes = std::vector<TakeFeatures>;
using PositionMap = std::map<int, std::map<int, Takes>>;

// One bad take makes analyseVelocityLayers return an empty proposal. Note 0 is accepted, velocity
// 0 is not.
bool isValidInput (const TakeFeatures& take)
{
    return juce::isPositiveAndNotGreaterThan (take.midiNote, 127) && take.velocity >= 1 && take.velocity <= 127
           && std::isfinite (take.levelDb) && std::isfinite (take.attackRatio)
           && std::ranges::all_of (take.spectrum, [] (double x) { return std::isfinite (x); });
}

double spectralDistance (const std::array<double, featureBands>& a, const std::array<double, featureBands>& b)
{
    // Compares the mean spectra even when the records carry fingerprint sets, unlike
    // fingerprintDistance.
    double sum = 0.0;

    for (size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);

    return std::sqrt (sum);
}

//==============================================================================
/** The distinct sounds of one position, as they were struck. */
struct FingerprintGroups
{
    // Entry g of `representatives` and of `counts` describe the same sound; `sequence` holds one
    // group number per strike, in the order struck.
    Takes representatives;
    std::vector<int> counts;
    std::vector<int> sequence;

    // A take joins the first group whose representative is close enough, not the closest one, and
    // the representative stays the group's first take. Strikes sounding A B A B give two
    // representatives, counts 2 and 2, and the sequence 0 1 0 1.
    explicit FingerprintGroups (const Takes& takes)
    {
        for (const auto& take : takes)
        {
            int group = -1;

            for (size_t g = 0; g < representatives.size() && group < 0; ++g)
                if (takeDistance (representatives[g], take) <= sameSoundDistance)
                    group = (int) g;

            if (group < 0)
            {
                group = (int) representatives.size();
                representatives.push_back (take);
                counts.push_back (0);
            }

            ++counts[(size_t) group];
            sequence.push_back (group);
        }
    }

    int size() const { return (int) representatives.size(); }
    // A sound heard only once may be chance, so every group needs a second strike.
    bool repeat() const
    {
        return std::ranges::all_of (counts, [] (int count) { return count >= 2; });
    }

    // Returns the shortest period that the whole sequence follows, or 0 when there is none. 0 1 0
    // 1 gives 2; 0 1 1 0 gives 0, because its third strike differs from its first. Periods longer
    // than the number of groups are not tried, so 0 0 1 0 0 1 also gives 0.
    int cycleLength() const
    {
        if (size() < 2 || ! repeat())
            return 0;

        for (int period = 2; period <= size(); ++period)
        {
            // A period must have been heard twice in full before it counts.
            if ((int) sequence.size() < 2 * period)
                continue;

            bool holds = true;

            for (size_t i = (size_t) period; i < sequence.size() && holds; ++i)
                holds = sequence[i] == sequence[i - (size_t) period];

            if (holds)
                return period;
        }

        return 0;
    }
};

/** The run-wide findings of condensing the positions. */
struct Condensed
{
    // A condensed position puts two equal points here, a position with few strikes its raw takes,
    // and one that could not be reproduced nothing.
    Takes points;
    std::vector<AlternationGroup> alternation;
    std::map<int, std::map<int, Takes>> repeatableGroups;
    // Cleared when a position had too few strikes; this blocks applying and lowers the status, but
    // does not make the result inconclusive.
    bool sufficient = true;
    // Set when a position could not be reproduced, or when neighbours share only part of their
    // sounds; it makes the result inconclusive.
    bool unrepeatable = false;
    juce::String alternationText;
};

// The fallback for strikes that do not fall into repeating groups: if the mean of the first half
// matches the mean of the second, the average is still usable evidence. Otherwise no point is
// added and the run is marked unrepeatable.
void condenseByHalves (const Takes& takes, Condensed& run)
{
    const auto first = meanFeatures (takes, 0), second = meanFeatures (takes, 1);
    auto all = meanFeatures (takes, -1);
    const auto halves = fingerprintDistance (first, second);
    double meanSpread = 0.0;

    for (const auto& take : takes)
        meanSpread += fingerprintDistance (take, all) / (double) takes.size();

    const auto n = (double) takes.size();

    // The halves may differ by what averaging over half the strikes leaves of the scatter. With 8
    // takes and a mean spread of 0.04 the limit is 2 * 0.04 / 2 = 0.04, just above the fixed floor
    // of 0.035.
    if (takes.size() >= 8 && halves <= std::max (2.0 * meanSpread / std::sqrt (0.5 * n), sameSoundDistance)
        && meanSpread <= 0.25)
    {
        all.spectrumSpread = halves;
        all.attackSpread = std::abs (first.attackRatio - second.attackRatio);
        // Added twice because measureNoteTransitions expects a pair for each velocity. The copies
        // differ by nothing, so the real variation travels in the two spread fields.
        run.points.push_back (all);
        run.points.push_back (all);

        // condensePosition adds this position's entry just before the call, so it is the last one;
        // note and velocity confirm that.
        if (! run.alternation.empty() && run.alternation.back().note == takes.front().midiNote
            && run.alternation.back().velocity == takes.front().velocity)
        {
            run.alternation.back().unrepeatable = false;
            run.alternation.back().resolvedByHalves = true;
        }

        run.alternationText << "Velocity evidence repeatable across independent halves; individual alternation count "
                               "remains unknown.\n";
        return;
    }

    run.unrepeatable = true;
}

// Averages the representatives, so each sound weighs the same however often it was struck. The
// representatives are kept for the neighbour and mixture checks.
void condenseRepeatingGroups (const Takes& takes, const FingerprintGroups& groups, int note, int velocity,
                              Condensed& run)
{
    run.repeatableGroups[note][velocity] = groups.representatives;

    // The copy supplies note, velocity and the other fields that are not averaged.
    auto condensed = groups.representatives.front();
    condensed.levelDb = condensed.attackRatio = 0.0;
    condensed.spectrum = {};
    const auto count = (double) groups.size();

    for (const auto& representative : groups.representatives)
    {
        condensed.levelDb += representative.levelDb / count;
        condensed.attackRatio += representative.attackRatio / count;

        for (size_t b = 0; b < condensed.spectrum.size(); ++b)
            condensed.spectrum[b] += representative.spectrum[b] / count;
    }

    condensed.fingerprintSet = groups.representatives;

    // Members without sets of their own end the recursion between fingerprintDistance and
    // takeDistance.
    for (auto& member : condensed.fingerprintSet)
        member.fingerprintSet.clear();

    std::vector<double> spectra, attacks;

    for (size_t i = 0; i < takes.size(); ++i)
    {
        // Each strike is measured against its own sound, so alternation between sounds does not
        // count as variation. The first strike of a group is its representative and gives 0.
        const auto& representative = groups.representatives[(size_t) groups.sequence[i]];
        spectra.push_back (fingerprintDistance (takes[i], representative));
        attacks.push_back (std::abs (takes[i].attackRatio - representative.attackRatio));
    }

    std::ranges::sort (spectra);
    std::ranges::sort (attacks);
    // An upper-quartile position in whole numbers: 4 takes give index 2, the third smallest, so a
    // single outlier there does not set the spread.
    const auto index = 3 * (takes.size() - 1) / 4;
    condensed.spectrumSpread = spectra[index];
    condensed.attackSpread = attacks[index];
    run.points.push_back (condensed);
    run.points.push_back (condensed);
}

void condensePosition (const Takes& takes, int note, int velocity, bool exactRepeats, Condensed& run)
{
    // Too few strikes to group, so the takes pass through unchanged. Two or three are enough
    // evidence only when the source is known to repeat exactly. A lone strike later excludes its
    // whole note, which needs pairs.
    if ((int) takes.size() < fewestStrikesToGroup)
    {
        run.points.insert (run.points.end(), takes.begin(), takes.end());

        if (! (exactRepeats && takes.size() >= 2))
            run.sufficient = false;

        return;
    }

    const FingerprintGroups groups (takes);
    const bool seeded = std::ranges::any_of (takes, &TakeFeatures::seeded);
    // With seed resets the order of the sounds comes from the resets, so a cycle found in it would
    // say nothing about natural playing.
    const auto cycle = seeded ? 0 : groups.cycleLength();
    const bool repeatable = groups.repeat() && groups.size() <= maxRepeatableGroups;

    if (groups.size() >= 2)
    {
        // A position with a single sound gets no entry; analyseVelocityLayers relies on this when
        // it compares the number of entries with the number of positions.
        run.alternation.push_back ({ note, velocity, groups.size(), cycle, ! repeatable, false });
        run.alternationText << "MIDI " << note << " / velocity " << velocity << ": " << groups.size()
                            << " observed fingerprint groups; "
                            << (cycle >= 1
                                    ? "repeating cycle " + juce::String (cycle)
                                    : juce::String ("cycle not established (random/modulated/insufficient evidence)"))
                            << "\n";

        if (seeded)
            run.alternationText << "Controlled reset sequence: natural take alternation count is not inferred.\n";
    }

    // One of these two must run for every position with enough strikes, as only they add its
    // points.
    if (repeatable)
        condenseRepeatingGroups (takes, groups, note, velocity, run);
    else
        condenseByHalves (takes, run);
}

/** Neighbouring velocities that share only some of their sounds cannot be told apart by velocity. */
void markPartlySharedSounds (Condensed& run)
{
    // Neighbours here are the velocities with repeatable groups, in ascending order; positions
    // that went through condenseByHalves are passed over.
    for (const auto& [note, velocities] : run.repeatableGroups)
    {
        for (auto upper = velocities.begin(); upper != velocities.end(); ++upper)
        {
            if (upper == velocities.begin())
                continue;

            const auto& lower = *std::prev (upper);

            // Two single sounds either match or differ, so there is no partial overlap to find.
            if (lower.second.size() <= 1 && upper->second.size() <= 1)
                continue;

            int shared = 0;

            for (const auto& low : lower.second)
                if (std::ranges::any_of (upper->second, [&] (const TakeFeatures& up)
                                         { return takeDistance (low, up) <= sameSoundDistance; }))
                    ++shared;

            // Lower A B against upper B C shares one of two sounds, which marks the run. A B
            // against A B is one layer, and A B against C D is a clear change; both pass.
            if (shared > 0 && (shared != (int) lower.second.size() || shared != (int) upper->second.size()))
            {
                run.unrepeatable = true;

                // Only the upper velocity of the pair has its entry marked.
                for (auto& group : run.alternation)
                    if (group.note == note && group.velocity == upper->first)
                        group.unrepeatable = true;
            }
        }
    }
}

//==============================================================================
bool changesGradually (const Takes& byVelocity)
{
    // Tells a steady drift from a jump by following the spectrum through the velocities, which
    // must arrive in ascending order and not be empty. The largest spread of any point serves as
    // the measure of noise.
    double spread = 0.0;

    for (const auto& point : byVelocity)
        spread = std::max (spread, point.spectrumSpread);

    const auto& first = byVelocity.front().spectrum;
    const auto& last = byVelocity.back().spectrum;
    const auto span = spectralDistance (first, last);

    // The ends must differ by well over the noise. This also keeps `span` above 0 for the
    // divisions below, and the negated form turns down NaN.
    if (! (span > std::max (3.0 * spread, 0.1)))
        return false;

    const auto noise = std::max (spread, 0.002);
    double sum = 0.0, largest = 0.0, backtracking = 0.0, previousT = 0.0;
    int steps = 0;

    for (size_t k = 1; k < byVelocity.size(); ++k)
    {
        const auto step = spectralDistance (byVelocity[k - 1].spectrum, byVelocity[k].spectrum);
        sum += step;
        largest = std::max (largest, step);
        steps += step > noise ? 1 : 0;

        double projection = 0.0;

        for (size_t b = 0; b < first.size(); ++b)
            projection += (byVelocity[k].spectrum[b] - first[b]) * (last[b] - first[b]);

        // How far the point lies along the straight line from the first spectrum to the last: 0 at
        // the start, 1 at the end. Any fall from one velocity to the next adds to `backtracking`.
        const auto t = projection / (span * span);
        backtracking += std::max (0.0, previousT - t);
        previousT = t;
    }

    // Several audible steps, a fairly direct path, no step that dominates and little turning back.
    // With no spread, four equal steps of 0.05 over a span of 0.2 pass, as the largest is 25 % of
    // the sum; a single jump of 0.2 fails with one step.
    return steps >= 3 && sum <= 1.8 * span && largest <= 0.45 * sum && backtracking <= std::max (spread / span, 0.1);
}

bool soundsLikeCrossfade (const TakeFeatures& a, const TakeFeatures& m, const TakeFeatures& b)
{
    // Fits `m` as a blend of `a` and `b` and checks how much is left over. The amplitudes are
    // squared first, because the blend is modelled on band powers.
    double numerator = 0.0, denominator = 0.0;

    for (size_t i = 0; i < a.spectrum.size(); ++i)
    {
        const auto xa = a.spectrum[i] * a.spectrum[i], xm = m.spectrum[i] * m.spectrum[i],
                   xb = b.spectrum[i] * b.spectrum[i];
        numerator += (xm - xa) * (xb - xa);
        denominator += (xb - xa) * (xb - xa);
    }

    // The least-squares share of `b`: a band with powers 0, 0.5 and 1 in a, m and b pulls it
    // towards 0.5. Equal ends leave the denominator at 0, and the resulting weight of 0 is turned
    // down below.
    const auto weight = denominator > 0.0 ? numerator / denominator : 0.0;
    double residual = 0.0;

    for (size_t i = 0; i < a.spectrum.size(); ++i)
    {
        const auto xa = a.spectrum[i] * a.spectrum[i], xm = m.spectrum[i] * m.spectrum[i],
                   xb = b.spectrum[i] * b.spectrum[i];
        const auto mixed = weight * xb + (1.0 - weight) * xa;
        residual += (xm - mixed) * (xm - mixed);
    }

    // A weight near 0 or 1 means that `m` is practically one of the ends and not a blend.
    return weight > 0.1 && weight < 0.9 && std::sqrt (residual) < 0.015;
}

bool hasMixture (const Condensed& run)
{
    for (const auto& [note, velocities] : run.repeatableGroups)
    {
        // Runs of neighbouring velocities with the same character, each with the number of
        // velocities in it.
        std::vector<std::pair<TakeFeatures, int>> characters;

        for (const auto& [velocity, representatives] : velocities)
        {
            const auto& representative = representatives.front();

            // Compared with the first member of the run, so a slow drift opens a new run in the
            // end.
            if (! characters.empty()
                && fingerprintDistance (characters.back().first, representative) <= sameCharacterDistance)
                ++characters.back().second;
            else
                characters.push_back ({ representative, 1 });
        }

        // Written with i + 1 because size() - 1 would wrap around for an empty list.
        for (size_t i = 1; i + 1 < characters.size(); ++i)
        {
            const auto& a = characters[i - 1].first;
            const auto& b = characters[i + 1].first;

            // A blend shows as a character met at one velocity only, between two that lie far
            // apart.
            if (fingerprintDistance (a, b) >= 0.2 && characters[i].second == 1
                && soundsLikeCrossfade (a, characters[i].first, b))
                return true;
        }
    }

    return false;
}

bool sameLayers (const juce::Array<VelocityBand>& a, const juce::Array<VelocityBand>& b)
{
    // Only the ranges are compared; bands that differ in capture velocity alone count as the same.
    if (a.size() != b.size())
        return false;

    for (int i = 0; i < a.size(); ++i)
        if (a[i].low != b[i].low || a[i].high != b[i].high)
            return false;

    return true;
}

//==============================================================================
struct TransitionCandidate
{
    // `low` is the last measured velocity with the old sound, `high` the first with the new one;
    // the change lies somewhere between them.
    int low = 0, high = 0, note = 0;
    double score = 0.0;
};

struct BoundaryCluster
{
    // `center` becomes the top velocity of the layer below the boundary.
    int center = 0, width = 0;
    double score = 0.0;
    std::set<int> notes;
};

/** One note's merged points in ascending velocity, with what each velocity's two points disagree on. */
struct NoteMeasure
{
    // All four lists share one index, which is the position of the velocity within the note.
    Takes merged;
    std::vector<double> repeatVariation, levelDifference, attackSpread;
};
} // namespace

double quantile (std::vector<double> values, double q)
{
    if (values.empty())
        return 0.0;

    std::ranges::sort (values);
    const auto index = (size_t) std::nearbyint ((double) (values.size() - 1) * q);
    return values[std::min (index, values.size() - 1)];
}

// Part 0 averages the first half, 1 the second and any other value the whole list; 9 takes split
// into 4 and 5. The list must not be empty. Only level, attack ratio and spectrum are averaged:
// note, velocity and waveform remain those of the first take.
TakeFeatures meanFeatures (const std::vector<TakeFeatures>& takes, int part)
{
    auto mean = takes.front();
    mean.fingerprintSet.clear();
    mean.envelope = {};
    mean.onsetSpectrum = {};
    mean.levelDb = mean.attackRatio = 0.0;
    mean.spectrum = {};

    const auto half = takes.size() / 2;
    const auto first = part == 1 ? half : 0;
    const auto end = part == 0 ? half : takes.size();
    const auto count = (double) (end - first);

    for (auto i = first; i < end; ++i)
    {
        mean.levelDb += takes[i].levelDb / count;
        mean.attackRatio += takes[i].attackRatio / count;

        for (size_t b = 0; b < mean.spectrum.size(); ++b)
            mean.spectrum[b] += takes[i].spectrum[b] / count;
    }

    return mean;
}

namespace
{
/** What one note's strikes say: where its character changes, and its line of the report. */
struct NoteTransitions
{
    std::vector<TransitionCandidate> candidates;
    std::vector<VelocityTransition> transitions;
    juce::String line;
};

/** Compares each velocity's pair of strikes and each velocity with the next. None when the note has too few
    velocities, a velocity without its pair, or repeats that vary too much to be measured. */
std::optional<NoteTransitions> measureNoteTransitions (int note, const std::map<int, Takes>& velocities)
{
    // The medians and quartiles below need a reasonable number of velocities to mean anything.
    if ((int) velocities.size() < fewestVelocitiesPerNote)
        return std::nullopt;

    NoteTransitions found;

    NoteMeasure measure;
    bool complete = true;

    for (const auto& [velocity, list] : velocities)
    {
        if (list.size() < 2)
        {
            complete = false;
            break;
        }

        const auto& p0 = list[0];
        const auto& p1 = list[1];
        // Raw strikes show their variation in the distance between the two; condensed points are
        // equal copies and bring it in spectrumSpread. The larger value covers both cases. A third
        // raw strike takes no part.
        measure.repeatVariation.push_back (std::max (p0.spectrumSpread, fingerprintDistance (p0, p1)));
        measure.levelDifference.push_back (std::abs (p0.levelDb - p1.levelDb));
        measure.attackSpread.push_back (std::max (p0.attackSpread, std::abs (p0.attackRatio - p1.attackRatio)));

        // The copy keeps the fingerprint set of the first point, so the steps between condensed
        // velocities are measured strike by strike.
        auto merged = p0;
        merged.levelDb = 0.5 * (p0.levelDb + p1.levelDb);
        merged.attackRatio = 0.5 * (p0.attackRatio + p1.attackRatio);

        for (size_t b = 0; b < merged.spectrum.size(); ++b)
            merged.spectrum[b] = 0.5 * (p0.spectrum[b] + p1.spectrum[b]);

        measure.merged.push_back (merged);
    }

    if (! complete)
        return std::nullopt;

    // The upper quartile lets a few bad velocities pass without excluding the note; they are
    // sorted out one by one below.
    const auto qRepeat = quantile (measure.repeatVariation, 0.75);
    const auto qLevel = quantile (measure.levelDifference, 0.75);
    const auto qAttack = quantile (measure.attackSpread, 0.75);

    if (qLevel > unstableLevelDb || qRepeat > unstableRepeatVariation)
        return std::nullopt;

    const auto& merged = measure.merged;
    std::vector<double> spectrumSteps, attackSteps;

    for (size_t k = 1; k < merged.size(); ++k)
    {
        spectrumSteps.push_back (fingerprintDistance (merged[k - 1], merged[k]));
        attackSteps.push_back (std::abs (merged[k].attackRatio - merged[k - 1].attackRatio));
    }

    // A step must stand out from the note's typical step, from its repeat variation and from a
    // fixed floor. With a median step of 0.02 and a variation of 0.01 the threshold is max(0.05,
    // 0.03, 0.035) = 0.05. A source that changes evenly therefore yields no transitions here and
    // is left to changesGradually.
    const auto spectrumThreshold = std::max ({ 2.5 * quantile (spectrumSteps, 0.5), 3.0 * qRepeat, 0.035 });
    const auto attackThreshold = std::max ({ 2.5 * quantile (attackSteps, 0.5), 3.0 * qAttack, 0.15 });

    std::vector<bool> stable;
    int unstable = 0;

    for (size_t k = 0; k < merged.size(); ++k)
    {
        // The fixed floors keep a very steady note, whose quartiles are near 0, from calling tiny
        // differences unstable.
        stable.push_back (measure.repeatVariation[k] <= std::max (3.0 * qRepeat, 0.035)
                          && measure.levelDifference[k] <= std::max (3.0 * qLevel, 0.5)
                          && measure.attackSpread[k] <= std::max (3.0 * qAttack, 0.15));
        unstable += stable.back() ? 0 : 1;
    }

    int noteTransitions = 0;

    for (size_t k = 1; k < merged.size(); ++k)
    {
        // A step next to an unstable velocity could be chance, so it is not counted.
        if (! stable[k - 1] || ! stable[k])
            continue;

        // Step k - 1 leads from velocity k - 1 to k. Either attack or spectrum is enough for a
        // transition, and a score of 1 lies exactly at the threshold.
        const auto score = std::max (attackSteps[k - 1] / attackThreshold, spectrumSteps[k - 1] / spectrumThreshold);

        if (score > 1.0)
        {
            found.candidates.push_back ({ merged[k - 1].velocity, merged[k].velocity, note, score });
            found.transitions.push_back ({ note, merged[k - 1].velocity, merged[k].velocity });
            ++noteTransitions;
        }
    }

    found.line << "MIDI " << note << ": " << (noteTransitions + 1) << " estimated characters ("
               << (int) velocities.size() << " strikes)";

    if (unstable > 0)
        found.line << " / CAUTION: " << unstable << " unstable pairs ignored";

    // 0.035 is also the lowest spectral threshold, so variation this large can hide real steps.
    if (qRepeat >= 0.035)
        found.line << " / CAUTION: repeat variation can mask subtle changes";

    found.line << "\n";
    return found;
}
} // namespace

// Expects at least two points per velocity, as condensePosition supplies them. Early returns leave
// `valid` unset and give the reason in the report.
VelocityProposal buildVelocityProposal (const std::vector<TakeFeatures>& points)
{
    VelocityProposal result;
    PositionMap byPosition;

    for (const auto& point : points)
        byPosition[point.midiNote][point.velocity].push_back (point);

    if (byPosition.empty())
    {
        result.report = "No valid measurements. Check signal, clipping and recording length.";
        return result;
    }

    std::vector<TransitionCandidate> candidates;
    juce::String noteLines;
    int measuredNotes = 0, excludedNotes = 0;

    for (const auto& [note, velocities] : byPosition)
    {
        const auto found = measureNoteTransitions (note, velocities);

        if (! found.has_value())
        {
            ++excludedNotes;
            continue;
        }

        ++measuredNotes;
        candidates.insert (candidates.end(), found->candidates.begin(), found->candidates.end());
        result.transitions.insert (result.transitions.end(), found->transitions.begin(), found->transitions.end());
        noteLines << found->line;
    }

    // Two notes must be measurable, or one if only one was given; this is what lets
    // analyseVelocityLayers call the function for a single note.
    if (measuredNotes < std::min (2, (int) byPosition.size()))
    {
        result.report = "Measurements are incomplete or repeated strikes vary too much. Repeat analysis or use manual "
                        "layers.";
        return result;
    }

    // Narrow gaps locate a change best, so they come first and set the cluster centres; at equal
    // width the stronger change wins.
    std::ranges::stable_sort (candidates,
                              [] (const TransitionCandidate& a, const TransitionCandidate& b)
                              {
                                  const auto widthA = a.high - a.low, widthB = b.high - b.low;
                                  return widthA != widthB ? widthA < widthB : a.score > b.score;
                              });

    std::vector<BoundaryCluster> clusters;

    for (const auto& candidate : candidates)
    {
        std::vector<BoundaryCluster*> matches;

        // A change between 64 and 66 on one note opens a cluster at 65; one between 60 and 70 on
        // another note contains 65 and only adds its note. A gap that spans several clusters
        // cannot tell which it supports and is dropped.
        for (auto& cluster : clusters)
            if (cluster.center >= candidate.low && cluster.center < candidate.high)
                matches.push_back (&cluster);

        if (matches.size() == 1)
            matches.front()->notes.insert (candidate.note);
        else if (matches.empty())
            clusters.push_back ({ (candidate.low + candidate.high) / 2,
                                  candidate.high - candidate.low,
                                  candidate.score,
                                  { candidate.note } });
    }

    // One boundary makes two layers, so the number of clusters must stay below the layer limit.
    // When it does not, the strongest are kept.
    const bool overLimit = (int) clusters.size() >= maxVelocityLayers;

    if (overLimit)
    {
        std::ranges::stable_sort (clusters, std::greater<>(), &BoundaryCluster::score);
        clusters.resize ((size_t) maxVelocityLayers - 1);
    }

    // The layers are built upwards from velocity 1 and need ascending centres.
    std::ranges::stable_sort (clusters, {}, &BoundaryCluster::center);

    int uncertainty = 0, unconfirmed = 0;

    for (const auto& cluster : clusters)
    {
        // Half of the widest gap: a change between 64 and 70 is known to about 3 either way.
        uncertainty = std::max (uncertainty, cluster.width / 2);
        unconfirmed += (int) cluster.notes.size() < measuredNotes ? 1 : 0;
    }

    if (clusters.empty())
    {
        result.layers = makeEvenVelocityBands (1);
    }
    else
    {
        // Centres 40 and 80 give 1-40 captured at 20, 41-80 at 60, and 81 to the top at 104. No
        // two centres are equal, because a candidate whose middle hits an existing centre joins
        // that cluster, so no layer comes out empty.
        int low = 1;

        for (const auto& cluster : clusters)
        {
            result.layers.add ({ low, cluster.center, (low + cluster.center) / 2 });
            low = cluster.center + 1;
        }

        result.layers.add ({ low, highestVelocity, (clusters.back().center + 128) / 2 });
    }

    result.valid = true;

    auto& report = result.report;
    report << "Measured notes: " << measuredNotes << "\n"
           << noteLines << "Proposed layers: " << result.layers.size() << "\nBoundary uncertainty: about +/-"
           << uncertainty << " velocity.\n"
           << "Layers follow audible character/attack changes; loudness alone does not add layers. Internal source "
              "sample count is not directly inspected.\n";

    if (clusters.empty())
        report << "No stable discrete transition found; this does not prove the source has only one internal sample.\n";

    if (unconfirmed > 0)
        report << "CAUTION: " << unconfirmed << " boundaries differ between notes or lack cross-note confirmation.\n";

    if (excludedNotes > 0)
        report << "CAUTION: " << excludedNotes << " unstable/incomplete notes excluded.\n";

    if (overLimit)
        report << "CAUTION: more changes detected than the 8-layer limit; manual review required.\n";

    report << "Approximate character changes, not a guaranteed sample count. Review the mapping or next-capture-plan "
              "proposal before applying.\n\n";

    for (int k = 0; k < result.layers.size(); ++k)
    {
        const auto& layer = result.layers.getReference (k);
        // Without a capture velocity the middle of the range is shown.
        const auto velocity =
            layer.captureVelocity >= 1 ? std::min (layer.captureVelocity, 127) : (layer.low + layer.high) / 2;
        report << "V" << (k + 1) << ": " << layer.low << "-" << layer.high << " / MIDI " << velocity << "\n";
    }

    return result;
}

// Returns an empty proposal when a take is invalid or the abort flag is raised. The strikes of one
// position must arrive in the order they were recorded, since the search for a cycle depends on
// it.
VelocityProposal analyseVelocityLayers (const std::vector<TakeFeatures>& takes, const std::atomic<bool>* abortFlag,
                                        bool exactRepeats)
{
    PositionMap positions;

    for (const auto& take : takes)
    {
        if (! isValidInput (take))
            return {};

        positions[take.midiNote][take.velocity].push_back (take);
    }

    Condensed run;
    int positionCount = 0;

    for (const auto& [note, velocities] : positions)
        for (const auto& [velocity, list] : velocities)
        {
            if (abortFlag != nullptr && abortFlag->load())
                return {};

            condensePosition (list, note, velocity, exactRepeats, run);
            ++positionCount;
        }

    // Has to come before the alternation entries are copied into the proposal, because it can
    // still mark them.
    markPartlySharedSounds (run);

    auto proposal = buildVelocityProposal (run.points);
    proposal.alternationGroups = run.alternation;

    // Each position adds at most one entry, so equal numbers mean that every position alternates.
    // A common cycle is reported only if all of them share it and none is unrepeatable.
    if ((int) run.alternation.size() == positionCount && ! run.alternation.empty())
    {
        const auto cycle = run.alternation.front().cycleLength;

        if (cycle >= 1
            && std::ranges::all_of (run.alternation, [cycle] (const AlternationGroup& group)
                                    { return group.cycleLength == cycle && ! group.unrepeatable; }))
            proposal.alternationCycle = cycle;
    }

    std::map<int, Takes> pointsByNote;

    for (const auto& point : run.points)
        pointsByNote[point.midiNote].push_back (point);

    // Each note is judged by itself. A note whose positions gave no points gets an empty list
    // here, which yields an invalid proposal and no entry.
    for (const auto& [note, velocities] : positions)
        if (const auto alone = buildVelocityProposal (pointsByNote[note]); alone.valid)
            proposal.noteLayers[note] = alone.layers;

    const bool differentNoteMaps = std::ranges::any_of (proposal.noteLayers, [&] (const auto& entry)
                                                        { return ! sameLayers (entry.second, proposal.layers); });

    for (const auto& [note, notePoints] : pointsByNote)
    {
        const auto entry = proposal.noteLayers.find (note);

        // A gradual change is looked for only where the note shows no boundary of its own.
        if (entry == proposal.noteLayers.end() || entry->second.size() != 1)
            continue;

        std::map<int, TakeFeatures> firstPoints;

        // Keeps the first of the points at each velocity; the map then delivers them in the
        // ascending order that changesGradually needs.
        for (const auto& point : notePoints)
            firstPoints.try_emplace (point.velocity, point);

        if (firstPoints.size() <= 4)
            continue;

        Takes byVelocity;

        for (auto& [velocity, point] : firstPoints)
        {
            point.fingerprintSet.clear();
            byVelocity.push_back (point);
        }

        proposal.gradualChange = proposal.gradualChange || changesGradually (byVelocity);
    }

    proposal.continuousOrMixture = proposal.gradualChange;

    // Without alternation every repeatable position has a single sound, so the first
    // representative that hasMixture looks at is the whole position.
    if (run.alternation.empty() && hasMixture (run))
        proposal.continuousOrMixture = true;

    // A change between 64 and 66 leaves 65 untested, so the boundary is not settled; between 64
    // and 65 it is.
    const bool gapOpen = std::ranges::any_of (proposal.transitions, [] (const VelocityTransition& transition)
                                              { return transition.high - transition.low > 1; });
    int untested = 0;

    for (const auto& [note, velocities] : positions)
        untested += 127 - (int) velocities.size();

    const bool usable =
        proposal.valid && run.sufficient && ! run.unrepeatable && ! gapOpen && ! proposal.continuousOrMixture;
    // A capture plan covers all notes and so needs one common map, while a mapping can follow each
    // note's own layers.
    proposal.planApplicable = usable && ! differentNoteMaps;
    proposal.mappingApplicable = usable && ! proposal.noteLayers.empty();

    // The first match decides, so the gravest finding sets the status. High confidence requires
    // every velocity from 1 to 127 on each measured note.
    if (! proposal.valid || run.unrepeatable)
        proposal.status = inconclusiveStatus;
    else if (differentNoteMaps || proposal.continuousOrMixture)
        proposal.status = "LOW CONFIDENCE";
    else if (gapOpen || ! run.sufficient || untested > 0)
        proposal.status = "MEDIUM CONFIDENCE";
    else
        proposal.status = "HIGH CONFIDENCE";

    // Replaces the general text for missing measurements, as there was audio but none of it could
    // be reproduced.
    if (positionCount > 0 && run.points.empty())
        proposal.report = "Audio was measured, but repeated-strike character was not reproducible enough to locate "
                          "velocity boundaries. No mapping changed.\n";

    // Built separately because the text of buildVelocityProposal goes into the middle; it replaces
    // proposal.report only at the end.
    juce::String report;
    report << "Status: " << proposal.status << "\n"
           << run.alternationText << proposal.report << untested
           << " untested note/velocity positions on measured notes; gaps may contain narrow layers. Unmeasured notes "
              "remain unverified.\n";

    if (differentNoteMaps)
        report
            << "Different note maps: Apply affects only measured sample roots with compatible existing layers. Other "
               "roots stay unchanged; a global capture plan is not inferred.\n";

    if (proposal.continuousOrMixture)
        report << "Continuous filtering/synthesis or possible crossfade/mixture: hard-switch mapping cannot represent "
                  "this faithfully. Apply disabled.\n";

    if (run.unrepeatable)
        report << "Unrepeatable groups: targeted additional repetitions required. Apply disabled.\n";

    if (! run.alternation.empty() && proposal.alternationCycle == 0)
        report << "alternation groups are reported separately. No uniform deterministic cycle was verified across all "
                  "tested strikes; the global capture alternation count will not be guessed.\n";

    for (const auto& [note, layers] : proposal.noteLayers)
    {
        report << "MIDI " << note << " ranges: ";

        for (const auto& layer : layers)
            report << layer.low << "-" << layer.high << " ";

        report << "\n";
    }

    proposal.report = report;
    return proposal;
}
} // namespace qelo
