/*
 * Searches a take for loop points in two stages, where a lower score is better. The constructor
 * prepares each channel and picks the most energetic as reference; findPairs() turns the requested
 * range into frame bounds, ranks pairs of zero crossings of that reference, then moves each
 * surviving pair frame by frame. Scoring covers all channels and is handed the margin still left
 * to beat. Spectral profiles are cached by frame and reused by later searches, and the cancel flag
 * is read between starts and between sweeps.
 */
#include "samples/loops/LoopSearch.h"

#include "samples/Progress.h"
#include "samples/loops/LoopSeam.h"
#include "samples/loops/WindowSums.h"

namespace qelo::loops
{
namespace
{
using namespace SampleProcessor;

struct Breadth
{
    double startFrom, startTo, endFrom, endTo; ///< Shares of the take's length.
    size_t pairsKept;
};

// The ranges for starts and ends overlap, so endsFor() has to sort out pairs of unsuitable length.
constexpr Breadth narrowSearch { 0.20, 0.52, 0.46, 0.78, 6 };
constexpr Breadth wideSearch { 0.12, 0.72, 0.28, 0.88, 16 };

constexpr int shortestLoopFrames = 128;
constexpr int edgeFrames = 256;        // Kept clear of loop points at both ends of a take.
constexpr double quietestShare = 0.12; // Of the level at the loudest possible start.
constexpr double spectrumWeight = 0.35;
// The weights differ between stages, so scores from different stages cannot be compared directly.
constexpr double rankingLengthWeight = 0.01, coarseLengthWeight = 0.006, fineLengthWeight = 0.004;
constexpr int fineRadiusFrames = 12;

/** The best pairs so far, best first. */
class Ranking
{
public:
    /** Pairs whose starts and whose ends share a cell compete for one place; 0 means no cells. */
    Ranking (size_t pairsKept, int cellFrames) : limit (pairsKept), cell (cellFrames) {}

    /** A pair that does not come under this cannot change the ranking. */
    double scoreToBeat() const { return pairs.size() < limit ? worstScore : pairs.back().score; }

    // Keeps the list sorted, with no more than one pair per combination of cells. With cells of
    // 2400 frames, (5000, 20000) and (7000, 21000) are rivals, both in cells 2 and 8, and the
    // lower score stays. On equal scores the earlier pair stays ahead.
    void offer (const LoopPair& pair)
    {
        // Testing the cell size first avoids a division by zero when cells are off.
        const auto isRival = [&] (const LoopPair& other)
        { return cell > 0 && other.start / cell == pair.start / cell && other.end / cell == pair.end / cell; };

        if (const auto rival = std::ranges::find_if (pairs, isRival); rival != pairs.end())
        {
            if (rival->score <= pair.score)
                return;

            pairs.erase (rival);
        }

        pairs.insert (std::ranges::upper_bound (pairs, pair.score, {}, &LoopPair::score), pair);
        pairs.resize (std::min (pairs.size(), limit));
    }

