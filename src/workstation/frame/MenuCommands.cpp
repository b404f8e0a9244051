#include "workstation/frame/MenuCommands.h"

#include "workstation/WorkstationSettings.h"
#include "workstation/frame/DockPanels.h"

namespace qelo
{
namespace
{
using enum CommandId;

// The toolbar items that some menu items stand for.
constexpr int recordItem = 5;
constexpr int retakeItem = 9;
constexpr int normalizeItem = 12;
constexpr int playModeItem = 14;

/** The wave editor's tools that the Process menu selects, in its order. */
constexpr std::array<int, 5> processTools { 2, 3, 4, 5, 6 };

namespace layersItem
{
constexpr int editLayers = 1, verifyLayers = 2, solo = 3, normalizeLayer = 4;
} // namespace layersItem

bool isSet (const std::function<void()>& hook)
{
    return static_cast<bool> (hook);
}
} // namespace

void splitMenuShortcuts (juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();

        if (const auto tab = item.text.indexOfChar ('\t'); tab >= 0)
        {
            item.shortcutKeyDescription = item.text.substring (tab + 1);
            item.text = item.text.substring (0, tab);
        }

        if (item.subMenu != nullptr)
            splitMenuShortcuts (*item.subMenu);
    }
}

MenuCommands::MenuCommands (WorkstationContext& context, MenuBar& menuBar, HeaderBar& header,
                            juce::Component& windowParent)
    : engines (context.engines),
      state (context.state),
      operations (context.operations),
      settings (context.settings),
      commands (context.commands),
      prompts (context.prompts),
      headerBar (header),
      parent (windowParent)
{
    for (int index = menuIndex::file; index <= menuIndex::settings; ++index)
        menuBar.setMenu (index, guard.wrap ([this, index] (MenuTarget& target) { buildMenu (index, target); }));
}

//==============================================================================
void MenuCommands::buildMenu (int index, MenuTarget& target)
{
    switch (index)
    {
        case menuIndex::file: buildFileMenu (target); break;
        case menuIndex::edit: buildEditMenu (target); break;
        case menuIndex::view: buildViewMenu (target); break;
        case menuIndex::capture: buildCaptureMenu (target); break;
        case menuIndex::process: buildProcessMenu (target); break;
        case menuIndex::mapping: buildMappingMenu (target); break;
        case menuIndex::exportMenu: buildExportMenu (target); break;
        case menuIndex::settings: buildSettingsMenu (target); break;
        default: return;
    }

    splitMenuShortcuts (target.menu);

    // The menu bar may answer after this object has gone.
    for (auto& [id, action] : target.actions)
        if (action)
            action = guard.wrap (std::move (action));
}

void MenuCommands::buildFileMenu (MenuTarget& target)
{
    const auto running = operations.captureRunning;
    const auto missing = engines.controller.getMissingRegionCount();

    addHookItem (target, pick (u8"Úvodní obrazovka…", u8"Start screen…"), ! running, hooks.openStartScreen);
    target.menu.addSeparator();
    addCommandItem (target, pick (u8"Nový projekt", u8"New project"), commands, newProject);
    addCommandItem (target, pick (u8"Otevřít projekt...", u8"Open project..."), commands, openProject);
    addCommandItem (target, pick (u8"Uložit\tCtrl+S", u8"Save\tCtrl+S"), commands, saveProject);
    addCommandItem (target, pick (u8"Uložit jako...\tCtrl+Shift+S", u8"Save as...\tCtrl+Shift+S"), commands, saveAs);
    target.menu.addSeparator();
    addCommandItem (target, "Import WAV / SFZ / SF2 / PPF...", commands, importFiles);

    const auto libraryShown = state.view == View::library;
    addMenuAction (
        target, pick (u8"Knihovna souborů (importované)", u8"File library (imported)"),
        ! running && pageBuilt (View::library),
        [this] { setView (state.view == View::library ? View::workspace : View::library); }, libraryShown);

    const auto relinkLabel = pick (u8"Najít chybějící samply", u8"Find missing samples")
                             + (missing >= 1 ? " (" + juce::String (missing) + ")..." : juce::String ("..."));
    addHookItem (target, relinkLabel, missing >= 1 && ! running && ! operations.relinkRunning,
                 hooks.chooseRelinkFolder);
    target.menu.addSeparator();
    addMenuAction (target, pick (u8"Ukončit", u8"Exit"), true,
                   []
                   {
                       // The same request as the window's close button: it asks before unsaved work goes.
                       if (auto* application = juce::JUCEApplicationBase::getInstance())
                           application->systemRequestedQuit();
                   });
}

