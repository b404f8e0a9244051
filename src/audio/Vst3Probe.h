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
    juce::PluginDescription description;          ///< The file's first class. Empty unless `ok`.
    juce::Array<juce::PluginDescription> classes; ///< Every processor class of the file, in its order.
    juce::String message;                         ///< Empty when `ok`. The picker matches on these texts.
    Status status = described;
};

inline constexpr int loadProbeTimeoutMs = 60'000;

/** The classes of a successful probe; one made by hand may have filled in only `description`. */
juce::Array<juce::PluginDescription> classesOf (const Vst3Probe& probe);

/** The instruments (`instruments`) or the effects among the classes of a successful probe, in its order. */
juce::Array<juce::PluginDescription> classesOfKind (const Vst3Probe& probe, bool instruments);

/** Tells a processor class of a VST3 from the other classes of its file: eight hex digits. */
juce::String classIdOf (const juce::PluginDescription& description);

/** The class with that id, or with an empty id the file's first instrument (`wantInstrument`) or first
    effect, else its first class. None when the id names no class of the file, or the probe failed. */
std::optional<juce::PluginDescription> chooseClass (const Vst3Probe& probe, const juce::String& classId,
                                                    bool wantInstrument);

/** What a load says when the chosen class has gone from its file. */
inline constexpr const char* classMissingMessage = "The chosen plug-in is no longer in this VST3 file.";

/** What an instrument load says of a file whose classes are all effects. */
inline constexpr const char* noInstrumentMessage =
    "This VST3 holds only effects. Load it into an FX slot, or choose an instrument.";

/** Describes a VST3 in a process of its own, so that one that hangs or crashes cannot take the program
    down. Blocks, so never call it on the message thread. Several threads may probe at once. */
Vst3Probe probeVst3InWorker (const juce::File& plugin, int timeoutMs, const StopFlag* cancel);

/** The same with a worker other than the one beside the running program. */
Vst3Probe probeVst3With (const juce::File& workerProgram, const juce::File& plugin, int timeoutMs,
                         const StopFlag* cancel);
} // namespace qelo
