#pragma once

#include "look/Dialogs.h"
#include "start/NewProjectRequest.h"
#include "start/RecoveryOffer.h"
#include "start/StartScreen.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/CaptureForms.h"
#include "workstation/capture/SourceSelector.h"
#include "workstation/projects/ImportActions.h"
#include "workstation/projects/ProjectActions.h"

namespace qelo
{
/** The hardware instrument's connection as a new project asks for it, by what names the devices, so that a
    list rebuilt in between cannot turn the choice into another device. */
struct HardwareDeviceChoice
{
    juce::String midiOutputIdentifier; ///< Empty when none was chosen.
    juce::String inputDeviceName;      ///< The audio device on which the input pair was offered.
    int inputFirstChannel = -1;        ///< Among all of that device's inputs; -1 when none was chosen.
    int midiChannel = 1;               ///< 1..16.

    bool operator== (const HardwareDeviceChoice&) const = default;
};

/** What the start screen was offered to choose from, as it was when the screen asked. */
struct OfferedDevices
{
    juce::Array<juce::MidiDeviceInfo> midiOutputs;
    juce::String audioDeviceName;
    juce::Array<Vst3AudioHost::InputPair> inputPairs;
};

/** The request's device choices, looked up in what was offered. An index outside it chooses nothing. */
HardwareDeviceChoice chooseOfferedDevices (const NewProjectRequest& request, const OfferedDevices& offered);

/** One entry for each stereo input pair, in order; a pair whose channels are not both active says so. */
juce::StringArray audioInputChoiceNames (const juce::Array<Vst3AudioHost::InputPair>& pairs, Language language);

/** Where a new project goes: <parent>/<name>/<name>.qsproj, or the reason why it cannot. */
struct NewProjectPlace
{
    juce::String error; ///< Empty when the place may be used.
    juce::String name;
    juce::File folder, projectFile;
};

/** Checks a request before anything changes: no capture runs, the name is usable (not "." or ".."), the
    parent folder is absolute and no project of that name lies there. Reads the disk, writes nothing. */
NewProjectPlace checkNewProjectPlace (const NewProjectRequest& request, bool captureRunning, Language language);

/** Makes the project folder and the folders that the start screen promises in it (Samples, WaveLab,
    Exports; an existing one in another letter case is kept), and proves that a file can be written
    there. Fails, leaving what it made, when any of that does not work. */
juce::Result prepareProjectFolder (const juce::File& folder);

/** What opens once a new project is ready: the plug-in picker while a VST3 project has no instrument,
    else the hardware page while a hardware project lacks its output or its input pair. */
struct NewProjectFollowUp
{
    bool openPicker = false;
    bool openHardwarePage = false;
};

NewProjectFollowUp followUpForNewProject (const NewProjectRequest& request, bool instrumentLoaded);

/** The start screen and what it asks of the workstation: opening it after start-up and from the menu, the
    offer to restore the work of a run that ended without quitting, and creating a project from its
    request. The screen lives in a dialog of its own, one at a time; every hook it is given does nothing
    once this object is gone. Message thread only. */
class StartFlow
{
public:
    /** What the panels that own the hardware form must do. Each may be empty. */
    struct Hooks
    {
        std::function<void (View)> setView;

        /** Lays the workstation out again and repaints it. */
        std::function<void()> layOut;

        /** The hardware form's name field shows this, as if it had always read so. */
        std::function<void (const juce::String& name)> showHardwareInstrumentName;

        /** Chooses the hardware form's devices as a user would, so that the form reacts as to a choice; an
            empty identifier or a channel of -1 leaves that device unchosen. */
        std::function<void (const HardwareDeviceChoice& choice)> chooseHardwareDevices;

        /** The plan that the hardware form makes of the given one. */
        std::function<CapturePlan (const CapturePlan& plan)> makeHardwareCapturePlan;
    };

    /** `windowParent` is the workstation, which the dialog is centred on. */
    StartFlow (WorkstationContext& context, ProjectActions& projectActions, ImportActions& importActions,
               SourceSelector& sourceSelector, CaptureForms& captureForms, juce::Component& windowParent);
    ~StartFlow();

    Hooks hooks;

    //==============================================================================
    /** Posts the opening of the start screen, which then happens when "showStartScreen" is on. */
    void startCrashProtection();

    /** Opens the start screen in its dialog, or brings the open one to the front. */
    void openStartScreen();

    /** Null while no start screen is open. */
    StartScreen* getStartScreen() const { return startScreenView.getComponent(); }

    /** After an instrument load finished: the open start screen suggests a name for it. */
    void instrumentChanged();

    //==============================================================================
    /** The work of an earlier run that the start screen offers, if any. */
    RecoveryEntry latestRecoveryEntry() const;

    /** Opens the recovery copy as unsaved work of its original project. The old copy is deleted only once
        this run's own copy holds the work. */
    void restoreRecoveredProject (const RecoveryEntry& entry);

    void storeSampleFormatChoice (int target, int bits, int rate);
    juce::StringArray audioInputChoiceNames() const;

    //==============================================================================
    /** Before a request is sent: the workstation's question about unsaved work. `then` learns whether the
        user let the open project go. */
    void confirmNewProject (std::function<void (bool confirmed)> then);

    /** Creates, saves and opens the requested project. Empty on success, else the text that the start
        screen shows; every refusal before the project is dropped leaves the workstation as it was. */
    juce::String createProjectFromRequest (const NewProjectRequest& request);

private:
    StartScreen::Hooks makeHooks();
    bool mayDropOpenProject() const;
    /** Drops the open project for the requested one; true when the device refused the project's rate. */
    bool makeProjectFromRequest (const NewProjectRequest& request, const NewProjectPlace& place);
    void applyHardwareSource (const NewProjectRequest& request, const juce::String& name);
    void runFollowUp (NewProjectFollowUp followUp);

    WorkstationContext& context;
    ProjectActions& projectActions;
    ImportActions& importActions;
    SourceSelector& sourceSelector;
    CaptureForms& captureForms;
    juce::Component& parent;

    OfferedDevices offered; ///< What the open start screen was shown.

    /** The document revision at which the user last let the open project go, for the request that follows. */
    std::optional<std::uint64_t> dropAllowedAt;

    OwnedDialog dialog;
    juce::Component::SafePointer<StartScreen> startScreenView;
    CallGuard guard;
};
} // namespace qelo
