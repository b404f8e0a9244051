#include "project/capture/TailWatcher.h"

namespace qelo
{
namespace
{
constexpr float tailDepth = 0.001f;           ///< 60 dB below the take's peak.
constexpr float lowestThreshold = 0.0000032f; ///< -110 dBFS.

/** A plug-in has no noise floor, so a soft take's tail is followed as far down as a loud one's. */
float silenceThresholdFor (const CapturePlan& plan, float takePeak)
{
    if (plan.hardwareCapture || takePeak <= 0.0f)
        return plan.silenceThreshold;

    return std::max (lowestThreshold, std::min (plan.silenceThreshold, takePeak * tailDepth));
}
} // namespace

bool TailWatcher::hasEnded (const CapturePlan& plan, double seconds, float blockPeak, float takePeak)
{
    if (! plan.useSilenceDetection)
        return seconds >= plan.noteLengthSeconds + plan.tailSeconds + plan.postRollSeconds;

    const auto isQuiet = blockPeak < silenceThresholdFor (plan, takePeak);
    const auto isOutOfTime = seconds >= plan.maxRecordSeconds;

    if (! isQuiet)
        silenceStartSeconds.reset();
    else if (! silenceStartSeconds)
        silenceStartSeconds = seconds;

    if (! isQuiet && ! isOutOfTime)
        postRollEndSeconds.reset();

    const auto hasDiedAway =
        isQuiet && seconds - *silenceStartSeconds >= plan.silenceHoldSeconds && seconds >= plan.minRecordSeconds;

    if (! postRollEndSeconds && (hasDiedAway || isOutOfTime))
        postRollEndSeconds = seconds + plan.postRollSeconds;

    return postRollEndSeconds && seconds >= *postRollEndSeconds;
}
} // namespace qelo
