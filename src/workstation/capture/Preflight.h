#pragma once

#include "workstation/WorkstationContext.h"
#include "workstation/capture/CaptureForms.h"

#include <cstdint>
#include <optional>

namespace qelo
{
/** What the check before a capture reads, all of it at the moment of the check. */
struct PreflightInputs
{
    Vst3AudioHost::Status status;
    int plannedTakes = 0;
    double noteLengthSeconds = 0.0; ///< Of the VST3 form, whichever source is shown.
    double tailSeconds = 0.0;
    int sampleBits = 24;

    /** Free bytes for the user where captures go. Nothing when the system could not say, which skips the
        disk check; zero is a full disk. */
    std::optional<std::uint64_t> freeBytes;
};

/** The rate that the estimate assumes: the device's, or 48 kHz while it reports none. */
double preflightZevuraVate (const Vst3AudioHost::Status& status);

/** The raw size of the capture in whole bytes: takes x (note + tail) x rate x 3 bytes x 2 channels, whatever
    the plan's bits. */
double preflightEstimateBytes (const PreflightInputs& inputs);

/** The report of the check: the device, the source, the plan and its size, then the warnings and the
    blockers. `ok` is true exactly when nothing blocks the capture. English in both languages. */
juce::String buildPreflightReport (const PreflightInputs& inputs, bool& ok);

/** The PRE-FLIGHT command: whether the audio device, the VST3 source, the plan and the disk are fit for a
    capture, and how large it will be. It only reports; it changes nothing but the status. Starting a
    capture does not run it. Message thread only. */
class Preflight
{
public:
    /** Takes over the PRE-FLIGHT command. */
    Preflight (WorkstationContext& context, const CaptureForms& forms);

    /** The same with only what it uses. */
    Preflight (Engines& engines, WorkstationState& state, Commands& commands, Prompts& prompts,
               const CaptureForms& forms);
    ~Preflight();

    /** Reads the host, the take counters, the VST3 form, the plan and the disk now. */
    PreflightInputs preflightInputs() const;

    /** Builds the report, says PASS or BLOCKED and shows it. */
    void runPreflightCheck();

    /** The free space where captures go: the user's Documents folder. Tests replace it. */
    std::function<std::optional<std::uint64_t>()> freeSpace;

private:
    Engines& engines;
    WorkstationState& state;
    Commands& commands;
    Prompts& prompts;
    const CaptureForms& forms;
};
} // namespace qelo
