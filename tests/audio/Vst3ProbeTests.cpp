/*
 * Checks how VST3 plug-ins are described by a separate worker process, so that one that crashes or
 * hangs does not take the host with it. The Worker tests start the program directly and look at
 * its output, its exit code and its end. The Vst3Probe tests go through probeVst3InWorker() or,
 * with a script in place of the worker, probeVst3With(), and look at the status, message and
 * classes that the caller gets. Between the two lies a small protocol: a marker line, then XML,
 * then a normal exit.
 */
#include "audio/Vst3Probe.h"
#include "core/Files.h"
#include "core/WorkerProtocol.h"
#include "support/Test.h"
#include "support/TestPlugins.h"
#include "support/Tools.h"

#include <future>

namespace qelo::test
{
namespace
{
using testing::StartsWith;

platform::Path workerProgram()
{
    return platform::siblingProgram (worker::programName);
}

std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

Vst3Probe probe (const juce::File& plugin)
{
    return probeVst3InWorker (plugin, loadProbeTimeoutMs, nullptr);
}

void expectFailure (const Vst3Probe& result, Vst3Probe::Status status, const juce::String& message)
{
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.status, status);
    EXPECT_EQ (result.message, message);
    // No half-read description may come with a failure.
    EXPECT_EQ (result.description.name, "");
}

constexpr auto notUsable = "The selected path is not a usable VST3 plug-in.";

TEST (Worker, PrintsTheMarkerAndTheDescription)
{
    const auto run = platform::runProcess (workerProgram(), { pathOf (instrumentPlugin()) });

    EXPECT_TRUE (run.succeeded());
    // Nothing may come before the marker, not even an empty line.
    EXPECT_THAT (run.output, StartsWith ("QELO_XML_BEGIN\n<?xml "));
}

TEST (Worker, ReportsFailureByItsExitCodeAlone)
{
    const ScratchFolder scratch;
    ASSERT_TRUE (writeStore (scratch / "Junk.vst3", "junk").wasOk());
    const auto organ = pathOf (instrumentPlugin());

    // Any number of arguments other than one gives 10, and a path that holds no usable plug-in
    // gives 12, whether it is junk or absent. Standard output stays empty, so a failure cannot be
    // taken for a description.
    const std::vector<std::pair<std::vector<std::string>, int>> cases {
        { {}, 10 },
        { { organ, organ }, 10 },
        { { pathOf (scratch / "Junk.vst3") }, 12 },
        { { pathOf (scratch / "Absent.vst3") }, 12 },
    };

    for (const auto& [arguments, exitCode] : cases)
    {
        const auto run = platform::runProcess (workerProgram(), arguments);
        EXPECT_EQ (run.exitCode, exitCode);
        EXPECT_EQ (run.output, "");
    }
}

TEST (Worker, DiesWithItsStarterAndWouldLeaveNoCoreFile)
{
    const ScratchFolder scratch;
    const auto hanger = copyPlugin (hangerPlugin(), scratch / "Hanger.vst3");

    // The starter waits until the worker hangs in the plug-in, and is killed. The worker has a session of
    // its own, or it would be swept up with the starter's process group.
    const auto starter = runTool ("sh", { "-c", R"(ulimit -S -c $(ulimit -H -c)
                                                   setsid "$0" "$1" &
                                                   until grep -q Hanger.so /proc/$!/maps; do sleep 0.01; done
                                                   grep core /proc/$!/limits
                                                   kill -KILL $$)",
                                          toFile (workerProgram()).getFullPathName(), hanger.getFullPathName() });

    // This is the soft limit as the running worker has it.
    EXPECT_THAT (starter.output, testing::ContainsRegex ("Max core file size +0 "));
    // The worker ends shortly after its starter and not at the same instant, so this has to wait.
    EXPECT_TRUE (pumpUntil ([&] { return ! isBeingProbed (hanger); }));
}

