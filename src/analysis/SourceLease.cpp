/*
 * Borrows the host's player for a measurement: `begin` saves the instrument state, sets the tap
 * and the input mode, `end` puts mode and state back, and `releaseTap` removes the tap separately.
 */
#include "analysis/SourceLease.h"

namespace qelo
{
namespace
{
void setTap (Vst3AudioHost& host, AudioTapListener* listener)
{
    // Holding the callback lock keeps the listener from changing in the middle of an audio block.
    const juce::ScopedLock betweenBlocks (host.getDeviceManager().getAudioCallbackLock());
    host.getPlayer().setTapListener (listener);
}
} // namespace

SourceLease::SourceLease (Vst3AudioHost& hostToUse, const CapturePlan& plan)
    : host (hostToUse), hardware (plan.hardwareCapture)
{
}

SourceLease::~SourceLease()
{
    end();
    releaseTap();
}

void SourceLease::begin (AudioTapListener& listener)
{
    // Closes a running lease first, so what is saved next is the state from before it.
    end();
    savedState.reset();

    if (auto* instrument = host.getInstrument(); instrument != nullptr && ! hardware)
    {
        const juce::ScopedLock unprocessed (instrument->getCallbackLock());
        instrument->getStateInformation (savedState);
    }

    tap = &listener;
    setTap (host, tap);

    auto& player = host.getPlayer();
    previousHardwareInput = player.hardwareInputMode.exchange (hardware);
    active = true;
}

void SourceLease::end()
{
    // Makes a second call do nothing.
    if (! std::exchange (active, false))
        return;

    host.getPlayer().hardwareInputMode = previousHardwareInput;

    if (auto* instrument = host.getInstrument(); instrument != nullptr && ! hardware && ! savedState.isEmpty())
    {
        const juce::ScopedLock unprocessed (instrument->getCallbackLock());
        instrument->setStateInformation (savedState.getData(), (int) savedState.getSize());
    }
}

void SourceLease::releaseTap()
{
    // A listener that someone else has set since then stays in place.
    if (tap != nullptr && host.getPlayer().getTapListener() == tap)
        setTap (host, nullptr);

    tap = nullptr;
}
} // namespace qelo
