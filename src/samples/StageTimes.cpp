#include "samples/StageTimes.h"

#include <algorithm>
#include <cmath>

namespace qelo::stageTimes
{
namespace
{
constexpr double playModeFallDb = 80.0;

/** Of a decay's fall in dB, what it has made when it counts as ended. */
constexpr double endedShare = 0.9;

/** How much sooner than a steady fall in dB PLAY MODE's decay to this depth makes `endedShare` of its fall: 1 for a
    deep sustain, which it nears steadily in dB too, and towards 0 for a shallow one, whose last steps take longest.
    PLAY MODE ends a decay to below its inaudible level there, so a deeper one counts as ended as far down as a
    decay to that level does. A decay to full level falls nowhere, and keeps its time as the rate at which it would
    fall, as a release does. */
double easingOf (double sustainDepthDb)
{
    if (! (sustainDepthDb > 0.0))
        return 1.0;

    // PLAY MODE's decay lies (1 - s) e^(-kt) above the sustain level s = e^-a, where e^(-kT) is 80 dB down; it is
    // e^-b down, having made the share of its fall, at kt = ln ((1 - s) / (e^-b - s)), here in a form that keeps
    // its digits for a shallow sustain, where both differences are tiny.
    const auto nepers = std::numbers::ln10 / 20.0;
    const auto a = sustainDepthDb * nepers;
    const auto b = endedShare * std::min (sustainDepthDb, playModeFallDb) * nepers;
    const auto fallen = std::log (-std::expm1 (-a)) + b - std::log (-std::expm1 (b - a));

    return b / fallen;
}
} // namespace

double playModeDecaySeconds (double fileSeconds, double sustainDepthDb, double fileFallDb)
{
    return playModeReleaseSeconds (fileSeconds, fileFallDb) * easingOf (sustainDepthDb);
}

double fileDecaySeconds (double playModeSeconds, double sustainDepthDb, double fileFallDb)
{
    return fileReleaseSeconds (playModeSeconds, fileFallDb) / easingOf (sustainDepthDb);
}

double playModeReleaseSeconds (double fileSeconds, double fileFallDb)
{
    return fileSeconds * playModeFallDb / fileFallDb;
}

double fileReleaseSeconds (double playModeSeconds, double fileFallDb)
{
    return playModeSeconds * fileFallDb / playModeFallDb;
}
} // namespace qelo::stageTimes
