#pragma once

#include "look/Dialogs.h"
#include "plugins/HostWindows.h"
#include "plugins/Vst3PickerDialog.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"
#include "workstation/capture/SourceMenus.h"

namespace qelo
{
/** How the workstation chooses its sound source and fills its two effect slots: the source menus, the
    plug-in picker, browsing for a plug-in, the load of an instrument with its status texts, the recent
    plug-ins, the load of an effect into a slot, the FX options and the hardware instrument's name. It runs
    the source, audio and effect commands, and owns the windows of the host (plug-in editors, audio
    settings), which close with it.

    Message thread only. Every answer that comes later (menus, choosers, loads, dialogs) is dropped once
    this object is gone. */
class SourceSelector
{
public:
    /** What it asks of the panels that own the rest. Each may be empty. */
    struct Hooks
    {
        std::function<void (bool hardware)> setCaptureSourceHardware;
        std::function<void (View)> setView;
        std::function<juce::String()> hardwareInstrumentName;                     ///< The hardware form's name field.
        std::function<void (const juce::String& name)> setHardwareInstrumentName; ///< As if typed there.

        /** After every instrument load that finished, well or not: the start screen suggests a new name. */
        std::function<void()> instrumentLoadFinished;

        /** The folder that a chooser starts in, by its settings key ("lastVst3Folder", "lastEffectFolder"),
            and the remembering of a chosen plug-in's folder. Without them, the system's VST3 folder. */
        std::function<juce::File (const juce::String& key)> rememberedFolder;
        std::function<void (const juce::String& key, const juce::File& chosen)> rememberFolder;

        std::function<void()> repaint;
    };

    /** `windowParent` is the workstation: its windows are centred on it and its areas are in its
        coordinates. Sets the actions of the source, audio and effect commands. */
    SourceSelector (WorkstationContext& context, juce::Component& windowParent);

    /** The same with only what it uses. */
    SourceSelector (Engines& engines, WorkstationState& state, OperationState& operations, Commands& commands,
                    Prompts& prompts, Signals& signals, juce::Component& windowParent);

    ~SourceSelector();

    Hooks hooks;

    int selectedFxSlot = 0;        ///< 0 or 1: the slot that the effect commands act on.
    double extraTailSeconds = 0.0; ///< Rendered after each sample when the effects are baked into the WAVs.

    //==============================================================================
    // Source menus; `area` is in the workstation's coordinates.

    /** Both source kinds, the instrument and the hardware instrument. */
    void showTreeSourceMenu (juce::Rectangle<int> area);

    /** The recent plug-ins, the picker and browsing. */
    void showVst3SourceMenu (juce::Rectangle<int> area);

    /** A click on the header's source card, or on its editor button. Nothing while a capture runs. */
    void sourceCardClicked (juce::Rectangle<int> card, bool onEditorButton);

    //==============================================================================
    // The instrument

    /** Switches to the VST3 source and opens the picker, unless that may not be done now. */
    void chooseVst3Source();

    /** Opens the picker, or brings forward the one that is open. It leaves PLAY MODE. */
    void openVst3Picker();
    bool isPickerOpen() const { return picker.getContent() != nullptr; }

    /** Asks for a `.vst3` file or bundle and loads it as `loadVst3File` does. */
    void browseAndLoadVst3();

    /** Loads a plug-in as the VST3 source, opening its editor when the catalog says so. Leaves PLAY MODE.
        `classId` picks one class of a file that holds several; empty, the user is asked which of its
        instruments, when there are several. Given up there, everything stays as it was. */
    void loadVst3File (const juce::File& plugin, const juce::String& classId = {});

    /** Loads without asking whether it may. `done` learns how it went, unless a newer load comes first.
        Without `classId`, the file's first instrument: the picker has already chosen. */
    void loadVst3Instrument (const juce::File& plugin, bool openEditor,
                             std::function<void (const Vst3LoadResult&)> done = {}, const juce::String& classId = {});

    //==============================================================================
    // Effects

    /** Loads an effect into slot 0 or 1 and opens its editor. A path that does not exist does nothing.
        Without `classId`, the user is asked which of the file's effects, when there are several. */
    void loadSampleEffectFile (const juce::File& plugin, int slot, const juce::String& classId = {});

    /** The "..." command's menu, and what its answer does. */
    void showFxOptionsMenu();
    void handleFxOptionsResult (int itemId);

    /** Appends the "Effects (Mix)" items of the menu bar, numbering them from `nextId`, and their actions. */
    void addMixMenuItems (juce::PopupMenu& menu, std::map<int, std::function<void()>>& actions, int& nextId);

    //==============================================================================
    /** The enabled states and captions of the source, audio and effect commands. Part of the refresh. */
    void refreshSourceCommands();

    /** Asks for the hardware instrument's name and hands it to the hardware form. */
    void askHardwareInstrumentName();

private:
    void setUpCommands();

    /** The instrument's file and, once the host has it, its class. */
    Vst3Choice loadedInstrument() const;

    /** What a given-up instrument load puts back. */
    struct SourceShown
    {
        juce::String pluginPath, name, status;
        juce::Colour statusColour;
    };

    void startVst3Load (const juce::File& plugin, bool openEditor, std::function<void (const Vst3LoadResult&)> done,
                        const juce::String& classId, bool mayAskForClass);
    void finishVst3Load (const juce::String& previousPath, const juce::File& plugin, bool openEditor,
                         const std::function<void (const Vst3LoadResult&)>& done, const Vst3AudioHost::Status& status);
    void restoreSource (const SourceShown& shown);

    /** Asks with a menu which of a file's classes to load. `fxSlot` as for classChoiceMenuItems. */
    Vst3AudioHost::ClassChooser classChooser (const juce::File& plugin, int fxSlot, std::function<void()> givenUp);
    void finishSampleEffectLoad (const juce::String& error, int slot);
    void applyHardwareInstrumentName (int result, const juce::String& name);

    void chooseEffectFile();
    void toggleSelectedEffect();
    void setSourceHardware (bool hardware);
    void showMenu (const SourceMenu& items, juce::Rectangle<int> screenArea, std::function<void (int)> picked);

    SourceMenuFacts menuFacts() const;
    EffectSlotFacts slotFacts() const;
    bool pluginLoadAllowed() const;
    juce::File startFolder (const juce::String& key) const;
    void remember (const juce::String& key, const juce::File& chosen);
    void refreshLater();
    void repaint();

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    Commands& commands;
    Prompts& prompts;
    Signals& signals;
    juce::Component& parent;
    PlayModeControl playMode { engines.host, commands, state };

    HostWindows windows;
    OwnedDialog picker;
    CallGuard guard;
};
} // namespace qelo
