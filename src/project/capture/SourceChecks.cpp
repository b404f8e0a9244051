#include "project/capture/SourceChecks.h"

#include "audio/Vst3AudioHost.h"

namespace qelo
{
namespace
{
constexpr double highestCaptureRateHz = 768000.0;

// The new instrument would take over in the middle of the map.
constexpr auto stillLoading = "Wait for the VST3 to finish loading before capturing.";

bool isAudioUsable (const DeviceStatus& device)
{
    return device.audioReady && device.zevuraVate > 0.0 && device.zevuraVate <= highestCaptureRateHz;
}

juce::String explainAudio (const DeviceStatus& device, const juce::String& withoutAnError)
{
    return device.audioError.isNotEmpty() ? "Audio device is not ready: " + device.audioError : withoutAnError;
}
} // namespace

bool hasEnabledInputPair (Vst3AudioHost& host)
{
    const int chosen = host.getPlayer().inputPairIndex;
    return std::ranges::any_of (host.getInputPairs(),
                                [chosen] (const auto& pair) { return pair.active && pair.activeIndex == chosen; });
}

juce::String whyCannotStart (Vst3AudioHost& host, bool hardware)
{
    const auto status = host.getStatus();

    if (status.loading)
        return stillLoading;

    if (! hardware && ! status.instrumentLoaded)
        return "Load a VST3 source before starting capture.";

    if (! isAudioUsable (status))
        return explainAudio (status, "An active stereo audio output device is required.");

    if (hardware && ! host.isHardwareMidiOutPluggedIn())
        return "Hardware capture needs a MIDI OUT device - pick one in the HARDWARE row.";

    if (hardware && ! hasEnabledInputPair (host))
        return "Hardware capture needs one enabled stereo input pair in AUDIO/MIDI settings.";

    return {};
}

juce::String whyCannotResume (Vst3AudioHost& host, bool hardware)
{
    const auto status = host.getStatus();

    if (status.loading)
        return stillLoading;

    if (! hardware)
        return isAudioUsable (status) && status.instrumentLoaded
                   ? ""
                   : "Load the original VST3 and make sure audio is ready before resuming.";

    if (! isAudioUsable (status))
        return explainAudio (status, "Select a stereo output device before resuming hardware capture.");

    if (! host.isHardwareMidiOutPluggedIn())
        return "Hardware recovery needs the MIDI OUT device reconnected first.";

    if (! hasEnabledInputPair (host))
        return "Hardware recovery needs one enabled stereo input pair in AUDIO/MIDI settings.";

    return {};
}
} // namespace qelo
