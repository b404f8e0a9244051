/*
 * Runs the start screen's dialog and carries out what it asks for: restoring recovered work,
 * opening or importing files, and creating a project from a request. The free functions look up
 * and check without touching the workstation; the StartFlow methods join them to the engines,
 * settings and forms. A new project passes the place check, the consent test, the disk
 * preparation, the replacement of the open project, saving and a posted follow-up, in that order,
 * so a refusal before the replacement costs nothing. The device lists shown by the screen stay in
 * `offered`, because a request returns indexes into them. Consent to drop unsaved work is kept as
 * a document revision in `dropAllowedAt`.
 */
#include "workstation/projects/StartFlow.h"

#include "core/Files.h"
#include "look/Theme.h"
#include "project/ProjectDocument.h"
#include "workstation/WorkstationSettings.h"

namespace qelo
{
namespace
{

/** The folders that the start screen says a new project has. */
constexpr std::array projectSubfolders { "Samples", "WaveLab", "Exports" };

// The char8_t parameters make callers write u8 literals, so the Czech letters reach juce::String
// as UTF-8 whatever the compiler's narrow character set is.
juce::String pick (Language language, const char8_t* czech, const char8_t* english)
{
    return pickLanguageText (language, juce::String (czech), juce::String (english));
}

// Used both by the place check, for a parent folder that cannot be used, and by the creation
// itself, for a failure on the disk.
juce::String folderNotCreatedText (Language language)
{
    return pick (language, u8"Složku pro projekt se nepodařilo vytvořit.",
                 u8"The project folder could not be created.");
}

/** A child folder of that name in any letter case, so that a folder made on another system is reused. */
juce::File childFolderInAnyCase (const juce::File& folder, const juce::String& name)
{
    // The exact spelling wins, so on a case-sensitive disk that holds both "Samples" and "samples"
    // the first is taken. A plain file of that name is not a directory and falls through to the
    // search.
    if (const auto exact = folder.getChildFile (name); exact.isDirectory())
        return exact;

    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false))
        if (child.getFileName().equalsIgnoreCase (name))
            return child;

    // Nothing matched, so this path is one for the caller to create. If a plain file has the name,
    // createDirectory() on it fails and the caller reports that.
    return folder.getChildFile (name);
}
} // namespace

//==============================================================================
HardwareDeviceChoice chooseOfferedDevices (const NewProjectRequest& request, const OfferedDevices& offered)
{
    HardwareDeviceChoice choice;
    // A channel outside the range moves to the nearer end: 0 becomes 1 and 20 becomes 16.
    choice.midiChannel = juce::jlimit (1, 16, request.midiChannel);

    // With two outputs offered, indexes 0 and 1 pass; -1 and 2 do not, and the identifier then
    // stays empty.
    if (juce::isPositiveAndBelow (request.midiOutputIndex, offered.midiOutputs.size()))
        choice.midiOutputIdentifier = offered.midiOutputs.getReference (request.midiOutputIndex).identifier;

    if (juce::isPositiveAndBelow (request.inputPairIndex, offered.inputPairs.size()))
    {
        // The device name and the channel are set together, because a channel number has a meaning
        // only on the device that offered it.
        choice.inputDeviceName = offered.audioDeviceName;
        choice.inputFirstChannel = offered.inputPairs.getReference (request.inputPairIndex).firstChannel;
    }

    return choice;
}

juce::StringArray audioInputChoiceNames (const juce::Array<Vst3AudioHost::InputPair>& pairs, Language language)
{
    juce::StringArray names;

    // Inactive pairs are listed too, with a note, and not left out: the row in these names must
    // equal the index in `pairs`, which chooseOfferedDevices() later uses for the lookup.
    for (const auto& pair : pairs)
        names.add (pair.active
                       ? pair.label
                       : pair.label
                             + pick (language, u8" (vypnuto v nastavení audia)", u8" (disabled in audio settings)"));

    return names;
}

