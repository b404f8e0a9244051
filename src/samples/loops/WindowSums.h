#pragma once

#include <algorithm>
#include <array>
#include <cmath>

/** Sums over short stretches of samples, in double precision. Any thread. */
namespace qelo::loops
{
/** An energy, or a product of two, below this is silence. */
inline constexpr double negligibleEnergy = 1.0e-12;

inline double square (double value)
{
    return value * value;
}

/** term (0) + ... + term (count - 1), in independent lanes so that the compiler can vectorise it. */
template <typename Term>
double sumOf (int count, const Term& term)
{
    std::array<double, 4> lanes {};
    std::ptrdiff_t i = 0;

    for (; i + 4 <= count; i += 4)
    {
        lanes[0] += term (i);
        lanes[1] += term (i + 1);
        lanes[2] += term (i + 2);
        lanes[3] += term (i + 3);
    }

    for (; i < count; ++i)
        lanes[0] += term (i);

    return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
}

inline double energyOf (const float* samples, int count)
{
    return sumOf (count, [=] (auto i) { return square (samples[i]); });
}

inline double energyOfDifference (const float* a, const float* b, int count)
{
    return sumOf (count, [=] (auto i) { return square (a[i] - b[i]); });
}

/** How alike two stretches of one length are. */
struct WindowMatch
{
    double energyA = 0.0;
    double energyB = 0.0;
    double differenceEnergy = 0.0;

    void add (const float* a, const float* b, int count)
    {
        energyA += energyOf (a, count);
        energyB += energyOf (b, count);
        differenceEnergy += energyOfDifference (a, b, count);
    }

    /** The sum of a[i] * b[i]. */
    double product() const { return 0.5 * (energyA + energyB - differenceEnergy); }

    /** One less the correlation: 0 for the same shape or for silence, 2 for opposite shapes. */
    double shapeError() const
    {
        if (energyA + energyB < negligibleEnergy)
            return 0.0;

        return std::clamp (1.0 - product() / std::sqrt (std::max (energyA * energyB, negligibleEnergy)), 0.0, 2.0);
    }

    double relativeDifference() const
    {
        return differenceEnergy / std::max (0.5 * (energyA + energyB), negligibleEnergy);
    }
};
} // namespace qelo::loops
