#pragma once

#include "workstation/WorkstationContext.h"
#include "workstation/capture/MapPainting.h"

namespace qelo
{
/** The Recording map dock panel: the capture plan in force as cells over the on-screen keyboard, in a
    zones view or a list, with its header strip and the "Keys" strip, and what a press on it does. The model
    is built afresh from the shared regions, and kept only while nothing that it shows has changed.
    Message thread only. */
class RecordingMapPanel
{
public:
    /** Follows the regions and the language for as long as it lives. */
    explicit RecordingMapPanel (WorkstationContext& context);

    /** The same with only what the map uses. */
    RecordingMapPanel (Engines& engines, WorkstationState& state, OperationState& operations, Commands& commands,
                       Signals& signals);

    /** What the map asks of the panels that own the rest. Each may be empty. */
    struct Hooks
    {
        std::function<CapturePlan()> currentCapturePlan; ///< The plan shown; the controller's plan when empty.
        std::function<ProblemSamples()> problemSamples;  ///< The quality check's marks and the selection's health.
        std::function<MapKeyAxis()> keyAxis;             ///< The on-screen keyboard, as laid out now.
        std::function<std::vector<PlayedNote>()> recentNotes;
        std::function<void (int regionIndex, juce::Rectangle<int> area)> showSampleMenu;
        std::function<void (juce::Rectangle<int> area)> repaintArea;
        std::function<void()> repaint; ///< The whole workstation.
        std::function<double()> nowMs; ///< The clock of the played notes; the high-resolution counter when empty.
    };

    Hooks hooks;

    bool mapListView = false; ///< The List tab rather than the Zones tab; not stored.
    int mapListScroll = 0;    ///< The first row that the list shows.
    float pulsePhase = 0.5f;  ///< 0..1, set by the workstation's timer; a recording cell pulses with it.

    /** The pulse at a time of the workstation's clock. */
    static float pulsePhaseAt (double nowMs);

    /** Where the panel and the keyboard strip are now; the layout calls this on every resize. An empty panel
        is one that is not shown. */
    void setPanelBounds (juce::Rectangle<int> panel, juce::Rectangle<int> keyboardStrip, bool collapsed);

    /** The geometry of now, with the keyboard as it is laid out. */
    MapGeometry geometry() const;

    juce::Rectangle<int> recordingMapKeysBounds() const;
    juce::Rectangle<int> recordingMapGridBounds() const;
    juce::Rectangle<int> recordingMapTabBounds (bool list) const;
    int recordingMapLegendEnd() const;

    /** Where the layout places the "Auto mapping", "Verify layers" and "Retake problems" buttons. */
    std::vector<juce::Rectangle<int>> recordingMapButtonBounds() const;

    /** The map of the plan shown over the project's regions and the running capture. */
    RecordingMapModel buildRecordingMap();

    /** The whole panel body under its dock header; nothing while it is collapsed. */
    void paintRecordingMap (juce::Graphics& g);

    /** The "Keys" strip; framed when it stands alone, without the map above it. */
    void paintKeysPanel (juce::Graphics& g, juce::Rectangle<int> area, bool framed);

    /** A press in the panel, in the workstation's coordinates. */
    void recordingMapMouseDown (const juce::MouseEvent& event);
    void recordingMapMouseDown (juce::Point<int> position, bool rightButton, int clicks);

    /** The map's part of the wheel: scrolls the list by `steps` rows while the pointer is over it. True when used. */
    bool mapListWheel (juce::Point<int> position, int steps);

    MapThumbnails& thumbnails() { return mapThumbnails; }

    /** The commands of the buttons at `recordingMapButtonBounds`, in the same order. */
    std::array<CommandId, 3> buttonCommands() const;

private:
    ProblemSamples problemSamples() const;
    void selectRegion (int regionIndex, int clicks);
    void repaintPanel() const;

    struct ModelKey
    {
        SharedRegions regions;
        CapturePlan plan;
        ProblemSamples problems;
        Language language = Language::english;

        bool operator== (const ModelKey& other) const;
    };

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    Commands& commands;
    Signals& signals;

    juce::Rectangle<int> panel, keyboardStrip;
    bool collapsed = false;

    std::optional<ModelKey> modelKey; ///< What the cached model was built from; none while capturing.
    RecordingMapModel model;

    MapThumbnails mapThumbnails; // Last: its thread stops before the rest goes.
};
} // namespace qelo
