/*
 * Forwards PLAY MODE requests to the host and sets the command's caption to match, with the host
 * holding the real on or off state.
 */
#include "workstation/capture/PlayModeControl.h"

#include "workstation/UiTexts.h"

namespace qelo
{
PlayModeControl::PlayModeControl (Vst3AudioHost& audioHost, Commands& allCommands, const WorkstationState& shared)
    : host (audioHost), commands (allCommands), state (shared)
{
}

bool PlayModeControl::enter (const juce::Array<ZevuraVegion>& regions, std::function<void (bool ok)> loaded)
{
    // On success the caption is left alone, because the samples are still loading; the caller's
    // callback learns the result. A refused start puts the PLAY MODE caption back.
    const auto started = host.enterPlayMode (regions, std::move (loaded));

    if (! started)
        showState (false);

    return started;
}

void PlayModeControl::leave()
{
    if (! host.isPlayModeActive())
        return;

    host.setPlayMode (false);
    showState (false);
}

void PlayModeControl::reload (const juce::Array<ZevuraVegion>& regions)
{
    if (! host.isPlayModeActive())
        return;

    // The caption waits for the reload's result, so a failed one shows PLAY MODE again.
    host.setPlayMode (true, regions, guard.wrap ([this] (bool ok) { showState (ok); }));
}

void PlayModeControl::showState (bool samplesPlay)
{
    commands.setCaption (CommandId::playMode,
                         samplesPlay ? juce::String ("VST3 MODE") : UiTexts::uiText (state.language, "PLAY MODE"));
}

void PlayModeControl::followPlan (const CapturePlan& plan)
{
    host.getSamplePlayer().strictKeyRange = plan.drumKit;
}
} // namespace qelo