// The first check that fails decides the text. After an early return `folder` and `projectFile`
// are still empty, while the error about an existing project comes with both filled in, so callers
// must go by `error` and not by the paths.
NewProjectPlace checkNewProjectPlace (const NewProjectRequest& request, bool captureRunning, Language language)
{
    NewProjectPlace place;

    if (captureRunning)
    {
        place.error = pick (language, u8"Nejdřív zastavte probíhající nahrávání.", u8"Stop the running capture first.");
        return place;
    }

    // The name becomes a folder: "." and ".." would be the parent or its parent, and come back empty.
    place.name = legalFileName (request.projectName.trim(), {});

    if (place.name.isEmpty())
    {
        place.error = pick (language, u8"Zadejte název projektu.", u8"Enter a project name.");
        return place;
    }

    const auto& parentFolder = request.parentFolder;

    // A default File means that no folder was given. A parent that does not exist yet passes,
    // because prepareProjectFolder() creates missing parents along with the project folder.
    if (parentFolder == juce::File() || ! juce::File::isAbsolutePath (parentFolder.getFullPathName())
        || parentFolder.existsAsFile())
    {
        place.error = folderNotCreatedText (language);
        return place;
    }

    // A name "Organ" under /Music gives the folder /Music/Organ and in it a project file Organ
    // with the project extension.
    place.folder = parentFolder.getChildFile (place.name);
    place.projectFile = place.folder.getChildFile (place.name + projectExtension);

    // Only the project file blocks the name. A folder of that name without such a file is
    // accepted, and its contents stay. exists() is also true when a folder occupies the file's
    // path.
    if (place.projectFile.exists())
        place.error = pick (language, u8"Projekt s tímto názvem už v této složce existuje. Zvolte jiný název.",
                            u8"A project with this name already exists in this folder. Choose another name.");

    return place;
}

juce::Result prepareProjectFolder (const juce::File& folder)
{
    // createDirectory() succeeds when the folder is already there, so preparing the same folder a
    // second time does no harm.
    if (const auto made = folder.createDirectory(); made.failed())
        return made;

    for (const auto* name : projectSubfolders)
        if (const auto made = childFolderInAnyCase (folder, name).createDirectory(); made.failed())
            return made;

    // A folder may exist and still refuse files, as on a read-only disk.
    const auto probe = folder.getChildFile (".write-test-" + juce::Uuid().toString());
    // The random part of the probe's name keeps this write from hitting a file that the folder
    // already holds. The result is kept until after the deletion, so that a partly written probe
    // is removed as well.
    const auto written = writeStore (probe, "QELO ZERORAV\n");
    probe.deleteFile();
    return written;
}

// At most one flag comes out true, since the picker needs `hardwareCapture` off and the hardware
// page needs it on.
NewProjectFollowUp followUpForNewProject (const NewProjectRequest& request, bool instrumentLoaded)
{
    NewProjectFollowUp followUp;
    followUp.openPicker = ! request.hardwareCapture && ! instrumentLoaded;
    // A negative index means that nothing was chosen. Output 0 with input pair -1 opens the page;
    // output 0 with pair 0 does not.
    followUp.openHardwarePage = request.hardwareCapture && (request.midiOutputIndex < 0 || request.inputPairIndex < 0);
    return followUp;
}

//==============================================================================
StartFlow::StartFlow (WorkstationContext& workstationContext, ProjectActions& projects, ImportActions& imports,
                      SourceSelector& sources, CaptureForms& forms, juce::Component& windowParent)
    : context (workstationContext),
      projectActions (projects),
      importActions (imports),
      sourceSelector (sources),
      captureForms (forms),
      parent (windowParent)
{
}

// Without the explicit close, members would go in reverse order of declaration, so `guard` and
// `startScreenView` would be destroyed while `dialog` still held the screen.
StartFlow::~StartFlow()
{
    // The screen's hooks point here, so it goes first.
    dialog.close();
}

//==============================================================================
void StartFlow::startCrashProtection()
{
    // This run's own recovery session was started with the workstation; here the start screen is posted.
    juce::MessageManager::callAsync (guard.wrap (
        [this]
        {
            // The setting is read when the posted call runs, not when it is posted, so a change
            // made in between counts.
            if (context.settings.showStartScreen())
                openStartScreen();
        }));
}

