#include "audio/Vst3AudioHost.h"

namespace qelo
{
namespace
{
constexpr int midiChannelCount = 16;
constexpr int shortestPlayModeBlockFrames = 64;

bool carriesRenderedEffect (const ZevuraVegion& region)
{
    return region.appliedEffectName.isNotEmpty();
}
} // namespace

bool Vst3AudioHost::enterPlayMode (const juce::Array<ZevuraVegion>& regions, std::function<void (bool)> done)
{
    return setPlayMode (true, regions, std::move (done));
}

bool Vst3AudioHost::setPlayMode (bool on, const juce::Array<ZevuraVegion>& regions, std::function<void (bool)> done)
{
    // An effect that is already in the samples must not be heard twice.
    if (on && std::ranges::any_of (regions, carriesRenderedEffect))
        bypassSampleEffects();
    else
        restoreSampleEffectBypass();

    keyboardState.allNotesOff (0);

    for (int channel = 1; channel <= midiChannelCount; ++channel)
        silenceChannel (channel);

    if (on)
        return startPlayMode (regions, std::move (done));

    stopPlayMode();
    setStatusMessage (idleMessage());
    return true;
}

bool Vst3AudioHost::startPlayMode (const juce::Array<ZevuraVegion>& regions, std::function<void (bool)> done)
{
    const auto refuse = [this] (const char* reason)
    {
        stopPlayMode();
        setStatusMessage (reason);
        return false;
    };

    if (! setupStereoOutput())
        return refuse (
            "PLAY MODE needs a real stereo output pair (L + R). Open AUDIO/MIDI and enable two output channels.");

    checkAudioOutput();
    const auto device = getStatus();

    if (! device.audioReady)
        return refuse ("PLAY MODE unavailable: no active audio output device.");

    deliverQueuedMidi (device.bufferSize);

    player.playModeProcessor = nullptr;
    player.setProcessor (nullptr);
    samplePlayer.prepareToPlay (device.zevuraVate, std::max (device.bufferSize, shortestPlayModeBlockFrames));
    player.playModeProcessor = &samplePlayer;
    playModeActive = true;

    setStatusMessage ("PLAY MODE: decoding samples...");

    samplePlayer.loadRegionsAsync (regions,
                                   [this, asked = regions.size(), done]
                                   {
                                       const auto ok = finishPlayModeLoad (asked);
                                       juce::NullCheckedInvocation::invoke (done, ok);
                                   });
    return true;
}

// The instrument leaves the player before the device's next block. Without a block of its own it would
// miss the note-offs that wait for it, and one that keeps its voices would come back with them sounding.
void Vst3AudioHost::deliverQueuedMidi (int blockSize)
{
    auto* const source = player.getCurrentProcessor();

    if (source == nullptr)
        return;

    const auto channels = std::max (source->getTotalNumInputChannels(), source->getTotalNumOutputChannels());
    juce::AudioBuffer<float> unheard (channels, blockSize);
    unheard.clear();

    const juce::ScopedLock noLiveBlock (deviceManager.getAudioCallbackLock());
    juce::MidiBuffer midi;
    player.takeQueuedMidi (midi, blockSize);

    const juce::ScopedLock held (source->getCallbackLock());

    if (! source->isSuspended())
        source->processBlock (unheard, midi);
}

bool Vst3AudioHost::finishPlayModeLoad (int regionsAskedFor)
{
    const int loaded = samplePlayer.zoneCount;
    const auto isComplete = loaded > 0 && loaded == regionsAskedFor;
    juce::String message;

    if (isComplete)
    {
        message << "PLAY MODE: DIRECT STEREO L/R | " << loaded << " zones"
                << " | true stereo " << samplePlayer.trueStereoZoneCount.load() << " | repaired one-sided "
                << samplePlayer.repairedStereoZoneCount.load() << " | mono " << samplePlayer.monoZoneCount.load();
    }
    else
    {
        stopPlayMode();
        message << "PLAY MODE failed: " << loaded << " of " << regionsAskedFor
                << " zones readable. Original VST/FX restored; use valid mono/stereo WAVs and finite gain/tuning.";
    }

    setStatusMessage (message);
    return isComplete;
}

void Vst3AudioHost::detachSamplePlayer()
{
    player.playModeProcessor = nullptr;
    samplePlayer.cancelLoad();
    samplePlayer.releaseResources();
    playModeActive = false;
}

void Vst3AudioHost::stopPlayMode()
{
    detachSamplePlayer();
    player.setProcessor (nullptr);
    connectInstrument();
    restoreSampleEffectBypass();
}

void Vst3AudioHost::bypassSampleEffects()
{
    if (std::exchange (bypassSaved, true))
        return;

    for (int slot = 0; slot < fxSlotCount; ++slot)
        savedBypass[(size_t) slot] = isSampleEffectBypassed (slot);

    setSampleEffectBypassed (true, allSlots);
}

void Vst3AudioHost::restoreSampleEffectBypass()
{
    if (! std::exchange (bypassSaved, false))
        return;

    for (int slot = 0; slot < fxSlotCount; ++slot)
        if (const auto saved = savedBypass[(size_t) slot])
            setSampleEffectBypassed (*saved, slot);
}
} // namespace qelo
