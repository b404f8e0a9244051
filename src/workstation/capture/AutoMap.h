#pragma once

#include "workstation/WorkstationContext.h"

namespace qelo
{
/** The regions with their key ranges spread so that every key sounds: within each velocity layer halfway
    to the neighbouring notes, the outer zones to the ends of the keyboard. A drum kit's zones shrink to
    their own keys instead. Velocity ranges stay. */
juce::Array<ZevuraVegion> autoMappedRegions (juce::Array<ZevuraVegion> regions, bool drumKit);

/** The "Auto mapping" command: asks first, then maps the regions as they were when it asked, as one
    undoable step, and refuses when they have changed meanwhile. Message thread only. */
class AutoMap
{
public:
    /** Takes over the command's action. */
    explicit AutoMap (WorkstationContext& context);

    /** The same with only what auto map uses. */
    AutoMap (Engines& engines, WorkstationState& state, OperationState& operations, Commands& commands,
             Prompts& prompts, Signals& signals);

    /** Asks over a snapshot of the regions; nothing while a capture or an analysis runs, or without regions. */
    void autoMapZones();

    /** Maps a copy of `snapshot` and commits it when the project still holds exactly `snapshot`. True when
        that mapping is in force, committed or already there; false when the commit was refused. */
    bool applyAutoMap (const juce::Array<ZevuraVegion>& snapshot);

    /** What the workstation fills in. Each may be empty. */
    struct Hooks
    {
        std::function<juce::Component*()> questionOwner;
        std::function<void()> reloadPlayMode; ///< Replaces the plain reload of PLAY MODE with the new regions.
        std::function<void()> repaint;        ///< The whole workstation.
    };

    Hooks hooks;

private:
    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    Prompts& prompts;
    Signals& signals;
    CallGuard guard; ///< The question answers after auto map may have gone.
};
} // namespace qelo