void StartFlow::openStartScreen()
{
    // `startScreenView` is a SafePointer and turns null by itself when the screen is deleted, so
    // nothing has to reset it when the dialog closes.
    if (startScreenView != nullptr)
    {
        if (auto* window = startScreenView->findParentComponentOfClass<juce::DialogWindow>())
            window->toFront (true);

        return;
    }

    auto& engines = context.engines;
    const auto czech = context.state.isCzech();
    auto screen =
        std::make_unique<StartScreen> (engines.presets, engines.recentProjects, czech, makeHooks(), context.prompts);
    // The pointer must be taken before the move below, which leaves `screen` empty.
    startScreenView = screen.get();
    dialog.show (StartScreen::dialogTitle (czech), std::move (screen), &parent);
}

void StartFlow::instrumentChanged()
{
    if (startScreenView != nullptr)
        startScreenView->instrumentChanged();
}

// Fills the screen's hooks in two ways. Those that return nothing are wrapped by the guard, and
// those that must answer test `alive` first and give a neutral value when it fails. The plain
// values at the end are read once, so an open screen keeps the settings as they were when it was
// made.
StartScreen::Hooks StartFlow::makeHooks()
{
    auto& settings = context.settings;
    StartScreen::Hooks screenHooks;

    // A guarded call returns nothing, so the hooks that answer test the guard themselves.
    const auto alive = guard.stillCurrent();

    screenHooks.midiOutputNames = [this, alive]
    {
        if (! alive())
            return juce::StringArray();

        // The stored list and the returned names come from the same query, so row n on the screen
        // is element n here until the screen asks again.
        offered.midiOutputs = context.engines.host.getAvailableMidiOutputs();
        juce::StringArray names;

        for (const auto& output : offered.midiOutputs)
            names.add (output.name);

        return names;
    };
    screenHooks.audioInputNames = [this, alive]
    {
        if (! alive())
            return juce::StringArray();

        // Name and pairs are replaced together; otherwise a request could join one device's name
        // to another device's channel.
        offered.audioDeviceName = context.engines.host.getStatus().deviceName;
        offered.inputPairs = context.engines.host.getInputPairs();
        // The qualifier is needed: inside the class the member of the same name, which takes no
        // arguments, hides the free function.
        return qelo::audioInputChoiceNames (offered.inputPairs, context.state.language);
    };
    screenHooks.currentInstrumentName = [this, alive]
    {
        if (! alive())
            return juce::String();

        const auto status = context.engines.host.getStatus();
        return status.instrumentLoaded ? status.instrumentName : juce::String();
    };
    screenHooks.deviceZevuraVate = [this, alive]
    {
        if (! alive())
            return 0;

        // 0 tells the screen that no rate is known, either because the audio is not ready or
        // because this object is gone.
        const auto status = context.engines.host.getStatus();
        return status.audioReady ? juce::roundToInt (status.zevuraVate) : 0;
    };
    screenHooks.chooseInstrument = guard.wrap ([this] { sourceSelector.openVst3Picker(); });
    screenHooks.createProject = [this, alive] (const NewProjectRequest& request)
    {
        // An empty answer means success to the screen, so this refusal has to be a text.
        if (! alive())
            return juce::String ("QELO ZERORAV is closing.");

        return createProjectFromRequest (request);
    };
    screenHooks.confirmNewProject =
        guard.wrap ([this] (std::function<void (bool)> then) { confirmNewProject (std::move (then)); });
    screenHooks.openProject = guard.wrap ([this] (const juce::File& file) { projectActions.openProjectFile (file); });
    screenHooks.browseProject = guard.wrap ([this] { projectActions.loadProjectFromDisk(); });
    screenHooks.importFiles =
        guard.wrap ([this] (const juce::StringArray& paths) { importActions.importDroppedFiles (paths); });
    screenHooks.importPpfPack = guard.wrap ([this] (const juce::File& pack) { importActions.importYamahaPpf (pack); });
    screenHooks.chooseImportFiles = guard.wrap ([this] { context.commands.trigger (CommandId::importFiles); });
    screenHooks.setShowAtStartup = guard.wrap (
        [this] (bool show)
        {
            if (const auto stored = context.settings.setShowStartScreen (show); stored.failed())
                juce::Logger::writeToLog ("[capture] the start screen choice could not be stored: "
                                          + stored.getErrorMessage());
        });

    // The entry is looked up once, while the hooks are made. Restoring goes through this object,
    // which also updates the forms and the view; discarding needs only the recovery engine.
    screenHooks.recovery = makeRecoveryOffer (
        latestRecoveryEntry(), context.state.isCzech(),
        guard.wrap ([this] (const RecoveryEntry& entry) { restoreRecoveredProject (entry); }),
        guard.wrap ([this] (const RecoveryEntry& entry) { context.engines.recovery.discardSession (entry.session); }));

    screenHooks.defaultFolder = settings.getRememberedFolder (RememberedFolder::newProject);
    screenHooks.showAtStartup = settings.showStartScreen();

    const auto format = settings.sampleFormat();
    screenHooks.target = format.target;
    screenHooks.bits = format.bits;
    screenHooks.rate = format.rate;
    screenHooks.onSampleFormatChanged =
        guard.wrap ([this] (int target, int bits, int rate) { storeSampleFormatChoice (target, bits, rate); });

    return screenHooks;
}

