/*
 * Drives the start flow through its real panels: the start screen opens or stays away, a request
 * becomes folders and a saved project, and a crashed run's work is restored. Requests go straight
 * to createProjectFromRequest, which answers with an empty string or the reason for refusing, or
 * through the screen's own editors and buttons. Effects are read from the shared engines, the
 * workstation state, the settings and the files on disk. Opening and closing the screen partly
 * happens in later messages, so tests pump the message loop before they check it. The fixture
 * keeps a recovery session of its own running, beside which a second one plays the crashed run.
 */
#include "workstation/ContextRig.h"

#include "support/FailingDisk.h"
#include "support/LookFixture.h"

#include "core/Files.h"
#include "core/Json.h"
#include "look/Theme.h"
#include "project/ProjectFile.h"
#include "workstation/projects/StartFlow.h"

namespace qelo::test
{
namespace
{
/** The start flow among the real panels that it drives, on the test sound card with its synth, with
    scripted prompts and user folders of its own. */
class StartFlowTest : public LookFixture, protected ContextRig
{
protected:
    StartFlowTest()
    {
        window.setSize (1672, 941);
        // Connects the project actions to the real forms, while the flow's two hooks only record:
        // a view change lands in state.view, and chosen hardware in `devices`.
        projects.hooks.applyPlanToControls = [this] (const CapturePlan& plan, bool withAutoOptions)
        { forms.applyPlanToControls (plan, withAutoOptions); };
        projects.hooks.applyCapturePlanControls = [this] { forms.applyCapturePlanControls(); };
        projects.hooks.refreshSourceForm = [this] { forms.refreshSourceForm(); };
        flow.hooks.setView = [this] (View view) { state.view = view; };
        flow.hooks.chooseHardwareDevices = [this] (const HardwareDeviceChoice& choice) { devices.push_back (choice); };

        // Recovery has to be running before a test begins, since a restored project is copied into
        // this run's session. The callback lets that session take its copy from the controller's
        // open project.
        const auto started = engines.recovery.startSession ([this] (const juce::File& target)
                                                            { return engines.controller.takeRecoveryCopy (target); });
        EXPECT_TRUE (started.wasOk()) << started.getErrorMessage();
    }

    // The body runs before members and bases are destroyed, so the session ends while the engines
    // still exist.
    ~StartFlowTest() override { engines.recovery.endSession(); }

    /** `count` short sines on keys from 48, imported into the open project as unsaved work. */
    void importSines (const juce::File& folder, int count)
    {
        // The names count octaves: i = 0 gives Sine_C2.wav and i = 1 gives Sine_C3.wav.
        // ASSERT_TRUE leaves only this helper when it fails, not the test that called it.
        juce::StringArray files;

        for (int i = 0; i < count; ++i)
            files.add (writeTestWav (folder.getChildFile ("Sine_C" + juce::String (2 + i) + ".wav"), sine())
                           .getFullPathName());

        juce::String message;
        ASSERT_TRUE (engines.controller.importWavFiles (files, folder, message)) << message;
    }

    /** A saved project of `count` imported sines. */
    juce::File savedProject (const juce::File& file, int count)
    {
        // The sines are written beside the project file, and the project stays open with no
        // unsaved changes when this returns.
        engines.controller.newProject();
        importSines (file.getParentDirectory(), count);
        juce::String message;
        EXPECT_TRUE (engines.controller.saveProject (file, message)) << message;
        return file;
    }

    /** What a run that died leaves behind: its recovery copy of the open project, and its marker. */
    RecoverableSession crashWithOpenProject()
    {
        // A second recovery on the same folder as the fixture's. It goes out of scope without
        // endSession, which is what leaves its marker and copy behind for the next run to find.
        ProjectRecovery crashed (recoveryFolder());
        EXPECT_TRUE (crashed
                         .startSession ([this] (const juce::File& target)
                                        { return engines.controller.takeRecoveryCopy (target); })
                         .wasOk());
        // The copy is taken now, while the work is still open. After newProject below there would
        // be only an empty project to save.
        EXPECT_TRUE (crashed.autosaveNow().wasOk());

        // The next run starts on an empty project.
        const auto copy = crashed.recoveryProjectFile(), marker = crashed.sessionMarkerFile();
        engines.controller.newProject();
        return { marker, copy, crashed.getSessionId() };
    }

