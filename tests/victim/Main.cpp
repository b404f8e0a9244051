// Captures the default plan into the folder that it is given, under crash protection, until it is killed.
// With "retake" after the folder it captures the plan whole, turns its last take away and resumes to record
// it again, live on a sound card whose time never passes, so that the new take never lands; "<folder>.resumed"
// says when the resume has begun.

#include "core/Files.h"
#include "project/CaptureController.h"
#include "project/ProjectRecovery.h"
#include "support/MessageLoop.h"
#include "support/Studio.h"

int main (int argc, char** argv)
{
    using namespace qelo;

    if (argc != 2 && ! (argc == 3 && std::string_view (argv[2]) == "retake"))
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

    if (argc == 3)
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

    if (! controller.start ({}, folder, autosaveSometimes))
        return 4;

    test::pumpFor (300'000);
    return 5;
}
