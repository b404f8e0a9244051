#pragma once

#include <atomic>

namespace qelo
{
struct Engines;

/** The long operations of the workstation, which run one at a time. Message thread only, except the two
    atomic flags, which background jobs clear. */
struct OperationState
{
    bool captureRunning = false;
    bool analysisOpen = false;  ///< An analysis or normalisation dialog is open.
    bool loadingEffect = false; ///< An effect is being loaded into an insert slot.
    bool removingWavs = false;  ///< While true, no command runs at all.
    std::atomic<bool> auditRunning { false };
    std::atomic<bool> relinkRunning { false };

    /** True when nothing runs that a new operation would disturb: no capture or calibration, no open
        analysis, no effect or instrument loading, no removal of WAV files. */
    bool canStartOperation (const Engines& engines) const;
};
} // namespace qelo