    NewProjectRequest request (const juce::String& name, const juce::File& parent, int presetIndex = 0)
    {
        // Sets just preset, name and parent; format, rate and devices keep the request's defaults
        // until a test changes them. `presetIndex` must lie within the built-in presets.
        NewProjectRequest made;
        made.preset = ProjectPresets::builtInPresets()[presetIndex];
        made.projectName = name;
        made.parentFolder = parent;
        return made;
    }

    juce::String status() const { return state.statusPill.getText(); }

    // The order matters: each object takes references to ones declared above it, with `flow` using
    // nearly all of them, and destruction runs the other way round.
    juce::Component window;
    PlayModeControl playMode { engines.host, commands, state };
    CaptureForms forms { context, playMode };
    ProjectActions projects { context };
    ImportActions imports { context };
    SourceSelector sources { context, window };
    StartFlow flow { context, projects, imports, sources, forms, window };

    // One entry for each time the flow hands over hardware devices, so the size also shows how
    // often it did.
    std::vector<HardwareDeviceChoice> devices;
};

int openDialogs()
{
    // Counts only dialog windows among the top-level windows, so that other windows on the desktop
    // do not disturb the checks for a single start screen.
    int count = 0;

    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)) != nullptr)
            ++count;

    return count;
}
} // namespace

TEST_F (StartFlowTest, TheStartScreenOpensAfterStartUpWhenTheSettingSaysSo)
{
    ASSERT_TRUE (settings.setShowStartScreen (false).wasOk());
    flow.startCrashProtection();
    // Opening is left to a later message, so the messages must run before a missing screen proves
    // anything.
    deliverMessages();
    EXPECT_EQ (flow.getStartScreen(), nullptr);

    ASSERT_TRUE (settings.setShowStartScreen (true).wasOk());
    flow.startCrashProtection();
    EXPECT_EQ (flow.getStartScreen(), nullptr) << "only once the workstation is built";
    ASSERT_TRUE (pumpUntil ([this] { return flow.getStartScreen() != nullptr; }));

    auto* dialog = flow.getStartScreen()->findParentComponentOfClass<juce::DialogWindow>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "QELO ZERORAV - Start");
    EXPECT_EQ (openDialogs(), 1);

    // The menu's command raises the open screen instead of opening a second one.
    auto* first = flow.getStartScreen();
    flow.openStartScreen();
    EXPECT_EQ (flow.getStartScreen(), first);
    EXPECT_EQ (openDialogs(), 1);

    // Its toggle is the setting, and closing the dialog leaves no screen behind.
    first->showAtStartupToggle.setToggleState (false, juce::dontSendNotification);
    first->showAtStartupToggle.onClick();
    EXPECT_FALSE (settings.showStartScreen());
    // `first` must not be used after this, because the screen is deleted with its dialog.
    closeEnclosingDialog (*first);
    ASSERT_TRUE (pumpUntil ([this] { return flow.getStartScreen() == nullptr; }));
    EXPECT_EQ (openDialogs(), 0);
}

