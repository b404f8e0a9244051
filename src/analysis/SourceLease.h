#pragma once

#include "audio/Vst3AudioHost.h"
#include "model/CapturePlan.h"

namespace qelo
{
/** What an analysis borrows from the host while it strikes the source, and gives back.

    `begin` keeps the state of a VST3 source (strikes can switch its keyswitches), takes the player's tap
    and has the player publish what the plan strikes: the line input for a hardware source, the
    instrument otherwise. `end` gives the state and the player's source back, once per run; the tap stays
    taken, since its owner hands it on when the analysis closes. `releaseTap` lets go of it only if
    nobody has taken it since. Message thread only.
*/
class SourceLease
{
public:
    SourceLease (Vst3AudioHost& host, const CapturePlan& plan);
    ~SourceLease();

    void begin (AudioTapListener& listener);
    void end();
    void releaseTap();

    bool isActive() const { return active; }

private:
    Vst3AudioHost& host;
    const bool hardware;
    AudioTapListener* tap = nullptr;
    juce::MemoryBlock savedState;
    bool active = false, previousHardwareInput = false;

    JUCE_DECLARE_NON_COPYABLE (SourceLease)
};
} // namespace qelo
