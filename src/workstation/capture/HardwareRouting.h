#pragma once

#include "workstation/WorkstationContext.h"
#include "workstation/capture/CaptureForms.h"
#include "workstation/capture/HardwarePlan.h"
#include "workstation/frame/CentrePages.h"
#include "workstation/frame/StatusStrip.h"

#include <map>

namespace qelo
{
/** Where the hardware rows of the Capture settings panel go: the source choice with the MIDI channel at
    its right end, and the input pair below. A row that does not fit the panel is absent. */
struct HardwareCaptureRows
{
    std::optional<juce::Rectangle<int>> source, channel, inputPair;
};

HardwareCaptureRows hardwareCaptureRows (juce::Rectangle<int> panel, bool hardwareSource);

/** Where the hardware page's controls go in the centre page: the four device buttons, the name editor and
    the four effect-slot buttons. */
struct HardwarePageBounds
{
    std::array<juce::Rectangle<int>, 4> deviceButtons; ///< REFRESH DEVICES, AUDIO SETTINGS, TEST NOTE, ALL NOTES OFF.
    juce::Rectangle<int> nameEditor;
    std::array<juce::Rectangle<int>, 4> effectButtons; ///< Load, editor, on/off, options.
};

HardwarePageBounds hardwarePageBounds (juce::Rectangle<int> centreContent);

/** The hardware instrument's side of the workstation: its MIDI output, stereo input pair, MIDI channel and
    name, the hardware form's settings, the device commands (REFRESH DEVICES, TEST NOTE, ALL NOTES OFF)
    and the automatic trim, normalise and loop options, and what the hardware page and the status strip
    show of it.

    Devices are remembered by what names them, not by where they stood in a list: the MIDI output by its
    identifier, the input pair by its audio device and its first physical channel. Lists rebuilt in
    between, or inputs switched on and off in the audio settings, cannot turn a choice into another
    device. Message thread only. */
class HardwareRouting
{
public:
    HardwareRouting (WorkstationContext& context, CaptureForms& forms);
    ~HardwareRouting();

    /** Item 1 asks for an output; items from 2 are the listed outputs. Never placed: the source choice
        picks the output. */
    juce::ComboBox midiOutCombo;

    /** Item 1 asks for a pair; item k + 2 is `inputPairs`[k]. */
    juce::ComboBox inputPairCombo;

    /** Items 1..16, "CH 1" to "CH 16". */
    juce::ComboBox midiChannelCombo;

    /** The name that the capture folder and the take files begin with. */
    juce::TextEditor hwInstrumentNameEditor;

    std::map<int, juce::String> midiOutIds;           ///< `midiOutCombo` item to device identifier; item 1 to none.
    juce::String hardwareMidiOutId;                   ///< The output that the host has open; empty for none.
    juce::Array<Vst3AudioHost::InputPair> inputPairs; ///< As last listed.

    //==============================================================================
    /** The stored form into the controls, without notifications. */
    void loadHardwareSettings();

    /** The controls into the stored form. */
    void saveHardwareSettings();

    /** Lists the MIDI outputs and input pairs again, keeping what was chosen where it is still there. An
        open output that has gone is closed and reported. */
    void refreshHardwareDevices();

    /** A stereo pair is chosen and both its channels are on in the present audio device. */
    bool isHardwareInputPairReady() const;

    /** The plan that a hardware capture runs now. */
    CapturePlan makeHardwareCapturePlan() const;

    /** `n` and the word for WAV files in the current language. */
    juce::String hardwareWavCountText (juce::int64 n) const;

    /** The option buttons' captions with their state: "EVEN OUT VOLUME  ON". */
    void refreshHardwareOptionTexts();

    /** Texts, tooltips and the empty editor's hint in the current language. */
    void applyLanguage();

    /** What the control-state refresh decides here: the enabled states of the controls, and, unless a
        capture or an analysis runs, whether the player listens to the input pair and which of the
        device's inputs that is now. */
    void refreshControlState (bool idle);

    //==============================================================================
    /** The user picked in `midiOutCombo` or `inputPairCombo`. */
    void chooseMidiOutput();
    void chooseInputPair();

    /** Picks the output of this identifier, the pair that starts at this channel of this audio device and
        the MIDI channel, as a user would, so that the form reacts as to a choice. What is no longer
        listed, an empty identifier or a channel of -1 stays unchosen. */
    void chooseDevices (const juce::String& midiOutputIdentifier, const juce::String& inputDeviceName,
                        int inputFirstChannel, int midiChannel);

    /** TEST NOTE and ALL NOTES OFF. */
    void sendTestNote();
    void sendAllNotesOff();

    //==============================================================================
    /** Places the source choice, the channel and the input pair in the Capture settings panel. */
    void placeCaptureSettingsRows (juce::Rectangle<int> panel,
                                   const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

    /** Places the hardware page's controls. */
    void placeHardwarePage (juce::Rectangle<int> centreContent,
                            const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

    HardwarePageFacts hardwarePageFacts() const;
    HardwareSourceFacts hardwareSourceFacts() const;

    /** The controls that the owner adds as children; the layout places them. */
    std::vector<juce::Component*> controls();

private:
    HardwareFormChoice formChoice() const;
    std::optional<Vst3AudioHost::InputPair> chosenPair() const;
    void forgetMidiOutput();
    void optionClicked();
    void offerOutputsToSource (int chosenItem);

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    WorkstationSettings& settings;
    UiTexts& texts;
    Commands& commands;
    Prompts& prompts;
    Signals& signals;
    CaptureForms& forms;

    /** The pair in use, by what names it; no device name for none. */
    struct InputChoice
    {
        juce::String deviceName;
        int firstChannel = -1;
    } chosenInput;

    bool loading = false; ///< While the controls are being set from the settings.
};
} // namespace qelo
