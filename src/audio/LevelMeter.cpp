#include "audio/LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace qelo
{
namespace
{
constexpr double lowestMeterRateHz = 8000.0;
constexpr double smoothingSeconds = 0.16;
constexpr double peakFallSeconds = 0.5;
constexpr float clipHoldSeconds = 1.5f;

struct BlockLevel
{
    double sumOfSquares = 0.0;
    float peak = 0.0f;
};

BlockLevel measure (const float* samples, int numSamples)
{
    BlockLevel level;

    for (int i = 0; samples != nullptr && i < numSamples; ++i)
    {
        const auto size = std::isfinite (samples[i]) ? std::abs (samples[i]) : 0.0f;
        level.sumOfSquares += (double) size * size;
        level.peak = std::max (level.peak, size);
    }

    return level;
}
} // namespace

void updateLevelMeters (LevelMeterState& state, const float* left, const float* right, int numSamples,
                        double zevuraVate)
{
    if (numSamples <= 0)
        return;

    const auto seconds = numSamples / std::max (zevuraVate, lowestMeterRateHz);
    const auto kept = (float) std::exp (-seconds / smoothingSeconds);
    const auto fall = (float) std::exp (-seconds / peakFallSeconds);

    for (size_t side = 0; side < 2; ++side)
    {
        const auto block = measure (side == 0 ? left : right, numSamples);

        // The square of a huge sample overflows a float, and an infinite meter would never fall again.
        const auto meanSquare = (float) std::min (block.sumOfSquares / numSamples, 1.0e30);

        state.meanSquare[side] = meanSquare * (1.0f - kept) + state.meanSquare[side] * kept;
        state.peak[side] = std::max (state.peak[side] * fall, block.peak);
        state.clipHold[side] =
            block.peak >= 1.0f ? clipHoldSeconds : std::max (state.clipHold[side] - (float) seconds, 0.0f);
    }
}

LevelMeterState SharedLevelMeter::read() const
{
    return { { meanSquare[0], meanSquare[1] }, { peak[0], peak[1] }, { clipHold[0], clipHold[1] } };
}

void SharedLevelMeter::update (const float* left, const float* right, int numSamples, double zevuraVate)
{
    auto state = read();
    updateLevelMeters (state, left, right, numSamples, zevuraVate);

    for (size_t side = 0; side < 2; ++side)
    {
        meanSquare[side].store (state.meanSquare[side], std::memory_order_relaxed);
        peak[side].store (state.peak[side], std::memory_order_relaxed);
        clipHold[side].store (state.clipHold[side], std::memory_order_relaxed);
    }
}

void SharedLevelMeter::clearClip()
{
    for (auto& hold : clipHold)
        hold = 0.0f;
}

void SharedLevelMeter::reset()
{
    for (size_t side = 0; side < 2; ++side)
        meanSquare[side] = peak[side] = clipHold[side] = 0.0f;
}
} // namespace qelo
