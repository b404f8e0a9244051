// Captures the default plan into the folder that it is given, under crash protection, until it is killed.
// With "retake" after the folder it captures the plan whole, turns its last take away and resumes to record
// it again, live on a sound card whose time never passes, so that the new take never lands; "<folder>.resumed"
// says when the resume has begun. With "imported" it resumes, into a project of that folder whose one sample
// is an imported one at 11,025 Hz, a plan of 100 takes that records at the device's rate, with a recovery copy
// only as it begins.

#include "core/Files.h"
#include "project/CaptureController.h"
#include "project/ProjectFile.h"
#include "project/ProjectRecovery.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"
#include "support/Studio.h"

int main (int argc, char** argv)
{
    using namespace qelo;

    const auto mode = argc == 3 ? std::string_view (argv[2]) : std::string_view();

    if (argc != 2 && mode != "retake" && mode != "imported")
        return 2;

    const juce::ScopedJuceInitialiser_GUI juceLifetime;
    test::HostedStudio studio;
    test::loadTestInstrument (studio.host);

    const auto folder = juce::File (juce::String::fromUTF8 (argv[1]));
    CaptureController controller (studio.host);
    ProjectRecovery recovery (recoveryFolder());

    if (recovery.startSession ([&] (const juce::File& target) { return controller.takeRecoveryCopy (target); })
            .failed())
        return 3;

    if (mode == "retake")
    {
        // As the workstation does: a copy at the start, after every take and at the end.
        controller.setCheckpoint ([&] (CaptureController::Checkpoint moment) { recovery.followCapture (moment); });

        if (! controller.start ({}, folder, {})
            || ! test::pumpUntil ([&] { return ! controller.isRunning(); }, 200'000))
            return 4;

        auto plan = controller.getCapturePlan();
        plan.fastRender = false;
        controller.setCapturePlan (plan);
        juce::String message;

        if (! controller.queueRetake (controller.getRegions().size() - 1, message) || ! controller.resumeRecovery ({})
            || writeStore (folder.getSiblingFile (folder.getFileName() + ".resumed"), "").failed())
            return 6;

        test::pumpFor (300'000);
        return 5;
    }

    // Like the timed autosave, this lags behind the takes on the disk.
    const auto autosaveSometimes = [&, next = 0] (const CaptureController::Snapshot& snapshot) mutable
    {
        if (snapshot.running && snapshot.completedTakes >= next && recovery.autosaveNow().wasOk())
            next += 5;
    };

    if (mode == "imported")
    {
        const auto projectFile = folder.getChildFile (folder.getFileName() + projectExtension);
        const auto sample =
            test::writeTestWav (folder.getChildFile ("Imports/pad.wav"), test::sine ({ .sampleRate = 11025 }),
                                { .sampleRate = 11025, .bitsPerSample = 16 });
        ProjectContent content;
        content.plan.semitoneInterval = 2;
        content.captureActive = true;
        content.regions.add ({ .id = newRegionId(),
                               .wav = sample,
                               .rootKey = 20,
                               .keyLow = 20,
                               .keyHigh = 20,
                               .zevuraVate = 11025,
                               .frameCount = 2756,
                               .originalWav = sample,
                               .imported = true });
        juce::String message;

        // Only the copy of the resume's start, which the takes on the disk then outrun. The controller calls a
        // copy of its listener, so what it has done lives outside it.
        const auto written = std::make_shared<bool> (false);
        const auto autosaveOnce = [&, written] (const CaptureController::Snapshot& snapshot)
        { *written = *written || (snapshot.running && recovery.autosaveNow().wasOk()); };

        if (writeProjectFile (projectFile, content).failed() || ! controller.loadProject (projectFile, message)
            || ! controller.resumeRecovery (autosaveOnce))
            return 4;
    }
    else if (! controller.start ({}, folder, autosaveSometimes))
    {
        return 4;
    }

    test::pumpFor (300'000);
    return 5;
}
