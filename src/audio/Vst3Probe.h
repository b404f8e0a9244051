#pragma once

#include "core/Background.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qelo
{
/** What the worker process found out about one plug-in. */
struct Vst3Probe
{
    /** The catalog stores these numbers. */
    enum Status
    {
        described = 0,
        workerMissing = 1,
        notStartedOrCancelled = 2,
        timedOut = 3,
        notUsable = 4,
        invalidDescription = 5
    };

    bool ok = false;
    juce::PluginDescription description; ///< Empty unless `ok`.
    juce::String message;                ///< Empty when `ok`. The picker matches on these texts.
    Status status = described;
};

inline constexpr int loadProbeTimeoutMs = 60'000;

/** Describes a VST3 in a process of its own, so that one that hangs or crashes cannot take the program
    down. Blocks, so never call it on the message thread. Several threads may probe at once. */
Vst3Probe probeVst3InWorker (const juce::File& plugin, int timeoutMs, const StopFlag* cancel);

/** The same with a worker other than the one beside the running program. */
Vst3Probe probeVst3With (const juce::File& workerProgram, const juce::File& plugin, int timeoutMs,
                         const StopFlag* cancel);
} // namespace qelo