TEST_F (StartFlowTest, CreatingAProjectMakesItsFoldersAndSavesThePlanAsked)
{
    const auto parent = scratch / "Projects";
    // The outer spaces and the colon cannot stay in a folder name, so "  My Bass: Deep " becomes
    // "My Bass Deep", for the folder, the file and the instrument alike.
    auto asked = request (u8"  My Bass: Deep ", parent, 1);
    asked.sampleBits = 16; // Yamaha Genos / PSR-SX
    asked.zevuraVate = 44100;

    // An empty answer means the project was created; otherwise it is the message to show.
    EXPECT_EQ (flow.createProjectFromRequest (asked), "");

    const auto folder = parent.getChildFile ("My Bass Deep");
    const auto file = folder.getChildFile ("My Bass Deep.qsproj");
    EXPECT_EQ (engines.controller.getProjectFile(), file);
    EXPECT_EQ (listFiles (folder),
               (std::vector<std::string> { "Exports", "My Bass Deep.qsproj", "Samples", "WaveLab" }))
        << "the folders that the start screen promises, and no trace of the write test";

    // Read back from disk, not from the controller, to show that the plan was saved and not merely
    // set.
    const auto stored = readProjectFile (file);
    ASSERT_TRUE (stored.ok) << stored.message;
    // Format and rate come from the request, while the key range, interval and velocity layers
    // must match what the preset alone gives.
    const auto expected = capturePlanFromPreset (asked.preset, false);
    const auto& plan = stored.content.plan;
    EXPECT_EQ (plan.sampleBits, 16);
    EXPECT_EQ (plan.zevuraVate, 44100);
    EXPECT_EQ (
        std::tuple (plan.firstMidiNote, plan.lastMidiNote, plan.semitoneInterval, plan.velocityLayers),
        std::tuple (expected.firstMidiNote, expected.lastMidiNote, expected.semitoneInterval, expected.velocityLayers));
    EXPECT_EQ (plan.instrumentName, "My Bass Deep");
    EXPECT_FALSE (plan.hardwareCapture);
    // The rate is not just stored with the project; the audio device has been switched to it as
    // well.
    EXPECT_EQ (engines.host.getStatus().zevuraVate, 44100.0);

    EXPECT_EQ (state.sourceName, "My Bass Deep");
    EXPECT_EQ (state.plannedTakes, buildTakeList (plan).size());
    EXPECT_EQ (state.view, View::workspace);
    EXPECT_EQ (status(), "NEW PROJECT READY");
    EXPECT_EQ (state.statusPill.getColour(), theme::success);
    ASSERT_FALSE (engines.recentProjects.getEntries().isEmpty());
    EXPECT_EQ (engines.recentProjects.getEntries()[0].path, file);
    EXPECT_EQ (settings.getRememberedFolder (RememberedFolder::newProject), parent);

    // Without an instrument the next step is to choose one.
    EXPECT_FALSE (sources.isPickerOpen());
    ASSERT_TRUE (pumpUntil ([this] { return sources.isPickerOpen(); }));

    // A rate that the device cannot run is still the project's, and its warning stays on the pill. A folder of
    // that name without a project is used, and a sample format it does not know becomes 24 bit.
    asked = request ("Archive", parent);
    asked.sampleBits = 20;
    asked.zevuraVate = 88200;
    // Makes the project's folder without a .qsproj file in it. A folder that does hold a project
    // of that name is refused, as a later test shows.
    ASSERT_TRUE (parent.getChildFile ("Archive/Samples").createDirectory().wasOk());
    EXPECT_EQ (flow.createProjectFromRequest (asked), "");
    EXPECT_TRUE (status().startsWith ("AUDIO DEVICE CANNOT RUN AT THE CHOSEN RATE: ")) << status();
    EXPECT_EQ (state.statusPill.getColour(), theme::warning);
    EXPECT_EQ (readProjectFile (parent.getChildFile ("Archive/Archive.qsproj")).content.plan.zevuraVate, 88200);
    // 20 falls back to 24, whereas the 16 asked for above was kept.
    EXPECT_EQ (engines.controller.getCapturePlan().sampleBits, 24);
}

TEST_F (StartFlowTest, AHardwareProjectGetsTheDevicesThatWereOffered)
{
    // Opening the screen fixes the list of devices that the request's indices refer to.
    flow.openStartScreen();
    ASSERT_NE (flow.getStartScreen(), nullptr);

    // The synth's cable is pulled while the screen is open: the list is rebuilt without it.
    studio.synth.unplugged = true;

    auto asked = request ("Juno", scratch / "Projects");
    asked.hardwareCapture = true;
    // Index 0 still means the synth that was on offer when the screen opened. Looked up in the
    // rebuilt list, it would find nothing or another device.
    asked.midiOutputIndex = 0;
    asked.midiChannel = 20;
    EXPECT_EQ (flow.createProjectFromRequest (asked), "");

    ASSERT_EQ (devices.size(), 1u);
    // Channel 20 is brought down to 16, the highest in MIDI. No input pair was asked for, so the
    // audio device name is empty and the first input is -1.
    EXPECT_EQ (devices[0], (HardwareDeviceChoice { TestSynth::identifier, {}, -1, 16 }));
    EXPECT_TRUE (state.captureSourceHardware && engines.controller.hardwareMode);
    EXPECT_TRUE (engines.controller.getCapturePlan().hardwareCapture);
    EXPECT_EQ (state.sourceName, "Juno");

    // Without its input pair the hardware page comes next, not the plug-in picker.
    ASSERT_TRUE (pumpUntil ([this] { return state.view == View::hardware; }));
    EXPECT_FALSE (sources.isPickerOpen());
}

