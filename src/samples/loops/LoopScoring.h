#pragma once

#include <limits>
#include <span>
#include <vector>

/** The measures by which the loop search compares two points of a take. Any thread but the audio thread. */
namespace qelo
{
namespace loops
{
/** A view of one channel with running totals, which give the level of any window at once. */
class SummedChannel
{
public:
    /** The samples must outlive this object. */
    explicit SummedChannel (std::span<const float> channel);

    std::span<const float> getSamples() const { return samples; }
    int getNumFrames() const { return (int) samples.size(); }

    /** Both are of the frames [start, end), which must lie in the channel. */
    double sum (int start, int end) const { return sums[(size_t) end] - sums[(size_t) start]; }
    double energy (int start, int end) const { return energies[(size_t) end] - energies[(size_t) start]; }

private:
    std::span<const float> samples;
    std::vector<double> sums, energies;
};

/** What is known of a possible loop start or end whatever it is paired with. */
struct LoopPoint
{
    /** The frame must have a neighbour on either side. */
    LoopPoint (std::span<const SummedChannel> channels, int position, int levelWindow);

    struct Channel
    {
        double levelStep; ///< The relative change of level from before the point to after it.
        double slope;
    };

    int frame;
    std::vector<Channel> perChannel;
};

inline constexpr double worstScore = std::numeric_limits<double>::infinity();
} // namespace loops

namespace SampleProcessor
{
/** Of the frames [centre - half, centre + half), as far as the channel has them. */
double rmsAround (const loops::SummedChannel& channel, int centre, int half);

/** How unlike the windows around two frames are: 0 when they are the same, and the largest float
    when one of them does not fit into the channel. */
double seamMismatchScore (const loops::SummedChannel& channel, int a, int b, int half);

/** Lower is better, and the worst channel counts most. A pair that cannot come under `scoreToBeat`
    is given up as early as that is certain, with `loops::worstScore`. */
double scoreLoopCandidate (std::span<const loops::SummedChannel> channels, const loops::LoopPoint& start,
                           const loops::LoopPoint& end, int half, double scoreToBeat = loops::worstScore);

/** The timbre around a frame: for each channel in turn, 16 logarithmic bands whose squares add up to 1. */
std::vector<float> spectralBandProfile (std::span<const loops::SummedChannel> channels, int centre);

/** The crossings in [from, to), ascending and no closer than `minimumSpacing`; an even grid when there is none.
    Never empty. Needs three samples or more. */
std::vector<int> findZeroCrossings (std::span<const float> mono, int from, int to, int minimumSpacing);
} // namespace SampleProcessor
} // namespace qelo
