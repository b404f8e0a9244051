#pragma once

#include "look/Language.h"
#include "project/TakeLedger.h"
#include "workstation/frame/ProblemSamples.h"
#include "workstation/frame/VelocityLayers.h"

namespace qelo
{
/** The capture state of one cell of the recording map. */
namespace MapCellState
{
inline constexpr int waiting = 0;
inline constexpr int recording = 1;
inline constexpr int recorded = 2;
inline constexpr int problem = 3;
} // namespace MapCellState

/** One note and velocity layer of the recording map. A plain value. */
struct RecordingMapCell
{
    int note = 60;
    int keyLow = 60, keyHigh = 60; ///< The keys that the cell spans on the map.
    int layer = 0;                 ///< Into RecordingMapModel::layers.
    int velocityLow = 1, velocityHigh = 127;
    int state = MapCellState::waiting;
    int regionIndex = -1; ///< Into the regions that the map was built from; -1 for none.
    juce::String label;   ///< What is wrong with the cell, in the interface's language; empty when nothing.

    bool operator== (const RecordingMapCell&) const = default;
};

/** The recording map: the plan in force laid out as cells, each in its capture state, and the take
    counters. Rebuilt for every paint and click, and never kept. A plain value. */
struct RecordingMapModel
{
    std::vector<VelocityLayer> layers;   ///< Softest first.
    std::vector<int> strikeVelocities;   ///< The velocity that each layer's takes are played with.
    std::vector<RecordingMapCell> cells; ///< Notes ascending; within a note, the layers in order.
    int recordedTakes = 0;
    int totalTakes = 0;
    int remainingTakes = 0;
    double secondsPerTake = 0.0; ///< Note, tail and the gap before the next take.
};

/** The running capture as the map sees it. */
struct RecordingMapCapture
{
    bool running = false;
    int plannedTakes = 0;                ///< From the capture's latest snapshot.
    int completedTakes = 0;              ///< The same.
    juce::Array<TakeRecord> takeRecords; ///< Read only while running.
};

/** The map of `plan` over the project's regions. While the capture runs, each take record colours the cell
    of its own take, so that a capture of only part of the plan (a resume, the retakes) shows where it is. */
RecordingMapModel buildRecordingMap (const CapturePlan& plan, const juce::Array<ZevuraVegion>& regions,
                                     const RecordingMapCapture& capture, const ProblemSamples& problems,
                                     Language language);

/** The rows of the map's list: every cell that is not waiting, by note, the loudest layer first. */
std::vector<RecordingMapCell> listedMapCells (const RecordingMapModel& model);

/** The values of the VST3 capture form that the map shows before they reach the project. */
struct Vst3FormValues
{
    double startNote = 36.0, endNote = 84.0, keyStep = 3.0; ///< The sliders' values.
    int layerCountId = 4;                                   ///< The layer-count box's selected id.
    juce::Array<VelocityBand> bands;                        ///< As the band editor holds them.
    int captureOrder = CaptureOrder::allNotesPerLayer;
    int selectedLayerId = 1; ///< The selected-layer box's selected id.
    double noteLengthSeconds = 1.6, tailSeconds = 0.85;
};

/** The controller's plan with the VST3 form laid over it, without handing anything to the controller. */
CapturePlan overlayVst3Form (CapturePlan plan, const Vst3FormValues& form);

/** The plan that the map shows: the running capture's own plan, else the hardware plan when the hardware
    source is chosen, else the VST3 form over the controller's plan. */
CapturePlan currentCapturePlan (bool captureRunning, bool hardwareSource, const CapturePlan& controllerPlan,
                                const std::function<CapturePlan()>& hardwarePlan, const Vst3FormValues& form);
} // namespace qelo