void MenuCommands::buildEditMenu (MenuTarget& target)
{
    const auto regionCount = engines.controller.shareRegions()->size();

    addCommandItem (target, pick (u8"Zpět\tCtrl+Z", u8"Undo\tCtrl+Z"), commands, undo);
    addCommandItem (target, pick (u8"Znovu\tCtrl+Y", u8"Redo\tCtrl+Y"), commands, redo);
    target.menu.addSeparator();
    addHookItem (target, pick (u8"Hledat sample\tCtrl+F", u8"Find sample\tCtrl+F"), true, hooks.showTreeSearch);
    addCommandItem (target, pick (u8"Předchozí sample\tŠipka nahoru", u8"Previous sample\tUp arrow"), commands,
                    previousSample);
    addCommandItem (target, pick (u8"Další sample\tŠipka dolů", u8"Next sample\tDown arrow"), commands, nextSample);
    target.menu.addSeparator();

    const auto busy =
        operations.captureRunning || operations.analysisOpen || operations.loadingEffect || operations.removingWavs;
    addHookItem (target, pick (u8"Smazat WAVy...", u8"Delete WAVs..."), regionCount > 0 && ! busy,
                 hooks.showRemoveWavsMenu);
}

void MenuCommands::buildViewMenu (MenuTarget& target)
{
    showDockMenuItems (target.menu, target.actions, target.nextId);
    target.menu.addSeparator();

    const auto listShown = hooks.mapListView && hooks.mapListView();
    const auto mapReady = hooks.mapListView && hooks.setMapListView;
    const auto showList = [this] (bool list)
    {
        if (hooks.setMapListView)
            hooks.setMapListView (list);

        if (hooks.repaint)
            hooks.repaint();
    };

    addMenuAction (
        target, pick (u8"Mapa nahrávání: zóny", u8"Recording map: zones"), mapReady, [showList] { showList (false); },
        mapReady && ! listShown);
    addMenuAction (
        target, pick (u8"Mapa nahrávání: seznam", u8"Recording map: list"), mapReady, [showList] { showList (true); },
        listShown);
    target.menu.addSeparator();

    const auto inWorkspace = state.view == View::workspace;
    addMenuAction (
        target, pick (u8"Pracovní plocha", u8"Workspace"), ! operations.captureRunning || inWorkspace,
        [this] { setView (View::workspace); }, inWorkspace);
    addMenuAction (target, pick (u8"Obnovit rozložení panelů", u8"Reset panel layout"), true,
                   [this]
                   {
                       state.dock.resetLayout();

                       if (hooks.layout)
                           hooks.layout();
                   });
    addHookItem (target, pick (u8"MIDI monitor v okně", u8"MIDI monitor window"), true, hooks.showMidiMonitorWindow,
                 hooks.midiMonitorShown && hooks.midiMonitorShown());
    target.menu.addSeparator();
    addMenuAction (target, pick (u8"Celá obrazovka", u8"Full screen"), true, [this] { toggleFullScreen(); });
}

