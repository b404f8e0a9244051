#include "support/MessageLoop.h"
#include "support/Scratch.h"
#include "support/Windows.h"
#include "workstation/WorkstationRig.h"

namespace qelo::test
{
namespace
{
using enum CommandId;

constexpr int noToolbarItem = -1;

/** A command and every other way to reach it: its toolbar item, its menu item (menu index and English label)
    and its key. */
struct Route
{
    CommandId command;
    int toolbarItem;
    int menu;
    const char* label;
    std::optional<juce::KeyPress> key = {};
};

juce::KeyPress ctrl (char letter, bool shift = false)
{
    const auto modifiers = juce::ModifierKeys::ctrlModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
    return { letter, modifiers, (juce::juce_wchar) letter };
}

juce::KeyPress plainKey (int code)
{
    return { code, juce::ModifierKeys(), 0 };
}

const std::vector<Route>& routes()
{
    using namespace menuIndex;
    // The keys come last, in an order whose side effects disturb none of the rows after them.
    static const std::vector<Route> table {
        { newProject, 0, file, "New project" },
        { openProject, 1, file, "Open project..." },
        { importFiles, 3, file, "Import WAV / SFZ / SF2 / PPF..." },
        { captureWizard, 4, capture, "Capture wizard..." },
        { startCapture, 5, capture, "Start capture" },
        { pause, 6, capture, "Pause" },
        { skip, 8, capture, "Skip note" },
        { playMode, 14, mapping, "Play mode (play captured samples)" },
        { resumeRecovery, noToolbarItem, capture, "Resume interrupted capture (VST3)" },
        { resumeHardware, noToolbarItem, capture, "Resume interrupted capture (hardware)" },
        { preflight, noToolbarItem, capture, "Preflight check" },
        { loadVst3, noToolbarItem, capture, "Load VST3 instrument..." },
        { openEditor, noToolbarItem, capture, "Open instrument editor" },
        { testNote, noToolbarItem, capture, "Test note (MIDI out)" },
        { allNotesOff, noToolbarItem, capture, "MIDI panic (all notes off)" },
        { autoLoop, noToolbarItem, process, "Auto loop (selected)" },
        { autoLoopAll, noToolbarItem, process, "Auto loop (all)" },
        { copyLoopToAll, noToolbarItem, process, "Copy loop to all" },
        { removeLoop, noToolbarItem, process, "Remove loop" },
        { autoStart, noToolbarItem, process, "Auto start (selected)" },
        { allAutoStart, noToolbarItem, process, "Auto start (all)" },
        { reverse, noToolbarItem, process, "Reverse sample" },
        { checkAll, noToolbarItem, process, "Quality check of all samples" },
        { normalizeLayer, noToolbarItem, mapping, "Normalize layer of the selected sample..." },
        { exportSfz, noToolbarItem, exportMenu, "SFZ..." },
        { exportSf2Korg, noToolbarItem, exportMenu, "SoundFont SF2 (KORG)..." },
        { exportUvn, noToolbarItem, exportMenu, "Yamaha UVN..." },
        { refreshDevices, noToolbarItem, settings, "Refresh device list" },
        { undo, noToolbarItem, edit, "Undo", ctrl ('z') },
        { redo, noToolbarItem, edit, "Redo", ctrl ('y') },
        { redo, noToolbarItem, edit, "Redo", ctrl ('z', true) },
        { saveProject, 2, file, "Save", ctrl ('s') },
        { saveAs, noToolbarItem, file, "Save as...", ctrl ('s', true) },
        { playSample, noToolbarItem, -1, nullptr, plainKey (juce::KeyPress::spaceKey) },
        { previousSample, noToolbarItem, edit, "Previous sample", plainKey (juce::KeyPress::upKey) },
        { nextSample, noToolbarItem, edit, "Next sample", plainKey (juce::KeyPress::downKey) },
        { stop, 7, capture, "Stop", plainKey (juce::KeyPress::escapeKey) },
    };

    return table;
}

/** A centre page and the toolbar item, menu item and Alt digit that open it. */
struct PageRoute
{
    View view;
    int toolbarItem;
    int menu;
    const char* label;
    char altDigit;
};

const std::vector<PageRoute> pageRoutes {
    { View::velocityLayers, noToolbarItem, menuIndex::capture, "Velocity layers...", '2' },
    { View::zoneEditor, noToolbarItem, menuIndex::mapping, "Zone editor...", '3' },
    { View::exportPage, 16, menuIndex::exportMenu, "Export and checks...", '4' },
    { View::library, noToolbarItem, menuIndex::file, "File library (imported)", '5' },
    { View::hardware, noToolbarItem, menuIndex::capture, "Hardware connection...", '6' },
    // The toolbar's Mix also waits for a loading instrument; the menu's item only for a capture.
    { View::layerMix, noToolbarItem, menuIndex::mapping, "Layer mix...", 0 },
};

struct CommandAgreement : testing::Test, WorkstationRig
{
    ScratchFolder scratch;