    const std::vector<LoopPair>& getPairs() const { return pairs; }

private:
    const size_t limit;
    const int cell;
    std::vector<LoopPair> pairs;
};

// Ascending, and empty when last < first. The last position is included only if a step lands on
// it: 10 to 15 by 2 gives 10, 12, 14.
std::vector<int> gridOf (int first, int last, int step)
{
    std::vector<int> positions;

    for (int frame = first; frame <= last; frame += step)
        positions.push_back (frame);

    return positions;
}

/** Between 0 and `limit`, whatever the seconds. */
int toFrames (double seconds, int rate, int limit)
{
    // fmax() turns NaN into 0, and limiting before rounding keeps huge or infinite values within
    // an int.
    return juce::roundToInt (std::fmin (std::fmax (seconds * rate, 0.0), (double) limit));
}
} // namespace

double LoopSearch::Bounds::deviationOf (int length) const
{
    // Leans towards long loops: for 1000 to 2000 frames it is 1680, so a length of 2000 deviates
    // by about 0.19. It is above zero because boundsOf() allows no minimum under 128.
    const double preferred = 0.32 * minLength + 0.68 * maxLength;
    return std::abs (length - preferred) / preferred;
}

std::span<const LoopPoint> LoopSearch::Bounds::endsFor (const LoopPoint& start, std::span<const LoopPoint> ends) const
{
    const auto lengthTo = [&] (const LoopPoint& end) { return end.frame - start.frame; };
    // Lengths ascend with the ends, so two binary searches find the run, including both limits.
    // The result is a view into `ends`, which must outlive it.
    return { std::ranges::lower_bound (ends, minLength, {}, lengthTo),
             std::ranges::upper_bound (ends, maxLength, {}, lengthTo) };
}

// The later initialisers use frames and rate, so those must stay declared first in the class.
// Without a note-off, lastSustainFrame is the take's length and restricts nothing. At 48000 the
// spacing is 114 frames, the half window 73 and the level window 1200.
LoopSearch::LoopSearch (const juce::AudioBuffer<float>& audio, int zevuraVate, int noteOffFrame,
                        const std::atomic<bool>* cancelFlag)
    : frames (audio.getNumSamples()),
      rate (zevuraVate),
      lastSustainFrame (noteOffFrame > 0 ? noteOffFrame - 1 : frames),
      crossingSpacing (std::max (16, rate / 420)),
      halfWindow (std::clamp (rate / 650, 32, 160)),
      levelWindow (std::clamp (rate / 40, 128, 2048)),
      cancel (cancelFlag)
{
    for (const auto samples : splitChannels (audio))
    {
        channels.emplace_back (samples);

        if (channels.back().energy (0, frames) > channels[reference].energy (0, frames))
            reference = channels.size() - 1;
    }
}

std::vector<LoopPair> LoopSearch::findPairs (const SearchRange& range, juce::String& error)
{
    const auto refuse = [&] (const char* reason)
    {
        error = reason;
        return std::vector<LoopPair>();
    };

    // Must come before the silence test: a comparison with NaN is false, so broken audio would
    // pass that one.
    if (std::ranges::any_of (channels, [&] (const auto& c) { return ! std::isfinite (c.energy (0, frames)); }))
        return refuse ("The sample contains invalid audio values.");

    if (channels.empty() || channels[reference].energy (0, frames) < frames * negligibleEnergy)
        return refuse ("The sample is silent; no meaningful sustain loop can be found.");

    const auto bounds = boundsOf (range);

    // Beyond the edge there must be room for two of the shortest loops: with a minimum of 128
    // frames, a take needs 512.
    if (frames - edgeFrames < 2 * bounds.minLength)
        return refuse ("This take is too short for reliable automatic looping.");

    auto pairs = rankPairs (bounds, range.wide);

    if (pairs.empty())
        return refuse ("Raro Div could not find a stable loop in this take.");

    // The list stays in the order of the first ranking, although refine() gives every pair a new
    // score.
    for (auto& pair : pairs)
        pair = refine (pair, bounds);

    return pairs;
}

LoopSearch::Bounds LoopSearch::boundsOf (const SearchRange& range) const
{
    const auto& breadth = range.wide ? wideSearch : narrowSearch;
    const auto frameAt = [this] (double share) { return juce::roundToInt (share * frames); };

    // A narrow search of 100000 frames takes starts from 20000 to 51999 and ends from 46000 to
    // 78000, unless the minimum length or the note-off narrows them. The range of ends can come
    // out empty, which rankPairs() checks.
    Bounds bounds {};
    bounds.minLength = std::max (shortestLoopFrames, toFrames (range.minLoopSeconds, rate, frames / 2));
    bounds.maxLength = std::max (bounds.minLength + 1, toFrames (range.maxLoopSeconds, rate, frames - 32));
    bounds.firstStart = std::max (edgeFrames, frameAt (breadth.startFrom));
    bounds.lastStart = std::max (bounds.firstStart, frameAt (breadth.startTo) - 1);
    bounds.firstEnd = std::max (bounds.firstStart + bounds.minLength, frameAt (breadth.endFrom));
    bounds.lastEnd = std::min ({ frameAt (breadth.endTo), frames - edgeFrames - 1, lastSustainFrame });
    return bounds;
}

std::vector<LoopPair> LoopSearch::rankPairs (const Bounds& bounds, bool wide)
{
    // The key was let go before a loop could end: whatever lies beyond is the release.
    if (bounds.lastEnd < bounds.firstEnd)
        return {};

    const auto& loudest = channels[reference];
    const auto levelAt = [&] (int frame) { return rmsAround (loudest, frame, levelWindow); };

    auto starts = findZeroCrossings (loudest.getSamples(), bounds.firstStart, bounds.lastStart + 1, crossingSpacing);
    auto ends = findZeroCrossings (loudest.getSamples(), bounds.firstEnd, bounds.lastEnd, crossingSpacing);

    // Starts and ends are both held to the loudest start, so a pair cannot win merely because both
    // of its points are nearly silent.
    const double quietestLevel = quietestShare * levelAt (std::ranges::max (starts, {}, levelAt));
    const auto isTooQuiet = [&] (int frame) { return levelAt (frame) < quietestLevel; };
    std::erase_if (starts, isTooQuiet);
    std::erase_if (ends, isTooQuiet);

    // Measured once, since every start is tried against the same ends.
    const auto endPoints = pointsAt (ends);
    // Cells of 50 ms spread the pairs of a wide search over the take. They are at least 1 frame,
    // because 0 would switch them off.
    Ranking ranking ((wide ? wideSearch : narrowSearch).pairsKept, wide ? std::max (1, rate / 20) : 0);

    for (const auto& start : pointsAt (starts))
    {
        // Leaves with whatever has been ranked so far.
        if (isCancelled (cancel))
            break;

        for (const auto& end : bounds.endsFor (start, endPoints))
        {
            // Cheapest term first: few pairs get as far as needing their spectra.
            const double toBeat = ranking.scoreToBeat();
            // No length adds less than 0, so a pair that has used up the margin can be dropped.
            // The margin is read again for every pair because offer() may have tightened it.
            double score = rankingLengthWeight * bounds.deviationOf (end.frame - start.frame);
            score += scoreLoopCandidate (channels, start, end, halfWindow, toBeat - score);

            if (score < toBeat)
                score += spectrumWeight * spectralDistance (start.frame, end.frame);

            if (score < toBeat)
                ranking.offer ({ start.frame, end.frame, score });
        }
    }

    return ranking.getPairs();
}

LoopPair LoopSearch::refine (LoopPair pair, const Bounds& bounds) const
{
    const int half = std::clamp (halfWindow + halfWindow / 2, 48, 180);

    // At 48000 the second sweep tries 97 positions per marker, up to 96 frames either side in
    // steps of 2. The third then tries 25 single frames around the winner, and its lower length
    // weight lets the seam count for more.
    const Refinement sweeps[] = { { 0, 1, coarseLengthWeight }, // Scores the pair itself on the new scale.
                                  { std::clamp (crossingSpacing, 24, 96), 2, coarseLengthWeight },
                                  { fineRadiusFrames, 1, fineLengthWeight } };
    // The ranking's score includes a spectral term and used a shorter window. Keeping it would set
    // the sweeps a limit on another scale.
    pair.score = worstScore;

    for (const auto& sweep : sweeps)
        if (! isCancelled (cancel))
            pair = bestAround (pair, sweep, half, bounds);

    return pair;
}

LoopPair LoopSearch::bestAround (const LoopPair& centre, const Refinement& sweep, int half, const Bounds& bounds) const
{
    const auto neighbours = [&] (int frame, int first, int last)
    {
        // Clipping to the bounds keeps a refined pair inside the searched area, clear of the edges
        // and the release. The ascending grid gives endsFor() the order it needs.
        return pointsAt (
            gridOf (std::max (first, frame - sweep.radius), std::min (frame + sweep.radius, last), sweep.step));
    };

    const auto ends = neighbours (centre.end, bounds.firstEnd, bounds.lastEnd);
    // Starting from the centre and replacing it only by a lower score means that a sweep cannot
    // make the pair worse.
    auto best = centre;

    for (const auto& start : neighbours (centre.start, bounds.firstStart, bounds.lastStart))
    {
        for (const auto& end : bounds.endsFor (start, ends))
        {
            double score = sweep.lengthWeight * bounds.deviationOf (end.frame - start.frame);
            score += scoreLoopCandidate (channels, start, end, half, best.score - score);

            if (score < best.score)
                best = { start.frame, end.frame, score };
        }
    }

    return best;
}

std::vector<LoopPoint> LoopSearch::pointsAt (const std::vector<int>& positions) const
{
    std::vector<LoopPoint> points;

    for (const int frame : positions)
        points.emplace_back (channels, frame, levelWindow);

    return points;
}

double LoopSearch::spectralDistance (int frameA, int frameB)
{
    // Both references stay valid even if the second call adds an entry: an unordered_map does not
    // move its elements when it rehashes.
    const auto &a = profileAt (frameA), &b = profileAt (frameB);
    return energyOfDifference (a.data(), b.data(), (int) a.size()) / (double) channels.size();
}

const std::vector<float>& LoopSearch::profileAt (int frame)
{
    // A new entry starts empty, and empty means not yet computed. The frame alone is enough as a
    // key because one object serves one take.
    auto& profile = profiles[frame];

    if (profile.empty())
        profile = spectralBandProfile (channels, frame);

    return profile;
}
} // namespace qelo::loops