void MenuCommands::buildCaptureMenu (MenuTarget& target)
{
    const auto running = operations.captureRunning;
    const auto hardware = state.captureSourceHardware;
    const auto sourceReady = static_cast<bool> (hooks.setCaptureSourceHardware);
    const auto setSource = [this] (bool toHardware)
    {
        if (hooks.setCaptureSourceHardware)
            hooks.setCaptureSourceHardware (toHardware);
    };

    addMenuAction (
        target, pick (u8"Zdroj: VST3 nástroj", u8"Source: VST3 instrument"), ! running && sourceReady,
        [setSource] { setSource (false); }, ! hardware);
    addMenuAction (
        target, pick (u8"Zdroj: hardware (MIDI výstup + audio vstup)", u8"Source: hardware (MIDI out + audio input)"),
        ! running && sourceReady, [setSource] { setSource (true); }, hardware);
    target.menu.addSeparator();

    // Record re-checks its own rule when it runs, opens the workspace and starts the source's capture.
    addMenuAction (target, pick (u8"Spustit nahrávání", u8"Start capture"),
                   headerBar.isToolbarActionEnabled (recordItem), [this] { headerBar.runToolbarAction (recordItem); });

    const auto paused = engines.controller.isPaused();
    addCommandItem (target, paused ? pick (u8"Pokračovat", u8"Resume") : pick (u8"Pozastavit", u8"Pause"), commands,
                    pause);
    addMenuAction (target, pick (u8"Zastavit\tEsc", u8"Stop\tEsc"), running, [this] { stopCapture(); });
    addCommandItem (target, pick (u8"Přeskočit notu", u8"Skip note"), commands, skip);
    addMenuAction (target, pick (u8"Znovu nahrát problémové záběry", u8"Retake problem samples"),
                   headerBar.isToolbarActionEnabled (retakeItem) && isSet (headerBar.hooks.retakeProblemSamples),
                   [this] { headerBar.runToolbarAction (retakeItem); });
    addHookItem (target, pick (u8"Znovu nahrát vybraný sample", u8"Retake selected sample"),
                 hooks.canRetakeSelectedSample && hooks.canRetakeSelectedSample(), hooks.recaptureSelectedSample);
    addCommandItem (target, resumeCaptureItem (state.language, false), commands, resumeRecovery);
    addCommandItem (target, resumeCaptureItem (state.language, true), commands, resumeHardware);
    target.menu.addSeparator();
    addCommandItem (target, pick (u8"Průvodce nahráváním...", u8"Capture wizard..."), commands, captureWizard);
    addCommandItem (target, pick (u8"Kontrola před nahráváním", u8"Preflight check"), commands, preflight);
    addPageItem (target, pick (u8"Vrstvy velocity...", u8"Velocity layers..."), View::velocityLayers);
    target.menu.addSeparator();
    addHookItem (target, pick (u8"Načíst VST3 nástroj...", u8"Load VST3 instrument..."),
                 ! running && commands.isEnabled (loadVst3), hooks.chooseVst3Source);
    addCommandItem (target, pick (u8"Otevřít editor nástroje", u8"Open instrument editor"), commands, openEditor);
    addMenuAction (
        target, pick (u8"Zapojení hardwaru...", u8"Hardware connection..."),
        ! running && sourceReady && pageBuilt (View::hardware),
        [this, setSource]
        {
            setSource (true);
            setView (View::hardware);
        },
        state.view == View::hardware);
    addCommandItem (target, pick (u8"Testovací nota (MIDI výstup)", u8"Test note (MIDI out)"), commands, testNote);
    addCommandItem (target, pick (u8"MIDI panic (vypnout všechny noty)", u8"MIDI panic (all notes off)"), commands,
                    allNotesOff);
    addPageItem (target, "Kontakt NKI...", View::kontakt);
}

