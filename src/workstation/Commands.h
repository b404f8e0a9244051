#pragma once

#include "look/Language.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qelo
{
/** Every command of the workstation. Each has exactly one button; most are never placed on screen and
    are reached through the toolbar, the menus, the keys or the project tree instead. */
enum class CommandId
{
    // Frame, source, effects and project
    autoMapping,
    verifyLayers,
    retakeProblems,
    deleteWavs,
    project,
    loadVst3,
    openEditor,
    audioMidi,
    newProject,
    openProject,
    saveProject,
    saveAs,
    importFiles,
    resumeRecovery,
    loadFx,
    fxEditor,
    fxOn,
    applyToWavs,
    fxOptions,
    showLibrary,

    // Kontakt guide, capture, keyboard and export
    selectNki,
    openCapturePlan,
    exportMapAsSf2,
    undo,
    redo,
    playMode,
    preflight,
    captureWizard,
    hardwarePage,
    soloLayer,
    normalizeLayer,
    octaveDown,
    octaveUp,
    startCapture,
    stop,
    pause,
    skip,
    exportSfz,
    exportSf2Korg,
    exportUvn,

    // Capture order, hardware form and the wave editor
    allLayersOrder,
    byLayerOrder,
    selectedLayerOrder,
    refreshDevices,
    audioSettings,
    testNote,
    allNotesOff,
    startHardwareCapture,
    stopHardwareCapture,
    resumeHardware,
    autoNormalize,
    autoTrim,
    autoLoopAfterCapture,
    equalVelocityLayers,
    previousSample,
    nextSample,
    playSample,
    loopSample,
    checkAll,
    retake,
    autoLoop,
    applyLoop,
    autoLoopAll,
    removeLoop,
    snapZero,
    autoStart,
    allAutoStart,
    analyzeLoop,
    autoCrossfade,
    copyLoopToAll,
    trim,
    gain,
    filter,
    reverse,
    removeDc,
    normalize,
    fade,
    timePitch,

    // The analyses
    analyzeInstrument,
    detectRange,

    // The envelope page
    adsrToLayer,
    adsrToAll,
    adsrDefault,
    adsrTryNote,

    count
};

/** How a command's button looks when it is made: its first caption, its painted icon (0 for none),
    whether it is a primary action, whether a click toggles it, and its first tooltip. */
struct CommandLook
{
    CommandId id;
    const char8_t* caption;
    int icon = 0;
    bool primary = false;
    bool toggles = false;
    const char8_t* tooltip = u8"";
};

/** The looks of all commands, in the order in which their buttons are made. */
const std::array<CommandLook, static_cast<size_t> (CommandId::count)>& commandLooks();

/** The one table of commands: id to button, enabled state, caption and action. The button is the state:
    whatever shows a command (the button itself, the toolbar, a menu, a key, the project tree) reads
    its enabled state and caption from here and runs it through `invoke`, so that they cannot
    disagree. Message thread only. */
class Commands final : private juce::Button::Listener
{
public:
    using Action = std::function<void()>;

    /** Makes and styles every button; none is a child of anything yet. */
    Commands();
    ~Commands() override;

    /** What a command does. A command without an action does nothing. */
    void setAction (CommandId id, Action action);

    /** Runs the command as a click on its button would, whether or not it is enabled. Clicks are
        ignored while `isBlocked` says so (the removal of WAV files, which nothing may disturb). */
    void invoke (CommandId id);

    /** Runs the command only when it is enabled; true when it ran. Menus, keys and the toolbar use this. */
    bool trigger (CommandId id);

    bool isEnabled (CommandId id) const;

    /** Whether anything does the command yet. */
    bool hasAction (CommandId id) const;
    void setEnabled (CommandId id, bool enabled);

    juce::String getCaption (CommandId id) const;
    void setCaption (CommandId id, const juce::String& caption);

    bool isOn (CommandId id) const;
    void setOn (CommandId id, bool on); ///< Without notification.

    void setTooltip (CommandId id, const juce::String& tooltip);

    /** The command's button, for the layout to place. */
    juce::TextButton& button (CommandId id);
    const juce::TextButton& button (CommandId id) const;

    /** The command whose button this is, if any. */
    std::optional<CommandId> find (const juce::Button* button) const;

    /** While true, `invoke` does nothing. */
    std::function<bool()> isBlocked;

    /** Called after every command that ran, so that the owner can refresh the enabled states. */
    std::function<void()> afterCommand;

private:
    void buttonClicked (juce::Button* clicked) override;

    struct Entry
    {
        juce::TextButton button;
        Action action;

        /** Whether the command is on. Kept here rather than only on the button, since later JUCE 8 releases
            ignore a new toggle state while a button is disabled; the button is given it again once enabled. */
        bool on = false;
    };

    std::array<Entry, static_cast<size_t> (CommandId::count)> entries;
};
} // namespace qelo