TEST (StartFlowDevices, AnIndexIsLookedUpInWhatWasOffered)
{
    // Needs no fixture, because the lookup works only on the request and the lists passed to it.
    OfferedDevices offered;
    offered.midiOutputs.add (juce::MidiDeviceInfo { "Port A", "id-a" }, juce::MidiDeviceInfo { "Port B", "id-b" });
    offered.audioDeviceName = "Card";
    offered.inputPairs.add (DeviceInputPair { 0, 0, true, "In 1 + 2" },
                            DeviceInputPair { 2, 0, false, "In 3 + 4  (off)" });

    NewProjectRequest asked;
    asked.midiOutputIndex = 1;
    asked.inputPairIndex = 1;
    asked.midiChannel = 0;
    // Output 1 is "id-b", pair 1 starts at input 2, and MIDI channel 0 is raised to 1, the lowest
    // allowed.
    EXPECT_EQ (chooseOfferedDevices (asked, offered), (HardwareDeviceChoice { "id-b", "Card", 2, 1 }));

    // Index 2 is one past the two outputs and -1 stands for no pair. Both give empty choices
    // instead of reading outside the lists.
    asked.midiOutputIndex = 2;
    asked.inputPairIndex = -1;
    EXPECT_EQ (chooseOfferedDevices (asked, offered), (HardwareDeviceChoice { {}, {}, -1, 1 }));

    // The remark is added for pairs whose third field is false. The name itself is passed on
    // untouched, even where it already says "(off)".
    EXPECT_EQ (audioInputChoiceNames (offered.inputPairs, Language::english),
               (juce::StringArray { "In 1 + 2", "In 3 + 4  (off) (disabled in audio settings)" }));
    EXPECT_EQ (audioInputChoiceNames (offered.inputPairs, Language::czech)[1],
               juce::String (u8"In 3 + 4  (off) (vypnuto v nastavení audia)"));
}

TEST_F (StartFlowTest, ARefusedRequestLeavesTheOpenProjectAsItWas)
{
    // Saving Taken makes it the open project, so Open is loaded again below. Its file, its two
    // regions and its lack of unsaved changes are the state that each refusal must leave alone.
    const auto open = savedProject (scratch / "Open/Open.qsproj", 2);
    const auto taken = savedProject (scratch / "Projects/Taken/Taken.qsproj", 1);
    juce::String message;
    ASSERT_TRUE (engines.controller.loadProject (open, message)) << message;

    const auto locked = scratch / "Locked";
    // Stays read-only until the test ends. Where the system does not enforce that, isActive is
    // false and the case that relies on it is not added.
    const ReadOnlyFolder readOnly (locked);

    struct Case
    {
        juce::String name;
        juce::File parent;
        bool captureRunning;
        juce::String answer;
    };

    const juce::String noFolder = "The project folder could not be created.";
    // The first request would succeed but for the running capture. "." and ".." name folders that
    // already exist, and " :? " has nothing left once reserved characters and spaces are gone.
    // Passing `open` as the parent puts a file where a folder is needed.
    std::vector<Case> cases {
        { "Song", scratch / "Projects", true, "Stop the running capture first." },
        { ".", scratch / "Projects", false, "Enter a project name." },
        { "..", scratch / "Projects", false, "Enter a project name." },
        { " :? ", scratch / "Projects", false, "Enter a project name." },
        { "Song", {}, false, noFolder },
        { "Song", open, false, noFolder },
        { "Taken", scratch / "Projects", false,
          "A project with this name already exists in this folder. Choose another name." },
    };

    if (readOnly.isActive())
        cases.push_back ({ "Song", locked, false, noFolder });

    for (const auto& [name, parent, captureRunning, answer] : cases)
    {
        // Set anew for each case, since a flag left on would give the capture's answer and hide
        // the refusal being tested.
        operations.captureRunning = captureRunning;
        EXPECT_EQ (flow.createProjectFromRequest (request (name, parent)), answer) << name;
        EXPECT_EQ (engines.controller.getProjectFile(), open) << name;
        EXPECT_EQ (engines.controller.getRegions().size(), 2) << name;
        EXPECT_FALSE (engines.controller.hasUnsavedChanges()) << name;
    }

    operations.captureRunning = false;
    // A refusal must come before folders are made, or leave none behind, even though Projects
    // itself exists and can be written to.
    EXPECT_FALSE ((scratch / "Projects/Song").exists());
    EXPECT_TRUE (taken.existsAsFile());

    state.language = Language::czech;
    EXPECT_EQ (flow.createProjectFromRequest (request ("..", scratch / "Projects")),
               juce::String (u8"Zadejte název projektu."));
}

