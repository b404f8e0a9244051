#pragma once

#include "workstation/WorkstationContext.h"
#include "workstation/capture/RecordingMapPanel.h"
#include "workstation/editing/AdsrPage.h"
#include "workstation/editing/LayerMixPage.h"
#include "workstation/editing/WaveEditor.h"
#include "workstation/editing/ZoneEditor.h"
#include "workstation/frame/DockPanels.h"
#include "workstation/frame/FrameLayout.h"
#include "workstation/frame/ProjectTree.h"

namespace qelo
{
/** The wheel's steps: turning up scrolls up, and a tiny turn still moves one row. */
int wheelSteps (const juce::MouseWheelDetails& wheel);

/** Presses and wheel turns below the header: the dock panels' header buttons and double clicks, then the
    panel or page under the pointer. Message thread only. */
class DockInput
{
public:
    struct Hooks
    {
        std::function<DockLayout()> dockLayout;
        std::function<juce::Rectangle<int>()> centreContent;
        std::function<void (View)> setView;
        std::function<void()> layOut;

        /** The project search field is shown or hidden: the owner clears it when it goes, focuses it when
            it comes. */
        std::function<void (bool shown)> treeSearchToggled;
        std::function<void (juce::Rectangle<int>)> repaintArea;
    };

    DockInput (WorkstationState& state, OperationState& operations, ProjectTree& projectTree, WaveEditor& waveEditor,
               AdsrPage& adsrPage, LayerMixPage& layerMixPage, RecordingMapPanel& recordingMap, ZoneEditor& zoneEditor);

    Hooks hooks;

    /** A press on a dock header: its buttons collapse, close, maximise or open the search; a double click
        maximises the Wave editor and the Recording map and folds the others. True when a header took it. */
    bool dockHeaderClicked (const juce::MouseEvent& event);

    /** A press in the dock area: a header first, then the page's close box, the project tree, the wave
        editor, the pencil of the layers row, the envelope panel, and the page under the pointer. */
    void dockAreaMouseDown (const juce::MouseEvent& event);

    /** The wave editor (Ctrl zooms), the map's list, then the project tree scroll. True when one took it. */
    bool dockAreaMouseWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);

private:
    void toggleView (View page);

    /** Collapse, close, maximise or the search field, then a new layout. */
    void pressHeaderButton (int panel, DockHeaderButton button);

    /** The Wave editor and the Recording map maximise; the other panels fold to their header. */
    void headerDoubleClicked (int panel);

    WorkstationState& state;
    OperationState& operations;
    ProjectTree& projectTree;
    WaveEditor& waveEditor;
    AdsrPage& adsrPage;
    LayerMixPage& layerMixPage;
    RecordingMapPanel& recordingMap;
    ZoneEditor& zoneEditor;
};
} // namespace qelo
