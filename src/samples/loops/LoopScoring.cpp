/*
 * Measures how well the end of a loop would join its start, from levels, slopes, waveform
 * differences and band spectra. Running totals are built once per channel, and a LoopPoint stores
 * what depends on one point alone, so that scoring a pair has little left to compute besides the
 * sample-by-sample difference. The score adds the cheap parts first and drops a pair as soon as it
 * cannot win.
 */
#include "samples/loops/LoopScoring.h"

#include "samples/loops/WindowSums.h"

#include <juce_dsp/juce_dsp.h>

namespace qelo
{
namespace
{
constexpr double levelStepWeight = 0.16;
constexpr double oppositeSlopesPenalty = 0.22;
constexpr double nearWindowWeight = 0.68, wideWindowWeight = 0.32;
constexpr double meanChannelWeight = 0.3, worstChannelWeight = 0.7;
constexpr int widestHalfWindow = 384;

// Relative to the larger value, so 0.2 and 0.1 differ by 0.5; the floor keeps two silent levels
// from dividing by zero.
double relativeChange (double a, double b, double floor)
{
    return std::abs (a - b) / std::max ({ a, b, floor });
}

double slopeAt (const float* x, int frame)
{
    return (double) x[frame + 1] - x[frame - 1];
}

class BandAnalyser
{
public:
    static constexpr size_t bands = 16;

    BandAnalyser()
    {
        constexpr double bandsPerOctave = 1.6;

        for (size_t i = 0; i < size; ++i)
            window[i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (size - 1)));

        // Bin 0 is left out, as its logarithm is not finite. Bin 4 falls into band 3 (2 * 1.6 =
        // 3.2) and bin 1023 into band 15.
        for (size_t bin = 1; bin < size / 2; ++bin)
            bandOfBin[bin] = std::min ((size_t) (std::log2 ((double) bin) * bandsPerOctave), bands - 1);
    }

    void appendProfile (std::span<const float> channel, int centre, std::vector<float>& profile)
    {
        const int first = centre - (int) size / 2, last = (int) channel.size() - 1;

        // Near the ends of the channel its first or last sample is repeated, so a centre close to
        // an end still fills the window.
        for (size_t i = 0; i < size; ++i)
            data[i] = window[i] * channel[(size_t) std::clamp (first + (int) i, 0, last)];

        fft.performRealOnlyForwardTransform (data.data(), true);

        std::array<double, bands> energies {};
        double total = loops::negligibleEnergy;

        for (size_t bin = 1; bin < size / 2; ++bin)
        {
            // The transform leaves real and imaginary parts in turn, which is why `data` has twice
            // the window's size.
            const double energy = loops::square (data[2 * bin]) + loops::square (data[2 * bin + 1]);
            energies[bandOfBin[bin]] += energy;
            total += energy;
        }

        for (const double energy : energies)
            profile.push_back ((float) std::sqrt (energy / total));
    }

private:
    static constexpr int order = 11;
    static constexpr size_t size = 1 << order;

    juce::dsp::FFT fft { order };
    std::vector<float> window = std::vector<float> (size), data = std::vector<float> (2 * size);
    std::vector<size_t> bandOfBin = std::vector<size_t> (size / 2);
};
} // namespace

namespace loops
{
SummedChannel::SummedChannel (std::span<const float> channel)
    : samples (channel), sums (channel.size() + 1), energies (channel.size() + 1)
{
    double runningSum = 0.0, runningEnergy = 0.0;

    for (size_t i = 0; i < samples.size(); ++i)
    {
        // Entry i is the total of the first i samples: 1, 2, 3 give 0, 1, 3, 6, and the window [1,
        // 3) sums to 6 - 1 = 5.
        sums[i + 1] = runningSum += samples[i];
        energies[i + 1] = runningEnergy += square (samples[i]);
    }
}

LoopPoint::LoopPoint (std::span<const SummedChannel> channels, int position, int levelWindow) : frame (position)
{
    for (const auto& channel : channels)
    {
        // Centred one window away on either side, the two spans meet at the point: frame 1000 with
        // a window of 100 compares [800, 1000) with [1000, 1200).
        const double before = SampleProcessor::rmsAround (channel, frame - levelWindow, levelWindow);
        const double after = SampleProcessor::rmsAround (channel, frame + levelWindow, levelWindow);
        perChannel.push_back ({ relativeChange (before, after, 1.0e-7), slopeAt (channel.getSamples().data(), frame) });
    }
}
} // namespace loops

