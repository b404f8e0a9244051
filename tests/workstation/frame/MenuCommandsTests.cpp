#include "workstation/ContextRig.h"

#include "workstation/ControlRefresh.h"
#include "workstation/capture/SourceMenus.h"
#include "workstation/frame/MenuCommands.h"

namespace qelo::test
{
namespace
{
using enum CommandId;

struct Item
{
    int id = 0;
    juce::String text; ///< With the shortcut after a tab, as the menus are written.
    bool enabled = false, ticked = false;
};

std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            continue;

        EXPECT_FALSE (item.text.containsChar ('\t')) << "the shortcut is drawn from its own field";
        const auto shortcut = item.shortcutKeyDescription;
        items.push_back ({ item.itemID, shortcut.isEmpty() ? item.text : item.text + "\t" + shortcut, item.isEnabled,
                           item.isTicked });
    }

    return items;
}

/** The menus of a workstation without windows: real engines and commands, scripted prompts, and every hook
    filled with a recorder. */
class MenuCommandsTest : public testing::Test, protected ContextRig
{
protected:
    MenuCommandsTest()
    {
        owner.setSize (1672, 941);
        state.selectedRegion = 0;

        auto& h = menus.hooks;
        const auto record = [this] (const char* name) { return [this, name] { ran.push_back (name); }; };
        h.setView = [this] (View page) { state.view = page; };
        h.layout = record ("layout");
        h.repaint = record ("repaint");
        h.showTreeSearch = record ("showTreeSearch");
        h.selectLanguage = [this] (Language language) { state.language = language; };
        h.setCaptureSourceHardware = [this] (bool hardware) { state.captureSourceHardware = hardware; };
        h.chooseVst3Source = record ("chooseVst3Source");
        h.addMixMenuItems = [this] (juce::PopupMenu& menu, std::map<int, std::function<void()>>& actions, int& nextId)
        {
            menu.addItem (nextId, "FX 1: empty");
            actions[nextId++] = [this] { ran.push_back ("mix"); };
        };
        h.mapListView = [this] { return listView; };
        h.setMapListView = [this] (bool list) { listView = list; };
        h.autoMapZones = record ("autoMapZones");
        h.openStartScreen = record ("openStartScreen");
        h.chooseRelinkFolder = record ("chooseRelinkFolder");
        h.showRemoveWavsMenu = record ("showRemoveWavsMenu");
        h.showMidiMonitorWindow = record ("showMidiMonitorWindow");
        h.midiMonitorShown = [] { return false; };
        h.openSizeOptimizer = record ("openSizeOptimizer");
        h.canRetakeSelectedSample = [this] { return ! engines.controller.getRegions().isEmpty(); };
        h.recaptureSelectedSample = record ("recaptureSelectedSample");
        h.startRangeDetection = record ("startRangeDetection");
        h.startInstrumentAnalysis = record ("startInstrumentAnalysis");
        h.startVelocityAnalysis = record ("startVelocityAnalysis");
        h.waveTool = [this] { return waveTool; };
        h.setWaveTool = [this] (int tool) { waveTool = tool; };
        h.soloedLayer = [this] { return solo; };
        h.toggleVelocityLayerSolo = [this] (int low, int high) { solo = { low, high }; };

        header.hooks.retakeProblemSamples = record ("retakeProblemSamples");
        header.hooks.normalizeSamples = record ("normalizeSamples");
        header.hooks.setView = h.setView;

        for (const auto& look : commandLooks())
            commands.setAction (look.id, [this, id = look.id] { invoked.push_back (id); });

        refresh();
    }

    /** Two layers of two keys. */
    void capture()
    {
        juce::Array<ZevuraVegion> regions;

        for (const auto& [low, high] : { std::pair { 1, 63 }, std::pair { 64, 127 } })
            for (const int key : { 48, 60 })
            {
                ZevuraVegion region;
                region.rootKey = region.keyLow = region.keyHigh = key;
                region.velocityLow = low;
                region.velocityHigh = high;
                region.frameCount = 48000;
                regions.add (region);
            }

        engines.controller.replaceRegions (regions);
        refresh();
    }

