/*
 * Starts the measurements of an instrument's key range, layers and velocities, and carries their
 * results into the capture forms, the capture plan and the recorded regions. A start method checks
 * that nothing else is running, takes a plan from the selected source and opens a dialog whose
 * workflow gets two callbacks, one for the result and one for the close. The result callback ends
 * in an apply method, the close callback in finishAnalysisDialog. Between opening and close the
 * shared flag analysisOpen is set, which blocks a second start here and the auto mapping question.
 */
#include "workstation/capture/AnalysisActions.h"

#include "analysis/dialogs/RangeWorkflow.h"
#include "analysis/dialogs/VelocityWorkflow.h"
#include "look/Theme.h"
#include "model/NoteNames.h"

namespace qelo
{
namespace
{
constexpr auto analysisBackground = 0xff26272b;

// Both ends are set without notification, so no listener sees a new low end beside the old high
// one. The caller has to pass the form on to the plan afterwards.
void setKeyRange (CaptureForm& form, int lowest, int highest)
{
    form.startNoteSlider.setValue (lowest, juce::dontSendNotification);
    form.endNoteSlider.setValue (highest, juce::dontSendNotification);
}

// The number of bands doubles as the combo's item id, so four bands select the item with id 4. As
// with the key range, nothing is notified and the plan is still the caller's to update.
void setFormBands (CaptureForm& form, const juce::Array<VelocityBand>& bands)
{
    form.layerCountCombo.setSelectedId (bands.size(), juce::dontSendNotification);
    form.velocityEditor.setBands (bands, bands.size());
}

/** The strike velocity that a band is captured with. */
int effectiveVelocity (const VelocityBand& band)
{
    // A capture velocity below 1 stands for the middle of the band, rounded down: 64 to 95 gives
    // 159 / 2 = 79. Larger values are capped at the MIDI maximum of 127.
    return band.captureVelocity >= 1 ? std::min (127, band.captureVelocity) : (band.low + band.high) / 2;
}

// Compares the strikes as they would be played, not as stored: a band 1 to 31 with no strike of
// its own equals the same band with a strike of 16.
bool bandsDiffer (const juce::Array<VelocityBand>& a, const juce::Array<VelocityBand>& b)
{
    // Has to come before the loop, which runs over the indices of `a` alone and would miss extra
    // bands in `b`.
    if (a.size() != b.size())
        return true;

    for (int i = 0; i < a.size(); ++i)
        if (a[i].low != b[i].low || a[i].high != b[i].high || effectiveVelocity (a[i]) != effectiveVelocity (b[i]))
            return true;

    return false;
}
} // namespace

// The registered actions hold a plain `this`, and the members are references, so the context,
// forms, routing and auto map must outlive this object, and no action may run after it is gone.
AnalysisActions::AnalysisActions (WorkstationContext& contextToUse, CaptureForms& formsToUse,
                                  HardwareRouting& hardwareToUse, AutoMap& autoMapToUse)
    : context (contextToUse), forms (formsToUse), hardware (hardwareToUse), autoMap (autoMapToUse)
{
    context.commands.setAction (CommandId::detectRange, [this] { startRangeDetection(); });
    context.commands.setAction (CommandId::analyzeInstrument, [this] { startInstrumentAnalysis(); });

    // The hardware page's own button, captioned as the analysis that it starts.
    context.commands.setAction (CommandId::equalVelocityLayers, [this] { startInstrumentAnalysis(); });
    context.commands.setAction (CommandId::verifyLayers, [this] { startVelocityAnalysis(); });
}

// Reads the source at the moment of the call. A caller that needs the same plan later, as the
// velocity analysis does, must keep its own copy.
CapturePlan AnalysisActions::analysisPlan() const
{
    return context.state.captureSourceHardware ? hardware.makeHardwareCapturePlan()
                                               : context.engines.controller.getCapturePlan();
}

bool AnalysisActions::isBusy() const
{
    return context.operations.captureRunning || context.operations.analysisOpen
           || context.engines.host.getStatus().loading;
}

// The order of the checks decides what the user hears: busy returns silently, Play mode is refused
// for either source, and a missing instrument matters to the VST3 source alone.
bool AnalysisActions::mayStart (const juce::String& title) const
{
    if (isBusy())
        return false;

    auto& host = context.engines.host;
    const auto& state = context.state;

    if (host.isPlayModeActive())
    {
        context.prompts.inform (title, state.pick (u8"Přepněte na zdroj VST3 nebo hardwarový vstup; v režimu Play se "
                                                   u8"hrají nahrané samply.",
                                                   u8"Switch to the VST3 source or hardware input; Play mode plays the "
                                                   u8"captured samples."));
        return false;
    }

    if (! state.captureSourceHardware && ! host.getStatus().instrumentLoaded)
    {
        context.prompts.inform (title,
                                state.pick (u8"Nejprve načtěte VST3 nástroj.", u8"Load a VST3 instrument first."));
        return false;
    }

    return true;
}

void AnalysisActions::openAnalysisDialog (const juce::String& title, std::unique_ptr<juce::Component> content)
{
    // Set before the dialog shows, so nothing else can start meanwhile. Only finishAnalysisDialog
    // clears it in this class; if the close callback never ran, every later start would return
    // without a word.
    context.operations.analysisOpen = true;
    context.signals.refreshWanted.request();
    dialog.show (title, std::move (content), hooks.dialogParent ? hooks.dialogParent() : nullptr,
                 OwnedDialog::Sizing::fixed,
                 { .background = juce::Colour (analysisBackground), .escapeCloses = false, .nativeTitleBar = true });
}

//==============================================================================
void AnalysisActions::startRangeDetection()
{
    const auto& state = context.state;

    if (! mayStart (state.pick (u8"Zjistit rozsah", u8"Detect range")))
        return;

    // Fixed now and carried in the callback, so the result goes to the form that was measured even
    // if the selected source changes before it arrives.
    const auto hardwareSource = state.captureSourceHardware;
    auto onApply = guard.wrap ([this, hardwareSource] (const NoteRangeScan::Result& result)
                               { applyRangeScanResult (hardwareSource, result); });
    auto onClose = guard.wrap ([this] { finishAnalysisDialog(); });

    openAnalysisDialog (state.pick (u8"Zjistit rozsah nástroje", u8"Detect instrument range"),
                        std::make_unique<RangeWorkflow> (context.engines.host, analysisPlan(), state.isCzech(),
                                                         std::move (onApply), std::move (onClose)));
}

void AnalysisActions::applyRangeScanResult (bool hardwareSource, const NoteRangeScan::Result& result)
{
    // Without a found range the form, plan and status all stay as they were.
    if (! result.found)
        return;

    if (hardwareSource)
    {
        // The form comes first, because the plan handed to the controller below is built from it.
        setKeyRange (forms.hardwareForm, result.lowestNote, result.highestNote);
        hardware.saveHardwareSettings();
        context.engines.controller.setCapturePlan (hardware.makeHardwareCapturePlan());
    }
    else
    {
        setKeyRange (forms.vst3Form, result.lowestNote, result.highestNote);
        // The sliders were set silently, so this call is needed to bring their values into the
        // plan.
        forms.applyCapturePlanControls();
    }

    context.state.setStatus ("RANGE " + noteName (result.lowestNote) + " - " + noteName (result.highestNote),
                             theme::success);

    if (hooks.layOut)
        hooks.layOut();
}

void AnalysisActions::finishAnalysisDialog()
{
    // The tap goes back before the flag falls, so whoever next sees analysisOpen cleared does not
    // find the tap still with the analysis.
    context.engines.controller.takeTap();
    context.operations.analysisOpen = false;
    context.signals.refreshWanted.request();

    if (hooks.layOut)
        hooks.layOut();
}

//==============================================================================
void AnalysisActions::startInstrumentAnalysis()
{
    const auto& state = context.state;
    const auto title = state.pick (u8"Analyzovat nástroj", u8"Analyze instrument");

    if (! mayStart (title))
        return;

    const auto hardwareSource = state.captureSourceHardware;
    auto onApply = guard.wrap ([this, hardwareSource] (const AnalyzeWorkflow::Outcome& outcome)
                               { applyAnalysisOutcome (hardwareSource, outcome); });
    auto onClose = guard.wrap ([this] { finishAnalysisDialog(); });

    openAnalysisDialog (title, std::make_unique<AnalyzeWorkflow> (context.engines.host, analysisPlan(), state.isCzech(),
                                                                  std::move (onApply), std::move (onClose)));
}

void AnalysisActions::applyAnalysisOutcome (bool hardwareSource, const AnalyzeWorkflow::Outcome& outcome)
{
    const auto& analysis = outcome.analysis;

    if (! analysis.valid)
        return;

    auto& controller = context.engines.controller;
    // Only the take count is kept from this temporary plan. Layers, tail and key range reach the
    // real plan by way of the form.
    const auto roundRobin = applyAnalysisToPlan (controller.getCapturePlan(), analysis).roundRobinTakes;
    // Needs both the wish to set the range and a range that was found; otherwise the form keeps
    // its keys and the status leaves the range out.
    const auto setRange = outcome.setKeyRange && outcome.range.found;
    const auto& bands = analysis.layers;
    auto& form = hardwareSource ? forms.hardwareForm : forms.vst3Form;

    if (setRange)
        setKeyRange (form, outcome.range.lowestNote, outcome.range.highestNote);

    setFormBands (form, bands);

    if (analysis.tailMeasured)
        form.tailSlider.setValue (analysis.tailSeconds, juce::dontSendNotification);

    if (hardwareSource)
    {
        hardware.saveHardwareSettings();
        // This plan is built anew from the form, so the round robin count has to be added after it
        // is made; put into the controller's old plan, it would be lost when that plan is
        // replaced.
        auto plan = hardware.makeHardwareCapturePlan();
        plan.roundRobinTakes = roundRobin;
        controller.setCapturePlan (plan);
    }
    else
    {
        // Here the controller's existing plan is the base: it gets the round robin count first,
        // and the form's values follow through applyCapturePlanControls.
        auto plan = controller.getCapturePlan();
        plan.roundRobinTakes = roundRobin;
        controller.setCapturePlan (plan);
        forms.refreshLayerChoices();
        forms.applyCapturePlanControls();
    }

    // Asks the controller again, since the VST3 branch changes the plan once more after its local
    // copy was stored.
    forms.updateCapturePlanSummary (controller.getCapturePlan());

    // Parts that do not apply are left out. Four layers, three takes and a measured tail of 1.25
    // seconds, with no range set, read "ANALYSIS APPLIED: 4 LAYERS, ROUND ROBIN 3x, TAIL 1.25 S".
    juce::String status ("ANALYSIS APPLIED: " + juce::String (bands.size()) + " LAYERS");

    if (setRange)
        status << ", " << noteName (outcome.range.lowestNote) << "-" << noteName (outcome.range.highestNote);

    if (roundRobin > 1)
        status << ", ROUND ROBIN " << roundRobin << "x";

    if (analysis.tailMeasured)
        status << ", TAIL " << juce::String (analysis.tailSeconds, 2) << " S";

    // Existing takes are not touched by this method, so the status says that the new plan counts
    // from the next recording.
    if (! controller.getRegions().isEmpty())
        status << " (FOR THE NEXT RECORDING)";

    context.state.setStatus (status, theme::success);

    if (hooks.layOut)
        hooks.layOut();
}

//==============================================================================
void AnalysisActions::startVelocityAnalysis()
{
    // Only the busy check comes this early: the report on imported files below needs no loaded
    // instrument and works in Play mode too.
    if (isBusy())
        return;

    // Plan and regions are copied together at the start. They go into the result callback, where
    // the regions serve to detect a project that changed during the measurement.
    const auto plan = analysisPlan();
    const auto regions = context.engines.controller.getRegions();

    // Layers that an instrument file names are its own: nothing needs measuring.
    const auto fromInstrumentFiles = ! regions.isEmpty()
                                     && std::all_of (regions.begin(), regions.end(),
                                                     [] (const ZevuraVegion& region)
                                                     {
                                                         // One region that fails this sends the whole project
                                                         // to measurement. The colon is part of the test and
                                                         // case is not: "Piano.SF2:Grand" passes, "Piano.sf2"
                                                         // does not.
                                                         return region.imported
                                                                && (region.sourceName.containsIgnoreCase (".sfz:")
                                                                    || region.sourceName.containsIgnoreCase (".sf2:"));
                                                     });

    if (fromInstrumentFiles)
    {
        juce::String text ("VERIFIED BY METADATA\nExisting imported velocity ranges are preserved.\n");

        for (const auto& region : regions)
            text << "MIDI " << region.rootKey << ": " << region.velocityLow << "-" << region.velocityHigh << "\n";

        context.prompts.inform ("Verify layers", text);
        return;
    }

    if (context.engines.host.isPlayModeActive())
    {
        context.prompts.inform ("Verify layers",
                                "Switch to VST3 mode or hardware input before measuring the source instrument.");
        return;
    }

    auto onApply = guard.wrap ([this, plan, regions] (const VelocityProposal& proposal, bool nextCapturePlan)
                               { applyVelocityProposal (plan, regions, proposal, nextCapturePlan); });
    auto onClose = guard.wrap ([this] { finishAnalysisDialog(); });
    const auto& state = context.state;

    openAnalysisDialog (state.pick (u8"Ověřit vrstvy", u8"Verify layers"),
                        std::make_unique<VelocityWorkflow> (context.engines.host, plan, std::move (onApply),
                                                            std::move (onClose), state.isCzech()));
}

// With `nextCapturePlan` the regions keep their mapping and only bands and plan change; without it
// the regions are remapped as well. Each refusal returns before any form, plan or region has been
// changed.
void AnalysisActions::applyVelocityProposal (const CapturePlan& planAtStart,
                                             const juce::Array<ZevuraVegion>& regionsAtStart,
                                             const VelocityProposal& proposal, bool nextCapturePlan)
{
    const auto refuse = [this] (const juce::String& message) { context.prompts.warn ("Mapping unchanged", message); };
    const auto globalMap = proposal.planApplicable;
    const auto perNoteMaps = proposal.mappingApplicable;

    if (nextCapturePlan && ! globalMap)
        return refuse ("Different note maps cannot be represented by one global capture plan. Apply the verified "
                       "measured-root maps or record individual keyboard zones separately.");

    // Starts as a plain copy, so for the next plan it stays equal to the regions at the start and
    // regionsChanged is false.
    auto remapped = regionsAtStart;

    if (! nextCapturePlan)
    {
        juce::String message;

        // The `qelo::` is required: inside this class the bare name finds the member function and
        // hides the free one.
        if (! qelo::applyVelocityProposal (regionsAtStart, planAtStart.velocityBands, proposal, remapped, message))
            return refuse (message);
    }

    auto& controller = context.engines.controller;
    const auto regionsChanged = remapped != regionsAtStart;
    const auto changedMeanwhile = "Project changed during analysis. Measure again.";

    // Taken when the result holds for single roots rather than as one global map, so forms and
    // plan stay untouched. A proposal for the next plan never gets here: it needs a global map,
    // which rules out the first half, and the second half excludes it.
    if ((! globalMap && perNoteMaps) || (proposal.optionalRootsUnverified && ! nextCapturePlan))
    {
        if (regionsChanged
            && ! controller.replaceRegionsIfUnchanged (regionsAtStart, remapped,
                                                       "Apply verified measured-root velocity maps"))
            return refuse (changedMeanwhile);

        // Works from the regions as they are after the replacement; the ones from the start would
        // no longer match the project and be turned down.
        const auto mapped = autoMap.applyAutoMap (controller.getRegions());
        context.state.setStatus (mapped ? "VERIFIED MEASURED-ROOT MAPS + AUTO MAP APPLIED"
                                        : "VERIFIED MEASURED-ROOT MAPS APPLIED",
                                 theme::success);
    }
    else
    {
        const auto bandsChanged = bandsDiffer (proposal.layers, planAtStart.velocityBands);

        // When only the bands differ, both region lists are equal and the call serves as a check
        // that the project is still the one measured. It must precede the form changes below,
        // which are not rolled back.
        if ((regionsChanged || bandsChanged)
            && ! controller.replaceRegionsIfUnchanged (regionsAtStart, remapped, "Apply verified velocity mapping"))
            return refuse (changedMeanwhile);

        // Both forms get the layers, so switching the source afterwards shows the same bands.
        setFormBands (forms.vst3Form, proposal.layers);
        setFormBands (forms.hardwareForm, proposal.layers);

        if (context.state.captureSourceHardware)
        {
            hardware.saveHardwareSettings();
            controller.setCapturePlan (hardware.makeHardwareCapturePlan());
        }
        else
        {
            forms.applyCapturePlanControls();
        }

        // "Keep current mapping intact": a proposal for the next plan leaves the takes' zones alone.
        if (const auto now = controller.getRegions();
            ! nextCapturePlan && ! now.isEmpty() && autoMap.applyAutoMap (now))
            context.state.setStatus ("VERIFIED LAYERS + AUTO MAP APPLIED", theme::success);
    }

    // Sent for either branch, because applyAutoMap emits it only when it has changed a region
    // itself.
    context.signals.regionsChanged.emit();

    if (hooks.layOut)
        hooks.layOut();
}
} // namespace qelo