TEST_F (StartFlowTest, UnsavedWorkIsAskedAboutBeforeTheScreenCreatesAProject)
{
    importSines (scratch / "Loose", 2);
    ASSERT_TRUE (engines.controller.hasUnsavedChanges());
    flow.openStartScreen();
    auto* screen = flow.getStartScreen();
    ASSERT_NE (screen, nullptr);
    screen->showPage (0);

    // A relative location is refused on the screen, before anything is asked.
    screen->nameEditor.setText ("Fresh");
    screen->locationEditor.setText ("Projects/Here");
    screen->createNew();
    EXPECT_EQ (screen->getErrorText(), "The project folder could not be created.");
    EXPECT_TRUE (prompts.boxes.empty());

    screen->locationEditor.setText ((scratch / "Projects").getFullPathName());
    screen->createNew();
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes.back().title, "Unsaved changes");

    // Cancelling keeps the two imported regions, and not even the parent folder is created: the
    // question comes before the disk is touched.
    prompts.press (2); // CANCEL
    EXPECT_EQ (screen->getErrorText(),
               "The open project has unsaved changes. It was kept as it was, and no project was created.");
    EXPECT_EQ (engines.controller.getRegions().size(), 2);
    EXPECT_FALSE ((scratch / "Projects").exists());

    // The cancelled attempt leaves the screen open with its fields filled in, so the same request
    // can be sent again and is asked about again.
    screen->createNew();
    ASSERT_EQ (prompts.boxes.size(), 2u);
    prompts.press (1); // DISCARD
    EXPECT_EQ (engines.controller.getProjectFile(), scratch / "Projects/Fresh/Fresh.qsproj");
    EXPECT_TRUE (engines.controller.getRegions().isEmpty());
    ASSERT_TRUE (pumpUntil ([this] { return flow.getStartScreen() == nullptr; })) << "the screen closes";
}

TEST_F (StartFlowTest, ACrashRecoveryCopyIsOfferedAndRestored)
{
    struct Case
    {
        const char* description;
        bool saved;
    };

    for (const auto& [description, saved] :
         { Case { "a saved project", true }, Case { "a capture never saved", false } })
    {
        SCOPED_TRACE (description);
        const auto folder = scratch / (saved ? "Song" : "Capture");
        // In the unsaved case no file is written here; the path then serves only for its folder's
        // neighbourhood in the saved case.
        const auto original = folder.getChildFile ("Song.qsproj");

        if (saved)
        {
            // Both cases arrive at three regions: here 2 saved + 1 added later, below 3 that were
            // never saved. A restore from the project file instead of the copy would bring back
            // two.
            savedProject (original, 2);
            importSines (folder.getChildFile ("more"), 1); // What the autosave has and the project file lacks.
        }
        else
        {
            engines.controller.newProject();
            importSines (folder, 3);
        }

        // A plan without a name takes one from where the work belongs.
        auto nameless = engines.controller.getCapturePlan();
        nameless.instrumentName = {};
        engines.controller.setCapturePlan (nameless);

        // Taken before the crash is staged, because that leaves an empty project open.
        const auto before = engines.controller.getRegions();
        const auto recentBefore = engines.recentProjects.getEntries().size();
        const auto session = crashWithOpenProject();
        ASSERT_TRUE (session.projectFile.existsAsFile());

        const auto entry = flow.latestRecoveryEntry();
        ASSERT_TRUE (entry.available);
        // An empty file says that the work never had a project of its own, which later decides its
        // name and whether it enters the recent list.
        EXPECT_EQ (entry.originalProjectFile, saved ? original : juce::File());
        EXPECT_EQ (entry.session.regionCount, 3);

        flow.openStartScreen();
        auto* screen = flow.getStartScreen();
        ASSERT_NE (screen, nullptr);
        EXPECT_TRUE (screen->restoreButton.isVisible());
        screen->restoreButton.onClick();

        EXPECT_EQ (engines.controller.getRegions(), before);
        // The project must point to its own file again and not to the recovery copy, so that the
        // next save goes where the user keeps it.
        EXPECT_EQ (engines.controller.getProjectFile(), saved ? original : juce::File());
        EXPECT_EQ (engines.controller.getProjectFolder(), folder) << "where the takes are recorded";
        EXPECT_TRUE (engines.controller.hasUnsavedChanges());
        EXPECT_EQ (state.view, View::workspace);
        EXPECT_EQ (state.sourceName, saved ? "Song" : "Recovered project");
        EXPECT_FALSE (session.projectFile.exists() || session.sessionFile.exists()) << "the old copy is gone";
        EXPECT_TRUE (engines.recovery.recoveryProjectFile().existsAsFile()) << "this run's copy took over";
        // This run's copy exists at this moment, as the line before shows, yet it is not listed: a
        // session still running is not one to recover.
        EXPECT_TRUE (engines.recovery.findRecoverableSessions().isEmpty()) << "offered once";

        if (saved)
            EXPECT_EQ (engines.recentProjects.getEntries()[0].path, original);
        else
            EXPECT_EQ (engines.recentProjects.getEntries().size(), recentBefore) << "a recovery copy is no project";

        // The screen has to be gone before the next case, or openStartScreen would raise this one
        // with its old banner.
        ASSERT_TRUE (pumpUntil ([this] { return flow.getStartScreen() == nullptr; }));
    }
}

