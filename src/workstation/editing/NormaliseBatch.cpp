#include "workstation/editing/NormaliseBatch.h"

#include "core/Utf8.h"
#include "tools/NormalizeWorkflow.h"

namespace qelo
{
NormaliseBatch::NormaliseBatch (WorkstationContext& workstationContext, PlayModeControl& playModeControl)
    : context (workstationContext), playMode (playModeControl)
{
    context.commands.setAction (CommandId::normalizeLayer, [this] { normalizeSelectedLayer(); });
}

void NormaliseBatch::startNormalizeBatch (int scope, int velocityLow, int velocityHigh)
{
    auto& operations = context.operations;

    if (operations.analysisOpen || operations.captureRunning || isOpen())
        return;

    const auto snapshot = context.engines.controller.getRegions();

    if (snapshot.isEmpty())
        return;

    auto selected = context.state.selectedRegion;

    if (scope == 2 && velocityLow >= 0)
    {
        const auto found =
            std::find_if (snapshot.begin(), snapshot.end(),
                          [&] (const ZevuraVegion& region)
                          { return region.velocityLow == velocityLow && region.velocityHigh == velocityHigh; });

        if (found == snapshot.end())
            return;

        selected = static_cast<int> (std::distance (snapshot.begin(), found));
    }

    operations.analysisOpen = true;
    context.signals.refreshWanted.request();

    auto apply = [this, snapshot, isCurrent = guard.stillCurrent()] (const juce::Array<ZevuraVegion>& normalised,
                                                                     const juce::String& label)
    { return isCurrent() && finishNormalizeBatch (snapshot, normalised, label); };
    auto onClose = guard.wrap (
        [this]
        {
            context.operations.analysisOpen = false;
            context.signals.refreshWanted.request();

            if (hooks.repaint)
                hooks.repaint();
        });
    auto onInspect = guard.wrap (
        [this] (int region)
        {
            context.state.selectedRegion = region;

            if (hooks.refreshSelectedRegion)
                hooks.refreshSelectedRegion();
        });

    const auto folder = hooks.waveLabBaseFolder ? hooks.waveLabBaseFolder() : juce::File();
    const auto& state = context.state;
    dialog.show (state.pick (u8"Normalizace hlasitosti", u8"Normalize"),
                 std::make_unique<NormalizeWorkflow> (snapshot, folder, std::move (apply), std::move (onClose),
                                                      std::move (onInspect), state.isCzech(), scope, selected),
                 hooks.dialogParent ? hooks.dialogParent() : nullptr);
}

bool NormaliseBatch::finishNormalizeBatch (const juce::Array<ZevuraVegion>& snapshot,
                                           const juce::Array<ZevuraVegion>& normalised, const juce::String& label)
{
    if (normalised.size() != snapshot.size())
        return false;

    auto& controller = context.engines.controller;

    if (! controller.replaceRegionsIfUnchanged (snapshot, normalised, label))
        return false;

    if (hooks.refreshSelectedRegion)
        hooks.refreshSelectedRegion();

    playMode.reload (controller.getRegions());

    if (hooks.showWaveEditorStatus)
        hooks.showWaveEditorStatus (label);

    if (hooks.runProjectQualityAudit)
        hooks.runProjectQualityAudit();

    context.signals.regionsChanged.emit();

    if (hooks.repaint)
        hooks.repaint();

    return true;
}

void NormaliseBatch::normalizeSelectedLayer()
{
    const auto regions = context.engines.controller.getRegions();
    const auto selected = context.state.selectedRegion;

    if (selected >= 0 && selected < regions.size())
        startNormalizeBatch (2, regions[selected].velocityLow, regions[selected].velocityHigh);
}
} // namespace qelo
