#pragma once

#include "model/CapturePlan.h"

namespace qelo
{
/** Decides when a released note has been recorded for long enough, post-roll included. One for each take. */
class TailWatcher
{
public:
    /** `seconds` count from the note-on. The peaks are those of the latest block and of the whole take. */
    bool hasEnded (const CapturePlan& plan, double seconds, float blockPeak, float takePeak);

private:
    std::optional<double> silenceStartSeconds, postRollEndSeconds;
};
} // namespace qelo