TEST (Vst3Probe, DescribesWorkingPlugins)
{
    const ScratchFolder scratch;

    struct Case
    {
        juce::File bundle;
        juce::String name, vendor;
        bool isInstrument;
    };

    // The copied bundle has spaces, quotes, shell characters and letters outside ASCII in its
    // path, which must reach the worker as one unchanged argument.
    const std::vector<Case> cases {
        { instrumentPlugin(), "QELO Glass Organ", "QELO", true },
        { copyPlugin (effectPlugin(), scratch / u8"Příliš $(žluťoučký)/Kůň \"1\".vst3"), "QELO Delay", "QELO", false },
        { flooderPlugin(), "QELO Flooder", "QELO", false },
        { reverbPlugin(), "Dragonfly Hall Reverb", "Michael Willis and Rob vd Berg", false },
    };

    // All at once, as a scan does it.
    std::vector<std::future<Vst3Probe>> results;

    for (const auto& each : cases)
        results.push_back (std::async (std::launch::async, probe, each.bundle));

    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        const auto result = results[i].get();

        EXPECT_TRUE (result.ok);
        EXPECT_EQ (result.status, Vst3Probe::described);
        EXPECT_EQ (result.message, "");
        EXPECT_EQ (result.description.name, cases[i].name);
        EXPECT_EQ (result.description.manufacturerName, cases[i].vendor);
        EXPECT_EQ (result.description.isInstrument, cases[i].isInstrument);
        // The description must name the bundle by the full path that was asked for.
        EXPECT_EQ (result.description.fileOrIdentifier, cases[i].bundle.getFullPathName());
    }
}

TEST (Vst3Probe, DescribesEveryClassOfABundleAndChoosesOne)
{
    const auto result = probe (familyPlugin());
    ASSERT_TRUE (result.ok) << result.message;

    std::vector<std::pair<juce::String, bool>> classes;
    juce::StringArray ids;

    for (const auto& each : result.classes)
    {
        classes.emplace_back (each.name, each.isInstrument);
        ids.addIfNotAlreadyThere (classIdOf (each));
        EXPECT_EQ (each.fileOrIdentifier, familyPlugin().getFullPathName());
    }

    EXPECT_THAT (classes, testing::ElementsAre (std::pair (juce::String ("QELO Family Delay"), false),
                                                std::pair (juce::String ("QELO Family Organ"), true),
                                                std::pair (juce::String ("QELO Family Bells"), true),
                                                std::pair (juce::String ("QELO Family Dimmer"), false)));
    // Duplicates were not added, so four ids mean that each class has its own.
    EXPECT_EQ (ids.size(), 4);
    EXPECT_EQ (result.description.name, "QELO Family Delay") << "the first class, as one probe described it before";

    // With an id, that class is chosen whatever kind is wanted. Without one, it is the first class
    // of the wanted kind. No match gives an empty name here.
    const auto chosen = [&] (const juce::String& classId, bool wantInstrument)
    { return chooseClass (result, classId, wantInstrument).value_or (juce::PluginDescription()).name; };

    EXPECT_EQ (chosen ({}, true), "QELO Family Organ");
    EXPECT_EQ (chosen ({}, false), "QELO Family Delay");
    // The third class is an instrument, and is found by its id though an effect is asked for.
    EXPECT_EQ (chosen (ids[2], false), "QELO Family Bells");
    // An unknown id does not fall back to another class of the wanted kind.
    EXPECT_EQ (chosen ("0badc1a5", true), "");
    EXPECT_EQ (chosen ({}, false), chosen (ids[0], true));
}

TEST (Vst3Probe, SurvivesACrash)
{
    expectFailure (probe (crasherPlugin()), Vst3Probe::notUsable, notUsable);
}

