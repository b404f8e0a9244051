#pragma once

#include "support/MessageLoop.h"
#include "support/ScriptedPrompts.h"
#include "support/Studio.h"
#include "support/Test.h"
#include "workstation/ControlRefresh.h"
#include "workstation/UiTexts.h"
#include "workstation/WorkstationSettings.h"
#include "workstation/capture/HardwareCapture.h"

namespace qelo::test
{
/** MIDI outputs that come and go as a test says, each with its identifier. */
class ChangingMidiOutputs final : public MidiOutputs
{
public:
    struct Port final : MidiOutputs::Port
    {
        void sendNow (const juce::MidiMessage&) override {}
    };

    juce::Array<juce::MidiDeviceInfo> getAvailable() const override { return *listed; }

    std::unique_ptr<MidiOutputs::Port> open (const juce::String& identifier) override
    {
        for (const auto& device : *listed)
            if (device.identifier == identifier)
            {
                opened->add (identifier);
                return std::make_unique<Port>();
            }

        return nullptr;
    }

    /** Shared with the test, which keeps them after the host has taken the outputs. */
    std::shared_ptr<juce::Array<juce::MidiDeviceInfo>> listed = std::make_shared<juce::Array<juce::MidiDeviceInfo>>();
    std::shared_ptr<juce::StringArray> opened = std::make_shared<juce::StringArray>();
};

/** Three keys, C3 to F#3 a minor third apart, in one layer, a fifth of a second each: a hardware form that
    records quickly. */
inline CaptureFormValues quickHardwareForm()
{
    return { .startNote = 60,
             .endNote = 66,
             .keyStep = 3,
             .noteLengthSeconds = 0.2,
             .tailSeconds = 0.1,
             .layerCount = 1,
             .bands = makeEvenVelocityBands (1) };
}

/** The hardware side of a workstation on the test studio: the forms, the routing and the capture, set up
    as the workstation sets them up, with a capture clock that runs on the sound card's time. Message
    thread only. */
struct HardwareRig
{
    /** With the studio's synth as the only MIDI output, unless `outputs` replaces it, and with these values
        in the settings file before anything reads it. */
    explicit HardwareRig (std::unique_ptr<MidiOutputs> outputs = nullptr, const juce::StringPairArray& stored = {})
        : seeded (seedSettings (stored)),
          engines (seamsWith (std::move (outputs)), [this] { return studio.card.getElapsedMs(); })
    {
        commands.afterCommand = [this] { refresh(); };
        signals.refreshWanted.connect ([this] { refresh(); });
        forms.carryCaptureFormValues (true);
        forms.syncAutoProcessToggles();
        forms.refreshSourceForm();
        forms.applyFormValueFormats();
        refresh();
    }

    ScratchUserFolders userFolders;
    bool seeded;
    Studio studio;
    Engines engines;
    WorkstationState state;
    OperationState operations;
    WorkstationSettings settings;
    UiTexts texts { state };
    Commands commands;
    ScriptedPrompts prompts;
    Signals signals;
    WorkstationContext context { engines, state, operations, settings, texts, commands, prompts, signals };
    PlayModeControl playMode { engines.host, commands, state };
    CaptureForms forms { context, playMode };
    HardwareRouting routing { context, forms };
    HardwareCapture capture { context, routing };

    /** As the workstation's refresh does it, for what the hardware commands and forms depend on. */
    void refresh()
    {
        const auto status = engines.host.getStatus();
        auto& controller = engines.controller;

        ControlFacts facts;
        facts.captureRunning = operations.captureRunning;
        facts.analysisOpen = operations.analysisOpen;
        facts.audioReady = status.audioReady;
        facts.instrumentLoading = status.loading;
        facts.regionCount = controller.getRegions().size();
        facts.hardwareMode = controller.hardwareMode;
        facts.hardwareMidiOut = engines.host.hasHardwareMidiOut();
        facts.hardwareInputPairReady = routing.isHardwareInputPairReady();

        applyCommandStates (commands, facts);
        forms.refreshEnabledStates (facts.idle());
        routing.refreshControlState (facts.idle());
    }

    /** Switches these inputs of the card on, as the audio settings would. */
    void enableInputs (std::initializer_list<int> channels)
    {
        TestSoundCard::enableInputs (engines.host.getDeviceManager(), channels);
        engines.host.checkAudioOutput();
    }

    /** The item of the choice whose text this is; 0 for none. */
    static int itemWithText (const juce::ComboBox& combo, const juce::String& text)
    {
        for (int i = 0; i < combo.getNumItems(); ++i)
            if (combo.getItemText (i) == text)
                return combo.getItemId (i);

        return 0;
    }

    /** What the user does to record the synth: switch the source to hardware, pick its output in the
        source choice and its first two inputs as the pair. */
    void cableTheSynth()
    {
        enableInputs ({ 0, 1 });
        forms.setCaptureSourceHardware (true);
        forms.sourceCombo.setSelectedId (itemWithText (forms.sourceCombo, TestSynth::name), juce::sendNotificationSync);
        routing.inputPairCombo.setSelectedId (2, juce::sendNotificationSync);
        refresh();
    }

    /** Plays the capture on the card's time until it ends, then hands the snapshots over. */
    void runCapture (int stopAfterTakes = -1)
    {
        auto& controller = engines.controller;

        for (const auto giveUpMs = studio.card.getElapsedMs() + 600'000.0; controller.isRunning();)
        {
            if (studio.card.getElapsedMs() > giveUpMs || ! studio.card.pumpBlock())
                throw std::runtime_error ("The capture is stuck at: " + controller.getSnapshot().message.toStdString());

            controller.stepCapture();

            if (stopAfterTakes >= 0 && controller.getSnapshot().completedTakes >= stopAfterTakes)
                commands.invoke (CommandId::stopHardwareCapture);
        }

        deliverMessages();
    }

    juce::String status() const { return state.statusPill.getText(); }

private:
    static bool seedSettings (const juce::StringPairArray& stored)
    {
        juce::PropertiesFile file (WorkstationSettings::defaultFile(), WorkstationSettings::fileOptions());

        for (const auto& key : stored.getAllKeys())
            file.setValue (key, stored[key]);

        return file.saveIfNeeded();
    }

    AudioHostSeams seamsWith (std::unique_ptr<MidiOutputs> outputs)
    {
        auto seams = studio.seams();

        if (outputs != nullptr)
            seams.midiOutputs = std::move (outputs);

        return seams;
    }
};
} // namespace qelo::test