namespace SampleProcessor
{
double rmsAround (const loops::SummedChannel& channel, int centre, int half)
{
    const int start = std::max (0, centre - half), end = std::min (centre + half, channel.getNumFrames());
    return start < end ? std::sqrt (channel.energy (start, end) / (end - start)) : 0.0;
}

double seamMismatchScore (const loops::SummedChannel& channel, int a, int b, int half)
{
    // The value returned is huge but finite, so unlike `loops::worstScore` it still comes under an
    // infinite `scoreToBeat`.
    if (std::min (a, b) - half < 2 || std::max (a, b) + half >= channel.getNumFrames())
        return std::numeric_limits<float>::max();

    const auto* x = channel.getSamples().data();
    const int frames = 2 * half + 1, startA = a - half, startB = b - half;

    const loops::WindowMatch match { channel.energy (startA, startA + frames), channel.energy (startB, startB + frames),
                                     loops::energyOfDifference (x + startA, x + startB, frames) };

    const double levelChange =
        relativeChange (std::sqrt (match.energyA / frames), std::sqrt (match.energyB / frames), 1.0e-8);
    const double meanChange = (channel.sum (startA, startA + frames) - channel.sum (startB, startB + frames)) / frames;

    return 0.28 * match.shapeError() + 0.48 * match.relativeDifference() + 0.12 * levelChange
           + 0.05 * 2.0 * std::abs (meanChange) + 0.04 * 0.65 * std::abs (slopeAt (x, a) - slopeAt (x, b))
           + 0.03 * 0.55 * std::abs ((double) x[a] - x[b]);
}

double scoreLoopCandidate (std::span<const loops::SummedChannel> channels, const loops::LoopPoint& start,
                           const loops::LoopPoint& end, int half, double scoreToBeat)
{
    // Half windows of 4, 100 and 300 get wide ones of 12, 200 and 384.
    const int wideHalf = half < 8 ? half + 8 : std::min (2 * half, widestHalfWindow);
    const std::pair<int, double> windows[] = { { half, nearWindowWeight }, { wideHalf, wideWindowWeight } };
    const double weightOfSum = meanChannelWeight / (double) std::max<size_t> (1, channels.size());

    double sum = 0.0, worst = 0.0;
    // Two channels that score 0.1 and 0.3 give 0.15 * 0.4 + 0.7 * 0.3 = 0.27, above their mean of
    // 0.2; a single channel keeps its own score.
    const auto scoreWith = [&] (double channelScore)
    { return weightOfSum * (sum + channelScore) + worstChannelWeight * std::max (worst, channelScore); };

    for (size_t i = 0; i < channels.size(); ++i)
    {
        const auto &atStart = start.perChannel[i], &atEnd = end.perChannel[i];
        double channelScore = levelStepWeight * (atStart.levelStep + atEnd.levelStep);

        if ((atStart.slope < 0.0) != (atEnd.slope < 0.0))
            channelScore += oppositeSlopesPenalty;

        for (const auto& [halfWindow, weight] : windows)
        {
            // No term is negative, so the score so far is a lower bound.
            if (scoreWith (channelScore) >= scoreToBeat)
                return loops::worstScore;

            channelScore += weight * seamMismatchScore (channels[i], start.frame, end.frame, halfWindow);
        }

        sum += channelScore;
        worst = std::max (worst, channelScore);
    }

    // Nothing is checked after the last window, so this can still be `scoreToBeat` or more, and
    // the caller has to compare.
    return scoreWith (0.0);
}

std::vector<float> spectralBandProfile (std::span<const loops::SummedChannel> channels, int centre)
{
    // appendProfile() overwrites the analyser's buffer, so each thread has its own, built once and
    // then reused.
    thread_local BandAnalyser analyser;
    std::vector<float> profile;

    for (const auto& channel : channels)
        analyser.appendProfile (channel.getSamples(), centre, profile);

    return profile;
}

std::vector<int> findZeroCrossings (std::span<const float> mono, int from, int to, int minimumSpacing)
{
    const auto* x = mono.data();
    const int last = (int) mono.size() - 2;
    // These bounds leave each returned frame a neighbour on either side, as LoopPoint needs, and
    // keep at least one frame in the range even when `to` lies before `from`.
    const int low = std::clamp (from, 1, last);
    const int high = std::max (low + 1, std::min (to, last));

    std::vector<int> frames;

    // A zero between plus and minus counts once: 0.2, 0, -0.1 crosses at the third sample. Silence
    // has no crossing and gets the grid below.
    for (int i = low; i < high; ++i)
        if ((x[i - 1] <= 0.0f && x[i] > 0.0f) || (x[i - 1] >= 0.0f && x[i] < 0.0f))
            if (frames.empty() || i - frames.back() >= minimumSpacing)
                frames.push_back (i);

    if (frames.empty())
        for (int i = low; i < high; i += std::max (1, 2 * minimumSpacing))
            frames.push_back (i);

    return frames;
}
} // namespace SampleProcessor
} // namespace qelo