void MenuCommands::buildProcessMenu (MenuTarget& target)
{
    const auto regionCount = engines.controller.shareRegions()->size();

    addCommandItem (target, pick (u8"Automatická smyčka (vybraný)", u8"Auto loop (selected)"), commands, autoLoop);
    addCommandItem (target, pick (u8"Automatická smyčka (všechny)", u8"Auto loop (all)"), commands, autoLoopAll);
    addCommandItem (target, pick (u8"Kopírovat smyčku do všech", u8"Copy loop to all"), commands, copyLoopToAll);
    addCommandItem (target, pick (u8"Odstranit smyčku", u8"Remove loop"), commands, removeLoop);
    target.menu.addSeparator();
    addCommandItem (target, pick (u8"Automatický start (vybraný)", u8"Auto start (selected)"), commands, autoStart);
    addCommandItem (target, pick (u8"Automatický start (všechny)", u8"Auto start (all)"), commands, allAutoStart);
    addMenuAction (target, pick (u8"Normalizace...", u8"Normalize..."),
                   headerBar.isToolbarActionEnabled (normalizeItem) && isSet (headerBar.hooks.normalizeSamples),
                   [this] { headerBar.runToolbarAction (normalizeItem); });
    target.menu.addSeparator();

    static constexpr std::array<std::pair<const char8_t*, const char8_t*>, processTools.size()> toolLabels { {
        { u8"Ořez", u8"Trim" },
        { u8"Náběh a doznění", u8"Fade in / out" },
        { u8"Hlasitost", u8"Gain" },
        { u8"Čas a ladění", u8"Time / pitch" },
        { u8"Filtr a DC", u8"Filter and DC" },
    } };

    const auto toolsReady = hooks.setWaveTool && hooks.waveTool;
    const auto toolsEnabled = toolsReady && selectionValid (regionCount) && operations.canStartOperation (engines);
    const auto currentTool = hooks.waveTool ? hooks.waveTool() : 0;

    for (size_t i = 0; i < processTools.size(); ++i)
    {
        const auto tool = processTools[i];
        addMenuAction (
            target, pick (toolLabels[i].first, toolLabels[i].second), toolsEnabled,
            [this, tool]
            {
                setView (View::workspace);

                if (hooks.setWaveTool)
                    hooks.setWaveTool (tool);
            },
            state.view == View::workspace && currentTool == tool);
    }

    addCommandItem (target, pick (u8"Obrátit sample", u8"Reverse sample"), commands, reverse);
    target.menu.addSeparator();
    addCommandItem (target, pick (u8"Kontrola kvality všech samplů", u8"Quality check of all samples"), commands,
                    checkAll);

    // The submenu's items take their ids from the same counter, and their actions go into this menu's map.
    juce::PopupMenu mix;

    if (hooks.addMixMenuItems)
        hooks.addMixMenuItems (mix, target.actions, target.nextId);

    target.menu.addSubMenu (pick (u8"Efekty (Mix)", u8"Effects (Mix)"), mix, mix.getNumItems() > 0);
}

void MenuCommands::buildMappingMenu (MenuTarget& target)
{
    const auto regions = engines.controller.shareRegions();
    const auto regionCount = regions->size();
    const auto playing = engines.host.isPlayModeActive();

    addPageItem (target, pick (u8"Editor zón...", u8"Zone editor..."), View::zoneEditor);
    addPageItem (target, pick (u8"Obálka ADSR...", u8"ADSR envelope..."), View::envelope);
    addPageItem (target, pick (u8"Mix vrstev...", u8"Layer mix..."), View::layerMix);
    addHookItem (target, pick (u8"Auto mapování", u8"Auto mapping"),
                 operations.canStartOperation (engines) && regionCount > 0, hooks.autoMapZones);
    addHookItem (target, pick (u8"Zjistit rozsah nástroje", u8"Detect instrument range"),
                 commands.isEnabled (detectRange), hooks.startRangeDetection);
    addHookItem (target,
                 pick (u8"Analyzovat nástroj (rozsah, vrstvy, round robin)",
                       u8"Analyze instrument (range, layers, round robin)"),
                 commands.isEnabled (analyzeInstrument), hooks.startInstrumentAnalysis);
    addHookItem (target, pick (u8"Ověřit vrstvy nahraných samplů", u8"Verify layers of recorded samples"),
                 commands.isEnabled (analyzeInstrument), hooks.startVelocityAnalysis);
    target.menu.addSeparator();
    // As the toolbar's item: it also leaves PLAY MODE while the button is off.
    addMenuAction (
        target, pick (u8"Play mode (hrát nahrané samply)", u8"Play mode (play captured samples)"),
        headerBar.isToolbarActionEnabled (playModeItem), [this] { headerBar.runToolbarAction (playModeItem); },
        playing);

    const auto soloed = hooks.soloedLayer ? hooks.soloedLayer().first >= 0 : false;
    addMenuAction (
        target, pick (u8"Solo vrstvy vybraného samplu", u8"Solo layer of the selected sample"),
        static_cast<bool> (hooks.toggleVelocityLayerSolo) && selectionValid (regionCount) && playing,
        [this]
        {
            const auto now = engines.controller.shareRegions();

            if (hooks.toggleVelocityLayerSolo && selectionValid (now->size()))
            {
                const auto& region = now->getReference (state.selectedRegion);
                hooks.toggleVelocityLayerSolo (region.velocityLow, region.velocityHigh);
            }

            if (hooks.repaint)
                hooks.repaint();
        },
        soloed);
    addCommandItem (target,
                    pick (u8"Normalizovat vrstvu vybraného samplu...", u8"Normalize layer of the selected sample..."),
                    commands, normalizeLayer);
}