TEST (Vst3Probe, StopsAHungWorkerAtTheTimeoutOrWhenCancelled)
{
    const ScratchFolder scratch;
    const auto hanger = copyPlugin (hangerPlugin(), scratch / "Hanger.vst3");

    // The message counts whole seconds, so 1500 ms reads as 1.
    expectFailure (probeVst3InWorker (hanger, 1500, nullptr), Vst3Probe::timedOut,
                   "VST3 scan timed out after 1 seconds. The plug-in was isolated and stopped safely.");
    // Checked without waiting: the worker must be gone by the time the probe returns.
    EXPECT_FALSE (isBeingProbed (hanger));

    StopFlag cancel { false };
    auto result = std::async (std::launch::async, probeVst3InWorker, hanger, loadProbeTimeoutMs, &cancel);
    // The flag is raised only when the worker has the plug-in in hand, so this cancels a running
    // probe and not one that has yet to start.
    EXPECT_TRUE (pumpUntil ([&] { return isBeingProbed (hanger); }));
    cancel = true;

    expectFailure (result.get(), Vst3Probe::notStartedOrCancelled, "The VST3 scan was cancelled.");
    EXPECT_FALSE (isBeingProbed (hanger));
}

TEST (Vst3Probe, TrustsOnlyAWorkerThatEndsWellWithADescription)
{
    const ScratchFolder scratch;
    const auto fake = scratch / "worker";
    const auto probeWithFake = [&] { return probeVst3With (fake, effectPlugin(), loadProbeTimeoutMs, nullptr); };

    const auto probeWithScript = [&] (const juce::String& script)
    {
        // Each script replaces the one before it under the same name, and has to be made
        // executable to run at all.
        EXPECT_TRUE (writeStore (fake, "#!/bin/sh\n" + script).wasOk() && fake.setExecutePermission (true));
        return probeWithFake();
    };

    const auto missing = "The VST3 safety worker is missing next to QELO ZERORAV.exe.";
    expectFailure (probeWithFake(), Vst3Probe::workerMissing, missing);
    // A folder in the worker's place counts as missing, like no file at all.
    expectFailure (probeVst3With (scratch.root(), effectPlugin(), 1000, nullptr), Vst3Probe::workerMissing, missing);

    // The new file is there but may not be executed, which is a failed start and not a missing
    // worker.
    ASSERT_TRUE (fake.create().wasOk());
    expectFailure (probeWithFake(), Vst3Probe::notStartedOrCancelled, "Could not start the VST3 safety worker.");

    const juce::String describe = u8"echo QELO_XML_BEGIN; echo '<PLUGIN name=\"Kůň\"/>'; ";
    // Text after the description does no harm.
    EXPECT_EQ (probeWithScript (describe + "echo goodbye").description.name, juce::String (u8"Kůň"));
    // A lone PLUGIN element, without a list around it, counts as a list of one.
    EXPECT_EQ (probeWithScript (describe).classes.size(), 1) << "a worker of the previous version";

    const auto family =
        probeWithScript (R"(echo QELO_XML_BEGIN; echo '<PLUGINS><PLUGIN name="A"/><PLUGIN name="B"/></PLUGINS>')");
    EXPECT_EQ (family.classes.size(), 2);
    EXPECT_EQ (family.classes[1].name, "B");
    // The first class of a list is also the description of the whole bundle.
    EXPECT_EQ (family.description.name, "A");

    // The first two print a good description but end badly, with an exit code or by a signal, and
    // the third ends well but leaves out the marker. None of them is believed.
    for (const auto& script : { describe + "exit 12", describe + "kill -KILL $$", juce::String ("echo '<PLUGIN/>'") })
        expectFailure (probeWithScript (script), Vst3Probe::notUsable, notUsable);

    // Here the marker and the exit are right and the XML is not: nothing at all, a cut tag, a
    // foreign root, an empty list, and a list in which one foreign element spoils the rest.
    for (const juce::String text : { "", "<PLUGIN name=\"cut", "<OTHER name=\"x\"/>", "<PLUGINS/>",
                                     "<PLUGINS><PLUGIN name=\"A\"/><OTHER/></PLUGINS>" })
        expectFailure (probeWithScript ("echo 'QELO_XML_BEGIN" + text + "'"), Vst3Probe::invalidDescription,
                       "The VST3 worker returned an invalid plug-in description.");
}
} // namespace
} // namespace qelo::test
