#include "Measure.h"

#include <numeric>

namespace qelo::check
{
namespace
{
constexpr double lowestHz = 25.0, highestHz = 5000.0;
constexpr double periodicThreshold = 0.2; ///< Of the normalised difference: below it, the signal repeats.

double decibelsOf (double power)
{
    return power > 0.0 ? 10.0 * std::log10 (power) : -200.0;
}

/** Sum over the window of the squared difference between the signal and itself `lag` frames later. */
double differenceAt (const std::vector<float>& x, std::size_t window, std::size_t lag)
{
    double sum = 0.0;

    for (std::size_t i = 0; i < window; ++i)
    {
        const double d = x[i] - x[i + lag];
        sum += d * d;
    }

    return sum;
}

/** The lag where the difference is lowest near `around`, between two frames, by a parabola. */
double refinedLag (const std::vector<float>& x, std::size_t window, std::size_t around)
{
    std::size_t best = around;
    double bestValue = differenceAt (x, window, around);

    for (auto lag = around - 2; lag <= around + 2; ++lag)
        if (const auto value = differenceAt (x, window, lag); value < bestValue)
        {
            best = lag;
            bestValue = value;
        }

    const double below = differenceAt (x, window, best - 1), above = differenceAt (x, window, best + 1);
    const double curve = below - 2.0 * bestValue + above;
    return curve > 0.0 ? (double) best + 0.5 * (below - above) / curve : (double) best;
}

std::vector<float> sumOf (const Audio& audio)
{
    std::vector<float> x ((std::size_t) audio.getNumSamples());

    for (std::size_t i = 0; i < x.size(); ++i)
        for (int c = 0; c < audio.getNumChannels(); ++c)
            x[i] += audio.getSample (c, (int) i);

    return x;
}

/** Many periods on, one frame of error is a small part of a period. Each step goes a few periods further. */
double frequencyFrom (const std::vector<float>& x, std::size_t window, std::size_t period, std::size_t longestLag,
                      double sampleRate)
{
    auto lag = refinedLag (x, window, std::max<std::size_t> (period, 3));
    double periods = 1.0;

    while (lag * periods * 4.0 < (double) (longestLag - 4))
    {
        periods *= 4.0;
        lag = refinedLag (x, window, (std::size_t) std::llround (lag * periods)) / periods;
    }

    return sampleRate / lag;
}
} // namespace

std::optional<double> fundamentalNear (const Audio& audio, double sampleRate, double nearHz)
{
    const auto x = sumOf (audio);
    const auto longestLag = (std::size_t) (sampleRate / lowestHz);

    if (x.size() < 2 * longestLag + 8 || nearHz < lowestHz || nearHz > highestHz)
        return {};

    const auto window = x.size() - longestLag - 4;
    const auto expected = sampleRate / nearHz;
    const auto first = (std::size_t) std::max (3.0, std::floor (expected * 0.97)),
               last = (std::size_t) std::ceil (expected * 1.03);
    double energy = 0.0;

    for (std::size_t i = 0; i < window; ++i)
        energy += 2.0 * (double) x[i] * x[i];

    std::size_t best = first;

    for (auto lag = first; lag <= last; ++lag)
        if (differenceAt (x, window, lag) < differenceAt (x, window, best))
            best = lag;

    if (energy <= 0.0 || differenceAt (x, window, best) > 2 * periodicThreshold * energy)
        return {};

    return frequencyFrom (x, window, best, longestLag, sampleRate);
}

std::optional<double> fundamentalOf (const Audio& audio, double sampleRate)
{
    const auto x = sumOf (audio);
    const auto frames = x.size();
    const auto longestLag = (std::size_t) (sampleRate / lowestHz), shortestLag = (std::size_t) (sampleRate / highestHz);

    if (frames < 2 * longestLag + 8)
        return {};

    const auto window = frames - longestLag - 4;
    std::vector<double> normalised (longestLag + 1, 1.0);
    double running = 0.0;

    for (std::size_t lag = 1; lag <= longestLag; ++lag)
    {
        const auto d = differenceAt (x, window, lag);
        running += d;
        normalised[lag] = running > 0.0 ? d * (double) lag / running : 1.0;
    }

    // The first dip under the threshold, at its bottom; else the deepest one.
    std::size_t period = 0;

    for (auto lag = shortestLag; lag < longestLag && period == 0; ++lag)
        if (normalised[lag] < periodicThreshold)
        {
            while (lag + 1 < longestLag && normalised[lag + 1] < normalised[lag])
                ++lag;
            period = lag;
        }

    if (period == 0)
    {
        const auto deepest = std::min_element (normalised.begin() + (long) shortestLag, normalised.end() - 1);

        if (*deepest > 2 * periodicThreshold)
            return {};

        period = (std::size_t) (deepest - normalised.begin());
    }

    return frequencyFrom (x, window, period, longestLag, sampleRate);
}

Levels levelsOf (const Audio& audio)
{
    const auto frames = audio.getNumSamples();

    if (frames == 0 || audio.getNumChannels() < 2)
        return {};

    double left = 0.0, right = 0.0, product = 0.0;

    for (int i = 0; i < frames; ++i)
    {
        const double l = audio.getSample (0, i), r = audio.getSample (1, i);
        left += l * l;
        right += r * r;
        product += l * r;
    }

    return { .leftDb = decibelsOf (left / frames),
             .rightDb = decibelsOf (right / frames),
             .bothDb = decibelsOf ((left + right) / (2.0 * frames)),
             .correlation = left > 0.0 && right > 0.0 ? product / std::sqrt (left * right) : 0.0 };
}
} // namespace qelo::check
