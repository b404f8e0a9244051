#include "audio/Vst3AudioHost.h"

#include "core/Files.h"
#include "core/JuceVersions.h"

namespace qelo
{
Vst3AudioHost::Vst3AudioHost (AudioHostSeams seams)
    : deviceStateFile (productDataFolder().getChildFile ("audio-device.xml")),
      midiOutputs (seams.midiOutputs != nullptr ? std::move (seams.midiOutputs) : systemMidiOutputs())
{
    juceVersions::addVst3Format (formatManager);

    deviceManager.addAudioDeviceType (std::move (seams.deviceType));
    openInitialDevice();

    deviceManager.addChangeListener (this);
    deviceManager.addAudioCallback (&player);
    keyboardState.addListener (this);
    deviceManager.addMidiInputDeviceCallback ({}, this);
}

Vst3AudioHost::~Vst3AudioHost()
{
    deviceManager.removeChangeListener (this);
    setHardwareMidiOut ({});

    player.setVisualiser (nullptr);
    player.setTapListener (nullptr);

    deviceManager.removeMidiInputDeviceCallback ({}, this);
    keyboardState.removeListener (this);
    deviceManager.removeAudioCallback (&player);

    offline.end();
    detachSamplePlayer();
    player.setProcessor (nullptr);

    loadGeneration.advance();
    instrumentProbe.cancel();
    closeEditor (instrument.get());
    instrument.reset();

    for (int slot = 0; slot < fxSlotCount; ++slot)
        unloadSampleEffect (slot);
}

Vst3AudioHost::Status Vst3AudioHost::getStatus() const
{
    const juce::ScopedLock held (statusLock);
    return status;
}

void Vst3AudioHost::setStatusMessage (const juce::String& message)
{
    changeStatus ([&] (Status& s) { s.message = message; });
}

juce::String Vst3AudioHost::idleMessage() const
{
    return instrument != nullptr ? "VST3 armed: " + instrument->getName() : "Audio + MIDI ready";
}

// The player prepares and releases whatever it holds, so it must not hold what is rendering offline.
void Vst3AudioHost::connectInstrument()
{
    player.setProcessor (playModeActive || offline.isActive() ? nullptr : instrument.get());
}

//==============================================================================
juce::String Vst3AudioHost::beginOfflineRender (int blockSize)
{
    if (offline.isActive())
        return {};

    if (instrument == nullptr)
        return "No VST3 instrument is loaded.";

    if (playModeActive)
        return "Play mode is active.";

    if (player.hardwareInputMode)
        return "Hardware capture cannot be rendered offline.";

    const auto device = getStatus();

    if (! device.audioReady)
        return "The audio device is not ready.";

    deviceManager.removeAudioCallback (&player);
    player.setProcessor (nullptr);
    offline.begin (*instrument, device.zevuraVate, blockSize);

    {
        // What the device did not play yet comes first, before whatever is sent from now on.
        const std::scoped_lock held (midiRouting);
        offline.start();
        player.drainQueuedMidi ([this] (const juce::MidiMessage& message) { offline.queueMidi (message); });
    }

    juce::Logger::writeToLog ("[offline] fast render started: " + juce::String (juce::roundToInt (device.zevuraVate))
                              + " Hz, block " + juce::String (offline.getBlockSize()));
    return {};
}

bool Vst3AudioHost::renderOfflineBlock()
{
    if (! offline.isActive())
        return false;

    offline.renderBlock();
    return true;
}

void Vst3AudioHost::endOfflineRender()
{
    if (! offline.isActive())
        return;

    offline.end();
    deviceManager.addAudioCallback (&player);
    connectInstrument();

    juce::Logger::writeToLog ("[offline] fast render finished, live audio restored.");
}
} // namespace qelo