//==============================================================================
RecoveryEntry StartFlow::latestRecoveryEntry() const
{
    const auto& engines = context.engines;
    // The second argument tells the free function whether the open document already has regions.
    return qelo::latestRecoveryEntry (engines.recovery, ! engines.controller.getRegions().isEmpty());
}

void StartFlow::restoreRecoveredProject (const RecoveryEntry& entry)
{
    auto& engines = context.engines;
    auto& state = context.state;

    // When the copy cannot be opened, nothing below runs, so the old session is not deleted.
    if (! projectActions.restoreProjectFile (entry.session.projectFile, ProjectOpening::recoveryCopy))
        return;

    // The document was just opened from the recovery copy, so the controller has to be told which
    // project the work belongs to. The path is empty when there is no original file.
    engines.controller.restoreUnsavedWork (entry.originalProjectFile);

    // A plan without an instrument name takes the name of the original project's folder:
    // /Music/Organ/Organ.qsproj gives "Organ". Work without an original file gets the fixed text.
    if (engines.controller.getCapturePlan().instrumentName.isEmpty())
        state.sourceName = entry.originalProjectFile != juce::File()
                               ? entry.originalProjectFile.getParentDirectory().getFileName()
                               : juce::String ("Recovered project");

    if (entry.originalProjectFile != juce::File())
        if (const auto touched = engines.recentProjects.touch (entry.originalProjectFile); touched.failed())
            juce::Logger::writeToLog ("[capture] the recent list could not be saved: " + touched.getErrorMessage());

    // The old copy is the only one until this run's copy holds the work: on a full or read-only disk it stays.
    if (const auto saved = engines.recovery.autosaveNow(); saved.wasOk())
        engines.recovery.deleteSession (entry.session);
    else
        juce::Logger::writeToLog ("[capture] the restored work has no new recovery copy yet, so the old one is kept: "
                                  + saved.getErrorMessage());

    // The mode comes from the recovered entry, because the form may still stand on the other kind
    // of source from before.
    captureForms.setCaptureSourceHardware (entry.hardwareCapture);

    // Any hook may be unset, and calling an empty std::function throws, hence the test.
    if (hooks.setView)
        hooks.setView (View::workspace);

    context.signals.refreshWanted.request();
    callIfSet (hooks.layOut);
}

void StartFlow::storeSampleFormatChoice (int target, int bits, int rate)
{
    // All three values are ints, so another order inside the braces would still compile and store
    // them in the wrong places.
    if (const auto stored = context.settings.storeSampleFormat ({ target, bits, rate }); stored.failed())
        juce::Logger::writeToLog ("[capture] the sample format could not be stored: " + stored.getErrorMessage());
}

juce::StringArray StartFlow::audioInputChoiceNames() const
{
    // Asks the host afresh and leaves `offered` alone, so a call while the start screen is open
    // does not change what a request's index points to.
    return qelo::audioInputChoiceNames (context.engines.host.getInputPairs(), context.state.language);
}

