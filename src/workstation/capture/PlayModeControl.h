#pragma once

#include "core/Background.h"
#include "workstation/Commands.h"
#include "workstation/Engines.h"
#include "workstation/WorkstationState.h"

namespace qelo
{
/** Switches the host between the instrument and the project's own samples, and keeps the PLAY MODE
    button's caption saying which one plays. Whoever enters, leaves or reloads PLAY MODE goes through
    here, so that the caption cannot fall behind. Message thread only. */
class PlayModeControl
{
public:
    PlayModeControl (Vst3AudioHost& host, Commands& commands, const WorkstationState& state);

    bool isOn() const { return host.isPlayModeActive(); }

    /** Starts loading the regions into the sample player. `loaded` follows once they are decoded, or
        have failed to; false when PLAY MODE cannot start at all, with the reason in the host's status. */
    bool enter (const juce::Array<ZevuraVegion>& regions, std::function<void (bool ok)> loaded);

    /** Gives the instrument its place back. Nothing happens when PLAY MODE is off. */
    void leave();

    /** While PLAY MODE is on, has the player take the regions as they are now. */
    void reload (const juce::Array<ZevuraVegion>& regions);

    /** The caption for the state: "VST3 MODE" while the samples play, since a click returns to the
        instrument, else "PLAY MODE". */
    void showState (bool samplesPlay);

    /** A drum kit's keys sound only their own pads: a key outside every zone stays silent instead of
        borrowing the nearest pad. */
    void followPlan (const CapturePlan& plan);

private:
    Vst3AudioHost& host;
    Commands& commands;
    const WorkstationState& state;
    CallGuard guard;
};
} // namespace qelo