void MenuCommands::buildExportMenu (MenuTarget& target)
{
    const auto regionCount = engines.controller.shareRegions()->size();

    addCommandItem (target, "SFZ...", commands, exportSfz);
    addCommandItem (target, "SoundFont SF2 (KORG)...", commands, exportSf2Korg);
    addCommandItem (target, "Yamaha UVN...", commands, exportUvn);
    target.menu.addSeparator();
    addMenuAction (
        target,
        pick (u8"Domapovat celou klaviaturu (hrají všechny klávesy)", u8"Fill the whole keyboard (every key plays)"),
        true, [this] { settings.setExportFillsWholeKeyboard (! settings.exportFillsWholeKeyboard()); },
        settings.exportFillsWholeKeyboard());
    addHookItem (target,
                 pick (u8"Smart Size Optimizer (zmenšit knihovnu)...", u8"Smart Size Optimizer (shrink library)..."),
                 ! operations.captureRunning && regionCount > 0, hooks.openSizeOptimizer);
    addPageItem (target, pick (u8"Export a kontrola...", u8"Export and checks..."), View::exportPage);
}

void MenuCommands::buildSettingsMenu (MenuTarget& target)
{
    // The dialog that the AUDIO SETTINGS button opens, by the menu's own rule.
    addMenuAction (target, pick (u8"Zvukové zařízení a MIDI...", u8"Audio and MIDI devices..."),
                   ! operations.captureRunning, [this] { commands.invoke (audioSettings); });
    addCommandItem (target, pick (u8"Obnovit seznam zařízení", u8"Refresh device list"), commands, refreshDevices);
    target.menu.addSeparator();

    const auto chooseLanguage = [this] (Language language)
    {
        if (hooks.selectLanguage)
            hooks.selectLanguage (language);
    };
    const auto languageReady = static_cast<bool> (hooks.selectLanguage);

    addMenuAction (
        target, juce::String (u8"Čeština"), languageReady, [chooseLanguage] { chooseLanguage (Language::czech); },
        state.language == Language::czech);
    addMenuAction (
        target, "English", languageReady, [chooseLanguage] { chooseLanguage (Language::english); },
        state.language != Language::czech);
}

//==============================================================================
void MenuCommands::showDockMenuItems (juce::PopupMenu& menu, std::map<int, std::function<void()>>& actions, int& nextId)
{
    MenuTarget target { nextId, menu, actions };

    for (int panel = 0; panel < dockPanelCount; ++panel)
    {
        addMenuAction (
            target, dockPanelTitle (panel, state.language), true,
            [this, panel]
            {
                auto& dock = state.dock;
                const auto index = (size_t) panel;
                dock.dockVisible[index] = ! dock.dockVisible[index];
                dock.dockCollapsed[index] = false;

                if (dock.maximisedDock == panel)
                    dock.maximisedDock = -1;

                // The Wave editor and the Recording map live in the workspace only.
                const auto centre =
                    panel == indexOf (DockPanel::waveEditor) || panel == indexOf (DockPanel::recordingMap);

                if (dock.dockVisible[index] && centre && state.view != View::workspace)
                    setView (View::workspace);

                if (hooks.layout)
                    hooks.layout();
            },
            state.dock.isVisible (panel));
    }
}

//==============================================================================
void MenuCommands::showAutoLoopMenu (juce::Rectangle<int> area)
{
    juce::PopupMenu menu;
    menu.addItem (1, pick (u8"Vybraný sample", u8"Selected sample"), commands.isEnabled (autoLoop));
    menu.addItem (2, pick (u8"Všechny samply", u8"All samples"), commands.isEnabled (autoLoopAll));

    showPopup (std::move (menu), area,
               [this] (int result)
               {
                   if (result == 1)
                       commands.trigger (autoLoop);
                   else if (result == 2)
                       commands.trigger (autoLoopAll);
               });
}

