#include "workstation/capture/PlayModeControl.h"

namespace qelo
{
PlayModeControl::PlayModeControl (Vst3AudioHost& audioHost, Commands& allCommands)
    : host (audioHost), commands (allCommands)
{
}

bool PlayModeControl::enter (const juce::Array<ZevuraVegion>& regions, std::function<void (bool ok)> loaded)
{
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

    host.setPlayMode (true, regions, guard.wrap ([this] (bool ok) { showState (ok); }));
}

void PlayModeControl::showState (bool samplesPlay)
{
    commands.setCaption (CommandId::playMode, samplesPlay ? "VST3 MODE" : "PLAY MODE");
}
} // namespace qelo
