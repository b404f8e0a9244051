#pragma once

#include "analysis/NoteRangeScan.h"
#include "analysis/VelocityProposal.h"
#include "analysis/dialogs/AnalyzeWorkflow.h"
#include "look/Dialogs.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/AutoMap.h"
#include "workstation/capture/CaptureForms.h"
#include "workstation/capture/HardwareRouting.h"

namespace qelo
{
/** The workstation's side of the instrument analyses: when one may start, which plan it measures, its dialog,
    and what its result changes in the plan, the capture forms and the regions. The plan follows the source
    that the capture settings have selected, so a hardware source is struck through the MIDI OUT and heard on
    the line input even in a project that was recorded from a plug-in. Message thread only. */
class AnalysisActions
{
public:
    /** Takes over the actions of DETECT, ANALYZE INSTRUMENT and Verify layers. */
    AnalysisActions (WorkstationContext& context, CaptureForms& forms, HardwareRouting& hardware, AutoMap& autoMap);

    struct Hooks
    {
        std::function<juce::Component*()> dialogParent; ///< The workstation, which the dialogs are centred over.
        std::function<void()> layOut;                   ///< Relayout and repaint.
    };

    Hooks hooks;

    /** DETECT: opens "Detect instrument range" unless a capture, an analysis or a loading instrument is busy. */
    void startRangeDetection();

    /** A found range becomes the key range of the form that was measured. */
    void applyRangeScanResult (bool hardwareSource, const NoteRangeScan::Result& result);

    /** ANALYZE INSTRUMENT: opens "Analyze instrument" under the same conditions as DETECT. */
    void startInstrumentAnalysis();

    /** A valid analysis becomes the layers, round robin, tail and, when asked, the key range of the form that
        was measured; the plan of a project with takes changes for its next recording. */
    void applyAnalysisOutcome (bool hardwareSource, const AnalyzeWorkflow::Outcome& outcome);

    /** Verify layers: reports the layers of an imported instrument file, else opens "Verify layers". */
    void startVelocityAnalysis();

    /** A proposal becomes the bands of both forms and the plan, or remaps the recorded regions, over the plan
        and regions that the measurement started from; a project changed meanwhile is refused. */
    void applyVelocityProposal (const CapturePlan& planAtStart, const juce::Array<ZevuraVegion>& regionsAtStart,
                                const VelocityProposal& proposal, bool nextCapturePlan);

    /** Every analysis dialog's end: the capture engine gets the tap back and the busy flag goes. */
    void finishAnalysisDialog();

    /** The plan an analysis measures: the hardware form's plan while the hardware source is selected. */
    CapturePlan analysisPlan() const;

    /** Null while no analysis dialog is open. */
    juce::Component* openDialog() const { return dialog.getContent(); }

private:
    /** A capture, an analysis or a loading instrument: nothing starts, and nothing is said. */
    bool isBusy() const;

    /** The common refusals of the range and instrument analyses; an alert titled `title` says why when it is
        not just busy. */
    bool mayStart (const juce::String& title) const;
    void openAnalysisDialog (const juce::String& title, std::unique_ptr<juce::Component> content);

    WorkstationContext& context;
    CaptureForms& forms;
    HardwareRouting& hardware;
    AutoMap& autoMap;
    OwnedDialog dialog;
    CallGuard guard;
};
} // namespace qelo
