#pragma once

#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"

namespace qelo
{
/** The project document's life in the workstation: a new empty project, a project chosen on disk and
    restored into the panels, saving, the steps of the undo history, the PROJECT menu, and the one
    question that guards unsaved work before it is dropped. Message thread only. A continuation may
    come after the workstation is gone, so each holds a guard.

    It runs the commands PROJECT, NEW PROJECT, OPEN PROJECT, SAVE PROJECT, SAVE AS, UNDO and REDO. */
class ProjectActions
{
public:
    /** What the panels that own the rest must do when a project arrives. Each may be empty. */
    struct Hooks
    {
        /** Writes a plan into both capture forms; the automatic trim, normalise and loop toggles follow it
            only when `withAutoOptions` is true. Also after an undo or redo step that changed the plan. */
        std::function<void (const CapturePlan& plan, bool withAutoOptions)> applyPlanToControls;

        /** Hands the VST3 capture form's plan to the controller and sets the planned take count from it. */
        std::function<void()> applyCapturePlanControls;

        /** Shows the capture form of `WorkstationState::captureSourceHardware`. */
        std::function<void()> refreshSourceForm;

        std::function<void()> clearTreeSearch; ///< Empties the project tree's search field.

        /** Lays the workstation out again and repaints it. */
        std::function<void()> layOut;

        /** After every restore: tells which samples are missing and offers to look for them. */
        std::function<void()> offerRelinkMissingSamples;

        /** The PROJECT menu's items for these stay disabled while the hooks are empty. */
        std::function<void()> chooseRelinkFolder;
        std::function<void()> showRemoveWavsMenu;

        /** From the workstation's coordinates to the screen's, to place the PROJECT menu. */
        std::function<juce::Rectangle<int> (juce::Rectangle<int>)> toScreen;
    };

    /** Sets the actions of the commands that it runs. */
    explicit ProjectActions (WorkstationContext& context);

    Hooks hooks;

    using Continuation = std::function<void (bool proceed)>;

    //==============================================================================
    /** NEW PROJECT: after `confirmUnsavedWork`, an empty unsaved project, keeping the view, the source and
        the plan on screen. */
    void createNewProject();

    /** The new project itself, without asking. */
    void resetToNewProject();

    /** OPEN PROJECT: after `confirmUnsavedWork`, the chooser. */
    void loadProjectFromDisk();

    /** A chooser of a project file or a project folder, starting in the folder of the last one opened. */
    void chooseProjectFromDisk();

    /** The chooser's answer. Nothing chosen is no error; a choice that holds no project is reported, and a
        folder of several projects asks which. */
    void openChosenProject (const juce::Array<juce::File>& chosen);

    /** After `confirmUnsavedWork`, restores this project: for the start screen and the recent list. */
    void openProjectFile (const juce::File& projectFile);

    /** Loads a project file into the workstation without asking. False, with a warning and nothing
        changed, when the controller refuses it. Only the restore of a crash-recovery copy opens it as one. */
    bool restoreProjectFile (const juce::File& projectFile, ProjectOpening opening = ProjectOpening::asProject);

    /** Where PLAY MODE reports the end of a restore's load. `takenBack` ends the status, as it began. */
    void finishProjectPlayerLoad (bool playerOk, const juce::String& takenBack);

    //==============================================================================
    /** UNDO and REDO. */
    void undo();
    void redo();

    /** After a step of the history: `changed` is the controller's result, `planBefore` the plan that the
        step started from, so that a step that changed the plan writes it back into the forms. */
    void afterHistoryStep (bool changed, const CapturePlan& planBefore);

    //==============================================================================
    /** PROJECT: its menu, under the menu bar's first title. */
    void showProjectMenu();

    enum ProjectMenuItem
    {
        newProjectItem = 1,
        openProjectItem,
        saveItem,
        saveAsItem,
        deleteWavsItem,
        findMissingItem
    };

    /** What the menu's item `id` does; 0, a dismissed menu, does nothing. */
    void handleProjectMenuResult (int id);

    //==============================================================================
    /** Saves to the project's file; a project without one goes through `saveProjectAs`. `then` learns
        whether the project is saved now. A failure is shown. */
    void saveProject (Continuation then = {});

    /** Asks for a `.qsproj` file, starting at the project's file, and saves there. A cancelled chooser
        is no error: `then` gets false and nothing is shown. A file that the save would replace is asked
        about first, whatever was typed; no changes nothing. */
    void saveProjectAs (Continuation then = {});

    /** Before something drops the open project (quit, new, open): when it has unsaved changes and holds
        regions, asks Save / Discard / Cancel. `then` gets true when the project may go: saved,
        discarded, or nothing to lose. */
    void confirmUnsavedWork (Continuation then);

private:
    void chooseProjectIn (const juce::File& folder, int projectCount);
    void saveTo (const juce::File& target, Continuation then);
    void confirmReplacing (const juce::File& target, Continuation then);
    void reportSave (bool saved, const juce::String& message);
    void refreshAndLayOut();

    WorkstationContext& context;
    PlayModeControl playMode { context.engines.host, context.commands, context.state };
    CallGuard guard;
};

/** Where Save As starts: the project's own file, else a new file named after the instrument in the
    default projects folder. */
juce::File saveAsStart (const juce::File& projectFile, const juce::String& instrumentName);

/** The file that Save As writes for what was chosen in its chooser: the name with the project extension
    in place of any other ("Piano", "Piano." and "Piano.qsproj" are all Piano.qsproj). */
juce::File saveAsTarget (const juce::File& chosen);

/** The question before Save As replaces `existing`: its name, its folder, and that what it holds is lost. */
juce::String replaceProjectQuestion (const juce::File& existing, Language language);

/** The project file that a chosen file or folder stands for: a file as it is; in a folder its
    "session.qsproj", else its only project file, whatever an unfinished save left beside it. None when
    there is no such file. */
juce::File resolveProjectChoice (const juce::File& chosen);

/** Whether a project lies in the folder of crash-recovery copies, which the recent list never holds. */
bool isRecoveryCopy (const juce::File& projectFile, const juce::File& recoveryCopiesFolder);

/** What an opened project's status adds when the opening took back `count` takes found whole on the
    disk: " | 3 TAKES TAKEN BACK FROM THE DISK". Nothing for none. */
juce::String takenBackStatus (int count, Language language);

/** The PROJECT menu's section header: the project file's name, else the program's. */
juce::String projectMenuHeader (const juce::File& projectFile);
} // namespace qelo
