/*
 * Turns the live insert effects into new sample copies in three steps that hand over through
 * callbacks: question, render, commit. The shared analysisOpen flag goes up when the render starts
 * and down when its result arrives, and isBusy reads it to keep a second run out in between. The
 * regions handed to the renderer travel on with its callback, so that the commit can compare them
 * with the project. The caller's continuation is moved along the same chain and runs last, if at
 * all.
 */
#include "workstation/editing/EffectSlots.h"

#include "look/Theme.h"
#include "workstation/editing/SampleJobs.h"

#include <cmath>

namespace qelo
{
namespace
{
// Whole values lose their decimals: 2.0 reads "2", while 1.5 stays "1.5".
juce::String plainNumber (double value)
{
    return value == std::round (value) ? juce::String (juce::roundToInt (value)) : juce::String (value);
}
} // namespace

juce::String applySampleEffectQuestion (int regionCount, const juce::String& effects, double tailSeconds,
                                        int loopedCount)
{
    juce::String text;
    text << "Create processed copies of all " << regionCount << " samples using " << effects
         << "?\n\nOriginal WAVs are preserved. The processed copies will be used for playback and export."
         << "\nThe preview effect will switch OFF to avoid applying it twice."
         << "\nExtra tail: " << plainNumber (tailSeconds) << " seconds.";

    if (loopedCount > 0)
        text << "\n\nExisting loops in " << loopedCount
             << " samples will be disabled; check/set new loops in Raro Div after processing.";

    return text;
}

bool hasActiveSampleEffect (const Vst3AudioHost& host)
{
    for (int slot = 0; slot < fxSlotCount; ++slot)
        if (host.hasSampleEffect (slot) && ! host.isSampleEffectBypassed (slot))
            return true;

    return false;
}

EffectSlots::EffectSlots (WorkstationContext& shared, PlayModeControl& playModeControl)
    : context (shared), playMode (playModeControl)
{
    // The command has nothing to run afterwards, so it passes an empty function;
    // finishSampleEffect tests for that before it calls.
    context.commands.setAction (CommandId::applyToWavs, [this] { confirmApplySampleEffect ({}); });
}

bool EffectSlots::isBusy() const
{
    const auto& operations = context.operations;
    return operations.captureRunning || operations.analysisOpen || operations.loadingEffect;
}

void EffectSlots::confirmApplySampleEffect (std::function<void()> afterApply)
{
    auto& host = context.engines.host;

    if (isBusy() || ! hasActiveSampleEffect (host))
        return;

    // This copy serves the empty check and the numbers in the question; the render takes its own
    // later.
    const auto regions = context.engines.controller.getRegions();

    if (regions.isEmpty())
        return;

    const auto looped =
        (int) std::count_if (regions.begin(), regions.end(), [] (const auto& region) { return region.hasLoop; });

    Prompts::Box box;
    box.icon = juce::MessageBoxIconType::InfoIcon;
    box.title = "Apply Sample FX";
    box.message = applySampleEffectQuestion (regions.size(), host.describeSampleEffects (Vst3AudioHost::allSlots),
                                             hooks.effectTail ? hooks.effectTail() : 0.0, looped);
    box.buttons = { "APPLY", "CANCEL" };
    box.associated = hooks.questionOwner ? hooks.questionOwner() : nullptr;

    // Buttons count from 0 in the order given above, so APPLY arrives as 0 and is turned into the
    // 1 that applySampleEffectConfirmed expects.
    context.prompts.showBox (
        box, guard.wrap ([this, afterApply = std::move (afterApply)] (int button) mutable
                         { applySampleEffectConfirmed (button == 0 ? 1 : 0, std::move (afterApply)); }));
}

void EffectSlots::applySampleEffectConfirmed (int result, std::function<void()> afterApply)
{
    // Busy is tested a second time because another operation may have begun while the question was
    // open.
    if (result != 1 || isBusy())
        return;

    // Must be up before renderEffect is called, since isBusy relies on it for as long as the
    // render runs.
    context.operations.analysisOpen = true;
    context.signals.refreshWanted.request();
    context.state.setStatus ("PROCESSING SAMPLE FX", theme::accent);

    // Taken now, not when the question opened: this is what the result must still find to commit.
    auto regions = context.engines.controller.getRegions();

    context.engines.host.renderEffect (
        regions, waveLabBaseFolder(), hooks.effectTail ? hooks.effectTail() : 0.0,
        guard.wrap ([this, regions, afterApply = std::move (afterApply)] (EffectRenderResult rendered) mutable
                    { finishSampleEffect (rendered, regions, std::move (afterApply)); }));
}

void EffectSlots::finishSampleEffect (const EffectRenderResult& result, const juce::Array<ZevuraVegion>& startedFrom,
                                      std::function<void()> afterApply)
{
    auto& state = context.state;
    auto& engines = context.engines;
    // Lowered before the outcome is looked at, so failed and refused renders release it too. Left
    // up, it would make isBusy turn down later runs.
    context.operations.analysisOpen = false;

    // The order matters: a failed render stops at result.ok and never reaches the project.
    const auto committed =
        result.ok && engines.controller.replaceRegionsIfUnchanged (startedFrom, result.regions, "Edit");

    if (committed)
    {
        // Bypassed after the commit and not before, so a refused or failed render leaves the
        // effects sounding on the unprocessed samples.
        engines.host.setSampleEffectBypassed (true, Vst3AudioHost::allSlots);
        playMode.reload (engines.controller.getRegions());
        context.signals.regionsChanged.emit();

        if (hooks.refreshSelectedRegion)
            hooks.refreshSelectedRegion();

        if (hooks.showWaveEditorStatus)
            hooks.showWaveEditorStatus ("FX applied to " + juce::String (result.regions.size())
                                        + " sample copies. Preview FX OFF.");

        state.setStatus ("SAMPLE FX APPLIED", theme::success);
    }
    else if (result.ok)
    {
        // The copies were made from regions that are no longer the project's; what the user did stays.
        state.setStatus ("SAMPLE FX NOT SAVED - PROJECT CHANGED", theme::warning);
    }
    else
    {
        Prompts::Box box;
        box.icon = juce::MessageBoxIconType::WarningIcon;
        box.title = "Sample FX";
        box.message = result.message;
        box.associated = hooks.questionOwner ? hooks.questionOwner() : nullptr;
        context.prompts.showBox (box, {});
        state.setStatus ("FX PROCESSING FAILED", theme::warning);
    }

    context.signals.refreshWanted.request();

    if (hooks.repaint)
        hooks.repaint();

    // Comes last, when the flag is down and the status is set, so a continuation that starts
    // another operation is not held back by this one.
    if (committed && afterApply && (! hooks.mayContinue || hooks.mayContinue()))
        afterApply();
}

juce::File EffectSlots::waveLabBaseFolder() const
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument.
    return qelo::waveLabBaseFolder (context);
}
} // namespace qelo
