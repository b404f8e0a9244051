#pragma once

#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"

namespace qelo
{
/** The regions as the sample player gets them for hearing `selected`: the same map, with the selected take
    first in its round-robin group, so that the audition note sounds that take and not the group's next one.
    The project itself is not touched. */
juce::Array<ZevuraVegion> auditionRegions (const juce::Array<ZevuraVegion>& regions, int selected);

/** The velocity that an audition plays a region with: as it was recorded, else the middle of its range. */
int auditionVelocity (const ZevuraVegion& region);

/** Plays the selected sample as the instrument will: through the PLAY MODE sample player with the whole map,
    on the region's root key, for a short while (PLAY) or long enough to hear the loop (LOOP x8). Runs the
    PLAY and LOOP x8 commands. Message thread only. */
class SampleAudition
{
public:
    SampleAudition (WorkstationContext& context, PlayModeControl& playModeControl);

    static constexpr double plainHoldMs = 1800.0;
    static constexpr double loopHoldMs = 6500.0;

    /** Reloads the map into the player, then sounds the selected region's root key. */
    void startSampleAudition (bool loop);

    /** The timer's step: releases the audition note once `clock` has passed its time. */
    void releaseDueAudition();

    /** The note sounding for an audition, -1 for none. */
    int auditionNote = -1;
    double auditionOffTime = 0.0; ///< Milliseconds of the high-resolution clock.

    /** The high-resolution clock in milliseconds; tests set their own. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    std::function<void()> repaint;

private:
    void onSampleAuditionReady (bool ok, bool loop);
    void releaseAuditionNote();
    void requestRepaint() const;

    WorkstationContext& context;
    PlayModeControl& playModeControl;
    CallGuard guard;
};
} // namespace qelo
