// Captures the default plan into the folder that it is given, under crash protection, until it is killed.

#include "project/CaptureController.h"
#include "project/ProjectRecovery.h"
#include "support/MessageLoop.h"
#include "support/Studio.h"

int main (int argc, char** argv)
{
    using namespace qelo;

    if (argc != 2)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juceLifetime;
    test::HostedStudio studio;
    test::loadTestInstrument (studio.host);

    CaptureController controller (studio.host);
    ProjectRecovery recovery (recoveryFolder());

    if (recovery.startSession ([&] (const juce::File& target) { return controller.takeRecoveryCopy (target); })
            .failed())
        return 3;

    // Like the timed autosave, this lags behind the takes on the disk.
    const auto autosaveSometimes = [&, next = 0] (const CaptureController::Snapshot& snapshot) mutable
    {
        if (snapshot.running && snapshot.completedTakes >= next && recovery.autosaveNow().wasOk())
            next += 5;
    };

    if (! controller.start ({}, juce::File (juce::String::fromUTF8 (argv[1])), autosaveSometimes))
        return 4;

    test::pumpFor (300'000);
    return 5;
}