TEST_F (StartFlowTest, WithoutRoomForTheNewCopyTheOldOneSurvives)
{
    engines.controller.newProject();
    importSines (scratch / "Capture", 3);
    const auto session = crashWithOpenProject();
    const auto entry = flow.latestRecoveryEntry();
    ASSERT_TRUE (entry.available);

    {
        // The disk is full only inside this block, during the restore. It has room again before
        // the sessions are listed.
        const FullDisk full (10);

        if (! full.isActive())
            GTEST_SKIP() << "this system cannot fill a disk";

        flow.restoreRecoveredProject (entry);
    }

    // A failed copy does not undo the restore. The old session is kept instead, since it is still
    // the only copy on disk of this unsaved work.
    EXPECT_EQ (engines.controller.getRegions().size(), 3) << "the work is open";
    EXPECT_TRUE (session.projectFile.existsAsFile() && session.sessionFile.existsAsFile());
    const auto found = engines.recovery.findRecoverableSessions();
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0].sessionId, session.sessionId) << "and offered again after another crash";
}

TEST_F (StartFlowTest, AsDeviceIsTheRateThatTheDeviceRunsAtNow)
{
    auto& host = engines.host;
    flow.openStartScreen();
    auto* screen = flow.getStartScreen();
    ASSERT_NE (screen, nullptr);
    // 0 stands for "as device", so the screen has to ask for the rate instead of remembering one.
    ASSERT_EQ (screen->getSampleFormat().rate, 0) << "the stored choice keeps the device's rate";

    // The same screen stays open through both switches. A rate read once on opening would be wrong
    // after at least one of them.
    for (const auto rate : { 44100, 48000 })
    {
        ASSERT_EQ (host.switchProjectZevuraVate (rate), "");
        EXPECT_EQ (screen->deviceZevuraVate(), rate);
    }

    closeEnclosingDialog (*screen);
    ASSERT_TRUE (pumpUntil ([this] { return flow.getStartScreen() == nullptr; }));
}

TEST_F (StartFlowTest, PicturesOfTheStartScreenInItsDialog)
{
    // With the banner of a crashed run's work.
    engines.controller.newProject();
    importSines (scratch / "Capture", 3);
    // The returned session is not needed; what counts is the copy left on disk, which makes the
    // banner appear.
    crashWithOpenProject();

    for (const auto language : { Language::english, Language::czech })
    {
        // Set before opening, so that the dialog's title and the screen are built in this
        // language.
        state.language = language;
        flow.openStartScreen();
        auto* screen = flow.getStartScreen();
        ASSERT_NE (screen, nullptr);
        auto* dialog = screen->findParentComponentOfClass<juce::DialogWindow>();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), StartScreen::dialogTitle (language == Language::czech));
        EXPECT_GE (dialog->getWidth(), screen->getWidth());

        // Each language gets a file of its own, start-dialog-en and start-dialog-cs, so the second
        // does not replace the first.
        const auto image =
            takePicture (juce::String ("start-dialog-") + (language == Language::czech ? "cs" : "en"), *dialog);
        EXPECT_TRUE (shows (theme::accent, image));

        // An open screen is raised and not rebuilt, so without closing it and waiting, the Czech
        // round would photograph the English screen.
        closeEnclosingDialog (*screen);
        ASSERT_TRUE (pumpUntil ([this] { return flow.getStartScreen() == nullptr; }));
    }
}
} // namespace qelo::test