    /** What the workstation's refresh would decide for this state. */
    void refresh()
    {
        ControlFacts facts;
        facts.captureRunning = operations.captureRunning;
        facts.removingWavs = operations.removingWavs;
        facts.audioReady = true;
        facts.playModeActive = engines.host.isPlayModeActive();
        facts.regionCount = engines.controller.getRegions().size();
        facts.selectedRegion = state.selectedRegion;
        facts.undoCount = engines.controller.getUndoCount();
        facts.redoCount = engines.controller.getRedoCount();
        facts.view = state.view;
        facts.language = state.language;
        applyCommandStates (commands, facts);

        // The source selector decides its own commands.
        SourceCommandFacts source;
        source.language = state.language;
        source.idle = facts.idle();
        const auto sourceStates = sourceCommandStates (source);

        for (const auto& [id, enabled] : { std::pair { CommandId::loadVst3, sourceStates.loadVst3 },
                                           { CommandId::openEditor, sourceStates.openEditor },
                                           { CommandId::audioMidi, sourceStates.audioMidi },
                                           { CommandId::audioSettings, sourceStates.audioSettings },
                                           { CommandId::loadFx, sourceStates.loadFx },
                                           { CommandId::fxEditor, sourceStates.fxEditor },
                                           { CommandId::fxOn, sourceStates.fxOn },
                                           { CommandId::fxOptions, sourceStates.fxOptions } })
            commands.setEnabled (id, enabled);
    }

    std::vector<Item> open (int index)
    {
        menuBar.showTopMenu (index, owner);
        return itemsOf (prompts.menus.back());
    }

    /** Opens the menu and picks the item of that English text. */
    void choose (int index, const juce::String& text)
    {
        for (const auto& item : open (index))
            if (item.text == text)
                return prompts.pick (item.id);

        FAIL() << "no item " << text;
    }

    juce::Component owner;
    MenuBar menuBar { state, prompts };
    HeaderBar header { engines, state, operations, commands };
    MenuCommands menus { context, menuBar, header, owner };

    std::vector<juce::String> ran;
    std::vector<CommandId> invoked;
    bool listView = false;
    int waveTool = 0;
    std::pair<int, int> solo { -1, -1 };
};

struct Row
{
    int menu;
    const char8_t* english;
    const char8_t* czech;
    bool empty, captured; ///< Enabled on an empty project, and on a captured one with the first sample selected.
};

