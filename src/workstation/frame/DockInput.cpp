/*
 * Routes mouse presses and wheel turns in the dock area to the panel or page they belong to. Each
 * event asks the hooks for the current layout, then tries the candidates in a fixed order, and a
 * candidate that takes the event ends the search. Header buttons change the flags in the shared
 * state.dock and then request a new layout, while page changes go through hooks.setView. The hooks
 * must be set before the first event, because only treeSearchToggled is checked before it is
 * called.
 */
#include "workstation/frame/DockInput.h"

#include "workstation/capture/CaptureFormText.h"
#include "workstation/frame/DockPanels.h"

#include <cmath>

namespace qelo
{
// The sign is turned round because a positive delta means scrolling towards smaller row numbers. A
// delta of 0.5 gives 6 * 0.5 = 3 and returns -3; a delta of 0.05 rounds to 0 and is raised to one
// step, so slow trackpad moves still scroll.
int wheelSteps (const juce::MouseWheelDetails& wheel)
{
    const auto delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;

    if (delta == 0.0f)
        return 0;

    const auto steps = static_cast<int> (std::nearbyint (6.0 * std::abs (delta)));
    return delta > 0.0f ? -std::max (1, steps) : std::max (1, steps);
}

DockInput::DockInput (WorkstationState& workstationState, OperationState& operationState, ProjectTree& tree,
                      WaveEditor& wave, AdsrPage& adsr, LayerMixPage& layerMix, RecordingMapPanel& map,
                      ZoneEditor& zones)
    : state (workstationState),
      operations (operationState),
      projectTree (tree),
      waveEditor (wave),
      adsrPage (adsr),
      layerMixPage (layerMix),
      recordingMap (map),
      zoneEditor (zones)
{
}

// Asking for the page that is already open leads back to the workspace. While a capture runs the
// request is dropped, so the view stays as it is.
void DockInput::toggleView (View page)
{
    if (! operations.captureRunning)
        hooks.setView (state.view == page ? View::workspace : page);
}

bool DockInput::dockHeaderClicked (const juce::MouseEvent& event)
{
    const auto point = event.getPosition();
    const auto dock = hooks.dockLayout();

    for (int panel = 0; panel < dockPanelCount; ++panel)
    {
        const auto area = dock.panels[(size_t) panel];

        // Panels that are not laid out have an empty area and are skipped. Only the top 22 px
        // count, the same height that the header is painted with.
        if (area.isEmpty() || ! area.withHeight (22).contains (point))
            continue;

        const auto& buttons = dockPanelInfo (panel).headerButtons;

        // Buttons come before the double click, so two fast presses on a button press it twice and
        // do not fold or maximise the panel.
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            if (dockHeaderButtonBounds (area, (int) i).contains (point))
            {
                pressHeaderButton (panel, static_cast<DockHeaderButton> (buttons[i]));
                return true;
            }
        }

        if (event.getNumberOfClicks() > 1)
            headerDoubleClicked (panel);

        // A plain click on the title is taken as well, so the panel's body does not receive it.
        return true;
    }

    return false;
}

// Clicks that hit a header button end here. The flags change first, so that the new layout already
// sees them.
void DockInput::pressHeaderButton (int panel, DockHeaderButton button)
{
    auto& dockState = state.dock;

    switch (button)
    {
        case DockHeaderButton::collapse:
            dockState.dockCollapsed[(size_t) panel] = ! dockState.dockCollapsed[(size_t) panel];
            break;
        case DockHeaderButton::close:
            dockState.dockVisible[(size_t) panel] = false;
            // A closed panel must not stay maximised; -1 stands for no maximised panel.
            if (dockState.maximisedDock == panel)
                dockState.maximisedDock = -1;
            break;
        case DockHeaderButton::maximise: dockState.maximisedDock = dockState.maximisedDock == panel ? -1 : panel; break;
        case DockHeaderButton::search: dockState.treeSearchVisible = ! dockState.treeSearchVisible; break;
    }

    hooks.layOut();

    // Runs after the flag has flipped and the layout is renewed, and passes the new visibility on.
    if (button == DockHeaderButton::search && hooks.treeSearchToggled)
        hooks.treeSearchToggled (dockState.treeSearchVisible);
}

void DockInput::headerDoubleClicked (int panel)
{
    auto& dockState = state.dock;

    if (panel == indexOf (DockPanel::waveEditor) || panel == indexOf (DockPanel::recordingMap))
        dockState.maximisedDock = dockState.maximisedDock == panel ? -1 : panel;
    else
        dockState.dockCollapsed[(size_t) panel] = ! dockState.dockCollapsed[(size_t) panel];

    hooks.layOut();
}

// The order decides who wins where areas meet. Headers come first, and the side panels work in
// every view, whereas the wave editor and the recording map react in the workspace view only.
void DockInput::dockAreaMouseDown (const juce::MouseEvent& event)
{
    if (dockHeaderClicked (event))
        return;

    const auto point = event.getPosition();
    const auto page = hooks.centreContent();

    // The same 18 px square that dockHeaderButtonBounds gives for button 0, so it lies over the
    // cross painted in the page's header.
    if (state.view != View::workspace
        && juce::Rectangle<int> (page.getRight() - 24, page.getY() + 2, 18, 18).contains (point))
        return hooks.setView (View::workspace);

    const auto dock = hooks.dockLayout();

    if (dock[DockPanel::project].contains (point))
        return projectTree.treeMouseDown (event);

    if (state.view == View::workspace && waveEditor.mouseDown (point))
        return;

    // The pencil at the end of the layers row opens and closes the velocity layers page.
    if (const auto settingsPanel = dock[DockPanel::captureSettings]; settingsPanel.contains (point))
    {
        if (editLayersButtonBounds (settingsPanel).contains (point))
            toggleView (View::velocityLayers);

        // The rest of the settings panel takes the press without any action.
        return;
    }

    // A press on the envelope panel opens and closes the envelope page.
    if (dock[DockPanel::adsrEnvelope].contains (point))
    {
        toggleView (View::envelope);

        return;
    }

    if (state.view == View::envelope)
        adsrPage.adsrMouseDown (event.position);

    if (state.view == View::layerMix)
        layerMixPage.layerMixMouseDown (event, page);

    if (state.view == View::workspace && dock[DockPanel::recordingMap].contains (point))
        recordingMap.recordingMapMouseDown (event);

    if (state.view == View::zoneEditor)
        zoneEditor.zoneEditorMouseDown (point, page);
}

// The wave editor gets the raw wheel and the Ctrl or Command flag, while the map list and the tree
// get whole steps.
bool DockInput::dockAreaMouseWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto dock = hooks.dockLayout();
    const auto project = dock[DockPanel::project];
    const auto ctrl = event.mods.isCtrlDown() || event.mods.isCommandDown();

    if (state.view == View::workspace && waveEditor.mouseWheel (event.getPosition(), wheel, ctrl))
        return true;

    if (state.view == View::workspace && recordingMap.mapListWheel (event.getPosition(), wheelSteps (wheel)))
        return true;

    if (! project.contains (event.getPosition()))
        return false;

    // The scroll value is moved first and clamped afterwards, so it may pass the ends for a moment
    // but is back in range before the repaint. A purely sideways turn adds 0 and still counts as
    // taken.
    projectTree.treeScroll += wheelSteps (wheel);
    projectTree.clampTreeScroll();
    hooks.repaintArea (project);
    return true;
}
} // namespace qelo