void MenuCommands::showLayersMenu (juce::Rectangle<int> area)
{
    const auto regions = engines.controller.getRegions();
    const auto solo = hooks.soloedLayer ? hooks.soloedLayer() : std::pair (-1, -1);
    const auto selected = selectionValid (regions.size());
    const auto soloTicked = selected && regions.getReference (state.selectedRegion).velocityLow == solo.first
                            && regions.getReference (state.selectedRegion).velocityHigh == solo.second;

    juce::PopupMenu menu;
    menu.addItem (layersItem::editLayers, pick (u8"Upravit vrstvy velocity...", u8"Edit velocity layers..."),
                  ! operations.captureRunning && pageBuilt (View::velocityLayers), state.view == View::velocityLayers);
    menu.addItem (layersItem::verifyLayers,
                  pick (u8"Ověřit vrstvy (měření úhozů)", u8"Verify layers (strike measurement)"),
                  commands.isEnabled (analyzeInstrument) && isSet (hooks.startVelocityAnalysis));
    menu.addSeparator();
    menu.addItem (layersItem::solo, pick (u8"Solo vrstvy vybraného samplu", u8"Solo layer of the selected sample"),
                  selected && engines.host.isPlayModeActive() && static_cast<bool> (hooks.toggleVelocityLayerSolo),
                  soloTicked);
    menu.addItem (layersItem::normalizeLayer,
                  pick (u8"Normalizovat vrstvu vybraného samplu...", u8"Normalize layer of the selected sample..."),
                  commands.isEnabled (normalizeLayer));

    showPopup (std::move (menu), area, [this] (int result) { runLayersMenuItem (result); });
}

void MenuCommands::runLayersMenuItem (int result)
{
    switch (result)
    {
        case layersItem::editLayers:
            setView (state.view == View::velocityLayers ? View::workspace : View::velocityLayers);
            break;
        case layersItem::verifyLayers:
            if (hooks.startVelocityAnalysis)
                hooks.startVelocityAnalysis();
            break;
        case layersItem::solo:
        {
            const auto regions = engines.controller.getRegions();

            if (hooks.toggleVelocityLayerSolo && selectionValid (regions.size()))
            {
                const auto& region = regions.getReference (state.selectedRegion);
                hooks.toggleVelocityLayerSolo (region.velocityLow, region.velocityHigh);
            }
            break;
        }
        case layersItem::normalizeLayer: commands.trigger (normalizeLayer); break;
        default: break;
    }

    if (hooks.repaint)
        hooks.repaint();
}

//==============================================================================
void MenuCommands::addPageItem (MenuTarget& target, const juce::String& label, View page)
{
    addMenuAction (
        target, label, ! operations.captureRunning && pageBuilt (page), [this, page] { setView (page); },
        state.view == page);
}

void MenuCommands::addHookItem (MenuTarget& target, const juce::String& label, bool enabled,
                                const std::function<void()>& hook, bool ticked)
{
    addMenuAction (target, label, enabled && isSet (hook), hook, ticked);
}

void MenuCommands::toggleFullScreen()
{
    if (auto* window = parent.findParentComponentOfClass<juce::DocumentWindow>())
        window->setFullScreen (! window->isFullScreen());
}

void MenuCommands::stopCapture()
{
    if (operations.removingWavs || ! operations.captureRunning)
        return;

    commands.invoke (engines.controller.hardwareMode ? stopHardwareCapture : stop);
}

bool MenuCommands::pageBuilt (View page) const
{
    return ! hooks.hasPage || hooks.hasPage (page);
}

bool MenuCommands::selectionValid (int regionCount) const
{
    return juce::isPositiveAndBelow (state.selectedRegion, regionCount);
}

void MenuCommands::setView (View page)
{
    if (hooks.setView)
        hooks.setView (page);
}

juce::String MenuCommands::pick (const char8_t* czech, const char8_t* english) const
{
    return pickLanguageText (state.language, juce::String (czech), juce::String (english));
}

void MenuCommands::showPopup (juce::PopupMenu menu, juce::Rectangle<int> area, std::function<void (int)> picked)
{
    prompts.showMenu (std::move (menu),
                      juce::PopupMenu::Options().withTargetScreenArea (parent.localAreaToGlobal (area)),
                      guard.wrap (std::move (picked)));
}
} // namespace qelo
