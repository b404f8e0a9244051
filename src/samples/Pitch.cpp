#include "samples/Pitch.h"

#include "model/NoteNames.h"

namespace qelo::SampleProcessor
{
namespace
{
constexpr int longestWindowFrames = 16384;
constexpr int shortestWindowFrames = 4096;
constexpr int lowestSearchedHz = 35;
constexpr double lowestAcceptedHz = 20.0;
constexpr double highestAcceptedHz = 4000.0;

// Aperiodicities.
constexpr double clearDip = 0.15;
constexpr double freeSearchThreshold = 0.5;
constexpr double rootSearchThreshold = 0.65;

constexpr double agreementSemitones = 1.0;
constexpr double farFromRootSemitones = 7.0;
constexpr double rootSearchSemitones = 3.0;

constexpr std::array candidatePositions { 0.03, 0.12, 0.22, 0.33, 0.45, 0.58, 0.70, 0.82 };
constexpr double singleWindowPosition = 0.28;
constexpr size_t mostWindows = 4;
constexpr double leastShareOfLoudestWindow = 0.1;

using Estimates = std::vector<PitchEstimate>;

double squaredDistance (const double* a, const double* b, int count)
{
    // Separate sums do not wait for each other, and can share a vector register.
    constexpr int lanes = 8;
    std::array<double, lanes> sums {};
    int i = 0;

    for (; i + lanes <= count; i += lanes)
        for (int lane = 0; lane < lanes; ++lane)
            sums[(size_t) lane] += juce::square (a[i + lane] - b[i + lane]);

    for (; i < count; ++i)
        sums[0] += juce::square (a[i] - b[i]);

    return std::accumulate (sums.begin(), sums.end(), 0.0);
}

/** How much the first half of a window differs from itself, by lag. */
struct Differences
{
    Differences (std::span<const float> window, size_t longestLag)
        : raw (longestLag + 1), normalised (longestLag + 1, 1.0)
    {
        const std::vector<double> samples (window.begin(), window.end());
        double total = 0.0;

        for (size_t lag = 1; lag <= longestLag; ++lag)
        {
            raw[lag] = squaredDistance (samples.data(), samples.data() + lag, (int) samples.size() / 2);
            total += raw[lag];

            if (total > 0.0)
                normalised[lag] = (double) lag * raw[lag] / total;
        }
    }

    /** The bottom of the first clear dip that begins in [from, to), else the lowest point there. */
    size_t bestLag (size_t from, size_t to) const
    {
        const auto range = std::span (normalised).subspan (from, to - from);
        const auto dip = std::ranges::find_if (range, [] (double value) { return value < clearDip; });

        if (dip == range.end())
            return from + (size_t) (std::ranges::min_element (range) - range.begin());

        auto lag = from + (size_t) (dip - range.begin());

        while (lag + 2 < normalised.size() && normalised[lag + 1] < normalised[lag])
            ++lag;

        return lag;
    }

    /** The vertex of the parabola through a lag and its two neighbours. */
    double refine (size_t lag) const
    {
        const auto curvature = 2.0 * (2.0 * raw[lag] - raw[lag + 1] - raw[lag - 1]);
        return (double) lag + (std::abs (curvature) > 1e-12 ? (raw[lag + 1] - raw[lag - 1]) / curvature : 0.0);
    }

    std::vector<double> raw;
    std::vector<double> normalised; ///< Over the mean of all lags up to this one.
};

double roughEnergy (std::span<const float> window)
{
    constexpr size_t stride = 4;
    double energy = 0.0;

    for (size_t i = 0; i < window.size(); i += stride)
        energy += juce::square ((double) window[i]);

    return energy;
}

/** Where the windows worth analysing begin, the loudest first. */
std::vector<int> loudestWindows (std::span<const float> samples)
{
    struct Window
    {
        int start;
        double energy;
    };

    const int spareFrames = (int) samples.size() - longestWindowFrames;
    std::vector<Window> candidates;

    for (const auto position : candidatePositions)
    {
        const int start = juce::roundToInt (spareFrames * position);
        candidates.push_back ({ start, roughEnergy (samples.subspan ((size_t) start, longestWindowFrames)) });
    }

    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const Window& a, const Window& b) { return a.energy > b.energy; });
    std::vector<int> starts;

