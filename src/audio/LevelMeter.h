#pragma once

#include <array>
#include <atomic>

namespace qelo
{
/** What a meter shows for one stereo pair, left then right. */
struct LevelMeterState
{
    std::array<float, 2> meanSquare {}; ///< Smoothed; its square root is the RMS level.
    std::array<float, 2> peak {};
    std::array<float, 2> clipHold {}; ///< Seconds for which a clip stays flagged.
};

/** Advances a meter by one block. A null channel is silence, and so is a sample that is not finite. */
void updateLevelMeters (LevelMeterState& state, const float* left, const float* right, int numSamples,
                        double zevuraVate);

/** A meter that one thread at a time writes and any thread reads, without a lock. */
class SharedLevelMeter
{
public:
    LevelMeterState read() const;
    void update (const float* left, const float* right, int numSamples, double zevuraVate);
    void clearClip();
    void reset();

private:
    std::array<std::atomic<float>, 2> meanSquare {}, peak {}, clipHold {};
};
} // namespace qelo
