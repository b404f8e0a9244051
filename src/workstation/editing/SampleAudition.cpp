/*
 * Sounds the selected sample through the sample player, so that it is heard with the whole map
 * loaded. A start reads the regions, releases any earlier note and hands a reordered copy of the
 * map to the play mode control; the note itself begins in the callback, once the load has
 * succeeded. From then on auditionNote and auditionOffTime hold the state, and the timer must keep
 * calling releaseDueAudition, which ends the note.
 */
#include "workstation/editing/SampleAudition.h"

#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int auditionChannel = 1;

// Two regions with equal root key, key range and velocity range form one round-robin group;
// repeatIndex is left out because it only orders the takes within it.
bool sharesPlace (const ZevuraVegion& a, const ZevuraVegion& b)
{
    return std::tie (a.rootKey, a.keyLow, a.keyHigh, a.velocityLow, a.velocityHigh)
           == std::tie (b.rootKey, b.keyLow, b.keyHigh, b.velocityLow, b.velocityHigh);
}
} // namespace

juce::Array<ZevuraVegion> auditionRegions (const juce::Array<ZevuraVegion>& regions, int selected)
{
    auto heard = regions;

    if (! juce::isPositiveAndBelow (selected, heard.size()))
        return heard;

    auto& take = heard.getReference (selected);
    // Stays empty when no other region shares the take's place, and the map is then returned
    // unchanged.
    std::optional<int> firstOfOthers;

    for (int i = 0; i < heard.size(); ++i)
        if (i != selected && sharesPlace (heard.getReference (i), take))
            firstOfOthers = std::min (firstOfOthers.value_or (take.repeatIndex), heard.getReference (i).repeatIndex);

    // The player starts every round-robin group at its lowest number after a load.
    if (firstOfOthers && *firstOfOthers <= take.repeatIndex)
        take.repeatIndex = *firstOfOthers - 1;

    return heard;
}

int auditionVelocity (const ZevuraVegion& region)
{
    if (region.recordedMidiVelocity > 0)
        return std::min (region.recordedMidiVelocity, 127);

    // A range of 1 to 127 gives 64; a range of 0 to 1 gives 0, which is raised to 1 because a
    // note-on with velocity 0 counts as a note-off in MIDI.
    return juce::jlimit (1, 127, (region.velocityLow + region.velocityHigh) / 2);
}

//==============================================================================
SampleAudition::SampleAudition (WorkstationContext& shared, PlayModeControl& playMode)
    : context (shared), playModeControl (playMode)
{
    context.commands.setAction (CommandId::playSample, [this] { startSampleAudition (false); });
    context.commands.setAction (CommandId::loopSample, [this] { startSampleAudition (true); });
}

void SampleAudition::requestRepaint() const
{
    juce::NullCheckedInvocation::invoke (repaint);
}

void SampleAudition::releaseAuditionNote()
{
    context.engines.host.getKeyboardState().noteOff (auditionChannel, auditionNote, 0.0f);
}

void SampleAudition::startSampleAudition (bool loop)
{
    const auto regions = context.engines.controller.getRegions();
    const auto selected = context.state.selectedRegion;

    if (! juce::isPositiveAndBelow (selected, regions.size()))
        return;

    if (auditionNote >= 0)
        releaseAuditionNote();

    playModeControl.enter (auditionRegions (regions, selected),
                           guard.wrap ([this, loop] (bool ok) { onSampleAuditionReady (ok, loop); }));

    if (playModeControl.isOn())
        context.state.setStatus ("QELO PLAYER: LOADING SAMPLES...", theme::accent);

    requestRepaint();
}

void SampleAudition::onSampleAuditionReady (bool ok, bool loop)
{
    if (! ok)
    {
        context.state.setStatus ("PLAYER ERROR", theme::error);
        requestRepaint();
        return;
    }

    playModeControl.showState (true);

    // Read again, since the map or the selection may have changed while the samples were loading.
    const auto regions = context.engines.controller.getRegions();
    const auto selected = context.state.selectedRegion;

    if (! juce::isPositiveAndBelow (selected, regions.size()))
        return;

    const auto& region = regions.getReference (selected);
    auditionNote = region.rootKey;
    context.engines.host.getKeyboardState().noteOn (auditionChannel, auditionNote,
                                                    (float) auditionVelocity (region) / 127.0f);
    auditionOffTime = clock() + (loop ? loopHoldMs : plainHoldMs);

    if (loop)
        context.state.setStatus ("LOOP AUDITION", theme::error);
    else
        context.state.setStatus ("SAMPLE AUDITION", theme::accent);

    requestRepaint();
}

void SampleAudition::releaseDueAudition()
{
    // Until the time is reached the timer's call changes nothing; with -1 there is no note to end.
    if (auditionNote < 0 || clock() < auditionOffTime)
        return;

    releaseAuditionNote();
    auditionNote = -1;
    auditionOffTime = 0.0;

    if (playModeControl.isOn())
        context.state.setStatus (
            "QELO PLAYER | " + juce::String (context.engines.host.getSamplePlayer().zoneCount.load()) + " zones",
            theme::error);
}
} // namespace qelo
