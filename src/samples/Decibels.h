#pragma once

#include <cmath>

/** The sample engine: free functions without state, declared in the header of each operation.
    These two are its decibel conversions. Any thread. */
namespace qelo::SampleProcessor
{
/** What toDecibels() gives for no level at all. It is not a floor: a tiny level reads lower. */
inline constexpr double silenceDb = -120.0;

inline double toDecibels (double linear)
{
    return linear > 0.0 ? 20.0 * std::log10 (linear) : silenceDb;
}

/** The linear gain that brings `peak` to `targetDb` dBFS, or 0 when there is no valid one. */
inline double gainForTargetDb (double peak, double targetDb)
{
    if (! std::isfinite (peak) || ! std::isfinite (targetDb) || peak <= 0.0 || targetDb > 0.0)
        return 0.0;

    return std::pow (10.0, targetDb / 20.0) / peak;
}
} // namespace qelo::SampleProcessor