// clang-format off
const Row rows[] {
    { 0, u8"Start screen…", u8"Úvodní obrazovka…", true, true },
    { 0, u8"New project", u8"Nový projekt", true, true },
    { 0, u8"Open project...", u8"Otevřít projekt...", true, true },
    { 0, u8"Save\tCtrl+S", u8"Uložit\tCtrl+S", true, true },
    { 0, u8"Save as...\tCtrl+Shift+S", u8"Uložit jako...\tCtrl+Shift+S", true, true },
    { 0, u8"Import WAV / SFZ / SF2 / PPF...", u8"Import WAV / SFZ / SF2 / PPF...", true, true },
    { 0, u8"File library (imported)", u8"Knihovna souborů (importované)", true, true },
    { 0, u8"Find missing samples...", u8"Najít chybějící samply...", false, false },
    { 0, u8"Exit", u8"Ukončit", true, true },

    { 1, u8"Undo\tCtrl+Z", u8"Zpět\tCtrl+Z", false, true },
    { 1, u8"Redo\tCtrl+Y", u8"Znovu\tCtrl+Y", false, false },
    { 1, u8"Find sample\tCtrl+F", u8"Hledat sample\tCtrl+F", true, true },
    { 1, u8"Previous sample\tUp arrow", u8"Předchozí sample\tŠipka nahoru", false, false },
    { 1, u8"Next sample\tDown arrow", u8"Další sample\tŠipka dolů", false, true },
    { 1, u8"Delete WAVs...", u8"Smazat WAVy...", false, true },

    { 2, u8"Project", u8"Projekt", true, true },
    { 2, u8"Capture settings", u8"Nastavení nahrávání", true, true },
    { 2, u8"Wave editor", u8"Wave editor", true, true },
    { 2, u8"Recording map", u8"Mapa nahrávání", true, true },
    { 2, u8"Properties", u8"Vlastnosti", true, true },
    { 2, u8"Tuner", u8"Ladička", true, true },
    { 2, u8"ADSR envelope", u8"Obálka ADSR", true, true },
    { 2, u8"MIDI monitor", u8"MIDI monitor", true, true },
    { 2, u8"Recording map: zones", u8"Mapa nahrávání: zóny", true, true },
    { 2, u8"Recording map: list", u8"Mapa nahrávání: seznam", true, true },
    { 2, u8"Workspace", u8"Pracovní plocha", true, true },
    { 2, u8"Reset panel layout", u8"Obnovit rozložení panelů", true, true },
    { 2, u8"MIDI monitor window", u8"MIDI monitor v okně", true, true },
    { 2, u8"Full screen", u8"Celá obrazovka", true, true },

    { 3, u8"Source: VST3 instrument", u8"Zdroj: VST3 nástroj", true, true },
    { 3, u8"Source: hardware (MIDI out + audio input)", u8"Zdroj: hardware (MIDI výstup + audio vstup)", true, true },
    { 3, u8"Start capture", u8"Spustit nahrávání", true, true },
    { 3, u8"Pause", u8"Pozastavit", false, false },
    { 3, u8"Stop\tEsc", u8"Zastavit\tEsc", false, false },
    { 3, u8"Skip note", u8"Přeskočit notu", false, false },
    { 3, u8"Retake problem samples", u8"Znovu nahrát problémové záběry", false, true },
    { 3, u8"Retake selected sample", u8"Znovu nahrát vybraný sample", false, true },
    { 3, u8"Resume interrupted capture (VST3)", u8"Obnovit přerušené nahrávání (VST3)", false, false },
    { 3, u8"Resume interrupted capture (hardware)", u8"Obnovit přerušené nahrávání (hardware)", false, false },
    { 3, u8"Capture wizard...", u8"Průvodce nahráváním...", true, true },
    { 3, u8"Preflight check", u8"Kontrola před nahráváním", true, true },
    { 3, u8"Velocity layers...", u8"Vrstvy velocity...", true, true },
    { 3, u8"Load VST3 instrument...", u8"Načíst VST3 nástroj...", true, true },
    { 3, u8"Open instrument editor", u8"Otevřít editor nástroje", false, false },
    { 3, u8"Hardware connection...", u8"Zapojení hardwaru...", true, true },
    { 3, u8"Test note (MIDI out)", u8"Testovací nota (MIDI výstup)", false, false },
    { 3, u8"MIDI panic (all notes off)", u8"MIDI panic (vypnout všechny noty)", false, false },
    { 3, u8"Kontakt NKI...", u8"Kontakt NKI...", true, true },

    { 4, u8"Auto loop (selected)", u8"Automatická smyčka (vybraný)", false, true },
    { 4, u8"Auto loop (all)", u8"Automatická smyčka (všechny)", false, true },
    { 4, u8"Copy loop to all", u8"Kopírovat smyčku do všech", false, false },
    { 4, u8"Remove loop", u8"Odstranit smyčku", false, false },
    { 4, u8"Auto start (selected)", u8"Automatický start (vybraný)", false, true },
    { 4, u8"Auto start (all)", u8"Automatický start (všechny)", false, true },
    { 4, u8"Normalize...", u8"Normalizace...", false, true },
    { 4, u8"Trim", u8"Ořez", false, true },
    { 4, u8"Fade in / out", u8"Náběh a doznění", false, true },
    { 4, u8"Gain", u8"Hlasitost", false, true },
    { 4, u8"Time / pitch", u8"Čas a ladění", false, true },
    { 4, u8"Filter and DC", u8"Filtr a DC", false, true },
    { 4, u8"Reverse sample", u8"Obrátit sample", false, true },
    { 4, u8"Quality check of all samples", u8"Kontrola kvality všech samplů", false, true },
    { 4, u8"Effects (Mix)", u8"Efekty (Mix)", true, true },

    { 5, u8"Zone editor...", u8"Editor zón...", true, true },
    { 5, u8"ADSR envelope...", u8"Obálka ADSR...", true, true },
    { 5, u8"Layer mix...", u8"Mix vrstev...", true, true },
    { 5, u8"Auto mapping", u8"Auto mapování", false, true },
    { 5, u8"Detect instrument range", u8"Zjistit rozsah nástroje", true, true },
    { 5, u8"Analyze instrument (range, layers, round robin)", u8"Analyzovat nástroj (rozsah, vrstvy, round robin)", true, true },
    { 5, u8"Verify layers of recorded samples", u8"Ověřit vrstvy nahraných samplů", true, true },
    { 5, u8"Play mode (play captured samples)", u8"Play mode (hrát nahrané samply)", false, true },
    { 5, u8"Solo layer of the selected sample", u8"Solo vrstvy vybraného samplu", false, false },
    { 5, u8"Normalize layer of the selected sample...", u8"Normalizovat vrstvu vybraného samplu...", false, true },

    { 6, u8"SFZ...", u8"SFZ...", false, true },
    { 6, u8"SoundFont SF2 (KORG)...", u8"SoundFont SF2 (KORG)...", false, true },
    { 6, u8"Yamaha UVN...", u8"Yamaha UVN...", false, true },
    { 6, u8"Fill the whole keyboard (every key plays)", u8"Domapovat celou klaviaturu (hrají všechny klávesy)", true, true },
    { 6, u8"Smart Size Optimizer (shrink library)...", u8"Smart Size Optimizer (zmenšit knihovnu)...", false, true },
    { 6, u8"Export and checks...", u8"Export a kontrola...", true, true },

    { 7, u8"Audio and MIDI devices...", u8"Zvukové zařízení a MIDI...", true, true },
    { 7, u8"Refresh device list", u8"Obnovit seznam zařízení", true, true },
    { 7, u8"Čeština", u8"Čeština", true, true },
    { 7, u8"English", u8"English", true, true },
};
// clang-format on

