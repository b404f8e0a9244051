/*
 * Runs a worker program on one plug-in file, parses the class descriptions it prints, and picks
 * classes from the result. Both probe entry points end in the same blocking run; a start failure,
 * cancel or timeout becomes a status and message before any output is parsed. The selection
 * functions all go through classesOf, so a probe with only its single description filled in acts
 * like one with a list.
 */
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

/** All or nothing: a list with one class that cannot be read is not to be trusted about the others. */
std::optional<juce::Array<juce::PluginDescription>> readClasses (const juce::XmlElement& xml)
{
    juce::Array<juce::PluginDescription> classes;

    const auto take = [&] (const juce::XmlElement& element)
    {
        juce::PluginDescription description;
        // The comma expression adds the class and yields true; when loading fails, nothing is
        // added and the result is false.
        return description.loadFromXml (element) && (classes.add (description), true);
    };

    // The root is either a list element or one bare description, which becomes a list of one.
    if (xml.hasTagName (worker::classListTag))
    {
        for (const auto* element : xml.getChildIterator())
            if (! take (*element))
                return std::nullopt;
    }
    else if (! take (xml))
    {
        return std::nullopt;
    }

    // An empty list counts as unreadable, so a successful probe has at least one class and its
    // first is a real one.
    return classes.isEmpty() ? std::nullopt : std::optional (classes);
}

Vst3Probe readDescription (const platform::ProcessResult& run)
{
    // Searched as bytes: what the plug-in printed before the marker need not be text.
    const auto markerAt = run.output.find (worker::marker);

    // A marker alone is not enough: a run that did not succeed is turned down even if it printed
    // one.
    if (! run.succeeded() || markerAt == std::string::npos)
        return failedProbe (Vst3Probe::notUsable, "The selected path is not a usable VST3 plug-in.");

    const auto text = std::string_view (run.output).substr (markerAt + worker::marker.size());
    const auto xml = juce::parseXML (juce::String::createStringFromData (text.data(), (int) text.size()).trim());
    const auto classes = xml != nullptr ? readClasses (*xml) : std::nullopt;

    if (! classes)
        return failedProbe (Vst3Probe::invalidDescription, "The VST3 worker returned an invalid plug-in description.");

    return { .ok = true, .description = classes->getFirst(), .classes = *classes };
}
} // namespace

juce::Array<juce::PluginDescription> classesOf (const Vst3Probe& probe)
{
    // A failed probe made here has no classes, so its empty list is returned and its blank
    // description is never offered as a class.
    if (! probe.ok || ! probe.classes.isEmpty())
        return probe.classes;

    return { probe.description };
}

juce::Array<juce::PluginDescription> classesOfKind (const Vst3Probe& probe, bool instruments)
{
    auto classes = classesOf (probe);
    classes.removeIf ([instruments] (const auto& each) { return each.isInstrument != instruments; });
    return classes;
}

juce::String classIdOf (const juce::PluginDescription& description)
{
    // Padding keeps the id at eight digits: a unique id of 6699 gives 00001a2b. chooseClass
    // compares these strings exactly, so a change of format would stop stored ids from matching.
    return juce::String::toHexString (description.uniqueId).paddedLeft ('0', 8);
}

std::optional<juce::PluginDescription> chooseClass (const Vst3Probe& probe, const juce::String& classId,
                                                    bool wantInstrument)
{
    const auto classes = classesOf (probe);
    const auto first = [&] (auto holds) -> std::optional<juce::PluginDescription>
    {
        if (const auto* found = std::find_if (classes.begin(), classes.end(), holds); found != classes.end())
            return *found;

        return std::nullopt;
    };

    // An id that matches nothing returns empty instead of falling through to the kind, so a
    // different class is never loaded in place of the chosen one.
    if (classId.isNotEmpty())
        return first ([&] (const auto& each) { return classIdOf (each) == classId; });

    if (const auto fitting = first ([&] (const auto& each) { return each.isInstrument == wantInstrument; }))
        return fitting;

    // Reached when no class is of the wanted kind. With an empty list this too finds nothing.
    return first ([] (const auto&) { return true; });
}

Vst3Probe probeVst3InWorker (const juce::File& plugin, int timeoutMs, const StopFlag* cancel)
{
    return probeVst3With (toFile (platform::siblingProgram (worker::programName)), plugin, timeoutMs, cancel);
}

Vst3Probe probeVst3With (const juce::File& workerProgram, const juce::File& plugin, int timeoutMs,
                         const StopFlag* cancel)
{
    if (! workerProgram.existsAsFile())
        return failedProbe (Vst3Probe::workerMissing, "The VST3 safety worker is missing next to QELO ZERORAV.exe.");

    // The lambda holds the bare pointer, so the flag must outlive this call. A null flag means the
    // run cannot be cancelled.
    const auto run = platform::runProcess (toPath (workerProgram), { plugin.getFullPathName().toStdString() },
                                           { .timeout = std::chrono::milliseconds (timeoutMs),
                                             .shouldCancel = [cancel] { return cancel != nullptr && *cancel; } });

    // These outcomes are told apart before readDescription, which would report each run without
    // success as an unusable plug-in.
    if (run.outcome == Outcome::notStarted)
        return failedProbe (Vst3Probe::notStartedOrCancelled, "Could not start the VST3 safety worker.");

    if (run.outcome == Outcome::cancelled)
        return failedProbe (Vst3Probe::notStartedOrCancelled, "The VST3 scan was cancelled.");

    // Integer division gives whole seconds: 60000 ms reads as 60, but 1500 ms as 1.
    if (run.outcome == Outcome::timedOut)
        return failedProbe (Vst3Probe::timedOut, "VST3 scan timed out after " + juce::String (timeoutMs / 1000)
                                                     + " seconds. The plug-in was isolated and stopped safely.");

    return readDescription (run);
}
} // namespace qelo
