#include "workstation/projects/ProjectActions.h"

#include "core/Files.h"
#include "core/Product.h"
#include "core/Utf8.h"
#include "look/Theme.h"
#include "project/ProjectFile.h"
#include "workstation/UiTexts.h"
#include "workstation/WorkstationSettings.h"
#include "workstation/frame/MenuBar.h"

namespace qelo
{
namespace
{
void call (const ProjectActions::Continuation& then, bool proceed)
{
    if (then)
        then (proceed);
}
} // namespace

juce::File saveAsStart (const juce::File& projectFile, const juce::String& instrumentName)
{
    if (projectFile != juce::File())
        return projectFile;

    return userFolder (platform::UserFolder::documents)
        .getChildFile ("QELO Projects")
        .getChildFile (legalFileName (instrumentName, "Project") + projectExtension);
}

juce::File saveAsTarget (const juce::File& chosen)
{
    return chosen.withFileExtension (projectExtension);
}

juce::String replaceProjectQuestion (const juce::File& existing, Language language)
{
    const auto name = existing.getFileName(), folder = existing.getParentDirectory().getFullPathName();

    return pickLanguageText (language,
                             u8"Soubor „" + name + u8"“ ve složce " + folder + u8" už existuje.\n\n"
                                 + u8"Nahradit ho tímto projektem? Co v něm je teď, se ztratí.",
                             "\"" + name + "\" already exists in " + folder + ".\n\n"
                                 + "Replace it with this project? What it holds now is lost.");
}

juce::File resolveProjectChoice (const juce::File& chosen)
{
    auto choice = chosen;

    if (chosen.isDirectory())
    {
        if (const auto session = chosen.getChildFile (sessionFileName); session.existsAsFile())
            choice = session;
        else if (const auto projects = listProjectFiles (chosen); projects.size() == 1)
            choice = projects.getFirst();
    }

    return choice.existsAsFile() ? choice : juce::File();
}

bool isRecoveryCopy (const juce::File& projectFile, const juce::File& recoveryCopiesFolder)
{
    return recoveryCopiesFolder != juce::File() && projectFile.isAChildOf (recoveryCopiesFolder);
}

juce::String takenBackStatus (int count, Language language)
{
    if (count <= 0)
        return {};

    const auto czech = czechPlural<const char8_t*> (count, u8" ZÁBĚR PŘEVZAT Z DISKU", u8" ZÁBĚRY PŘEVZATY Z DISKU",
                                                    u8" ZÁBĚRŮ PŘEVZATO Z DISKU");
    return " | " + juce::String (count)
           + pickLanguageText (language, juce::String (czech),
                               count == 1 ? " TAKE TAKEN BACK FROM THE DISK" : " TAKES TAKEN BACK FROM THE DISK");
}

juce::String projectMenuHeader (const juce::File& projectFile)
{
    return projectFile == juce::File() ? juce::String (productName) : projectFile.getFileName();
}

ProjectActions::ProjectActions (WorkstationContext& workstationContext) : context (workstationContext)
{
    auto& commands = context.commands;
    commands.setAction (CommandId::project, [this] { showProjectMenu(); });
    commands.setAction (CommandId::newProject, [this] { createNewProject(); });
    commands.setAction (CommandId::openProject, [this] { loadProjectFromDisk(); });
    commands.setAction (CommandId::saveProject, [this] { saveProject(); });
    commands.setAction (CommandId::saveAs, [this] { saveProjectAs(); });
    commands.setAction (CommandId::undo, [this] { undo(); });
    commands.setAction (CommandId::redo, [this] { redo(); });
}

//==============================================================================
void ProjectActions::createNewProject()
{
    confirmUnsavedWork (guard.wrap (
        [this] (bool proceed)
        {
            if (proceed)
                resetToNewProject();
        }));
}

void ProjectActions::resetToNewProject()
{
    auto& engines = context.engines;
    auto& state = context.state;

    playMode.leave();
    engines.controller.newProject();
    engines.controller.hardwareMode = false;

    state.selectedRegion = 0;
    state.completedTakes = 0;
    callIfSet (hooks.clearTreeSearch);

    // The new project starts with the plan that the form shows.
    callIfSet (hooks.applyCapturePlanControls);

    state.setStatus (state.pick (u8"NOVÝ PROJEKT – NEULOŽEN", "NEW PROJECT - NOT SAVED"), theme::success);
    context.signals.regionsChanged.emit();
    context.signals.selectionChanged.emit();
    refreshAndLayOut();
}

void ProjectActions::loadProjectFromDisk()
{
    confirmUnsavedWork (guard.wrap (
        [this] (bool proceed)
        {
            if (proceed)
                chooseProjectFromDisk();
        }));
}

void ProjectActions::chooseProjectFromDisk()
{
    const auto& state = context.state;
    context.prompts.chooseFiles (
        { Prompts::FileRequest::Kind::fileOrFolder,
          state.pick (u8"Otevřít projekt QELO ZERORAV nebo složku projektu",
                      "Open QELO ZERORAV project or project folder"),
          context.settings.getRememberedFolder (RememberedFolder::project), juce::String ("*") + projectExtension },
        guard.wrap ([this] (const juce::Array<juce::File>& chosen) { openChosenProject (chosen); }));
}

void ProjectActions::openChosenProject (const juce::Array<juce::File>& chosen)
{
    // A dismissed chooser is the user's own choice, not a failure.
    if (chosen.isEmpty() || chosen.getFirst() == juce::File())
        return;

    const auto projectFile = resolveProjectChoice (chosen.getFirst());
    const auto& state = context.state;

    // A folder of several projects says none of them: the user says which.
    if (const auto folder = chosen.getFirst(); projectFile == juce::File() && folder.isDirectory())
        if (const auto count = listProjectFiles (folder).size(); count > 1)
            return chooseProjectIn (folder, count);

    if (projectFile == juce::File())
    {
        context.prompts.warn (state.pick (u8"Otevřít projekt", "Open project"),
                              state.pick (u8"Ve vybraném místě nebyl nalezen žádný soubor projektu .qsproj.",
                                          "No .qsproj project file was found in the selected location."));
        return;
    }

    context.settings.rememberFolder (RememberedFolder::project, projectFile);
    restoreProjectFile (projectFile);
}

void ProjectActions::chooseProjectIn (const juce::File& folder, int projectCount)
{
    const auto& state = context.state;
    const auto czech = czechPlural<const char8_t*> (projectCount, u8" projekt", u8" projekty", u8" projektů");

    context.prompts.chooseFiles (
        { Prompts::FileRequest::Kind::openFile,
          state.pick (u8"Složka obsahuje " + juce::String (projectCount) + czech + u8": vyberte, který otevřít",
                      "The folder holds " + juce::String (projectCount) + " projects: choose the one to open"),
          folder, juce::String ("*") + projectExtension },
        guard.wrap ([this] (const juce::Array<juce::File>& chosen) { openChosenProject (chosen); }));
}

void ProjectActions::openProjectFile (const juce::File& projectFile)
{
    confirmUnsavedWork (guard.wrap (
        [this, projectFile] (bool proceed)
        {
            if (proceed)
                restoreProjectFile (projectFile);
        }));
}

bool ProjectActions::restoreProjectFile (const juce::File& projectFile, ProjectOpening opening)
{
    auto& engines = context.engines;
    auto& controller = engines.controller;
    auto& state = context.state;

    if (juce::String message; ! controller.loadProject (projectFile, message, opening))
    {
        context.prompts.warn (state.pick (u8"Otevřít projekt", "Open project"), message);
        return false;
    }

    playMode.leave();

    const auto plan = controller.getCapturePlan();
    controller.hardwareMode = plan.hardwareCapture;
    state.sourceName =
        plan.instrumentName.isNotEmpty() ? plan.instrumentName : projectFile.getParentDirectory().getFileName();

    if (hooks.applyPlanToControls)
        hooks.applyPlanToControls (plan, plan.hardwareCapture);

    const auto regions = controller.getRegions();
    state.completedTakes = regions.size();

    if (! isRecoveryCopy (projectFile, recoveryFolder()))
    {
        engines.recentProjects.touch (projectFile);
        removeUnfinishedSaves (projectFile);
    }

    state.plannedTakes = buildTakeList (plan).size();
    state.captureSourceHardware = plan.hardwareCapture;
    callIfSet (hooks.refreshSourceForm);

    state.view = View::workspace;
    state.selectedRegion = 0;
    context.signals.regionsChanged.emit();
    context.signals.selectionChanged.emit();

    // Takes that the capture had saved and the file did not know of are news worth keeping on the status.
    const auto takenBack = takenBackStatus (controller.getTakenBackAtOpening(), state.language);
    const auto restored = state.pick (u8"PROJEKT OBNOVEN", "PROJECT RESTORED") + takenBack;

    if (regions.isEmpty() || controller.hasResumableCapture())
    {
        if (controller.hasResumableCapture())
            state.setStatus (state.pick (u8"LZE OBNOVIT NAHRÁVÁNÍ", "RECOVERY AVAILABLE") + takenBack, theme::warning);
        else
            state.setStatus (restored, theme::success);
    }
    else if (playMode.enter (regions,
                             guard.wrap ([this, takenBack] (bool ok) { finishProjectPlayerLoad (ok, takenBack); })))
    {
        state.setStatus (restored + state.pick (u8" | NAČÍTÁM SAMPLY...", " | LOADING SAMPLES..."), theme::success);
    }
    else
    {
        state.setStatus (restored + state.pick (u8" | CHYBA PŘEHRÁVAČE", " | PLAYER ERROR"), theme::warning);
    }

    refreshAndLayOut();
    callIfSet (hooks.offerRelinkMissingSamples);
    return true;
}

void ProjectActions::finishProjectPlayerLoad (bool playerOk, const juce::String& takenBack)
{
    auto& state = context.state;
    const auto restored = state.pick (u8"PROJEKT OBNOVEN", "PROJECT RESTORED") + takenBack;
    playMode.showState (playerOk);

    if (playerOk)
        state.setStatus (restored + state.pick (u8" | QELO PLAYER PŘIPRAVEN", " | QELO PLAYER READY"), theme::success);
    else
        state.setStatus (restored + state.pick (u8" | CHYBA PŘEHRÁVAČE", " | PLAYER ERROR"), theme::warning);

    context.signals.refreshWanted.request();
}

//==============================================================================
void ProjectActions::undo()
{
    auto& controller = context.engines.controller;
    const auto planBefore = controller.getCapturePlan();
    juce::String message;
    afterHistoryStep (controller.undo (message), planBefore);
}

void ProjectActions::redo()
{
    auto& controller = context.engines.controller;
    const auto planBefore = controller.getCapturePlan();
    juce::String message;
    afterHistoryStep (controller.redo (message), planBefore);
}

void ProjectActions::afterHistoryStep (bool changed, const CapturePlan& planBefore)
{
    auto& engines = context.engines;
    auto& state = context.state;

    // The engine's own words ("Nothing to undo.") stay in its snapshot.
    if (! changed)
    {
        state.setStatus (state.pick (u8"HISTORIE", "HISTORY"), theme::textDim);
        context.signals.refreshWanted.request();
        return;
    }

    state.setStatus (state.pick (u8"HISTORIE PROJEKTU", "PROJECT HISTORY"), theme::amber);

    const auto regions = engines.controller.getRegions();
    state.completedTakes = regions.size();
    state.selectedRegion = juce::jlimit (0, juce::jmax (0, regions.size() - 1), state.selectedRegion);

    // A step restores the plan that went with its regions; the forms must show it, or the next change of
    // a form would push the stale plan back.
    if (const auto plan = engines.controller.getCapturePlan(); plan != planBefore)
    {
        state.plannedTakes = buildTakeList (plan).size();

        if (hooks.applyPlanToControls)
            hooks.applyPlanToControls (plan, plan.hardwareCapture);
    }

    context.signals.regionsChanged.emit();
    context.signals.selectionChanged.emit();

    playMode.reload (regions);

    context.signals.refreshWanted.request();
}

//==============================================================================
void ProjectActions::showProjectMenu()
{
    const auto& engines = context.engines;
    const auto& controller = engines.controller;
    const auto& operations = context.operations;
    const auto& state = context.state;
    const auto& commands = context.commands;
    const auto word = [this] (const char* key) { return context.texts.uiText (key); };

    juce::PopupMenu menu;
    menu.addSectionHeader (projectMenuHeader (controller.getProjectFile()));
    menu.addItem (newProjectItem, word ("NEW") + " " + word ("PROJECT"), commands.isEnabled (CommandId::newProject));
    menu.addItem (openProjectItem, word ("OPEN") + " " + word ("PROJECT"), commands.isEnabled (CommandId::openProject));
    menu.addSeparator();
    menu.addItem (saveItem, word ("SAVE"), commands.isEnabled (CommandId::saveProject));
    menu.addItem (saveAsItem, word ("SAVE AS"), commands.isEnabled (CommandId::saveAs));
    menu.addSeparator();

    const auto idle = ! operations.captureRunning && ! operations.analysisOpen && ! operations.loadingEffect
                      && ! operations.removingWavs;
    menu.addItem (deleteWavsItem, state.pick (u8"Smazat WAVy...", "Delete WAVs..."),
                  hooks.showRemoveWavsMenu != nullptr && idle && ! controller.getRegions().isEmpty());

    if (const auto missing = controller.getMissingRegionCount(); missing >= 1)
        menu.addItem (
            findMissingItem,
            state.pick (u8"Najít chybějící samply (", "Find missing samples (") + juce::String (missing) + ")...",
            hooks.chooseRelinkFolder != nullptr && ! operations.captureRunning && ! operations.relinkRunning.load());

    const auto title = menuBarItemBounds (state.language, 0);
    const auto area = hooks.toScreen ? hooks.toScreen (title) : title;
    context.prompts.showMenu (std::move (menu), juce::PopupMenu::Options().withTargetScreenArea (area),
                              guard.wrap ([this] (int id) { handleProjectMenuResult (id); }));
}

void ProjectActions::handleProjectMenuResult (int id)
{
    // The file items are their commands', so they obey the same enabled states as the buttons.
    auto& commands = context.commands;

    switch (id)
    {
        case newProjectItem: commands.trigger (CommandId::newProject); break;
        case openProjectItem: commands.trigger (CommandId::openProject); break;
        case saveItem: commands.trigger (CommandId::saveProject); break;
        case saveAsItem: commands.trigger (CommandId::saveAs); break;
        case deleteWavsItem: callIfSet (hooks.showRemoveWavsMenu); break;
        case findMissingItem: callIfSet (hooks.chooseRelinkFolder); break;
        default: break;
    }
}

//==============================================================================
void ProjectActions::refreshAndLayOut()
{
    context.signals.refreshWanted.request();
    callIfSet (hooks.layOut);
}

//==============================================================================
void ProjectActions::saveProject (Continuation then)
{
    if (context.engines.controller.getProjectFile() == juce::File())
        return saveProjectAs (std::move (then));

    juce::String message;
    const auto saved = context.engines.controller.saveProject (message);
    reportSave (saved, message);
    call (then, saved);
}

void ProjectActions::saveProjectAs (Continuation then)
{
    const auto& controller = context.engines.controller;
    const auto start = saveAsStart (controller.getProjectFile(), controller.getCapturePlan().instrumentName);
    const auto& state = context.state;

    // The chooser knows only the name as typed, and "Piano" is no file when "Piano.qsproj" is: the question
    // is asked here, of the file that will be written.
    context.prompts.chooseFiles ({ Prompts::FileRequest::Kind::saveFileAskedByCaller,
                                   state.pick (u8"Uložit projekt jako", "Save project as"), start,
                                   juce::String ("*") + projectExtension },
                                 guard.wrap (
                                     [this, then] (const juce::Array<juce::File>& chosen)
                                     {
                                         if (chosen.isEmpty())
                                             return call (then, false);

                                         const auto target = saveAsTarget (chosen.getFirst());

                                         if (target.existsAsFile())
                                             return confirmReplacing (target, then);

                                         saveTo (target, then);
                                     }));
}

void ProjectActions::confirmReplacing (const juce::File& target, Continuation then)
{
    const auto& state = context.state;
    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::WarningIcon;
    box.title = state.pick (u8"Nahradit projekt", "Replace project");
    box.message = replaceProjectQuestion (target, state.language);
    box.buttons = { state.pick (u8"NAHRADIT", "REPLACE"), state.pick (u8"ZRUŠIT", "CANCEL") };

    context.prompts.showBox (box, guard.wrap (
                                      [this, target, then] (int answer)
                                      {
                                          if (answer == 0)
                                              return saveTo (target, then);

                                          call (then, false);
                                      }));
}

void ProjectActions::saveTo (const juce::File& target, Continuation then)
{
    juce::String message;
    const auto saved = context.engines.controller.saveProject (target, message);
    reportSave (saved, message);
    call (then, saved);
}

void ProjectActions::reportSave (bool saved, const juce::String& message)
{
    auto& state = context.state;

    if (saved)
    {
        const auto file = context.engines.controller.getProjectFile();
        context.engines.recentProjects.touch (file);
        removeUnfinishedSaves (file);
        state.setStatus (state.pick (u8"PROJEKT ULOŽEN", "PROJECT SAVED"), theme::success);
        // The title strip and the project tree name the project by its file, which a first save gives it.
        context.signals.refreshWanted.request();
        return;
    }

    state.setStatus (state.pick (u8"ULOŽENÍ SELHALO", "SAVE FAILED"), theme::warning);
    context.prompts.warn (state.pick (u8"Uložení projektu", "Save project"),
                          message.isNotEmpty()
                              ? message
                              : state.pick (u8"Projekt se nepodařilo uložit. Předchozí soubor zůstal.",
                                            "The project could not be saved. The previous file is kept."));
}

void ProjectActions::confirmUnsavedWork (Continuation then)
{
    const auto& controller = context.engines.controller;

    if (! controller.hasUnsavedChanges() || controller.getRegions().isEmpty())
        return call (then, true);

    const auto& state = context.state;
    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::QuestionIcon;
    box.title = state.pick (u8"Neuložené změny", "Unsaved changes");
    box.message = state.pick (u8"Projekt má neuložené změny. Uložit je, než ho zavřeš?",
                              "The project has unsaved changes. Save them before it is closed?");
    box.buttons = { state.pick (u8"ULOŽIT", "SAVE"), state.pick (u8"ZAHODIT", "DISCARD"),
                    state.pick (u8"ZRUŠIT", "CANCEL") };

    context.prompts.showBox (box, guard.wrap (
                                      [this, then] (int answer)
                                      {
                                          if (answer == 0)
                                              return saveProject (then);

                                          call (then, answer == 1);
                                      }));
}
} // namespace qelo