TEST_F (MenuCommandsTest, EveryMenuHoldsItsItemsInBothLanguagesEnabledByTheirRules)
{
    for (const auto captured : { false, true })
    {
        if (captured)
            capture();

        for (const auto language : { Language::english, Language::czech })
        {
            state.language = language;

            for (int menu = 0; menu < 8; ++menu)
            {
                const auto items = open (menu);
                prompts.pick (0);

                std::vector<const Row*> expected;

                for (const auto& row : rows)
                    if (row.menu == menu)
                        expected.push_back (&row);

                ASSERT_EQ (items.size(), expected.size()) << "menu " << menu;

                for (size_t i = 0; i < items.size(); ++i)
                {
                    const auto& row = *expected[i];
                    const auto text = juce::String (language == Language::czech ? row.czech : row.english);
                    EXPECT_EQ (items[i].text, text) << "menu " << menu << " item " << i;
                    EXPECT_EQ (items[i].enabled, captured ? row.captured : row.empty)
                        << text << (captured ? " captured" : " empty");
                }
            }
        }
    }

    EXPECT_TRUE (ran.empty()) << "dismissed menus run nothing";
    EXPECT_TRUE (invoked.empty());
}

TEST_F (MenuCommandsTest, ItemIdsRunFromOneAndTheDockItemsComeFirst)
{
    const auto view = open (menuIndex::view);
    EXPECT_EQ (view.front().id, 1);
    EXPECT_EQ (view[8].id, 9);
    EXPECT_EQ (view[8].text, "Recording map: zones");
    prompts.pick (0);

    const auto process = open (menuIndex::process);
    const auto mix = prompts.menus.back();
    prompts.pick (0);

    for (juce::PopupMenu::MenuItemIterator it (mix); it.next();)
        if (it.getItem().subMenu != nullptr)
        {
            juce::PopupMenu::MenuItemIterator inner (*it.getItem().subMenu);
            ASSERT_TRUE (inner.next());
            EXPECT_EQ (inner.getItem().itemID, process[process.size() - 2].id + 1)
                << "the submenu takes its ids from the same counter";
        }
}

TEST_F (MenuCommandsTest, ButtonItemsRunTheirCommandOnlyWhileItIsEnabled)
{
    capture();
    choose (menuIndex::file, "Save\tCtrl+S");
    EXPECT_THAT (invoked, testing::ElementsAre (saveProject));

    // Disabled while the menu was open.
    const auto file = open (menuIndex::file);
    commands.setEnabled (saveProject, false);
    prompts.pick (file[3].id);
    EXPECT_EQ (invoked.size(), 1u);

    // Nothing while WAV files are being removed, whatever the buttons say.
    refresh();
    bool removing = true;
    commands.isBlocked = [&removing] { return removing; };

    for (const auto& item : open (menuIndex::edit))
    {
        if (item.text.startsWith ("Next") || item.text.startsWith ("Undo"))
        {
            EXPECT_FALSE (item.enabled) << item.text;
        }
    }

    prompts.pick (0);
    EXPECT_EQ (invoked.size(), 1u);
}

