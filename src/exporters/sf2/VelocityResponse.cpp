#include "exporters/sf2/VelocityResponse.h"

#include "model/VelocityBands.h"
#include "samples/Decibels.h"

#include <numeric>

namespace qelo::sf2
{
namespace
{
/** In a narrow layer the curve is nearly a line, and a free fit would play huge amounts off against each other. */
constexpr double deepestConcaveDb = 144.0;

/** Squared deviations below this are rounding noise. */
constexpr double noVariation = 1.0e-12;

using Series = std::vector<double>;

double lineShape (int velocity)
{
    return (double) velocity / highestVelocity;
}

/** At a depth of 96 dB the amplitude follows the square of the velocity. */
double concaveShape (int velocity)
{
    return -40.0 / 96.0 * std::log10 (lineShape (velocity));
}

/** Moves the series to a mean of 0, and returns the mean that it had. */
double centre (Series& series)
{
    const auto mean = std::reduce (series.begin(), series.end()) / (double) series.size();

    for (auto& value : series)
        value -= mean;

    return mean;
}

/** How much of `shape` there is in `series`, by least squares. */
double shareOf (const Series& shape, const Series& series)
{
    const auto power = std::inner_product (shape.begin(), shape.end(), shape.begin(), 0.0);
    return power > noVariation ? std::inner_product (shape.begin(), shape.end(), series.begin(), 0.0) / power : 0.0;
}

Series without (Series series, double share, const Series& shape)
{
    for (size_t i = 0; i < series.size(); ++i)
        series[i] -= share * shape[i];

    return series;
}
} // namespace

double VelocityResponse::attenuationDb (int velocity) const
{
    return std::lerp (lineAtZeroDb, lineAtFullDb, lineShape (velocity)) + concaveDb * concaveShape (velocity);
}

VelocityResponse fitVelocityResponse (const ZevuraVegion& region, const VelocityCurve& curve)
{
    Series wanted, line, concave;

    for (int velocity = region.velocityLow; velocity <= region.velocityHigh; ++velocity)
    {
        wanted.push_back (-SampleProcessor::toDecibels (velocityGain (region, curve, velocity)));
        line.push_back (lineShape (velocity));
        concave.push_back (concaveShape (velocity));
    }

    const auto meanWanted = centre (wanted), meanLine = centre (line), meanConcave = centre (concave);

    // The curve takes the bend, which no line can give, and the line takes what is left.
    const auto bend = without (concave, shareOf (line, concave), line);
    const auto depth = std::clamp (shareOf (bend, wanted), 0.0, deepestConcaveDb);
    const auto slope = shareOf (line, without (wanted, depth, concave));
    const auto atZero = meanWanted - depth * meanConcave - slope * meanLine;

    return { atZero, atZero + slope, depth };
}
} // namespace qelo::sf2
