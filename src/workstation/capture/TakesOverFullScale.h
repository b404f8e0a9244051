#pragma once

#include "look/Prompts.h"
#include "project/CaptureController.h"
#include "workstation/WorkstationState.h"

namespace qelo
{
/** A take that the capture refused because it went over full scale. */
struct TakeOverFullScale
{
    CaptureTake take;
    float excessDb = 0.0f; ///< How far its peak went over 0 dBFS.
};

/** The takes of the records that went over full scale and still have no region, in order. */
juce::Array<TakeOverFullScale> takesOverFullScale (const juce::Array<TakeRecord>& records,
                                                   const juce::Array<ZevuraVegion>& regions);

/** At most this many takes are named; the others are counted. */
inline constexpr int namedTakesOverFullScale = 12;

/** Which takes went over, by how much, and what to do about it, in the language of the user interface, for a
    capture of a VST3 or a hardware source. Empty for none. */
juce::String overFullScaleReport (const juce::Array<TakeOverFullScale>& takes, Language language, bool hardware);

/** The status word of a capture that such takes left unfinished. */
juce::String overFullScaleStatus (int count, Language language);

/** The box that ends such a capture: the report, a line for `otherFailures` takes that failed for other
    reasons, and a first button that opens the instrument's editor, or its parameters. */
Prompts::Box overFullScaleBox (const juce::String& title, const juce::Array<TakeOverFullScale>& takes,
                               int otherFailures, Language language, bool hardware);

/** When the capture that has just ended left takes over full scale unrecorded: says which, by how much and
    what to do, in the status and in a box titled `title` whose answer goes to `answered` (0 is its button
    that opens the editor). False, doing nothing, when it left none. */
bool reportTakesOverFullScale (const CaptureController& controller, WorkstationState& state, Prompts& prompts,
                               const juce::String& title, std::function<void (int)> answered);
} // namespace qelo