    /** Opens menu `index` from its title, as a click does, and returns whether each item is enabled. */
    std::map<juce::String, bool> menuItems (int index)
    {
        workstation->mouseDown (pressAt (*workstation, menuBarItemBounds (Language::english, index).getCentre()));
        std::map<juce::String, bool> items;

        for (juce::PopupMenu::MenuItemIterator it (prompts->menus.back(), true); it.next();)
            if (const auto& item = it.getItem(); item.itemID != 0)
                items[item.text] = item.isEnabled;

        prompts->pick (0);
        return items;
    }

    /** What the toolbar item's own rule adds to its command's button, where the item has one. */
    bool toolbarExpected (CommandId command, bool button)
    {
        if (command == startCapture)
            return button && ! context().operations.captureRunning; // the button leaves a second start to the engine
        if (command == playMode)
            return button || context().engines.host.isPlayModeActive(); // it also leaves PLAY MODE
        return button;
    }

    /** Button, toolbar, menu and key of every route agree, and so do the ways to the centre pages. */
    void expectAgreement (const char* stateName)
    {
        SCOPED_TRACE (stateName);
        workstation->refreshControlState();
        auto& commands = context().commands;
        const auto& header = workstation->getHeaderBar();
        std::map<int, std::map<juce::String, bool>> menus;

        for (int index = menuIndex::file; index <= menuIndex::settings; ++index)
            menus[index] = menuItems (index);

        const auto menuItem = [&] (int menu, const char* label) -> std::optional<bool>
        {
            const auto& items = menus[menu];
            const auto found = items.find (juce::String (label));
            return found != items.end() ? std::optional (found->second) : std::nullopt;
        };

        for (const auto& route : routes())
        {
            SCOPED_TRACE (juce::String (commandLooks()[(size_t) route.command].caption).toStdString());
            const auto button = commands.isEnabled (route.command);

            if (route.toolbarItem != noToolbarItem)
            {
                EXPECT_EQ (header.isToolbarActionEnabled (route.toolbarItem), toolbarExpected (route.command, button))
                    << "toolbar item " << route.toolbarItem;
            }

            if (route.label != nullptr)
            {
                const auto item = menuItem (route.menu, route.label);
                ASSERT_TRUE (item.has_value()) << "no menu item " << route.label;

                // The toolbar's Record and the menu's Start capture are one action with one rule.
                const auto expected =
                    route.toolbarItem != noToolbarItem ? header.isToolbarActionEnabled (route.toolbarItem) : button;
                EXPECT_EQ (*item, expected) << route.label;
            }
        }

        for (const auto& page : pageRoutes)
        {
            SCOPED_TRACE (page.label);
            const auto item = menuItem (page.menu, page.label);
            ASSERT_TRUE (item.has_value()) << "no menu item " << page.label;

            if (page.toolbarItem != noToolbarItem)
            {
                EXPECT_EQ (header.isToolbarActionEnabled (page.toolbarItem), *item);
            }

            if (page.altDigit != 0)
            {
                const auto before = context().state.view;
                workstation->keyPressed ({ page.altDigit, juce::ModifierKeys::altModifier, 0 });
                EXPECT_EQ (context().state.view == page.view, *item) << "Alt+" << page.altDigit;
                workstation->setView (static_cast<int> (before));
            }
        }

        for (const auto& route : routes())
        {
            if (! route.key.has_value())
                continue;

            SCOPED_TRACE (route.key->getTextDescription());
            const auto button = commands.isEnabled (route.command);
            EXPECT_EQ (workstation->keyPressed (*route.key), button);
        }
    }

    void loadInstrument()
    {
        loadTestInstrument (context().engines.host);
        context().state.sourceName = context().engines.host.getStatus().instrumentName;
    }
};

TEST_F (CommandAgreement, ButtonToolbarMenuAndKeyAgreeWhenEmptyIdleLoadingAndCapturing)
{
    expectAgreement ("empty");

    loadInstrument();
    importSines (scratch.root(), 3);
    expectAgreement ("idle");

    auto& host = context().engines.host;
    auto loaded = false;
    host.loadVst3 (instrumentPlugin(), [&loaded] (const Vst3AudioHost::Status&) { loaded = true; });
    ASSERT_TRUE (host.getStatus().loading);
    expectAgreement ("loading");
    ASSERT_TRUE (pumpUntil ([&loaded] { return loaded; }));
    ASSERT_FALSE (host.getStatus().loadFailed);
    workstation->refreshControlState();

    context().commands.trigger (startCapture);
    ASSERT_EQ (prompts->boxes.size(), 1u) << "a new session replaces the imported regions";
    prompts->press (0);
    ASSERT_TRUE (context().operations.captureRunning);
    expectAgreement ("capturing");

    // The last key of the table is Esc, which stops the capture.
    EXPECT_FALSE (context().operations.captureRunning);
    ASSERT_TRUE (pumpUntil ([this] { return ! controller().isRunning(); }));
}
} // namespace
} // namespace qelo::test
