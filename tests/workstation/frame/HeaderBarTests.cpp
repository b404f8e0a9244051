#include "support/Studio.h"
#include "support/Test.h"

#include "workstation/frame/DockPanels.h"
#include "workstation/frame/HeaderBar.h"
#include "workstation/frame/MenuBar.h"
#include "workstation/frame/Tooltips.h"

namespace qelo::test
{
namespace
{
using R = juce::Rectangle<int>;
constexpr int designWidth = 1672;

juce::Point<int> centreOf (int action)
{
    return toolbarButtonBounds (action).getCentre();
}

TEST (Toolbar, ButtonsAreLaidOutInGroups)
{
    EXPECT_EQ (toolbarWidth(), 1104);
    EXPECT_EQ (toolbarButtonBounds (0), R (6, 54, 58, 55));
    EXPECT_EQ (toolbarButtonBounds (4), R (6 + 4 * 60 + 13, 54, 72, 55));
    EXPECT_EQ (toolbarButtonBounds (16).getRight(), 1104);
    EXPECT_TRUE (toolbarButtonBounds (17).isEmpty());
    EXPECT_TRUE (toolbarButtonBounds (-1).isEmpty());

    for (const auto& item : toolbarItems())
        EXPECT_EQ (&item - toolbarItems().data(), item.action);
}

TEST (Toolbar, TheHeaderHitTestFindsTitleButtonsMenusAndItems)
{
    const auto w = designWidth;
    const auto english = Language::english;

    EXPECT_EQ (headerHitTest ({ w - 138, 0 }, w, english), headerCode::minimise);
    EXPECT_EQ (headerHitTest ({ w - 139, 10 }, w, english), headerCode::none);
    EXPECT_EQ (headerHitTest ({ w - 46, 23 }, w, english), headerCode::close);
    EXPECT_EQ (headerHitTest ({ w - 46, 24 }, w, english), headerCode::none) << "the menu band starts at 24";
    EXPECT_EQ (headerHitTest ({ 3, 30 }, w, english), 0);
    EXPECT_EQ (headerHitTest (menuBarItemBounds (Language::czech, 8).getCentre(), w, Language::czech), 8);
    EXPECT_EQ (headerHitTest ({ 3, -1 }, w, english), headerCode::none);
    EXPECT_EQ (headerHitTest ({ 10, 114 }, w, english), headerCode::none);
    EXPECT_EQ (headerHitTest (toolbarButtonBounds (4).getTopLeft().translated (-1, 0), w, english), headerCode::none)
        << "group gap";

    for (int i = 0; i < toolbarItemCount; ++i)
        EXPECT_EQ (headerHitTest (centreOf (i), w, english), headerCode::firstToolbarItem + i);
}

TEST (Toolbar, MenuTitlesSitSideBySideInEitherLanguage)
{
    for (const auto language : { Language::english, Language::czech })
    {
        auto x = 2;

        for (int i = 0; i < menuCount; ++i)
        {
            const auto r = menuBarItemBounds (language, i);
            EXPECT_EQ (r.getX(), x);
            EXPECT_EQ (r.getY(), 24);
            EXPECT_EQ (r.getHeight(), 26);
            EXPECT_GT (r.getWidth(), 22 + 10);
            x = r.getRight();
        }

        EXPECT_LT (x, toolbarWidth()) << "the titles end well before the status strip";
        EXPECT_TRUE (menuBarItemBounds (language, 9).isEmpty());
    }

    EXPECT_EQ (menuBarTitles (Language::czech)[8], juce::String (u8"Nápověda"));
}

TEST (Toolbar, EnabledStatesFollowTheCommandsAndTheirOwnRules)
{
    struct Case
    {
        const char* what;
        int action;
        std::function<void (ToolbarState&, Commands&)> change;
        bool enabled;
    };

    const auto none = [] (ToolbarState&, Commands&) {};
    const std::vector<Case> cases {
        { "Save follows its button", 2,
          [] (ToolbarState&, Commands& c) { c.setEnabled (CommandId::saveProject, false); }, false },
        { "Record follows the VST3 start button", 5,
          [] (ToolbarState&, Commands& c) { c.setEnabled (CommandId::startCapture, false); }, false },
        { "Record follows the hardware start button for that source", 5,
          [] (ToolbarState& s, Commands& c)
          {
              s.captureSourceHardware = true;
              c.setEnabled (CommandId::startCapture, false);
          },
          true },
        { "no Record while capturing", 5, [] (ToolbarState& s, Commands&) { s.captureRunning = true; }, false },
        { "Stop only while capturing", 7, none, false },
        { "Stop while capturing", 7, [] (ToolbarState& s, Commands&) { s.captureRunning = true; }, true },
        { "nothing while WAVs are removed, Stop neither", 7,
          [] (ToolbarState& s, Commands&) { s.captureRunning = s.removingWavs = true; }, false },
        { "the wizard is for VST3 sources", 4, [] (ToolbarState& s, Commands&) { s.captureSourceHardware = true; },
          false },
        // Retake problems knows what there is to retake: regions, or takes whose files are missing.
        { "Retake follows Retake problems", 9,
          [] (ToolbarState& s, Commands& c)
          {
              s.regionCount = 3;
              c.setEnabled (CommandId::retakeProblems, false);
          },
          false },
        { "Retake of missing takes without regions", 9, none, true },
        { "Trim needs a selected region", 11,
          [] (ToolbarState& s, Commands&) { s.regionCount = 3, s.selectedRegion = -1; }, false },
        { "Trim with a selected region", 11,
          [] (ToolbarState& s, Commands&) { s.regionCount = 3, s.selectedRegion = 2; }, true },
        { "Auto loop with one of its buttons", 10,
          [] (ToolbarState&, Commands& c) { c.setEnabled (CommandId::autoLoop, false); }, true },
        { "Auto loop without either", 10,
          [] (ToolbarState&, Commands& c)
          {
              c.setEnabled (CommandId::autoLoop, false);
              c.setEnabled (CommandId::autoLoopAll, false);
          },
          false },
        { "PLAY MODE can always be left", 14,
          [] (ToolbarState& s, Commands& c)
          {
              s.playModeActive = true;
              c.setEnabled (CommandId::playMode, false);
          },
          true },
        { "Mix needs a free hand", 15, [] (ToolbarState& s, Commands&) { s.canStart = false; }, false },
        { "no action past the table", 17, none, false },
    };

    for (const auto& c : cases)
    {
        Commands commands;
        ToolbarState state;
        state.canStart = true;
        c.change (state, commands);
        EXPECT_EQ (toolbarActionEnabled (c.action, state, commands), c.enabled) << c.what;
    }
}

TEST (Toolbar, LitItemsAndLabelsShowModesAndPages)
{
    ToolbarState state;
    state.captureRunning = state.paused = true;
    state.view = View::exportPage;

    std::vector<int> lit;

    for (int i = 0; i < toolbarItemCount; ++i)
        if (toolbarActionLit (i, state))
            lit.push_back (i);

    EXPECT_THAT (lit, testing::ElementsAre (5, 6, 16));
    EXPECT_EQ (toolbarLabel (6, Language::czech, true), juce::String (u8"Pokračovat"));
    EXPECT_EQ (toolbarLabel (6, Language::english, false), "Pause");

    state.view = View::workspace;
    state.waveTool = 2;
    EXPECT_TRUE (toolbarActionLit (11, state));
    EXPECT_FALSE (toolbarActionLit (12, state));

    state.hardwareCapture = true;
    EXPECT_EQ (toolbarCommand (7, state), CommandId::stopHardwareCapture);
    EXPECT_EQ (toolbarCommand (14, state), CommandId::playMode);
    EXPECT_FALSE (toolbarCommand (10, state).has_value());
}

class HeaderActions : public testing::Test
{
protected:
    HeaderActions()
    {
        header.hooks.setView = [this] (View view) { state.view = view; };
        header.hooks.waveTool = [this] { return waveTool; };
        header.hooks.setWaveTool = [this] (int tool) { waveTool = tool; };
        header.hooks.autoLoopMenu = [this] (R anchor) { menuAnchors.push_back (anchor); };
        header.hooks.hasPage = [] (View) { return true; };

        for (const auto id : { CommandId::saveProject, CommandId::startCapture, CommandId::stop })
            commands.setAction (id, [this, id] { ran.push_back (id); });
    }

