#pragma once

#include "core/Background.h"
#include "workstation/WorkstationContext.h"
#include "workstation/frame/HeaderBar.h"
#include "workstation/frame/MenuBar.h"

namespace qelo
{
/** Moves what follows a tab in an item's text into its shortcut text, which the menu draws right-aligned,
    in `menu` and its submenus. */
void splitMenuShortcuts (juce::PopupMenu& menu);

/** The contents and actions of the menu bar's menus, the panel items of the View menu and the toolbar's
    auto-loop and velocity-layers menus. Each menu is built afresh from the current state when it opens; an
    item that stands for a command runs through `Commands`, so the menu, the button, the toolbar and the
    keys agree. An item whose hook is empty is disabled: its panel or tool is not there yet.

    Message thread only. An answer that arrives after this object is gone does nothing. */
class MenuCommands
{
public:
    /** What the menus ask of the panels that own the rest. Each may be empty. */
    struct Hooks
    {
        // The workstation itself
        std::function<void (View)> setView;
        std::function<void()> layout;         ///< Lays the workstation out again and repaints it.
        std::function<void()> repaint;        ///< Repaints the workstation.
        std::function<void()> showTreeSearch; ///< Shows the Project panel with its search field, focused.
        std::function<void (Language)> selectLanguage;

        /** Whether the centre page of a view is built; an item that opens a page that is not is disabled.
            Empty: every page is there. */
        std::function<bool (View)> hasPage;

        // The sound source and the capture forms
        std::function<void (bool hardware)> setCaptureSourceHardware;
        std::function<void()> chooseVst3Source;
        using MixItems = std::function<void (juce::PopupMenu&, std::map<int, std::function<void()>>&, int&)>;
        MixItems addMixMenuItems; ///< The "Effects (Mix)" submenu of the Process menu.

        // The recording map
        std::function<bool()> mapListView;
        std::function<void (bool list)> setMapListView;
        std::function<void()> autoMapZones;

        // Start screen, relinking, removal of WAVs and the tool windows
        std::function<void()> openStartScreen;
        std::function<void()> chooseRelinkFolder;
        std::function<void()> showRemoveWavsMenu;
        std::function<void()> showMidiMonitorWindow;
        std::function<bool()> midiMonitorShown; ///< The MIDI monitor window exists and is visible.
        std::function<void()> openSizeOptimizer;

        // Retakes, analyses and sample editing
        std::function<bool()> canRetakeSelectedSample;
        std::function<void()> recaptureSelectedSample;
        std::function<void()> startRangeDetection;
        std::function<void()> startInstrumentAnalysis;
        std::function<void()> startVelocityAnalysis;
        std::function<int()> waveTool;
        std::function<void (int tool)> setWaveTool;
        std::function<std::pair<int, int>()> soloedLayer; ///< -1, -1 when none.
        std::function<void (int velocityLow, int velocityHigh)> toggleVelocityLayerSolo;
    };

    /** Installs the menus of the menu bar. `windowParent` is the workstation: the toolbar's menus open over
        it, and its window is the one that goes full screen. */
    MenuCommands (WorkstationContext& context, MenuBar& menuBar, HeaderBar& headerBar, juce::Component& windowParent);

    Hooks hooks;

    /** Builds menu `index` (0..7) into `target`, as the menu bar does when its title is pressed. */
    void buildMenu (int index, MenuTarget& target);

    /** The View menu's items for the eight dock panels: each shows or hides its panel. */
    void showDockMenuItems (juce::PopupMenu& menu, std::map<int, std::function<void()>>& actions, int& nextId);

    /** The toolbar's auto-loop menu under `area`, in the workstation's coordinates. */
    void showAutoLoopMenu (juce::Rectangle<int> area);

    /** The toolbar's velocity-layers menu under `area`; its answer goes to `runLayersMenuItem`. */
    void showLayersMenu (juce::Rectangle<int> area);

    /** Runs item `result` of the velocity-layers menu (0 when it was dismissed), then repaints. */
    void runLayersMenuItem (int result);

private:
    void buildFileMenu (MenuTarget& target);
    void buildEditMenu (MenuTarget& target);
    void buildViewMenu (MenuTarget& target);
    void buildCaptureMenu (MenuTarget& target);
    void buildProcessMenu (MenuTarget& target);
    void buildMappingMenu (MenuTarget& target);
    void buildExportMenu (MenuTarget& target);
    void buildSettingsMenu (MenuTarget& target);

    /** An item that opens a centre page: disabled during a capture or while the page is not built. */
    void addPageItem (MenuTarget& target, const juce::String& label, View page);

    /** An action item that runs `hook`; disabled while the hook is empty. */
    void addHookItem (MenuTarget& target, const juce::String& label, bool enabled, const std::function<void()>& hook,
                      bool ticked = false);

    void toggleFullScreen();
    void stopCapture();
    bool pageBuilt (View page) const;
    bool selectionValid (int regionCount) const;
    void setView (View page);
    juce::String pick (const char8_t* czech, const char8_t* english) const;
    void showPopup (juce::PopupMenu menu, juce::Rectangle<int> area, std::function<void (int)> picked);

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    WorkstationSettings& settings;
    Commands& commands;
    Prompts& prompts;
    HeaderBar& headerBar;
    juce::Component& parent;
    CallGuard guard;
};
} // namespace qelo