TEST_F (MenuCommandsTest, ACaptureLeavesStopAndTheWorkspaceAndLocksThePages)
{
    capture();
    operations.captureRunning = true;
    refresh();

    std::map<juce::String, bool> enabled;

    for (const auto menu : { menuIndex::view, menuIndex::capture, menuIndex::mapping, menuIndex::exportMenu })
    {
        for (const auto& item : open (menu))
            enabled[item.text] = item.enabled;

        prompts.pick (0);
    }

    EXPECT_TRUE (enabled["Stop\tEsc"]);
    EXPECT_TRUE (enabled["Workspace"]) << "the workspace is shown";

    for (const auto* text :
         { "Source: VST3 instrument", "Source: hardware (MIDI out + audio input)", "Velocity layers...",
           "Load VST3 instrument...", "Hardware connection...", "Kontakt NKI...", "Zone editor...", "ADSR envelope...",
           "Layer mix...", "Smart Size Optimizer (shrink library)...", "Export and checks...", "Start capture" })
        EXPECT_FALSE (enabled[text]) << text;

    // A capture keeps the page that it found.
    state.view = View::exportPage;
    for (const auto& item : open (menuIndex::view))
    {
        if (item.text == "Workspace")
        {
            EXPECT_FALSE (item.enabled);
        }
    }
    prompts.pick (0);

    // Stop acts as the button of the capture that runs.
    choose (menuIndex::capture, "Stop\tEsc");
    engines.controller.hardwareMode = true;
    choose (menuIndex::capture, "Stop\tEsc");
    EXPECT_THAT (invoked, testing::ElementsAre (stop, stopHardwareCapture));
}

TEST_F (MenuCommandsTest, StartCaptureOpensTheWorkspaceAndStartsTheSourcesCapture)
{
    state.view = View::exportPage;
    choose (menuIndex::capture, "Start capture");
    EXPECT_EQ (state.view, View::workspace);

    state.captureSourceHardware = true;
    state.view = View::exportPage;
    commands.setEnabled (startHardwareCapture, true);
    choose (menuIndex::capture, "Start capture");
    EXPECT_EQ (state.view, View::workspace);
    EXPECT_THAT (invoked, testing::ElementsAre (startCapture, startHardwareCapture));

    // Its rule is checked again when it runs.
    const auto capture = open (menuIndex::capture);
    commands.setEnabled (startHardwareCapture, false);
    prompts.pick (capture[2].id);
    EXPECT_EQ (invoked.size(), 2u);
}

TEST_F (MenuCommandsTest, TheViewMenuShowsAndHidesPanels)
{
    auto& dock = state.dock;
    const auto recordingMap = indexOf (DockPanel::recordingMap);

    choose (menuIndex::view, "Recording map");
    EXPECT_FALSE (dock.isVisible (recordingMap));
    EXPECT_THAT (ran, testing::ElementsAre ("layout"));

    // Shown again outside the workspace, and it brings the workspace back, expanded and not maximised.
    dock.dockCollapsed[(size_t) recordingMap] = true;
    dock.maximisedDock = recordingMap;
    state.view = View::zoneEditor;
    const auto items = open (menuIndex::view);
    EXPECT_FALSE (items[(size_t) recordingMap].ticked);
    EXPECT_TRUE (items[0].ticked);
    prompts.pick (items[(size_t) recordingMap].id);
    EXPECT_TRUE (dock.isVisible (recordingMap));
    EXPECT_FALSE (dock.isCollapsed (recordingMap));
    EXPECT_EQ (dock.maximisedDock, -1);
    EXPECT_EQ (state.view, View::workspace);

    // The Tuner does not live in the workspace.
    state.view = View::zoneEditor;
    choose (menuIndex::view, "Tuner");
    choose (menuIndex::view, "Tuner");
    EXPECT_TRUE (dock.isVisible (indexOf (DockPanel::tuner)));
    EXPECT_EQ (state.view, View::zoneEditor);

    dock.dockVisible.fill (false);
    dock.dockCollapsed[1] = true;
    choose (menuIndex::view, "Reset panel layout");
    EXPECT_TRUE (dock.isVisible (0) && dock.isVisible (7) && ! dock.isCollapsed (1));

    choose (menuIndex::view, "Recording map: list");
    EXPECT_TRUE (listView);
    EXPECT_TRUE (open (menuIndex::view)[9].ticked);
    prompts.pick (0);
}