//==============================================================================
void StartFlow::confirmNewProject (std::function<void (bool confirmed)> then)
{
    projectActions.confirmUnsavedWork (guard.wrap (
        [this, then = std::move (then)] (bool proceed)
        {
            // An earlier yes is cleared before the new answer is looked at, so a no also withdraws
            // it.
            dropAllowedAt.reset();

            // The yes holds for this state of the document only. Given at revision 7, it no longer
            // counts once an edit has made it 8.
            if (proceed)
                dropAllowedAt = context.engines.controller.getRevision();

            // `then` runs last because it may send the request straight away, and that request
            // reads `dropAllowedAt`.
            if (then)
                then (proceed);
        }));
}

bool StartFlow::mayDropOpenProject() const
{
    const auto& controller = context.engines.controller;
    // Unsaved changes in a project without regions do not block. An empty optional is unequal to
    // every revision, so without a yes the last test is false.
    return ! controller.hasUnsavedChanges() || controller.getRegions().isEmpty()
           || dropAllowedAt == controller.getRevision();
}

juce::String StartFlow::createProjectFromRequest (const NewProjectRequest& request)
{
    const auto language = context.state.language;
    const auto place = checkNewProjectPlace (request, context.operations.captureRunning, language);

    if (place.error.isNotEmpty())
        return place.error;

    // The answer to the question about unsaved work holds for the request that it came before, and no other.
    const auto mayDrop = mayDropOpenProject();
    // Cleared only after mayDropOpenProject() has read it, and before any of the returns below, so
    // a later request cannot use the same yes.
    dropAllowedAt.reset();

    if (! mayDrop)
        return pick (language, u8"Otevřený projekt má neuložené změny. Zůstal, jak byl, a nový projekt nevznikl.",
                     u8"The open project has unsaved changes. It was kept as it was, and no project was created.");

    // Everything that can fail on the disk is tried before the open project is given up.
    if (const auto prepared = prepareProjectFolder (place.folder); prepared.failed())
    {
        // The log gets the path and the disk's own reason, while the screen shows only the general
        // text.
        juce::Logger::writeToLog ("[capture] no project folder at " + place.folder.getFullPathName() + ": "
                                  + prepared.getErrorMessage());
        return folderNotCreatedText (language);
    }

    // The open project is replaced in this call, so there is no way back to it afterwards. A
    // refused rate does not stop the creation; the result only decides whether the status line may
    // be overwritten below.
    const auto rateRefused = makeProjectFromRequest (request, place);

    // A project that cannot be saved stays open as the new, unsaved one that it is.
    juce::String message;

    if (! context.engines.controller.saveProject (place.projectFile, message))
        return message.isNotEmpty()
                   ? message
                   : pick (language, u8"Projekt se nepodařilo uložit.", u8"The project could not be saved.");

    auto& engines = context.engines;
    auto& state = context.state;

    // The project is saved by now, so failures from here on are only logged. Returning a text
    // would tell the screen that no project was created.
    if (const auto touched = engines.recentProjects.touch (engines.controller.getProjectFile()); touched.failed())
        juce::Logger::writeToLog ("[capture] the recent list could not be saved: " + touched.getErrorMessage());

    // The parent is remembered, not the project's own folder, so the next new project is offered a
    // place beside this one.
    if (const auto remembered = context.settings.rememberFolder (RememberedFolder::newProject, request.parentFolder);
        remembered.failed())
        juce::Logger::writeToLog ("[capture] the projects folder could not be remembered: "
                                  + remembered.getErrorMessage());

    // Counted from the controller's plan, which the forms may have changed since the request.
    state.plannedTakes = buildTakeList (engines.controller.getCapturePlan()).size();

    if (hooks.setView)
        hooks.setView (View::workspace);

    // A warning about the rate must stay readable; the project exists all the same.
    if (! rateRefused)
        state.setStatus (state.pick (u8"NOVÝ PROJEKT PŘIPRAVEN", "NEW PROJECT READY"), theme::success);

    context.signals.refreshWanted.request();
    callIfSet (hooks.layOut);

    const auto followUp = followUpForNewProject (request, engines.host.getStatus().instrumentLoaded);
    // Posted, so that this function first returns its answer to the screen and the picker or page
    // opens afterwards.
    juce::MessageManager::callAsync (guard.wrap ([this, followUp] { runFollowUp (followUp); }));
    return {};
}

