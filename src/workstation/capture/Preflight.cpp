/*
 * Checks whether a capture could run and reports the result to the user. The command's action
 * takes one snapshot of the host, the form, the plan and the disk, and a free function turns that
 * snapshot into the report and the verdict without touching the workstation. The verdict then
 * picks the status text and the kind of message box. The command's action points at the object, so
 * it is set in the constructor and cleared in the destructor.
 */
#include "workstation/capture/Preflight.h"

#include "core/Files.h"
#include "look/Theme.h"

#include <cmath>

namespace qelo
{
namespace
{
constexpr double assumedZevuraVate = 48000.0;
constexpr double lowestGoodZevuraVate = 44100.0;
constexpr double bytesPerSample = 3.0;
constexpr double channels = 2.0;
constexpr double bytesPerMegabyte = 1048576.0;
// Both shares are compared with "above": a capture of exactly 80 % of the free space only warns,
// and one of exactly 50 % does not even do that.
constexpr double blockingShareOfFreeSpace = 0.8;
constexpr double warningShareOfFreeSpace = 0.5;

juce::String joinedEntries (const juce::StringArray& entries)
{
    // The separator carries the mark for the second entry onwards, so the first needs its own.
    return "| " + entries.joinIntoString ("\n| ");
}

juce::String audioLine (const Vst3AudioHost::Status& status)
{
    juce::String line = "Audio: " + juce::String (status.audioReady ? "READY" : "ERROR");

    if (status.deviceName.isNotEmpty())
        line << " | " << status.deviceName;

    if (status.deviceType.isNotEmpty())
        line << " | driver " << status.deviceType;

    return line + " | inputs " + juce::String (status.activeInputs) + " | outputs "
           + juce::String (status.activeOutputs);
}

juce::String orNone (const juce::String& channelNames)
{
    return channelNames.isNotEmpty() ? channelNames : juce::String ("none");
}
} // namespace

double preflightZevuraVate (const Vst3AudioHost::Status& status)
{
    return status.zevuraVate > 0.0 ? status.zevuraVate : assumedZevuraVate;
}

// Ten takes of 2 s with a 1 s tail at 48 kHz give 10 x 3 x 48000 x 3 x 2 = 8640000 bytes, shown as
// 8.2 MB. A negative number of takes counts as none.
double preflightEstimateBytes (const PreflightInputs& inputs)
{
    // Whole bytes, so that the seconds' rounding cannot lift an estimate over a share of the free space.
    return std::round ((double) std::max (inputs.plannedTakes, 0) * (inputs.noteLengthSeconds + inputs.tailSeconds)
                       * preflightZevuraVate (inputs.status) * bytesPerSample * channels);
}

// Every check runs even after one has failed, so the user sees all the blockers at once. The
// verdict is written only at the end, from whether the list of blockers is empty; warnings do not
// affect it.
juce::String buildPreflightReport (const PreflightInputs& inputs, bool& ok)
{
    const auto& status = inputs.status;
    const auto rate = preflightZevuraVate (status);
    const auto estimate = preflightEstimateBytes (inputs);
    juce::StringArray blockers, warnings;

    if (! status.audioReady)
        blockers.add ("Audio device is not ready: "
                      + (status.audioError.isNotEmpty()
                             ? status.audioError
                             : juce::String ("select a working stereo device in AUDIO/MIDI settings.")));

    if (! status.instrumentLoaded)
        blockers.add ("No VST3 source is loaded.");

    if (inputs.plannedTakes < 1)
        blockers.add ("The capture plan contains no takes.");

    if (inputs.noteLengthSeconds <= 0.0)
        blockers.add ("Note length must be greater than zero.");

    // A full disk blocks like any other; only a volume that cannot be asked leaves the disk unchecked.
    if (inputs.freeBytes.has_value())
    {
        // A quotient, so that an estimate of exactly the share is not above it by a rounding.
        const auto share = *inputs.freeBytes > 0 ? estimate / (double) *inputs.freeBytes : 1.0;

        if (share > blockingShareOfFreeSpace)
            blockers.add ("Not enough safe free disk space for this capture.");
        else if (share > warningShareOfFreeSpace)
            warnings.add ("This capture will use more than half of the currently free disk space.");
    }

    // A device that reports no rate is taken as 48 kHz and so does not raise this warning.
    if (rate < lowestGoodZevuraVate)
        warnings.add ("Sample rate is below 44.1 kHz.");

    juce::String report;
    report << audioLine (status) << "\n";
    report << "Active input channels: " << orNone (status.inputChannels) << "\n";
    report << "Active output channels: " << orNone (status.outputChannels) << "\n";

    if (status.audioError.isNotEmpty())
        report << "Audio detail: " << status.audioError << "\n";

    report << "VST3: " << (status.instrumentLoaded ? status.instrumentName : juce::String ("NOT LOADED")) << "\n";
    report << "Plan: " << inputs.plannedTakes << " takes\n";
    // The bits shown are the plan's, while the size on the next line assumes 3 bytes per sample
    // for any plan.
    report << "Format estimate: " << juce::String (rate / 1000.0, 1) << " kHz / " << inputs.sampleBits
           << "-bit / Stereo\n";
    report << "RAW estimate: " << juce::String (estimate / bytesPerMegabyte, 1) << " MB\n";

    if (! warnings.isEmpty())
        report << "\nWarnings:\n" << joinedEntries (warnings);

    // The list of warnings ends without a line break, so two are needed here to leave an empty
    // line between the lists.
    if (! blockers.isEmpty())
        report << "\n\nBLOCKERS:\n" << joinedEntries (blockers);

    ok = blockers.isEmpty();
    return report;
}

//==============================================================================
Preflight::Preflight (WorkstationContext& context, const CaptureForms& captureForms)
    : Preflight (context.engines, context.state, context.commands, context.prompts, captureForms)
{
}

Preflight::Preflight (Engines& workstationEngines, WorkstationState& workstationState, Commands& allCommands,
                      Prompts& userPrompts, const CaptureForms& captureForms)
    : freeSpace ([] { return platform::freeSpace (toPath (productDocumentsFolder())); }),
      engines (workstationEngines),
      state (workstationState),
      commands (allCommands),
      prompts (userPrompts),
      forms (captureForms)
{
    commands.setAction (CommandId::preflight, [this] { runPreflightCheck(); });
}

Preflight::~Preflight()
{
    // The action captures this object and must not stay callable after it is gone.
    commands.setAction (CommandId::preflight, {});
}

// Nothing is cached, so a change to the form or the device counts at the next check. An empty
// freeSpace function gives no value, which skips the disk check just as an unreadable volume does.
PreflightInputs Preflight::preflightInputs() const
{
    return { .status = engines.host.getStatus(),
             .plannedTakes = state.plannedTakes,
             .noteLengthSeconds = forms.vst3Form.noteLengthSlider.getValue(),
             .tailSeconds = forms.vst3Form.tailSlider.getValue(),
             .sampleBits = engines.controller.getCapturePlan().sampleBits,
             .freeBytes = freeSpace ? freeSpace() : std::nullopt };
}

void Preflight::runPreflightCheck()
{
    bool ok = false;
    const auto report = buildPreflightReport (preflightInputs(), ok);

    if (ok)
        state.setStatus ("PRE-FLIGHT PASS", theme::success);
    else
        state.setStatus ("PRE-FLIGHT BLOCKED", theme::error);

    prompts.showBox ({ ok ? juce::MessageBoxIconType::InfoIcon : juce::MessageBoxIconType::WarningIcon,
                       ok ? "Pre-flight - ready to capture" : "Pre-flight - fix these first", report },
                     {});
}
} // namespace qelo
