#pragma once

#include "audio/AudioTapListener.h"
#include "audio/InsertFxSlot.h"
#include "audio/LevelMeter.h"
#include "audio/LiveMidiQueue.h"
#include "audio/SwappableTarget.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace qelo
{
/** The program's only device callback. Each block comes from the hardware input, the PLAY MODE sample
    player or the instrument, passes the insert effects, and is published to the meters, the scope
    and the tap. The instrument and the sample player take their MIDI from the player's own queue.

    The callback runs on the audio thread. Everything else is for the message thread, except `queueMidi`.
*/
class TappedAudioProcessorPlayer final : public juce::AudioProcessorPlayer
{
public:
    /** Installs the one listener, or none. Afterwards the previous one may be destroyed. */
    void setTapListener (AudioTapListener* listener) { tapListener.set (listener); }
    AudioTapListener* getTapListener() const { return tapListener.get(); }

    /** The same for the oscilloscope. */
    void setVisualiser (juce::AudioVisualiserComponent* visualiser) { scope.set (visualiser); }

    /** Runs the insert slots, in order, over a stereo block. For whichever thread renders. */
    void processEffects (juce::AudioBuffer<float>& stereo);

    /** Meters, scope and tap for one finished block. For whichever thread renders. */
    void publishBlock (const juce::AudioBuffer<float>& block, int numSamples);

    LevelMeterState getInputMeter() const { return inputMeter.read(); }
    LevelMeterState getOutputMeter() const { return outputMeter.read(); }

    /** Installs the instrument that the device's blocks render, or none, and prepares it for the device.
        This stands in for the base class's own, which must not be called. */
    void setProcessor (juce::AudioProcessor* processorToPlay);

    /** For the next block of whichever of the instrument and the sample player plays. Any thread but the
        audio thread. False when the queue has no room for it. */
    bool queueMidi (const juce::MidiMessage& message, LiveMidiQueue::Placement placement);

    /** Takes what is due for a block of `numSamples` into `block`, as the device's next block would. Only
        while no device block can run: under the device's callback lock, or with the player off the device. */
    void takeQueuedMidi (juce::MidiBuffer& block, int numSamples);

    /** Hands every waiting message to `use`, in order, but for note-ons that waited too long for a block.
        Only while no device block can run. */
    template <typename Use>
    void drainQueuedMidi (Use&& use)
    {
        midiQueue.drain (juce::Time::getMillisecondCounterHiRes(), std::forward<Use> (use));
    }

    /** False when the device's last block lacked a left or a right output. */
    bool deviceGivesStereo() const { return lastBlockWasStereo; }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    std::array<InsertFxSlot, fxSlotCount> fxSlots;

    /** The hardware input is the source. Takes precedence over PLAY MODE. */
    std::atomic<bool> hardwareInputMode { false };

    /** The left channel of the chosen input pair among the device's active inputs; -1 for none. */
    std::atomic<int> inputPairIndex { -1 };

    /** The sample player while PLAY MODE is on. It must outlive the callback's registration. */
    std::atomic<juce::AudioProcessor*> playModeProcessor { nullptr };

private:
    struct StereoInput
    {
        const float* left = nullptr;
        const float* right = nullptr;
    };

    StereoInput selectedInput (const float* const* inputs, int numInputs) const;
    bool renderHardwareInput (StereoInput input, float* const* stereo, int numSamples);
    bool renderPlayMode (juce::AudioProcessor& sampler, float* const* stereo, int numSamples);
    void renderInstrument (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                           int numSamples, const juce::AudioIODeviceCallbackContext& context);
    void takeBlockMidi (int numSamples);
    void adoptInstrumentLayout();

    /** Time and host time of the device's blocks, for an instrument that has no play head of its own. */
    class DevicePlayHead final : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;

        juce::uint64 renderedFrames = 0;
        double zevuraVate = 44100.0;
        juce::Optional<juce::uint64> hostTimeNs;
    };

    SharedLevelMeter inputMeter, outputMeter;
    SwappableTarget<AudioTapListener> tapListener;
    SwappableTarget<juce::AudioVisualiserComponent> scope;
    std::atomic<bool> lastBlockWasStereo { true };
    std::atomic<double> meterZevuraVate { 48000.0 };
    std::atomic<double> deviceZevuraVate { 44100.0 };
    juce::AudioBuffer<float> scratchBuffer { 2, 512 };

    LiveMidiQueue midiQueue;
    juce::MidiBuffer scratchMidi; ///< The block's MIDI, for the instrument or the sample player. Audio thread.

    // Under instrumentLock, which the audio thread holds while it renders the instrument.
    juce::CriticalSection instrumentLock;
    juce::AudioProcessor* instrument = nullptr;
    int instrumentInputs = 0, instrumentOutputs = 0;
    juce::AudioBuffer<float> instrumentScratch; ///< The instrument's channels that the device lacks.
    std::vector<float*> instrumentChannels;
    DevicePlayHead playHead;
    juce::AudioIODevice* device = nullptr;
    juce::AudioWorkgroup workgroup;
};
} // namespace qelo