TEST_F (MenuCommandsTest, TheLanguageItemsSwitchTheLanguageAndTheNextMenuFollows)
{
    const auto settingsMenu = open (menuIndex::settings);
    EXPECT_FALSE (settingsMenu[2].ticked);
    EXPECT_TRUE (settingsMenu[3].ticked);
    prompts.pick (settingsMenu[2].id);
    EXPECT_EQ (state.language, Language::czech);

    const auto czech = open (menuIndex::settings);
    EXPECT_TRUE (czech[2].ticked);
    EXPECT_FALSE (czech[3].ticked);
    EXPECT_EQ (czech[0].text, juce::String (u8"Zvukové zařízení a MIDI..."));
    prompts.pick (czech[3].id);
    EXPECT_EQ (state.language, Language::english);
}

TEST_F (MenuCommandsTest, ItemsWhosePanelIsNotBuiltAreDisabled)
{
    menus.hooks = {};
    menus.hooks.hasPage = [] (View page) { return page == View::workspace || page == View::exportPage; };
    capture();

    std::map<juce::String, bool> enabled;

    for (int menu = 0; menu < 8; ++menu)
    {
        for (const auto& item : open (menu))
            enabled[item.text] = item.enabled;

        prompts.pick (0);
    }

    for (const auto* text : { "Start screen…", "File library (imported)", "Delete WAVs...", "Find sample\tCtrl+F",
                              "Recording map: zones", "MIDI monitor window", "Retake selected sample",
                              "Hardware connection...", "Kontakt NKI...", "Trim", "Effects (Mix)", "Zone editor...",
                              "Auto mapping", "Detect instrument range", "Smart Size Optimizer (shrink library)...",
                              "English", "Source: VST3 instrument", "Load VST3 instrument..." })
        EXPECT_FALSE (enabled[text]) << text;

    EXPECT_TRUE (enabled["Export and checks..."]);
    EXPECT_TRUE (enabled["Save\tCtrl+S"]);
    EXPECT_TRUE (enabled["Auto loop (selected)"]);
}

TEST_F (MenuCommandsTest, FindMissingSamplesCountsThemAndWaitsForARelink)
{
    // A project whose three samples have gone.
    juce::Array<ZevuraVegion> regions;

    for (const int key : { 48, 52, 55 })
    {
        ZevuraVegion region;
        region.rootKey = region.keyLow = region.keyHigh = key;
        region.frameCount = 48000;
        region.wav = scratch / ("gone_" + juce::String (key) + ".wav");
        regions.add (region);
    }

    engines.controller.replaceRegions (regions);
    juce::String message;
    const auto file = scratch / "gone.qsproj";
    ASSERT_TRUE (engines.controller.saveProject (file, message)) << message;
    ASSERT_TRUE (engines.controller.loadProject (file, message)) << message;
    ASSERT_EQ (engines.controller.getMissingRegionCount(), 3);

    const auto item = [this]
    {
        const auto found = open (menuIndex::file)[7];
        prompts.pick (0);
        return found;
    };

    EXPECT_EQ (item().text, "Find missing samples (3)...");
    EXPECT_TRUE (item().enabled);

    operations.relinkRunning = true;
    EXPECT_FALSE (item().enabled);
    operations.relinkRunning = false;
    operations.captureRunning = true;
    EXPECT_FALSE (item().enabled);
    operations.captureRunning = false;

    state.language = Language::czech;
    EXPECT_EQ (item().text, juce::String (u8"Najít chybějící samply (3)..."));
    choose (menuIndex::file, juce::String (u8"Najít chybějící samply (3)..."));
    EXPECT_THAT (ran, testing::ElementsAre ("chooseRelinkFolder"));
}

