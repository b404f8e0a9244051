#include "app/UpdateFlow.h"
#include "app/UpdateRig.h"
#include "support/Pictures.h"
#include "workstation/WorkstationRig.h"

namespace qelo::test
{
namespace
{
/** The shell's side of quitting: the workstation, an update service on the test host, and the stand-in
    updater at a path with a space and a dollar sign. */
struct Quitting : testing::Test, UpdateRig, WorkstationRig
{
    void makeReady()
    {
        check (service);
        ASSERT_TRUE (service.isUpdateReady());
    }

    std::vector<juce::String> updaterArguments (bool reopen) const
    {
        // The order matters, as the lists are compared element by element. The cache path has a
        // space and a dollar sign, so it matches only if it arrives as one argument with nothing
        // expanded.
        std::vector<juce::String> expected { "--wait-pid", juce::String (platform::currentProcessId()), "--cache",
                                             cacheDir.getFullPathName() };
        if (reopen)
            expected.emplace_back ("--reopen");
        return expected;
    }

    bool crashProtectionRuns() { return context().engines.recovery.sessionMarkerFile().existsAsFile(); }

    ScriptedPrompts shell;
    int quits = 0;
    bool mainWindowOpen = true;
    StandInUpdater standIn { updater, scratch / "arguments.txt" };
    // Members are built in this order: the service takes its settings from the rig's base, and the
    // flow holds on to the service and the shell, so it must come after both and is destroyed
    // before them.
    UpdateService service { settings() };
    UpdateFlow flow { service,
                      shell,
                      { [this] { return mainWindowOpen ? workstation.get() : nullptr; }, [this] { ++quits; } } };
};

TEST_F (Quitting, WithoutAnUpdateQuitsOnceTheWorkstationAgrees)
{
    importSines (scratch.root(), 2);

    flow.requestQuit();
    ASSERT_EQ (prompts->boxes.size(), 1u) << "the workstation asks about the unsaved work";
    // Button 2 keeps the program open and button 1 lets it quit. After the first, a new request
    // must ask again.
    prompts->press (2);
    EXPECT_EQ (quits, 0);

    flow.requestQuit();
    prompts->press (1);
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (shell.boxes.empty());

    mainWindowOpen = false;
    flow.requestQuit();
    EXPECT_EQ (quits, 2) << "before the main window there is nothing to ask";
}

TEST_F (Quitting, AReadyUpdateIsOfferedAtQuitAndLaterLeavesItAlone)
{
    makeReady();

    flow.requestQuit();
    ASSERT_EQ (shell.boxes.size(), 1u);
    EXPECT_EQ (shell.boxes[0].title, "Update");
    EXPECT_EQ (shell.boxes[0].message, "New version: 0.9.0\nInstall after closing the application?");
    EXPECT_EQ (shell.boxes[0].buttons, juce::StringArray ({ "Install", "Later" }));

    flow.requestQuit();
    EXPECT_EQ (shell.boxes.size(), 1u) << "a quit while quitting is ignored";

    shell.press (1);
    EXPECT_EQ (quits, 1);
    // An updater started by mistake would write its file a moment later, so the test gives it time
    // before it looks for none.
    pumpFor (200);
    EXPECT_FALSE (standIn.output.exists());
}

TEST_F (Quitting, InstallAtQuitStartsTheUpdaterWithoutReopening)
{
    makeReady();

    flow.requestQuit();
    shell.press (0);

    EXPECT_EQ (quits, 1);
    EXPECT_EQ (standIn.arguments(), updaterArguments (false));
}

TEST_F (Quitting, TheOfferComesOnceAndUpdateClosesThroughTheWorkstationThenReopens)
{
    flow.offerUpdate();
    EXPECT_TRUE (shell.boxes.empty()) << "nothing is ready yet";

    makeReady();
    mainWindowOpen = false;
    flow.offerUpdate();
    EXPECT_TRUE (shell.boxes.empty()) << "no offer before the main window";

    mainWindowOpen = true;
    flow.offerUpdate();
    ASSERT_EQ (shell.boxes.size(), 1u);
    EXPECT_EQ (shell.boxes[0].title, "New version");
    EXPECT_EQ (shell.boxes[0].message, "A new version of QELO ZERORAV is available: 0.9.0.\n\n"
                                       "Click Update: the program closes, installs the update and opens again.");
    EXPECT_EQ (shell.boxes[0].buttons, juce::StringArray ({ "Update", "Later" }));

    importSines (scratch.root(), 1);
    shell.press (0);
    ASSERT_EQ (prompts->boxes.size(), 1u) << "the unsaved work is asked for first";
    prompts->press (2);
    EXPECT_EQ (quits, 0);
    // Keeping the program open for the unsaved work does not withdraw the choice to update. It is
    // remembered, together with the reopening, until a quit goes through.
    EXPECT_TRUE (flow.willInstallOnQuit());

    flow.offerUpdate();
    EXPECT_EQ (shell.boxes.size(), 1u) << "offered once";

    // The next quit installs without asking again.
    flow.requestQuit();
    prompts->press (1);
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (shell.boxes.size(), 1u);
    EXPECT_EQ (standIn.arguments(), updaterArguments (true));
}

TEST_F (Quitting, AutomaticUpdatesInstallUnaskedOnlyWhenNothingIsLost)
{
    makeReady();
    const auto newFlow = [this]
    {
        // A flow makes its offer once, so each step needs a new one. The recorded boxes belong to
        // the fixture and outlive it.
        return std::make_unique<UpdateFlow> (
            service, shell, UpdateFlow::Hooks { [this] { return workstation.get(); }, [this] { ++quits; } });
    };

    setenv ("QELO_AUTOUPDATE", "1", 1);
    newFlow()->offerUpdate();
    EXPECT_TRUE (shell.boxes.empty());
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (standIn.arguments(), updaterArguments (true));

    importSines (scratch.root(), 1);
    newFlow()->offerUpdate();
    EXPECT_EQ (shell.boxes.size(), 1u) << "unsaved work turns it into the ordinary offer";
    EXPECT_TRUE (prompts->boxes.empty());
    EXPECT_EQ (quits, 1);

    setenv ("QELO_AUTOUPDATE", " 1", 1);
    newFlow()->offerUpdate();
    EXPECT_EQ (shell.boxes.size(), 2u) << "only exactly 1 means automatic";
    // The variable belongs to the whole process and would reach the tests that run after this one.
    unsetenv ("QELO_AUTOUPDATE");
}

TEST_F (Quitting, AnUpdaterThatCannotStartKeepsTheProgramAndItsCrashProtection)
{
    makeReady();
    updater.deleteFile();
    ASSERT_TRUE (crashProtectionRuns());

    flow.quitForUpdate();
    EXPECT_EQ (quits, 0);
    ASSERT_EQ (shell.boxes.size(), 1u);
    EXPECT_EQ (shell.boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE (shell.boxes[0].message.endsWith ("Cannot start the update."));
    EXPECT_TRUE (crashProtectionRuns());
    EXPECT_FALSE (flow.willInstallOnQuit());
    EXPECT_FALSE (flow.isQuitting());

    // The next quit asks again, and fails the same way.
    flow.requestQuit();
    shell.press (0);
    EXPECT_EQ (quits, 0);
    EXPECT_TRUE (shell.boxes.back().message.endsWith ("Cannot start updater; download is retained."));
    EXPECT_TRUE (crashProtectionRuns());

    flow.requestQuit();
    EXPECT_EQ (shell.boxes.size(), 4u) << "not stuck in quitting";
}

TEST_F (Quitting, ChecksAgainEverySixHours)
{
    // This answer offers no update, so a check costs one request and the number of requests equals
    // the number of checks.
    host.answer (manifestUrl, 204, "");
    const auto checkAt = [&] (juce::int64 seconds)
    {
        flow.recheck (seconds);
        service.waitForCheck (10'000);
        return host.requests().size();
    };

    // Six hours are 6 * 3600 = 21,600 seconds. One second less must not check again, and the full
    // interval must.
    EXPECT_EQ (checkAt (1'000'000), 1u);
    EXPECT_EQ (checkAt (1'000'000 + 21'599), 1u);
    EXPECT_EQ (checkAt (1'000'000 + 21'600), 2u);
}

/** Every box of the offer and the quit, in both languages, as the program shows them. */
TEST_F (Quitting, BoxesInBothLanguages)
{
    makeReady();
    // Without the updater's file both ways of starting it fail, which brings up the two warnings
    // beside the two questions.
    updater.deleteFile();
    QeloLookAndFeel look;

    for (const auto language : { Language::english, Language::czech })
    {
        context().state.language = language;
        // The language is set before the flow is made, and a new flow is needed for each because
        // the offer comes only once.
        UpdateFlow shown { service, shell, { [this] { return workstation.get(); }, [] {} } };
        shell.boxes.clear();

        shown.offerUpdate();
        shown.requestQuit();
        shell.press (0);
        shown.quitForUpdate();
        ASSERT_EQ (shell.boxes.size(), 4u);

        // The names follow the order of the calls above: the offer, the question at quit, the
        // failure after Install and the failure of quitForUpdate().
        const char* names[] = { "UpdateOffer", "UpdateAtQuit", "UpdaterNotStarted", "UpdateNotStarted" };

        for (size_t i = 0; i < shell.boxes.size(); ++i)
        {
            const auto& box = shell.boxes[i];
            const std::unique_ptr<juce::AlertWindow> alert (look.createAlertWindow (
                box.title, box.message, box.buttons[0], box.buttons.size() > 1 ? box.buttons[1] : juce::String(), {},
                box.icon, box.buttons.size(), nullptr));
            takePicture (juce::String (names[i]) + (language == Language::czech ? "-czech" : "-english"), *alert);
        }

        if (language == Language::czech)
        {
            EXPECT_EQ (shell.boxes[0].title, juce::String (u8"Nová verze"));
            EXPECT_EQ (shell.boxes[1].buttons[1], juce::String (u8"Odložit"));
        }
    }
}
} // namespace
} // namespace qelo::test
