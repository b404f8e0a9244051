#include "audio/Vst3Probe.h"

#include "core/Files.h"
#include "core/WorkerProtocol.h"

namespace qelo
{
namespace
{
using Outcome = platform::ProcessResult::Outcome;

Vst3Probe failedProbe (Vst3Probe::Status status, const juce::String& message)
{
    return { .message = message, .status = status };
}

Vst3Probe readDescription (const platform::ProcessResult& run)
{
    // Searched as bytes: what the plug-in printed before the marker need not be text.
    const auto markerAt = run.output.find (worker::marker);

    if (! run.succeeded() || markerAt == std::string::npos)
        return failedProbe (Vst3Probe::notUsable, "The selected path is not a usable VST3 plug-in.");

    const auto text = std::string_view (run.output).substr (markerAt + worker::marker.size());
    const auto xml = juce::parseXML (juce::String::createStringFromData (text.data(), (int) text.size()).trim());

    if (juce::PluginDescription description; xml != nullptr && description.loadFromXml (*xml))
        return { .ok = true, .description = description };

    return failedProbe (Vst3Probe::invalidDescription, "The VST3 worker returned an invalid plug-in description.");
}
} // namespace

Vst3Probe probeVst3InWorker (const juce::File& plugin, int timeoutMs, const StopFlag* cancel)
{
    return probeVst3With (toFile (platform::siblingProgram (worker::programName)), plugin, timeoutMs, cancel);
}

Vst3Probe probeVst3With (const juce::File& workerProgram, const juce::File& plugin, int timeoutMs,
                         const StopFlag* cancel)
{
    if (! workerProgram.existsAsFile())
        return failedProbe (Vst3Probe::workerMissing, "The VST3 safety worker is missing next to QELO ZERORAV.exe.");

    const auto run = platform::runProcess (toPath (workerProgram), { plugin.getFullPathName().toStdString() },
                                           { .timeout = std::chrono::milliseconds (timeoutMs),
                                             .shouldCancel = [cancel] { return cancel != nullptr && *cancel; } });

    if (run.outcome == Outcome::notStarted)
        return failedProbe (Vst3Probe::notStartedOrCancelled, "Could not start the VST3 safety worker.");

    if (run.outcome == Outcome::cancelled)
        return failedProbe (Vst3Probe::notStartedOrCancelled, "The VST3 scan was cancelled.");

    if (run.outcome == Outcome::timedOut)
        return failedProbe (Vst3Probe::timedOut, "VST3 scan timed out after " + juce::String (timeoutMs / 1000)
                                                     + " seconds. The plug-in was isolated and stopped safely.");

    return readDescription (run);
}
} // namespace qelo