    Studio studio;
    Engines engines { studio.seams() };
    WorkstationState state;
    OperationState operations;
    Commands commands;
    HeaderBar header { engines, state, operations, commands };
    int waveTool = 0;
    std::vector<CommandId> ran;
    std::vector<R> menuAnchors;
};

TEST_F (HeaderActions, ItemsRunTheirCommandOrTheirOwnAction)
{
    header.runToolbarAction (2);
    EXPECT_THAT (ran, testing::ElementsAre (CommandId::saveProject));

    commands.setEnabled (CommandId::saveProject, false);
    header.runToolbarAction (2);
    header.runToolbarAction (7); // Stop without a capture
    EXPECT_EQ (ran.size(), 1u);

    state.view = View::library;
    header.runToolbarAction (5);
    EXPECT_EQ (state.view, View::workspace) << "Record opens the workspace first";
    EXPECT_EQ (ran.back(), CommandId::startCapture);

    operations.captureRunning = true;
    commands.setEnabled (CommandId::stop, false);
    header.runToolbarAction (7);
    EXPECT_EQ (ran.back(), CommandId::stop) << "Stop runs by its own rule";
    operations.captureRunning = false;

    header.runToolbarAction (15);
    EXPECT_EQ (state.view, View::layerMix);
    header.runToolbarAction (15);
    EXPECT_EQ (state.view, View::workspace);

    header.runToolbarAction (10);
    EXPECT_THAT (menuAnchors, testing::ElementsAre (toolbarButtonBounds (10)));
}

TEST_F (HeaderActions, TrimTogglesWithInspectAndNeedsASelectedRegion)
{
    header.runToolbarAction (11);
    EXPECT_EQ (waveTool, 0) << "no regions, so nothing is selected";
    EXPECT_FALSE (header.picture (designWidth, -1).enabled[11]);

    engines.controller.replaceRegions ({ ZevuraVegion {} });
    ASSERT_EQ (engines.controller.getRegions().size(), 1);

    state.view = View::exportPage;
    header.runToolbarAction (11);
    EXPECT_EQ (state.view, View::workspace) << "trimming opens the workspace first";
    EXPECT_EQ (waveTool, 2);
    EXPECT_TRUE (header.picture (designWidth, -1).lit[11]);

    header.runToolbarAction (11);
    EXPECT_EQ (waveTool, 0) << "and a second press returns to inspecting";

    state.selectedRegion = -1;
    EXPECT_FALSE (header.isToolbarActionEnabled (11));
}

TEST_F (HeaderActions, AReleaseRunsThePressedItemOnlyOverItself)
{
    header.pressToolbarItem (headerCode::firstToolbarItem + 2);
    EXPECT_FALSE (header.releaseToolbarItem (headerCode::firstToolbarItem + 3));
    EXPECT_EQ (header.headerPressedItem, headerCode::none);

    header.pressToolbarItem (headerCode::firstToolbarItem + 2);
    EXPECT_FALSE (header.releaseToolbarItem (headerCode::none));

    header.pressToolbarItem (headerCode::firstToolbarItem + 2);
    EXPECT_TRUE (header.releaseToolbarItem (headerCode::firstToolbarItem + 2));
    EXPECT_THAT (ran, testing::ElementsAre (CommandId::saveProject));

    header.pressToolbarItem (3); // a menu title arms nothing
    EXPECT_EQ (header.headerPressedItem, headerCode::none);

    EXPECT_TRUE (header.setHoverItem (105));
    EXPECT_FALSE (header.setHoverItem (105));
}

TEST (Tooltips, EachZoneHasItsTextAndTheRestNone)
{
    TooltipQuery q;
    q.width = designWidth;
    q.dock = computeDockLayout (getFrameLayout (designWidth, 941), View::workspace, {});
    q.waveToolTooltip = [] (int tool) { return "tool " + juce::String (tool); };
    q.editLayersButton = { 240, 700, 22, 22 };

    const auto at = [&q] (juce::Point<int> p, Language language = Language::english)
    {
        auto query = q;
        query.point = p;
        query.language = language;
        return tooltipAt (query);
    };

    const auto project = q.dock[DockPanel::project];
    const auto adsr = q.dock[DockPanel::adsrEnvelope];
    const auto wave = q.dock[DockPanel::waveEditor];

    EXPECT_EQ (at (centreOf (2)), "Save project (Ctrl+S)");
    EXPECT_EQ (at (centreOf (5)), "Start VST3 capture");
    EXPECT_EQ (at (dockHeaderButtonBounds (project, 0).getCentre()), "Close panel (restore from View menu)");
    EXPECT_EQ (at (dockHeaderButtonBounds (project, 2).getCentre(), Language::czech), juce::String (u8"Hledat sample"));
    EXPECT_EQ (at (dockHeaderButtonBounds (wave, 1).getCentre()), "Maximise / restore panel");
    EXPECT_EQ (at (waveToolButtonBounds (wave, 13).getCentre()), "tool 13");
    EXPECT_EQ (at (adsr.getCentre()), "Click to open the ADSR envelope editor");
    EXPECT_EQ (at ({ 250, 710 }), "Edit velocity layers");
    EXPECT_EQ (at ({ 1130, 60 }), "Click to choose a VST3 instrument from the installed list");
    EXPECT_EQ (at ({ designWidth - 100, 80 }), "Click for the MIDI monitor window");
    EXPECT_EQ (at ({ 3, 30 }), "") << "menu titles have none";
    EXPECT_EQ (at ({ 800, 500 }), "");

    q.captureSourceHardware = true;
    EXPECT_EQ (at (centreOf (5), Language::czech),
               juce::String (u8"Spustit nahrávání hardwaru (MIDI výstup + audio vstup)"));

    q.captureSourceHardware = false;
    q.instrumentLoaded = true;
    EXPECT_EQ (at ({ 1300, 90 }), "Open the instrument window (editor)");

    q.view = View::zoneEditor;
    q.dock = computeDockLayout (getFrameLayout (designWidth, 941), View::zoneEditor, {});
    EXPECT_EQ (at (waveToolButtonBounds (wave, 3).getCentre()), "") << "no Wave editor outside the workspace";
}
} // namespace
} // namespace qelo::test