TEST_F (MenuCommandsTest, ActionItemsReachTheirPanels)
{
    capture();
    state.selectedRegion = 2; // the second layer's first key

    choose (menuIndex::file, "File library (imported)");
    EXPECT_EQ (state.view, View::library);
    choose (menuIndex::file, "File library (imported)");
    EXPECT_EQ (state.view, View::workspace) << "chosen again, it returns to the workspace";

    state.view = View::exportPage;
    choose (menuIndex::process, "Gain");
    EXPECT_EQ (state.view, View::workspace);
    EXPECT_EQ (waveTool, 4);
    const auto process = open (menuIndex::process);
    prompts.pick (0);
    EXPECT_TRUE (process[9].ticked && process[9].text == "Gain");
    EXPECT_FALSE (process[7].ticked);

    choose (menuIndex::capture, "Hardware connection...");
    EXPECT_TRUE (state.captureSourceHardware);
    EXPECT_EQ (state.view, View::hardware);

    const auto fill = settings.exportFillsWholeKeyboard();
    choose (menuIndex::exportMenu, "Fill the whole keyboard (every key plays)");
    EXPECT_EQ (settings.exportFillsWholeKeyboard(), ! fill);

    choose (menuIndex::edit, "Find sample\tCtrl+F");
    // An item of the effects submenu answers through the Process menu.
    open (menuIndex::process);
    auto effectItem = 0;
    for (juce::PopupMenu::MenuItemIterator it (prompts.menus.back(), true); it.next();)
        if (it.getItem().text == "FX 1: empty")
            effectItem = it.getItem().itemID;
    prompts.pick (effectItem);
    choose (menuIndex::settings, "Audio and MIDI devices...");
    EXPECT_THAT (ran, testing::ElementsAre ("showTreeSearch", "mix"));
    EXPECT_THAT (invoked, testing::ElementsAre (audioSettings));
}

TEST_F (MenuCommandsTest, AnAnswerAfterTheMenusAreGoneDoesNothing)
{
    auto local = std::make_unique<MenuCommands> (context, menuBar, header, owner);
    local->hooks.openStartScreen = [this] { ran.push_back ("openStartScreen"); };
    menuBar.showTopMenu (menuIndex::file, owner);
    local.reset();
    prompts.pick (1);
    EXPECT_TRUE (ran.empty());
}

TEST_F (MenuCommandsTest, TheAutoLoopMenuFollowsItsButtons)
{
    capture();
    menus.showAutoLoopMenu ({ 10, 54, 58, 55 });
    auto items = itemsOf (prompts.menus.back());
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].text, "Selected sample");
    EXPECT_TRUE (items[0].enabled && items[1].enabled);
    prompts.pick (2);

    menus.showAutoLoopMenu ({});
    prompts.pick (0);
    state.language = Language::czech;
    menus.showAutoLoopMenu ({});
    EXPECT_EQ (itemsOf (prompts.menus.back())[1].text, juce::String (u8"Všechny samply"));
    commands.setEnabled (autoLoop, false);
    prompts.pick (1);
    EXPECT_THAT (invoked, testing::ElementsAre (autoLoopAll));
}

TEST_F (MenuCommandsTest, TheLayersMenuTogglesThePageSolosAndVerifies)
{
    capture();
    state.selectedRegion = 3;

    menus.showLayersMenu ({});
    auto items = itemsOf (prompts.menus.back());
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].text, "Edit velocity layers...");
    EXPECT_EQ (items[1].text, "Verify layers (strike measurement)");
    EXPECT_EQ (items[2].text, "Solo layer of the selected sample");
    EXPECT_EQ (items[3].text, "Normalize layer of the selected sample...");
    EXPECT_FALSE (items[2].enabled) << "outside PLAY MODE";
    prompts.pick (1);
    EXPECT_EQ (state.view, View::velocityLayers);

    menus.showLayersMenu ({});
    EXPECT_TRUE (itemsOf (prompts.menus.back())[0].ticked);
    prompts.pick (1);
    EXPECT_EQ (state.view, View::workspace) << "chosen again, it returns to the workspace";

    menus.showLayersMenu ({});
    prompts.pick (0);
    EXPECT_EQ (ran.size(), 3u) << "every answer repaints, a dismissal too";

    menus.runLayersMenuItem (3);
    EXPECT_EQ (solo, (std::pair { 64, 127 }));
    menus.showLayersMenu ({});
    EXPECT_TRUE (itemsOf (prompts.menus.back())[2].ticked);
    prompts.pick (2);
    menus.showLayersMenu ({});
    prompts.pick (4);
    EXPECT_THAT (ran, testing::Contains ("startVelocityAnalysis"));
    EXPECT_THAT (invoked, testing::ElementsAre (normalizeLayer));

    state.selectedRegion = 9;
    solo = { -1, -1 };
    menus.runLayersMenuItem (3);
    EXPECT_EQ (solo.first, -1) << "a stale selection solos nothing";
}
} // namespace
} // namespace qelo::test
