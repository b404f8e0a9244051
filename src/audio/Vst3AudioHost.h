#pragma once

#include "audio/DeviceStatus.h"
#include "audio/EffectRenderer.h"
#include "audio/MidiLog.h"
#include "audio/MidiOutputs.h"
#include "audio/OfflineRenderer.h"
#include "audio/SamplePlaybackProcessor.h"
#include "audio/StruckKeys.h"
#include "audio/TappedAudioProcessorPlayer.h"
#include "core/Background.h"
#include "model/ZevuraVegion.h"

#include <mutex>

namespace qelo
{
struct Vst3Probe;

/** Stand-ins for the machine's audio drivers and MIDI outputs. Whatever is left empty is the real thing. */
struct AudioHostSeams
{
    std::unique_ptr<juce::AudioIODeviceType> deviceType;
    std::unique_ptr<MidiOutputs> midiOutputs;
};

/** The audio engine: the device, the VST3 instrument, the insert effects, the PLAY MODE sample player
    and the MIDI that drives them. It has no windows.

    Message thread only, except where a function says otherwise. A `done` function may be empty, and
    is never called once a newer request has replaced its own or the host is gone. A returned text is
    empty on success and otherwise the reason.
*/
class Vst3AudioHost final : public juce::MidiInputCallback,
                            private juce::MidiKeyboardState::Listener,
                            private juce::ChangeListener
{
public:
    struct Status : DeviceStatus
    {
        bool instrumentLoaded = false; ///< Never reset: a failed load keeps the previous instrument.
        bool loading = false;
        bool loadFailed = false;
        juce::String message; ///< The latest event.
        juce::String instrumentName;
    };

    using InputPair = DeviceInputPair;
    using MidiLogEntry = MidiLog::Entry;

    /** Opens the saved device, or else the default one. */
    explicit Vst3AudioHost (AudioHostSeams seams = {});
    ~Vst3AudioHost() override;

    /** Any thread but the audio thread. */
    Status getStatus() const;

    juce::AudioDeviceManager& getDeviceManager() { return deviceManager; }
    TappedAudioProcessorPlayer& getPlayer() { return player; }
    SamplePlaybackProcessor& getSamplePlayer() { return samplePlayer; }
    void setScopeVisualiser (juce::AudioVisualiserComponent* scope) { player.setVisualiser (scope); }

    /** Called when a plug-in's editor has to go, as before the plug-in is deleted. Whoever sets this
        clears it again, unless it outlives the host. */
    std::function<void (juce::AudioProcessor&)> closeEditorOf;

    //==============================================================================
    // Device

    /** Refreshes the device's half of the status. */
    void checkAudioOutput();

    /** Makes sure that two outputs are active. */
    bool setupStereoOutput();

    /** Closes the device and opens it again; after a failure, the one that was wanted. */
    juce::String reopenAudioDevice();

    juce::String switchProjectZevuraVate (double zevuraVate);
    juce::Array<InputPair> getInputPairs() const { return readInputPairs (deviceManager); }

    /** The share of a block's time that the callback takes; 1 is all of it. */
    double getCpuUsage() const { return deviceManager.getCpuUsage(); }

    /** From now on the device choice is remembered. Off until the user opens the settings, so that a
        fallback never replaces what they chose. */
    void enableDeviceStateSaving() { deviceStateSaveEnabled = true; }

    //==============================================================================
    // Instrument

    /** Asked which class to load when a load names none and its file holds several of the kind it wants.
        `candidates` are those, in the file's order. `chosen` takes the id of one of them (see classIdOf), or
        an empty id, which gives the load up: what was loaded stays, and `done` is never called.
        `chosen` does nothing once a newer load of the same kind has begun. */
    using ClassChooser = std::function<void (const juce::Array<juce::PluginDescription>& candidates,
                                             std::function<void (const juce::String& classId)> chosen)>;

    /** Has the worker describe the plug-in, then installs it. That ends PLAY MODE and an offline render.
        `classId` (see classIdOf) picks one class of a file that holds several; empty, `choose` is asked
        when there are several instruments, and without it the file's first instrument is taken. An effect
        is never installed as the instrument. */
    void loadVst3 (const juce::File& file, std::function<void (Status)> done, const juce::String& classId = {},
                   ClassChooser choose = {});

    /** Null until one is loaded. Hold its callback lock while changing its state. */
    juce::AudioPluginInstance* getInstrument() const { return instrument.get(); }

    //==============================================================================
    // Insert effects. Slots are 0 and 1; the queries and the bypass take any other number for all of them.

    static constexpr int allSlots = -1;

    /** The slot keeps what it has until the new effect is installed. `classId` and `choose` as for
        loadVst3, with effects in place of instruments. */
    void loadSampleEffect (const juce::File& file, std::function<void (juce::String)> done, int slot,
                           const juce::String& classId = {}, ClassChooser choose = {});
    void unloadSampleEffect (int slot);

    /** Null for an empty slot, and for a number that is not a slot. */
    juce::AudioPluginInstance* getSampleEffect (int slot) const;

    bool hasSampleEffect (int slot) const;
    juce::String describeSampleEffects (int slot) const;

    /** An empty slot counts as bypassed. */
    bool isSampleEffectBypassed (int slot) const;
    void setSampleEffectBypassed (bool bypassed, int slot);

    /** Moves whenever the chain changes what it does to the sound. Any thread. */
    std::uint64_t getFxConfigurationVersion() const { return fxConfigurationVersion; }

    /** Bakes the effects that are not bypassed, as they are set now, into copies of the regions' WAVs
        (see renderEffectChainToFiles), and closes their editors. `done` must be set. */
    void renderEffect (const juce::Array<ZevuraVegion>& regions, const juce::File& destination, double tailSeconds,
                       std::function<void (EffectRenderResult)> done);

    //==============================================================================
    // Offline rendering

    /** Takes the player off the device. The render keeps the device's present rate, whatever becomes
        of the device. */
    juce::String beginOfflineRender (int blockSize);

    /** Renders and publishes one block. False when no render is running. */
    bool renderOfflineBlock();

    void endOfflineRender();

    double getOfflineZevuraVate() const { return offline.getZevuraVate(); }
    int getOfflineBlockSize() const { return offline.getBlockSize(); }

    //==============================================================================
    // PLAY MODE

    /** Switches between the instrument and the sample player; on again, it reloads the regions.
        False when PLAY MODE cannot start, with the reason in the status. `done` follows only a start:
        true when every region loaded, false when one did not and PLAY MODE is off again. */
    bool setPlayMode (bool on, const juce::Array<ZevuraVegion>& regions = {}, std::function<void (bool)> done = {});
    bool enterPlayMode (const juce::Array<ZevuraVegion>& regions, std::function<void (bool)> done);
    bool isPlayModeActive() const { return playModeActive; }

    //==============================================================================
    // MIDI

    /** To the instrument, or in PLAY MODE to the sample player, at the start of the next block. All notes off
        and all sound off also end, with a note-off, every key of their channel that was struck since the
        channel was last silenced. A message longer than a block can carry is logged and goes nowhere. Also
        from the MIDI input thread. */
    void sendMidi (const juce::MidiMessage& message);

    /** MIDI input thread. */
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;

    /** Keys pressed here are played. Its listeners are also called on the MIDI input thread. */
    juce::MidiKeyboardState& getKeyboardState() { return keyboardState; }

    /** The key that was pressed last, while it is held; otherwise -1 and 0. */
    int getLastNote() const { return lastNote; }
    int getLastVelocity() const { return lastVelocity; }

    juce::Array<MidiLogEntry> getMidiLog() const { return midiLog.getEntries(); }
    int getMidiLogChangeCount() const { return midiLog.getChangeCount(); }
    void clearMidiLog() { midiLog.clear(); }

    //==============================================================================
    // Hardware MIDI output

    juce::Array<juce::MidiDeviceInfo> getAvailableMidiOutputs() const { return midiOutputs->getAvailable(); }

    /** An empty identifier closes the output. One that cannot be opened leaves the present one open. */
    bool setHardwareMidiOut (const juce::String& identifier);
    bool hasHardwareMidiOut() const;

    /** An output stays open, and swallows what is sent, after its cable is pulled. This asks the system. */
    bool isHardwareMidiOutPluggedIn() const;

    /** Both are false when no output is open. */
    bool sendToHardwareMidiOut (const juce::MidiMessage& message);
    bool sendTestNote (int channel, int note, int velocity, int lengthMs);

    /** Silences that channel of the hardware and of the instrument, and releases every key. */
    void panicHardwareMidiOut (int channel);

private:
    template <typename Change>
    void changeStatus (Change&& change)
    {
        const juce::ScopedLock held (statusLock);
        change (status);
    }

    void setStatusMessage (const juce::String& message);
    juce::String idleMessage() const;
    void connectInstrument();

    void openInitialDevice();
    void rememberWantedSetup();
    juce::String openWantedDevice();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void silenceChannel (int channel);

    /** Like sendMidi, but a live block places the message by when it was sent, as a player's timing. */
    void playMidi (const juce::MidiMessage& message);
    void routeMidi (const juce::MidiMessage& message, LiveMidiQueue::Placement placement);
    bool deliverMidi (const juce::MidiMessage& message, LiveMidiQueue::Placement placement);

    using PluginPtr = std::unique_ptr<juce::AudioPluginInstance>;

    void createPlugin (const juce::PluginDescription& description, double rateWithoutDevice,
                       juce::AudioPluginFormat::PluginCreationCallback created);
    void closeEditor (juce::AudioProcessor* plugin);
    void finishVst3Probe (const Vst3Probe& probe, const juce::String& classId, const ClassChooser& choose,
                          std::function<void (Status)> done);
    void giveUpInstrumentLoad();
    void instantiatePlugin (const juce::PluginDescription& description, std::function<void (Status)> done);
    void installInstrument (PluginPtr instance);
    void failInstrumentLoad (const juce::String& reason);
    void finishEffectProbe (const Vst3Probe& probe, const juce::String& classId, const ClassChooser& choose,
                            std::function<void (juce::String)> done, int slot);
    juce::String installEffect (PluginPtr instance, const juce::PluginDescription& description, int slot);
    void replaceEffect (PluginPtr instance, const juce::PluginDescription& description, int slot);

    bool startPlayMode (const juce::Array<ZevuraVegion>& regions, std::function<void (bool)> done);
    bool finishPlayModeLoad (int regionsAskedFor);
    void deliverQueuedMidi (int blockSize);
    void detachSamplePlayer();
    void stopPlayMode();
    void bypassSampleEffects();
    void restoreSampleEffectBypass();

    juce::CriticalSection statusLock;
    Status status;

    const juce::File deviceStateFile;
    bool deviceStateSaveEnabled = false;
    juce::AudioDeviceManager::AudioDeviceSetup wantedSetup; ///< The manager forgets its own when opening fails.
    juce::AudioPluginFormatManager formatManager;
    juce::AudioDeviceManager deviceManager;

    PluginPtr instrument;
    SamplePlaybackProcessor samplePlayer;
    TappedAudioProcessorPlayer player;
    OfflineRenderer offline { player };

    std::array<juce::PluginDescription, fxSlotCount> effectDescriptions;
    std::atomic<std::uint64_t> fxConfigurationVersion { 0 };
    EffectRenderer effectRenderer { formatManager };

    bool playModeActive = false;
    bool bypassSaved = false;
    std::array<std::optional<bool>, fxSlotCount> savedBypass; ///< Forgotten when the slot's effect goes.

    MidiLog midiLog;
    std::mutex midiRouting; ///< Holds a key's mark and its queueing together, and the start of a render.
    StruckKeys struckKeys;
    juce::MidiKeyboardState keyboardState;
    std::atomic<int> lastNote { -1 }, lastVelocity { 0 };

    const std::unique_ptr<MidiOutputs> midiOutputs;
    juce::CriticalSection hardwareMidiOutLock; ///< Guards the output and every send on it.
    std::unique_ptr<MidiOutputs::Port> hardwareMidiOut;
    juce::String hardwareMidiOutIdentifier;

    // A load is a probe in the background and then a creation on the message thread.
    CallGuard aliveFlag, loadGeneration;
    std::array<CallGuard, fxSlotCount> effectSlotGeneration;
    BackgroundJob instrumentProbe { "QELO instrument probe" };
    std::array<BackgroundJob, fxSlotCount> effectProbes { BackgroundJob ("QELO FX 1 probe"),
                                                          BackgroundJob ("QELO FX 2 probe") };

    JUCE_DECLARE_NON_COPYABLE (Vst3AudioHost)
};
} // namespace qelo
