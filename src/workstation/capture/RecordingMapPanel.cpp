/*
 * Shows the recording map in its dock panel and turns a press or a wheel turn on it into a tab
 * change, a sample menu, a selection or a scroll. Painting and hit testing both take their cells
 * from buildRecordingMap and their rectangles from geometry(), so what is drawn and what is
 * pressed agree. The model is kept under a key of its inputs and reused until one of them differs,
 * except during a capture. Other panels are reached through hooks that may be empty.
 */
#include "workstation/capture/RecordingMapPanel.h"

namespace qelo
{
namespace
{
// Radians per millisecond: a full pulse takes 2 pi / 0.006, about 1047 ms.
constexpr double pulseRatePerMs = 0.006;
} // namespace

// The regions are compared as shared handles, not element by element. The problem samples are
// compared field by field; a further field that the map reads must be added here, or the cached
// model would go stale.
bool RecordingMapPanel::ModelKey::operator== (const ModelKey& other) const
{
    return regions == other.regions && plan == other.plan && language == other.language
           && problems.auditProblemRegions == other.problems.auditProblemRegions
           && problems.selectedRegion == other.problems.selectedRegion
           && problems.selectedUnhealthy == other.problems.selectedUnhealthy;
}

RecordingMapPanel::RecordingMapPanel (WorkstationContext& context)
    : RecordingMapPanel (context.engines, context.state, context.operations, context.commands, context.signals)
{
}

RecordingMapPanel::RecordingMapPanel (Engines& e, WorkstationState& s, OperationState& o, Commands& c, Signals& sig)
    : engines (e), state (s), operations (o), commands (c), signals (sig)
{
    mapThumbnails.onThumbnailReady = [this] { repaintPanel(); };
}

// Maps the sine from -1..1 to 0..1: time 0 gives 0.5, about 262 ms gives 1 and about 785 ms gives
// 0.
float RecordingMapPanel::pulsePhaseAt (double nowMs)
{
    return static_cast<float> (0.5 + 0.5 * std::sin (nowMs * pulseRatePerMs));
}

void RecordingMapPanel::setPanelBounds (juce::Rectangle<int> newPanel, juce::Rectangle<int> newKeyboardStrip,
                                        bool isCollapsed)
{
    panel = newPanel;
    keyboardStrip = newKeyboardStrip;
    collapsed = isCollapsed;
}

MapGeometry RecordingMapPanel::geometry() const
{
    return { panel, keyboardStrip, hooks.keyAxis ? hooks.keyAxis() : MapKeyAxis {} };
}

juce::Rectangle<int> RecordingMapPanel::recordingMapKeysBounds() const
{
    return geometry().recordingMapKeysBounds();
}

juce::Rectangle<int> RecordingMapPanel::recordingMapGridBounds() const
{
    return geometry().recordingMapGridBounds();
}

juce::Rectangle<int> RecordingMapPanel::recordingMapTabBounds (bool list) const
{
    return geometry().recordingMapTabBounds (list, state.language);
}

int RecordingMapPanel::recordingMapLegendEnd() const
{
    return geometry().recordingMapLegendEnd (state.language);
}

std::array<CommandId, 3> RecordingMapPanel::buttonCommands() const
{
    return { CommandId::autoMapping, CommandId::verifyLayers, CommandId::retakeProblems };
}

std::vector<juce::Rectangle<int>> RecordingMapPanel::recordingMapButtonBounds() const
{
    juce::StringArray captions;

    for (const auto id : buttonCommands())
        captions.add (commands.getCaption (id));

    return geometry().recordingMapButtonBounds (captions, state.language);
}

ProblemSamples RecordingMapPanel::problemSamples() const
{
    auto problems = hooks.problemSamples ? hooks.problemSamples() : ProblemSamples();
    // The workstation's selection replaces whatever the hook filled in, so the cache key follows
    // the selection even without a hook.
    problems.selectedRegion = state.selectedRegion;
    return problems;
}

RecordingMapModel RecordingMapPanel::buildRecordingMap()
{
    auto& controller = engines.controller;
    const bool running = operations.captureRunning;
    ModelKey key { controller.shareRegions(),
                   hooks.currentCapturePlan ? hooks.currentCapturePlan() : controller.getCapturePlan(),
                   problemSamples(), state.language };

    // A running capture changes the take records without touching the regions, so it is never cached.
    if (! running && modelKey == key)
        return model;

    RecordingMapCapture capture;
    capture.running = running;
    capture.plannedTakes = state.plannedTakes;
    capture.completedTakes = state.completedTakes;

    if (running)
        capture.takeRecords = controller.getTakeRecords();

    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    model = qelo::buildRecordingMap (key.plan, *key.regions, capture, key.problems, key.language);
    // The key is moved only after its last use above. A running capture clears it, so the first
    // call after the end builds again even if the regions are the same.
    modelKey = running ? std::nullopt : std::optional (std::move (key));
    return model;
}

void RecordingMapPanel::paintRecordingMap (juce::Graphics& g)
{
    if (collapsed || panel.isEmpty())
        return;

    const auto shown = buildRecordingMap();
    // Held for the whole paint, since the paint state carries only a raw pointer to the regions.
    const auto regions = engines.controller.shareRegions();
    const auto where = geometry();
    const auto buttons = recordingMapButtonBounds();
    // The wheel stops the scroll only at zero; the upper limit is applied here, where the number
    // of rows is known, and stored for the next press.
    mapListScroll = mapList::clampedScroll (mapListScroll, static_cast<int> (listedMapCells (shown).size()),
                                            where.recordingMapGridBounds());

    MapPaintState paintState;
    paintState.regions = regions.get();
    paintState.language = state.language;
    paintState.selectedRegion = state.selectedRegion;
    paintState.listView = mapListView;
    paintState.listScroll = mapListScroll;
    paintState.pulsePhase = pulsePhase;
    paintState.playedNotes = hooks.recentNotes ? hooks.recentNotes() : std::vector<PlayedNote> {};
    paintState.nowMs = hooks.nowMs ? hooks.nowMs() : juce::Time::getMillisecondCounterHiRes();
    paintState.buttonsRight =
        buttons.empty() ? where.recordingMapLegendEnd (state.language) : buttons.back().getRight();
    paintState.thumbFor = [this] (const ZevuraVegion& region) { return mapThumbnails.mapThumbFor (region); };

    paintRecordingMapBody (g, where, shown, paintState);
}

void RecordingMapPanel::paintKeysPanel (juce::Graphics& g, juce::Rectangle<int> area, bool framed)
{
    const auto regions = engines.controller.shareRegions();
    // An index of -1, or one past the end, gives no selected region instead of a bad reference.
    const auto* selected = juce::isPositiveAndBelow (state.selectedRegion, regions->size())
                               ? &regions->getReference (state.selectedRegion)
                               : nullptr;
    paintKeysStrip (g, geometry(), area, framed, selected, state.language);
}

void RecordingMapPanel::recordingMapMouseDown (const juce::MouseEvent& event)
{
    recordingMapMouseDown (event.getPosition(), event.mods.isRightButtonDown(), event.getNumberOfClicks());
}

// Tests the tabs first, then the grid, and resolves a press in the grid to a region index through
// the view that is showing. A cell without a region carries -1 and is ignored like a miss.
void RecordingMapPanel::recordingMapMouseDown (juce::Point<int> position, bool rightButton, int clicks)
{
    const auto where = geometry();

    for (const auto list : { false, true })
        if (where.recordingMapTabBounds (list, state.language).contains (position))
        {
            mapListView = list;
            repaintPanel();
            return;
        }

    const auto grid = where.recordingMapGridBounds();

    if (! grid.contains (position))
        return;

    const auto shown = buildRecordingMap();
    int regionIndex = -1;
    juce::Rectangle<int> area;

    if (mapListView)
    {
        const auto rows = listedMapCells (shown);

        if (const auto row = mapList::rowAt (grid, mapListScroll, static_cast<int> (rows.size()), position))
        {
            regionIndex = rows[(size_t) *row].regionIndex;
            // A row gives the menu a one-pixel anchor at the pointer; a cell of the zones view
            // gives its whole rectangle.
            area = { position.x, position.y, 1, 1 };
        }
    }
    else if (const int cell = where.mapCellAt (shown, position.toFloat()); cell >= 0)
    {
        regionIndex = shown.cells[(size_t) cell].regionIndex;
        area = where.mapCellBounds (shown.cells[(size_t) cell]).toNearestInt();
    }

    // The index is of the regions that the model was built from; the menu and the selection check it again.
    if (regionIndex < 0)
        return;

    if (rightButton)
    {
        if (hooks.showSampleMenu)
            hooks.showSampleMenu (regionIndex, area);

        // A right press leaves the selection alone, even when no menu hook is set.
        return;
    }

    selectRegion (regionIndex, clicks);
}

void RecordingMapPanel::selectRegion (int regionIndex, int clicks)
{
    // Set before the signal, so that listeners read the new index.
    state.selectedRegion = regionIndex;
    signals.selectionChanged.emit();

    // A double click auditions the take, as the PLAY button does, while that is allowed for the take now selected.
    if (clicks > 1)
    {
        signals.refreshWanted.flush();
        commands.trigger (CommandId::playSample);
    }

    if (hooks.repaint)
        hooks.repaint();
}

// False leaves the wheel to the caller: in the zones view, or with the pointer outside the grid.
bool RecordingMapPanel::mapListWheel (juce::Point<int> position, int steps)
{
    if (! mapListView || ! recordingMapGridBounds().contains (position))
        return false;

    // From row 2, a step of -5 gives 0.
    mapListScroll = std::max (0, mapListScroll + steps);

    if (hooks.repaintArea)
        hooks.repaintArea (recordingMapGridBounds());

    return true;
}

void RecordingMapPanel::repaintPanel() const
{
    if (hooks.repaintArea)
        hooks.repaintArea (panel);
}
} // namespace qelo