    for (const auto& [start, energy] : std::span (candidates).first (mostWindows))
        if (energy > 0.0 && energy >= leastShareOfLoudestWindow * candidates.front().energy)
            starts.push_back (start);

    return starts;
}

Estimates estimateAt (const AnalysisSignal& signal, const std::vector<int>& starts, int minLag, int maxLag,
                      double threshold)
{
    Estimates estimates;

    for (const int start : starts)
        if (PitchEstimate found;
            detectPitchYin (signal, start, found.hz, found.aperiodicity, minLag, maxLag, threshold))
            estimates.push_back (found);

    return estimates;
}

std::optional<PitchEstimate> clearest (const Estimates& estimates)
{
    if (estimates.empty())
        return {};

    return std::ranges::min (estimates, {}, &PitchEstimate::aperiodicity);
}

std::optional<PitchEstimate> consensus (const Estimates& estimates)
{
    for (auto a = estimates.begin(); a != estimates.end(); ++a)
        for (auto b = a + 1; b != estimates.end(); ++b)
            if (std::abs (a->midiNote() - b->midiNote()) <= agreementSemitones)
                return clearest ({ *a, *b });

    return clearest (estimates);
}

std::optional<PitchEstimate> estimateNearRoot (const AnalysisSignal& signal, const std::vector<int>& starts,
                                               int rootKey)
{
    const auto period = signal.sampleRate / juce::MidiMessage::getMidiNoteInHertz (rootKey);
    const auto margin = std::exp2 (rootSearchSemitones / 12.0);

    return clearest (estimateAt (signal, starts, (int) std::floor (period / margin), (int) std::ceil (period * margin),
                                 rootSearchThreshold));
}
} // namespace

double PitchEstimate::midiNote() const
{
    return 69.0 + 12.0 * std::log2 (hz / 440.0);
}

bool detectPitchYin (const AnalysisSignal& signal, int start, float& hz, double& aperiodicity, int minLag, int maxLag,
                     double threshold)
{
    const auto frames = (int) std::clamp<juce::int64> (std::ssize (signal.samples) - start, 0, longestWindowFrames);
    const int longestLag = std::min (signal.sampleRate / lowestSearchedHz, frames / 2 - 1);
    const int from = std::max (2, minLag);
    const int to = maxLag > 0 && maxLag < longestLag ? maxLag + 1 : longestLag;

    if (start < 0 || frames < shortestWindowFrames || longestLag <= 4 || from >= to)
        return false;

    const Differences differences (signal.samples.subspan ((size_t) start, (size_t) frames), (size_t) longestLag);
    const auto lag = differences.bestLag ((size_t) from, (size_t) to);
    const auto frequency = signal.sampleRate / std::max (differences.refine (lag), 1.0);

    if (! (differences.normalised[lag] < threshold && frequency > lowestAcceptedHz && frequency < highestAcceptedHz))
        return false;

    hz = (float) frequency;
    aperiodicity = differences.normalised[lag];
    return true;
}

std::optional<PitchEstimate> estimatePitch (const AnalysisSignal& signal, int rootKey)
{
    const auto frames = (int) signal.samples.size();

    if (frames < 2 * longestWindowFrames)
    {
        const int lastStart = std::max (0, frames - longestWindowFrames);
        const int start = std::min (juce::roundToInt (singleWindowPosition * frames), lastStart);
        return clearest (estimateAt (signal, { start }, 0, 0, freeSearchThreshold));
    }

    const auto starts = loudestWindows (signal.samples);
    const auto choice = consensus (estimateAt (signal, starts, 0, 0, freeSearchThreshold));

    const bool hasRoot = rootKey >= 0 && rootKey <= highestMidiNote;

    if (hasRoot && (! choice || std::abs (choice->midiNote() - rootKey) > farFromRootSemitones))
        if (const auto nearRoot = estimateNearRoot (signal, starts, rootKey))
            return nearRoot;

    return choice;
}
} // namespace qelo::SampleProcessor