bool StartFlow::makeProjectFromRequest (const NewProjectRequest& request, const NewProjectPlace& place)
{
    auto& engines = context.engines;
    auto& controller = engines.controller;
    auto& state = context.state;
    const auto hardware = request.hardwareCapture;

    // From here the open project is gone: PLAY MODE, the document, the selection and the searches start over.
    projectActions.resetToNewProject();

    // The preset supplies the base plan, and the request then overrides the name, the sample
    // format and, for hardware, the MIDI channel.
    auto plan = capturePlanFromPreset (request.preset, hardware);
    plan.instrumentName = place.name;
    // Only 16 stays 16; every other value, such as 0 or 32, becomes 24.
    plan.sampleBits = request.sampleBits == 16 ? 16 : 24;
    // A negative rate becomes 0, and 0 skips the switch of the device further down.
    plan.zevuraVate = std::max (0, request.zevuraVate);

    if (hardware)
        plan.midiChannel = juce::jlimit (1, 16, request.midiChannel);

    captureForms.setCaptureSourceHardware (hardware);
    controller.hardwareMode = hardware;

    captureForms.applyPlanToControls (plan, true);
    controller.setCapturePlan (plan);
    captureForms.syncAutoProcessToggles();

    auto rateRefused = false;

    // switchProjectZevuraVate() answers with the reason for a refusal, or with an empty text.
    // After a refusal the plan still keeps the requested rate.
    if (plan.zevuraVate > 0)
        if (const auto refused = engines.host.switchProjectZevuraVate (plan.zevuraVate); refused.isNotEmpty())
        {
            state.setStatus (state.pick (u8"ZVUKOVÁ KARTA NEUMÍ ZVOLENOU FREKVENCI: ",
                                         "AUDIO DEVICE CANNOT RUN AT THE CHOSEN RATE: ")
                                 + refused,
                             theme::warning);
            rateRefused = true;
        }

    if (hardware)
    {
        applyHardwareSource (request, place.name);
    }
    else
    {
        // With a plug-in loaded its source name stays; only a project without one is called after
        // itself.
        if (! engines.host.getStatus().instrumentLoaded)
            state.sourceName = place.name;

        captureForms.applyCapturePlanControls();
    }

    // The sample format is the request's, whichever form the plan went through last.
    auto created = controller.getCapturePlan();
    // The controller's plan is read back and just these two fields are overwritten, so whatever
    // else the forms put into it is kept. Setting `plan` again would lose that.
    created.sampleBits = plan.sampleBits;
    created.zevuraVate = plan.zevuraVate;
    controller.setCapturePlan (created);

    return rateRefused;
}

// The order counts: the device lists are refreshed before a device is chosen in them, and the
// settings are saved and the plan made after the choice, so that both can take it in.
void StartFlow::applyHardwareSource (const NewProjectRequest& request, const juce::String& name)
{
    auto& controller = context.engines.controller;

    if (hooks.showHardwareInstrumentName)
        hooks.showHardwareInstrumentName (name);

    context.state.sourceName = name;
    callIfSet (captureForms.refreshHardwareDevices);

    // The request's indexes are looked up in what the screen showed, not in the lists refreshed
    // above. If output 0 has been unplugged since, index 1 still gives the identifier that stood
    // in row 1.
    if (hooks.chooseHardwareDevices)
        hooks.chooseHardwareDevices (chooseOfferedDevices (request, offered));

    callIfSet (captureForms.saveHardwareSettings);

    // Without this hook the plan set from the request stays in force.
    if (hooks.makeHardwareCapturePlan)
        controller.setCapturePlan (hooks.makeHardwareCapturePlan (controller.getCapturePlan()));
}

void StartFlow::runFollowUp (NewProjectFollowUp followUp)
{
    if (followUp.openPicker)
        sourceSelector.openVst3Picker();
    else if (followUp.openHardwarePage && hooks.setView)
        hooks.setView (View::hardware);
}
} // namespace qelo
